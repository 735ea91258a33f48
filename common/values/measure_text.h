// Measured figures as screens and reports show them, in the units the angler chose. The log
// keeps every figure in its own unit; in imperial a figure shows exactly as it always did, in
// metric it is converted here, at the edge, and typed figures are taken back here too.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/values/units.h"

namespace korv {

// The decimals a metric figure shows where the log's own figure shows `decimals`: the finest
// step at which every typed figure comes back as typed (a stored step under half of it:
// 0.01 in under 0.1 cm, 1 °F under 1 °C, 0.01 inHg under 1 hPa, feet as metres to the same
// decimals). Speeds keep their decimals although their stored step (0.1 mph, whole mph for
// wind) is coarser: a typed speed can come back as the nearest the log keeps (keptAs).
int metricDecimals(Quantity quantity, int decimals);

class MeasureText {
 public:
  explicit MeasureText(Units units = Units::Imperial) : units_(units) {}
  Units units() const { return units_; }
  bool metric() const { return units_ == Units::Metric; }

  // A stored figure unsigned and right-aligned in `width`, as the log shows it with
  // `decimals` in its own unit; in metric converted, blank when nothing was recorded (a
  // temperature's 0), '#' when it does not fit.
  std::string figure(Quantity quantity, double stored, int width, int decimals) const;
  // A figure kept as text (wind, water temperature) in its place of `stored.size()`
  // characters; a text that is no whole figure shows as it is.
  std::string text(Quantity quantity, std::string_view stored) const;
  // A figure worked out from stored ones (an average, a low or high of them) in `width` with
  // `decimals` in either unit (hPa one fewer); blank when nothing was recorded.
  std::string workedOut(Quantity quantity, double value, int width, int decimals) const;
  // The figure a stored one shows as (converted in metric); none when nothing was recorded.
  std::optional<double> shown(Quantity quantity, double stored) const;

  // The unit's name, as a label shows it ("MPH", "KM/H").
  std::string label(Quantity quantity) const;

 private:
  Units units_;
};

// What a metric figure typed for a field of `decimals` stored decimals is kept as: the stored
// figure nearest to it.
double storedFromMetric(Quantity quantity, double metric, int storedDecimals);

}  // namespace korv
