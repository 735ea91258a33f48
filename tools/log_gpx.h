// The log's areas and catches as GPX 1.1 waypoints, which GPS units, chart plotters and map
// programs open: one waypoint per area whose coordinates name a position, and one per catch
// that has a position of its own or, failing that, its area's.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/values/problem.h"
#include "common/values/units.h"

namespace korv {

// Records left off the map, by why.
struct GpxLeftOut {
  int64_t noPosition = 0;       // nothing typed (and, for a catch, no position of its area either)
  int64_t timeDifferences = 0;  // LORAN time differences, which name no position
  int64_t unreadable = 0;       // coordinates that could not be read
  int64_t total() const { return noPosition + timeDifferences + unreadable; }
};

struct GpxSummary {
  int64_t areas = 0;          // waypoints written for areas
  int64_t catchesOwn = 0;     // catches written at their own position
  int64_t catchesAtArea = 0;  // catches without a position of their own, written at their area's
  GpxLeftOut areasLeftOut;
  GpxLeftOut catchesLeftOut;
  std::vector<std::string> firstUnreadable;  // the first few unreadable records, named
  int64_t catches() const { return catchesOwn + catchesAtArea; }
  int64_t unreadable() const { return areasLeftOut.unreadable + catchesLeftOut.unreadable; }
};

inline constexpr size_t kUnreadableListed = 5;

// Writes `out` from the log in `dataDirectory`, every location's or only `location`'s (by
// its name, letter case aside). The file is written whole or not at all; a fault of a data
// file stops it with that fault, and `keepGoing` (asked now and then) answering false stops
// it as "interrupted". A catch's sizes are told in `units` (in metric with their unit).
Problem writeGpx(const std::filesystem::path& dataDirectory, const std::filesystem::path& out, std::string_view location,
                 GpxSummary* summary, const std::function<bool()>& keepGoing = nullptr, Units units = Units::Imperial);

}  // namespace korv
