/*
 * Answers each catch's moon from a map of one location's trips by date, refilled when the catch
 * buffer moves to another location.
 */
#include "analysis/trip_moons.h"

#include "analysis/analysis_program.h"
#include "common/fishing/catch_totals.h"
#include "common/forms/file_faults.h"

namespace korv::analysis {

std::string_view TripMoons::ofCatch(AnalysisProgram& program) {
  auto& DTL = program.files.DTL;
  auto& HDR = program.files.HDR;
  if (DTL.LOCATION.clip() != location_) {
    location_ = std::string(DTL.LOCATION.clip());
    byDate_.clear();
    noFault(program.rt, HDR, readTripMoons(HDR, location_, byDate_));
  }
  const auto known = byDate_.find(DTL.DATE.value());
  // The view points into the map, so use it before a later call for another location clears it.
  return known == byDate_.end() ? std::string_view() : std::string_view(known->second);
}

}  // namespace korv::analysis
