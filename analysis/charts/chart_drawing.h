// A chart as character bars, the same on the screen and on the printer: a label, the axis,
// the bar in full and half blocks, its figure at its end; under the bars a scale with four
// ticks. The PDF setter draws the blocks and the box lines as vector shapes.
#pragma once

#include <string>

#include "analysis/charts/chart_tally.h"

namespace korv::analysis {

inline constexpr int kChartLabelCol = 2;  // columns of a line, from 1
inline constexpr int kChartLabelWidth = 14;
inline constexpr int kChartAxisCol = 17;
inline constexpr int kChartBarCells = 44;  // the longest bar: 88 half cells
inline constexpr int kChartTicks = 4;

// The scale's end: four steps of a round figure (1, 1.5, 2, 2.5, 3, 4, 5, 6 or 8 times a power
// of ten, written as the chart's figures are) at or above the chart's longest bar; 1 for a
// chart without fish.
double chartScale(const Chart& chart);

// The bar of `value` on a scale ending at `scale`, in code-page-437 blocks (a value above
// nothing shows at least half a block).
std::string barCells(double value, double scale);

// A bar's line: label, axis, bar and figure.
std::string barLine(const Bar& bar, double scale);

// The scale under the bars: the axis's corner and rule with the ticks, then their figures.
std::string axisRule();
std::string axisFigures(const Chart& chart, double scale);

}  // namespace korv::analysis
