// Units of measure. The log stores every measure in the units it always had (inches, °F,
// feet, mph, inches of mercury); metric figures are made from them at the edge, and taken
// back to them, by these conversions alone.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace korv {

enum class Units : uint8_t { Imperial, Metric };

// What a measured field holds, in its stored unit / its metric unit.
enum class Quantity : uint8_t {
  None,
  Length,       // a fish's size: in / cm
  Temperature,  // air and water: °F / °C
  Depth,        // depth, water level and its change: ft / m
  Speed,        // wind and trolling: mph / km/h
  Pressure,     // barometer and its change: inHg / hPa
};

// "metric" or "imperial".
std::optional<Units> unitsNamed(std::string_view name);

std::string_view unitName(Quantity quantity, Units units);
// Temperatures are readings (the log keeps no change of one); pressures, depths and levels
// convert the same as readings and as changes.
double toMetric(Quantity quantity, double stored);
double fromMetric(Quantity quantity, double metric);

}  // namespace korv
