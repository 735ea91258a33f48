/*
 * Converts the log's stored figures to text for display, and typed metric figures back to stored
 * ones. shown() decides whether there is a value and converts it; figure() and workedOut() lay its
 * answer out through a Picture, each with its own rule for decimals. text() starts from a string
 * and bypasses shown(). In imperial these methods skip the conversion.
 */
#include "common/values/measure_text.h"

#include <cmath>
#include <cstdlib>

#include "common/values/numbers.h"
#include "common/values/picture.h"
#include "common/values/text.h"
#include "common/values/utf8.h"

namespace korv {

// A pressure of 29.92 inHg, two decimals, shows as 1013 hPa with none. The max keeps a field
// without decimals from going to -1.
int metricDecimals(Quantity quantity, int decimals) {
  switch (quantity) {
    case Quantity::Length: return std::max(decimals - 1, 0);
    case Quantity::Temperature: return 0;
    case Quantity::Pressure: return std::max(decimals - 2, 0);
    case Quantity::Depth:
    case Quantity::Speed:
    case Quantity::None: break;
  }
  return decimals;
}

std::optional<double> MeasureText::shown(Quantity quantity, double stored) const {
  if (!metric()) return stored;
  // 0 °F is how the log says "not recorded"; in °C it would read as a cold day.
  if (quantity == Quantity::Temperature && stored == 0) return std::nullopt;
  return toMetric(quantity, stored);
}

std::string MeasureText::figure(Quantity quantity, double stored, int width, int decimals) const {
  const std::optional<double> value = shown(quantity, stored);
  if (!value) return std::string(static_cast<size_t>(width), ' ');
  if (!metric()) return formatUnsigned(*value, width, decimals);
  // Below freezing is a reading in °C; every other metric figure is as unsigned as the log's.
  const NumberStyle style{.sign = quantity == Quantity::Temperature};
  return Picture::number(width, metricDecimals(quantity, decimals), style).format(*value);
}

std::string MeasureText::workedOut(Quantity quantity, double value, int width, int decimals) const {
  if (!metric()) return formatUnsigned(value, width, decimals);
  const std::optional<double> converted = shown(quantity, value);
  if (!converted) return std::string(static_cast<size_t>(width), ' ');
  // Finer than figure(): a pressure of 2 stored decimals shows 1 here instead of 0, and a
  // temperature keeps its decimals.
  const int shownDecimals = quantity == Quantity::Pressure ? std::max(decimals - 1, 0) : decimals;
  return Picture::number(width, shownDecimals, {.sign = quantity == Quantity::Temperature}).format(*converted);
}

std::string MeasureText::text(Quantity quantity, std::string_view stored) const {
  if (!metric()) return std::string(stored);
  const std::string_view typed = trim(stored);
  // A sign, point or letter leaves the text as typed, so atof below sees digits alone.
  if (typed.empty() || typed.find_first_not_of("0123456789") != std::string_view::npos) return std::string(stored);
  const double converted = toMetric(quantity, std::atof(std::string(typed).c_str()));
  const int width = static_cast<int>(utf8::length(stored));
  return fit(trim(Picture::number(width, 0).format(converted)), width);
}

std::string MeasureText::label(Quantity quantity) const { return utf8::upper(unitName(quantity, units_)); }

double storedFromMetric(Quantity quantity, double metric, int storedDecimals) {
  // 10 cm for a field of 2 decimals is 3.937 in, kept as 3.94.
  return roundTo(fromMetric(quantity, metric), storedDecimals);
}

}  // namespace korv
