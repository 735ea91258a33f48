// The log's areas and catches as GPX 1.1 waypoints, which GPS units, chart plotters and map
// programs open: one waypoint per area and per catch whose coordinates name a position.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/values/problem.h"

namespace korv {

struct GpxSummary {
  int64_t areas = 0;                         // waypoints written for areas
  int64_t catches = 0;                       // and for catches
  int64_t timeDifferences = 0;               // records skipped: LORAN time differences name no position
  int64_t unreadable = 0;                    // records whose coordinates could not be read
  std::vector<std::string> firstUnreadable;  // the first few of those, with their record
};

inline constexpr size_t kUnreadableListed = 5;

// Writes `out` from the log in `dataDirectory`, every location's or only `location`'s (by
// its name, letter case aside). The file is written whole or not at all.
Problem writeGpx(const std::filesystem::path& dataDirectory, const std::filesystem::path& out, std::string_view location,
                 GpxSummary* summary);

}  // namespace korv
