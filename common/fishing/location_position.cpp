/*
 * Works out a location's position from its areas and finds its clock by its time zone. The
 * location's record is read first, because its display setting decides how the areas' coordinates
 * are read. Positions that cannot be read are left out of the mean.
 */
#include "common/fishing/location_position.h"

#include <cmath>
#include <vector>

#include "common/records/key_range.h"

namespace korv {
namespace {

constexpr double kRadiansPerDegree = M_PI / 180;

}  // namespace

std::optional<Position> meanPosition(std::span<const Position> positions) {
  double x = 0, y = 0, z = 0;
  for (const Position& p : positions) {
    const double latitude = p.latitude * kRadiansPerDegree, longitude = p.longitude * kRadiansPerDegree;
    x += std::cos(latitude) * std::cos(longitude);
    y += std::cos(latitude) * std::sin(longitude);
    z += std::sin(latitude);
  }
  const double across = std::hypot(x, y);
  // The limit grows with the count, as rounding does: (0, 0) and (0, 180) sum to about 1e-16,
  // below 2e-9. None needs its own test, since 0 < 0 is false.
  if (positions.empty() || std::hypot(across, z) < 1e-9 * static_cast<double>(positions.size())) return std::nullopt;
  // At a pole x and y are mere rounding noise, so the longitude is set to 0.
  return Position{std::atan2(z, across) / kRadiansPerDegree, across < 1e-12 ? 0 : std::atan2(y, x) / kRadiansPerDegree};
}

Result locationPosition(LocationFile& LOC, AreasFile& ARE, std::string_view location, std::optional<Position>& position) {
  position.reset();
  const KeepRecord keepLocation(LOC);
  const KeepRecord keepArea(ARE);
  const Result found = LOC.find(LOC.NAME_KEY, {{LOC.NAME.index(), location}});
  if (found.fault()) return found;
  const std::string display = found ? LOC.LORAN_DISPLAY.str() : "";
  const FieldValue start[] = {{ARE.LOCATION.index(), location}};
  KeyRange areas(ARE, ARE.LOCATION_KEY, start, 1);
  std::vector<Position> placed;
  while (areas.next()) {
    const PositionReading reading = readPosition(ARE.COORD1, ARE.COORD2, display);
    if (reading.kind == PositionReading::Read) placed.push_back(reading.position);
  }
  // Checked before averaging, or a fault midway would pass off the mean of some areas as the
  // answer.
  if (areas.status().fault()) return areas.status();
  position = meanPosition(placed);
  return {};
}

Result locationClock(LocationFile& LOC, std::string_view location, std::optional<PlaceClock>& clock) {
  const KeepRecord keepLocation(LOC);
  const Result found = LOC.find(LOC.NAME_KEY, {{LOC.NAME.index(), location}});
  if (found.fault()) return found;
  // A location not on file gets the computer's own clock, like one with a blank zone.
  clock = PlaceClock::of(found ? std::string(LOC.TIME_ZONE.clip()) : std::string());
  return {};
}

}  // namespace korv
