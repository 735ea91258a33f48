// Where a location lies: the mean of the positions of its areas, when its receiver shows
// latitude and longitude. The log keeps no position for a location itself.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "common/fishing/coordinates.h"
#include "common/records/layouts.h"

namespace korv {

// The mean of positions on the sphere (the direction of the sum of their unit vectors), so
// that areas on both sides of the 180th meridian average near it and not at Greenwich;
// nullopt for none, or for positions that cancel out (no direction to speak of).
std::optional<Position> meanPosition(std::span<const Position> positions);

// The position of `location` (its name, letter case aside) into `position`: nullopt when none
// of its areas has one (or its receiver shows LORAN time differences). Done, or the fault
// that kept either file from telling (never read as "no position"). The two files' buffers
// and positions are left as they were.
Result locationPosition(LocationFile& LOC, AreasFile& ARE, std::string_view location, std::optional<Position>& position);

}  // namespace korv
