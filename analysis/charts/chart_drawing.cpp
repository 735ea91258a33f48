#include "analysis/charts/chart_drawing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/report/print_line.h"
#include "common/values/text.h"

namespace korv::analysis {
namespace {

constexpr char kFullBlock = '\xDB';
constexpr char kLeftHalfBlock = '\xDD';
constexpr char kVertical = '\xB3';
constexpr char kCorner = '\xC0';
constexpr char kRule = '\xC4';
constexpr char kTick = '\xC2';

std::string figure(double value, bool fractional) {
  char text[32];
  std::snprintf(text, sizeof text, fractional ? "%.1f" : "%.0f", value);
  return text;
}

}  // namespace

double chartScale(const Chart& chart) {
  double longest = 0;
  for (const Bar& bar : chart.bars) longest = std::max(longest, bar.value);
  if (longest <= 0) return 1;
  // Ticks written as the figures are: whole fish, or fish per trip to one decimal.
  const double unit = chart.fractional ? 10 : 1;
  const auto writable = [unit](double step) { return std::fabs(step * unit - std::round(step * unit)) < 1e-9; };
  const double wanted = longest / kChartTicks;
  const double power = std::pow(10, std::floor(std::log10(wanted)));
  for (const double multiple : {1.0, 1.5, 2.0, 2.5, 3.0, 4.0, 5.0, 6.0, 8.0, 10.0}) {
    const double step = multiple * power;
    if (step + 1e-9 >= wanted && writable(step)) return step * kChartTicks;
  }
  return std::ceil(wanted * unit) / unit * kChartTicks;  // a chart under one step of the unit
}

std::string barCells(double value, double scale) {
  if (value <= 0 || scale <= 0) return {};
  int halves = static_cast<int>(std::lround(value / scale * kChartBarCells * 2));
  halves = std::clamp(halves, 1, kChartBarCells * 2);
  std::string cells(static_cast<size_t>(halves / 2), kFullBlock);
  if (halves % 2 != 0) cells += kLeftHalfBlock;
  return cells;
}

std::string barLine(const Bar& bar, double scale) {
  const std::string cells = barCells(bar.value, scale);
  return PrintLine()
      .at(kChartLabelCol, fit(bar.label, kChartLabelWidth))
      .at(kChartAxisCol, std::string(1, kVertical) + cells + " " + bar.shown)
      .str();
}

std::string axisRule() {
  std::string rule(1, kCorner);
  for (int cell = 1; cell <= kChartBarCells; ++cell) rule += cell % (kChartBarCells / kChartTicks) == 0 ? kTick : kRule;
  return PrintLine().at(kChartAxisCol, rule).str();
}

std::string axisFigures(const Chart& chart, double scale) {
  std::string line(static_cast<size_t>(kChartAxisCol + kChartBarCells + 8), ' ');
  for (int tick = 0; tick <= kChartTicks; ++tick) {
    const std::string text = figure(scale * tick / kChartTicks, chart.fractional);
    const int tickCol = kChartAxisCol + tick * kChartBarCells / kChartTicks;  // 1-based
    const int start = std::max(1, tickCol - static_cast<int>(text.size()) / 2);
    line.replace(static_cast<size_t>(start - 1), text.size(), text);
  }
  return std::string(clip(line));
}

}  // namespace korv::analysis
