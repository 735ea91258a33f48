// A chart as character bars: a label, the axis, the bar, its figure at its end; under the
// bars a scale with four ticks. On the screen the bars are full and half blocks, one chart
// wide or, for a chart of many bars, two columns abreast; on paper they are lower half
// blocks, so that neighbouring bars never merge into one (the PDF setter draws them as
// shapes).
#pragma once

#include <string>

#include "analysis/charts/chart_tally.h"

namespace korv::analysis {

// Where a chart's parts stand on a line (columns from 1) and how long its longest bar is.
struct ChartColumns {
  int labelCol;
  int labelWidth;
  int axisCol;
  int barCells;  // the longest bar; a multiple of the four ticks
  bool compact;  // the short figure ("28.5 (41)")
  int lastCol;   // nothing is written past it (a figure too long for the room shows as ####)
};

inline constexpr int kChartTicks = 4;
inline constexpr ChartColumns kChartWide{2, 14, 17, 36, false, 79};
// Two columns of bars abreast in 80 columns.
inline constexpr ChartColumns kChartHalves[2] = {{2, 7, 10, 16, true, 40}, {42, 7, 50, 16, true, 79}};

enum class BarStyle { Screen, Paper };

// The scale's end: four steps of a round figure (1, 1.5, 2, 2.5, 3, 4, 5, 6 or 8 times a power
// of ten, written as the chart's figures are: whole fish, or fish per trip to one decimal) at
// or above the chart's longest bar; 1 for a chart without fish.
double chartScale(const Chart& chart, ChartMeasure measure);

// The bar of `value` on a scale ending at `scale`, `cells` long at most, in code-page-437
// blocks (a value above nothing shows at least the smallest mark).
std::string barCells(double value, double scale, int cells, BarStyle style);

// A bar's line: label, axis, bar and figure, placed on `line` (which may hold another column).
void placeBar(std::string& line, const Bar& bar, double scale, ChartMeasure measure, const ChartColumns& columns, BarStyle style);

// The scale under the bars: the axis's corner and rule with the ticks, then their figures
// (the ends always; a figure between that would run into another is left out).
void placeAxisRule(std::string& line, const ChartColumns& columns);
void placeAxisFigures(std::string& line, double scale, ChartMeasure measure, const ChartColumns& columns);

}  // namespace korv::analysis
