/*
 * Finds the quantity a field measures by a linear search of a constant table, matching the
 * layout's prefix and the field's name.
 */
#include "common/records/measures.h"

#include <string_view>

namespace korv {
namespace {

struct Measure {
  std::string_view prefix;
  std::string_view field;
  Quantity quantity;
};

// A field without a row here counts as measuring nothing. Names must be spelled as in the layout
// tables; a mismatch shows up as None, not as an error.
constexpr Measure kMeasures[] = {
    {"HDR", "AIR_TEMP", Quantity::Temperature}, {"HDR", "BAROMETER", Quantity::Pressure},     {"HDR", "BARO_CHANGE", Quantity::Pressure},
    {"HDR", "WIND_SPEED", Quantity::Speed},     {"HDR", "WATER_TEMP", Quantity::Temperature}, {"HDR", "WATER_LEVEL", Quantity::Depth},
    {"HDR", "LEVEL_CHANGE", Quantity::Depth},   {"HDR", "BIGGEST", Quantity::Length},         {"DTL", "AVG_SIZE", Quantity::Length},
    {"DTL", "DEPTH", Quantity::Depth},          {"DTL", "TROLL_SPEED", Quantity::Speed},      {"DTL", "AIR_TEMP", Quantity::Temperature},
    {"DTL", "BAROMETER", Quantity::Pressure},   {"DTL", "WIND_SPEED", Quantity::Speed},       {"DTL", "WATER_TEMP", Quantity::Temperature},
    {"DTL", "BIGGEST", Quantity::Length},
};

}  // namespace

// The index must be valid for the layout, as it is not checked.
Quantity quantityOf(const Layout& layout, int field) {
  const std::string_view name = layout.fields[static_cast<size_t>(field)].name;
  for (const Measure& m : kMeasures) {
    if (m.prefix == layout.prefix && m.field == name) return m.quantity;
  }
  return Quantity::None;
}

}  // namespace korv
