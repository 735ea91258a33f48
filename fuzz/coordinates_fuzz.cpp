// Whatever an angler types into the coordinate fields, the reader answers with a position on
// the globe or with none.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "common/fishing/coordinates.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const size_t split = size == 0 ? 0 : data[0] % (size + 1);
  const korv::PositionReading reading = korv::readPosition(text.substr(0, split), text.substr(split), size > 1 ? text.substr(1, 1) : "");
  if (reading.kind == korv::PositionReading::Read) {
    const korv::Position& at = reading.position;
    if (!(std::fabs(at.latitude) <= 90) || !(std::fabs(at.longitude) <= 180)) std::abort();
  }
  for (const korv::Axis axis : {korv::Axis::Latitude, korv::Axis::Longitude}) {
    if (const auto degrees = korv::readCoordinate(text, axis); degrees && !(std::fabs(*degrees) <= 180)) std::abort();
  }
  return 0;
}
