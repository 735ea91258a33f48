// Positions as anglers type them into the ten-character coordinate fields of areas and
// catches: decimal degrees with a sign or a hemisphere letter, degrees and decimal minutes,
// or degrees, minutes and seconds. A location whose receiver shows LORAN time differences
// stores those instead, which name no position.
#pragma once

#include <optional>
#include <string_view>

namespace korv {

enum class Axis { Latitude, Longitude };

// The coordinate `text` names, in signed decimal degrees (north and east positive); nullopt
// for blank or unreadable text, or a value outside the axis's range. Accepted:
//   41.6123  -82.9  +41.5  41.6123N  N41.6123  82.91 W
//   41 36.74N  41°36.74'N  41:36.74
//   41 36 44N  41°36'44"N  41 36 44.5 N
// The degree sign is the code-page-437 one, as the programs store it.
std::optional<double> readCoordinate(std::string_view text, Axis axis);

struct Position {
  double latitude = 0;
  double longitude = 0;
};

// What a pair of coordinate fields holds.
struct PositionReading {
  enum Kind { Blank, Read, Unreadable, TimeDifference } kind = Blank;
  Position position;
};

// Reads the two coordinate fields of an area or a catch; `loranDisplay` is the receiver's
// display the readings were taken from ("T": time differences; anything else, as the
// location form's default, latitude and longitude).
PositionReading readPosition(std::string_view first, std::string_view second, std::string_view loranDisplay);

}  // namespace korv
