// Where a location lies: the mean of the positions of its areas, when its receiver shows
// latitude and longitude. The log keeps no position for a location itself.
#pragma once

#include <optional>
#include <string_view>

#include "common/fishing/coordinates.h"
#include "common/records/layouts.h"

namespace korv {

// The position of `location` (its name, letter case aside); nullopt when none of its areas
// has one (or its receiver shows LORAN time differences), or on a fault. The two files'
// buffers and positions are left as they were.
std::optional<Position> locationPosition(LocationFile& LOC, AreasFile& ARE, std::string_view location);

}  // namespace korv
