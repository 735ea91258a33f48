/*
 * Answers from a date-to-moon map that is refilled only when the catch's location changes, so
 * catches grouped by location share one read.
 */
#include "analysis/trip_moons.h"

#include "analysis/analysis_program.h"
#include "common/forms/file_faults.h"
#include "common/records/key_range.h"

namespace korv::analysis {

std::string_view TripMoons::ofCatch(AnalysisProgram& program) {
  auto& DTL = program.files.DTL;
  auto& HDR = program.files.HDR;
  if (DTL.LOCATION.clip() != location_) {
    location_ = std::string(DTL.LOCATION.clip());
    byDate_.clear();
    const FieldValue location[] = {{HdrLogFile::F::LOCATION, location_}};
    const int fields[] = {HdrLogFile::F::DATE, HdrLogFile::F::MOON};
    // The loop overwrites the HDR buffer; try_emplace keeps the first trip read for a date.
    KeyRange trips(HDR, HDR.LOCATION_KEY, location, ReadOptions{.fields = fields});
    while (trips.next()) byDate_.try_emplace(HDR.DATE.value(), HDR.MOON.clip());
    noFault(program.rt, HDR, trips.status());
  }
  const auto known = byDate_.find(DTL.DATE.value());
  // The view points into byDate_, so it lasts only until another location's catch clears the map.
  return known == byDate_.end() ? std::string_view() : std::string_view(known->second);
}

}  // namespace korv::analysis
