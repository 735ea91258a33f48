/*
 * Converts figures between the form the log stores and the metric form of a CSV. metricFigure()
 * goes out and storedFigure() comes back; both write stored values through asStored(), so two
 * figures count as equal when their stored texts are equal.
 */
#include "tools/csv_units.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "common/values/text.h"

namespace korv {
namespace {

std::string fixed(double value, int decimals) {
  char text[48];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  // With no decimals -0.3 prints as "-0", which a reader would take for a different figure.
  return std::string(text) == "-0" ? "0" : text;
}

// A value as the field keeps it, written as the export writes the field: a DECIMAL to its
// decimals, a whole number (or a text of digits) rounded, a REAL to the millionth.
std::string asStored(const FieldDesc& field, double value) {
  switch (field.type) {
    case FieldType::Decimal: return fixed(value, field.decimals);
    case FieldType::Real: return shortestReal(std::round(value * 1e6) / 1e6);
    default: return std::to_string(std::llround(value));
  }
}

}  // namespace

std::optional<double> parseDecimal(std::string_view text) {
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text has to be consumed, so "12 cm" is refused. from_chars also accepts "inf" and
  // "nan", which the last test turns away.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::string shortestReal(double value) {
  char text[32];
  const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
  return ec == std::errc() ? std::string(text, end) : "0";
}

std::string columnHeader(const FieldDesc& field, Quantity quantity, Units units) {
  if (quantity == Quantity::None || units != Units::Metric) return std::string(field.name);
  return std::string(field.name) + " (" + std::string(unitName(quantity, units)) + ")";
}

ColumnName readColumnHeader(std::string_view cell) {
  const size_t open = cell.find(" (");
  if (open == std::string_view::npos || !cell.ends_with(")")) return {std::string(cell), {}};
  // In "AVG_SIZE (cm)" the bracket's space is at 8 and the size is 13, so the unit is 13 - 8 - 3 =
  // 2 characters from 10.
  return {std::string(cell.substr(0, open)), std::string(cell.substr(open + 2, cell.size() - open - 3))};
}

std::string metricFigure(const FieldDesc& field, Quantity quantity, std::string_view stored) {
  const std::optional<double> value = parseDecimal(trim(stored));
  if (!value) return std::string(stored);         // blank, or a text that is no figure
  if (*value == 0 && !field.isText()) return "";  // a number field's 0: nothing recorded
  const double metric = toMetric(quantity, *value);
  // Tries 0 to 5 decimals and stops at the first text that converts back. For a one-decimal field
  // in inches, 12.5 is 31.75 cm: "32" returns as 12.6 and fails, "31.8" returns as 12.5 and is
  // taken.
  for (int decimals = 0; decimals < 6; ++decimals) {
    const std::string text = fixed(metric, decimals);
    if (asStored(field, fromMetric(quantity, std::stod(text))) == asStored(field, *value)) return text;
  }
  return fixed(metric, 6);
}

std::optional<std::string> storedFigure(const FieldDesc& field, Quantity quantity, std::string_view metric) {
  // A blank cell is a valid blank figure, told apart from nullopt, which means the text is no
  // number.
  if (trim(metric).empty()) return std::string();
  const std::optional<double> value = parseDecimal(trim(metric));
  if (!value) return std::nullopt;
  return asStored(field, fromMetric(quantity, *value));
}

}  // namespace korv
