// Where a location lies: the mean of the positions of its areas, when its receiver shows
// latitude and longitude. The log keeps no position for a location itself.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "common/fishing/coordinates.h"
#include "common/fishing/place_clock.h"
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

// The clock of `location` (its time zone; the computer's own when it has none) into `clock`:
// nullopt for a zone name the system does not know (a file edited by hand). Done, or the
// fault that kept the file from telling. The buffer and position are left as they were.
Result locationClock(LocationFile& LOC, std::string_view location, std::optional<PlaceClock>& clock);

}  // namespace korv
