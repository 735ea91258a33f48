#include "common/fishing/location_position.h"

#include "common/records/key_range.h"

namespace korv {

std::optional<Position> locationPosition(LocationFile& LOC, AreasFile& ARE, std::string_view location) {
  const KeepRecord keepLocation(LOC);
  const KeepRecord keepArea(ARE);
  const std::string display = LOC.find(LOC.NAME_KEY, {{LOC.NAME.index(), location}}) ? LOC.LORAN_DISPLAY.str() : "";
  const FieldValue start[] = {{ARE.LOCATION.index(), location}};
  KeyRange areas(ARE, ARE.LOCATION_KEY, start, 1);
  Position sum;
  int read = 0;
  while (areas.next()) {
    const PositionReading reading = readPosition(ARE.COORD1, ARE.COORD2, display);
    if (reading.kind != PositionReading::Read) continue;
    sum.latitude += reading.position.latitude;
    sum.longitude += reading.position.longitude;
    ++read;
  }
  if (read == 0 || areas.status().fault()) return std::nullopt;
  return Position{sum.latitude / read, sum.longitude / read};
}

}  // namespace korv
