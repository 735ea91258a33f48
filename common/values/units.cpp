/*
 * Names the units of each measured quantity and converts figures between the stored imperial unit
 * and the metric one. toMetric and fromMetric are inverses built on the same constants, so a case
 * changed in one must be changed in the other. Neither rounds its result.
 */
#include "common/values/units.h"

namespace korv {
namespace {

// Each factor is the metric size of one stored unit: toMetric multiplies by it and fromMetric
// divides.
constexpr double kCentimetresAnInch = 2.54;
constexpr double kMetresAFoot = 0.3048;
constexpr double kKilometresAMile = 1.609344;
constexpr double kHectopascalsAnInchOfMercury = 33.8638866667;

}  // namespace

std::optional<Units> unitsNamed(std::string_view name) {
  // The match is exact, so "Metric" with a capital gives nullopt.
  if (name == "metric") return Units::Metric;
  if (name == "imperial") return Units::Imperial;
  return std::nullopt;
}

std::string_view unitName(Quantity quantity, Units units) {
  const bool metric = units == Units::Metric;
  switch (quantity) {
    case Quantity::Length: return metric ? "cm" : "in";
    case Quantity::Temperature: return metric ? "°C" : "°F";
    case Quantity::Depth: return metric ? "m" : "ft";
    case Quantity::Speed: return metric ? "km/h" : "mph";
    case Quantity::Pressure: return metric ? "hPa" : "inHg";
    case Quantity::None: break;
  }
  // Quantity::None ends up here and has an empty name.
  return {};
}

double toMetric(Quantity quantity, double stored) {
  switch (quantity) {
    case Quantity::Length: return stored * kCentimetresAnInch;
    // The offset comes off before scaling: 212 gives 180 * 5 / 9 = 100.
    case Quantity::Temperature: return (stored - 32) * 5 / 9;
    case Quantity::Depth: return stored * kMetresAFoot;
    case Quantity::Speed: return stored * kKilometresAMile;
    case Quantity::Pressure: return stored * kHectopascalsAnInchOfMercury;
    case Quantity::None: break;
  }
  return stored;
}

double fromMetric(Quantity quantity, double metric) {
  switch (quantity) {
    case Quantity::Length: return metric / kCentimetresAnInch;
    case Quantity::Temperature: return metric * 9 / 5 + 32;
    case Quantity::Depth: return metric / kMetresAFoot;
    case Quantity::Speed: return metric / kKilometresAMile;
    case Quantity::Pressure: return metric / kHectopascalsAnInchOfMercury;
    case Quantity::None: break;
  }
  return metric;
}

}  // namespace korv
