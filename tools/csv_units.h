// The measures of a CSV export in metric: the header names the unit ("AVG_SIZE (cm)"), each
// figure is the stored one converted, written with the fewest decimals that import back to
// exactly the stored figure. A number field's stored 0 is "not recorded" in the log and is a
// blank in metric (0 °F there is no reading, not -17.8 °C); a text field (wind, water
// temperature) is blank when nothing was recorded, and a typed "0" converts as a figure.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/records/layout.h"
#include "common/values/units.h"

namespace korv {

// The figure of a REAL as the export writes it: the shortest text that reads back the same.
std::string shortestReal(double value);
// A decimal figure as a CSV holds one ("12.5", "-3"); none for anything else.
std::optional<double> parseDecimal(std::string_view text);

// A column's header: the field's name, with its unit in metric when it holds a measure.
std::string columnHeader(const FieldDesc& field, Quantity quantity, Units units);

// A header cell read back: the field it names and the unit it names, if any
// ("AVG_SIZE (cm)": AVG_SIZE and cm).
struct ColumnName {
  std::string field;
  std::string unit;
};
ColumnName readColumnHeader(std::string_view cell);

// The metric figure of a stored one as the export writes it (blank stays blank).
std::string metricFigure(const FieldDesc& field, Quantity quantity, std::string_view stored);
// The stored figure, as the export writes it, of a metric one; none when it is no number.
std::optional<std::string> storedFigure(const FieldDesc& field, Quantity quantity, std::string_view metric);

}  // namespace korv
