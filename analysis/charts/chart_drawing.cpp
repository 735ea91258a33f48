/*
 * Turns a chart's numbers into lines of text. chartScale picks the value at the axis's right end,
 * and placeBar and placeAxisFigures must both be given that same scale, or bars and ticks
 * disagree. Cell n of a bar and of the rule stands at axisCol + n, which keeps them aligned with
 * the figures below. Nothing is kept between calls: the place functions write into the caller's
 * line.
 */
#include "analysis/charts/chart_drawing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "common/values/numbers.h"
#include "common/values/text.h"
#include "common/values/utf8.h"

namespace korv::analysis {
namespace {

constexpr std::string_view kFullBlock = "█";
constexpr std::string_view kLeftHalfBlock = "▌";
constexpr std::string_view kLowerHalfBlock = "▄";
constexpr std::string_view kVertical = "│";
constexpr std::string_view kCorner = "└";
constexpr std::string_view kRule = "─";
constexpr std::string_view kTick = "┬";

std::string figure(double value, ChartMeasure measure) {
  char text[32];
  if (measure == ChartMeasure::PerTrip) {
    std::snprintf(text, sizeof text, "%.1f", roundTo(value, 1));
  } else {
    std::snprintf(text, sizeof text, "%.0f", value);
  }
  return text;
}

void put(std::string& line, int col, std::string_view text) { overwrite(line, col, text); }

}  // namespace

double chartScale(const Chart& chart, ChartMeasure measure) {
  double longest = 0;
  for (const Bar& bar : chart.bars) longest = std::max(longest, bar.value(measure));
  if (longest <= 0) return 1;
  // Ticks written as the figures are: whole fish, or fish per trip to one decimal.
  const double unit = measure == ChartMeasure::PerTrip ? 10 : 1;
  // A step times the unit must be a whole number: 2.5 passes for fish per trip (25) but not for
  // whole fish.
  const auto writable = [unit](double step) { return std::fabs(step * unit - std::round(step * unit)) < 1e-9; };
  const double wanted = longest / kChartTicks;
  const double power = std::pow(10, std::floor(std::log10(wanted)));
  // The multiples rise, so the first step that fits is the smallest. A longest bar of 28.5 per
  // trip wants 7.125 a tick, takes 8 and ends the scale at 32; one of 5 whole fish wants 1.25,
  // passes over 1.5 and takes 2, ending at 8. The 1e-9 absorbs floating-point error in the
  // product.
  for (const double multiple : {1.0, 1.5, 2.0, 2.5, 3.0, 4.0, 5.0, 6.0, 8.0, 10.0}) {
    const double step = multiple * power;
    if (step + 1e-9 >= wanted && writable(step)) return step * kChartTicks;
  }
  return std::ceil(wanted * unit) / unit * kChartTicks;  // a chart under one step of the unit
}

std::string barCells(double value, double scale, int cells, BarStyle style) {
  if (value <= 0 || scale <= 0) return {};
  if (style == BarStyle::Paper) {
    const int whole = std::clamp(static_cast<int>(std::lround(value / scale * cells)), 1, cells);
    return repeat(kLowerHalfBlock, whole);
  }
  // Half cells double the resolution: 5 on a scale of 32 with 36 cells is 11.25 halves, so 11,
  // drawn as five full blocks and a half one.
  const int halves = std::clamp(static_cast<int>(std::lround(value / scale * cells * 2)), 1, cells * 2);
  std::string bar = repeat(kFullBlock, halves / 2);
  if (halves % 2 != 0) bar += kLeftHalfBlock;
  return bar;
}

void placeBar(std::string& line, const Bar& bar, double scale, ChartMeasure measure, const ChartColumns& columns, BarStyle style) {
  put(line, columns.labelCol, fit(bar.label, columns.labelWidth));
  const std::string cells = barCells(bar.value(measure), scale, columns.barCells, style);
  // A figure too long for the room left (counts only an edited file holds) is shortened, then
  // marked, never written past the column's end.
  const int room = columns.lastCol - (columns.axisCol + 1 + static_cast<int>(utf8::length(cells)));
  // A full bar in the wide layout leaves 79 - (17 + 1 + 36) = 25 columns: the blank at 54, the
  // figure in 55 to 79.
  std::string figure = bar.figure(measure, columns.compact);
  if (static_cast<int>(figure.size()) > room) figure = bar.figure(measure, true);
  if (static_cast<int>(figure.size()) > room) figure = std::string(static_cast<size_t>(std::clamp(room, 0, 4)), '#');
  put(line, columns.axisCol, std::string(kVertical) + cells + " " + figure);
}

void placeAxisRule(std::string& line, const ChartColumns& columns) {
  std::string rule(kCorner);
  for (int cell = 1; cell <= columns.barCells; ++cell) rule += cell % (columns.barCells / kChartTicks) == 0 ? kTick : kRule;
  put(line, columns.axisCol, rule);
}

void placeAxisFigures(std::string& line, double scale, ChartMeasure measure, const ChartColumns& columns) {
  // The ends first, then the middle, then the quarters: a figure that would touch one placed
  // before is left out.
  constexpr int kOrder[] = {0, kChartTicks, kChartTicks / 2, kChartTicks / 4, kChartTicks * 3 / 4};
  std::vector<std::pair<int, int>> taken;  // columns [first, last] written, with a blank around them
  for (const int tick : kOrder) {
    const std::string text = figure(scale * tick / kChartTicks, measure);
    const int tickCol = columns.axisCol + tick * columns.barCells / kChartTicks;
    const int start = std::max(1, tickCol - static_cast<int>(text.size()) / 2);
    const int end = start + static_cast<int>(text.size()) - 1;
    // In the left half layout with a scale of 32 per trip, "16.0" takes columns 16 to 19; "8.0"
    // would take 13 to 15 with no blank between, so it is dropped.
    const bool touches =
        std::any_of(taken.begin(), taken.end(), [&](const auto& t) { return start <= t.second + 1 && end >= t.first - 1; });
    if (touches) continue;
    put(line, start, text);
    taken.emplace_back(start, end);
  }
}

}  // namespace korv::analysis
