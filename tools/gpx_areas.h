// The waypoints of a GPX file (a GPS unit's, a chart plotter's, a map program's) as the areas
// of a location: the spots of a lake entered before the first trip there.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/values/problem.h"

namespace korv {

struct GpxWaypoint {
  double latitude = 0;
  double longitude = 0;
  std::string name;         // UTF-8, as the file has it
  std::string description;  // its <desc>, else its <cmt>
};

// The waypoints of a GPX document (<wpt lat=".." lon="..">, with their name and description;
// XML entities and character data sections read). A waypoint without a readable position
// is a problem naming it.
Problem readGpxWaypoints(std::string_view document, std::vector<GpxWaypoint>& waypoints);

// A position as an area's ten-character coordinate field holds it: signed decimal degrees,
// as many decimals as fit (six for a latitude, five or six for a longitude).
std::string coordinateText(double degrees);

struct GpxAreasSummary {
  int added = 0;
  std::vector<std::string> alreadyOnFile;  // names (UTF-8) of areas the location has, left as they are
  std::vector<std::string> unnamed;        // waypoints without a name, by their position
};

// Adds each waypoint of `gpxFile` as an area of `location` (its name, letter case aside) in
// the log in `dataDirectory`: its name (30 characters), position and description. Names on
// file already are left as they are. All or nothing.
Problem importGpxAreas(const std::filesystem::path& gpxFile, std::string_view location, const std::filesystem::path& dataDirectory,
                       GpxAreasSummary& summary);

}  // namespace korv
