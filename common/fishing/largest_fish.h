// A trip's largest fish, kept in its header, is the biggest fish of its catches on file: the
// first of equals in the order of time, with its species; a trip without catches has none
// (zero and blank). The catch screens keep it so as they write; an import and the repair set
// it for every trip.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/records/data_files.h"

namespace korv {

struct LargestFish {
  double size = 0;
  std::string species;
};

// The largest fish of the catches of the trip at `location` on `date` (stored negated).
Result largestFishOf(DtlLogFile& DTL, std::string_view location, int32_t date, LargestFish& fish);

// Whether the trip header in HDR's buffer (its largest fish and species read) holds `fish`.
bool holdsLargestFish(const HdrLogFile& HDR, const LargestFish& fish);

// Every header whose largest fish disagrees with its catches is rewritten, inside the
// caller's transaction over HDR; `corrected` counts them.
Result setLargestFishOfEveryTrip(HdrLogFile& HDR, DtlLogFile& DTL, int64_t& corrected);

}  // namespace korv
