// Writes a realistic synthetic fishing log through the record layer: locations with their
// areas, species, baits with colours, methods, tackle, and trips over the years with
// catches, remarks and patterns under plausible conditions. The same seed gives the same log.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "common/values/dates.h"
#include "common/values/problem.h"

#include "common/records/data_files.h"  // createDataFiles, for the generator's callers

namespace korv {

struct GeneratorOptions {
  int64_t catches = 1000;  // trip details (DTLLOG records) to write, about
  uint32_t seed = 1994;
  int firstYear = 1988;
  int lastYear = 2026;
  DayNumber today = dayNumber(2026, 12, 16);             // no trip is generated after this day
  std::function<void(int64_t catchesWritten)> progress;  // now and then, when given
  // Conditions with a real effect, for checking that the outlook finds one that is there:
  // trips under a new moon bring 1.6 times the catches, trips in June 1.4 times (both: 2.24).
  bool conditionEffects = false;
};

// Fills open data files; empty text on success, else the failing file and error.
Problem generateFishingLog(DataFiles& files, const GeneratorOptions& options);

}  // namespace korv
