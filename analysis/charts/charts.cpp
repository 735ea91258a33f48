// Charts of the analysis set: one chart a page on the screen (PgUp/PgDn), all of them printed
// (Alt+P) as character bars, which the PDF printer setting draws as vector bars.
#include <cstdlib>

#include "analysis/charts/chart_drawing.h"
#include "analysis/charts/chart_tally.h"
#include "analysis/procedures.h"
#include "analysis/set/analysis_set.h"
#include "common/forms/file_faults.h"
#include "common/forms/screen_text.h"
#include "common/report/print_line.h"
#include "common/report/report.h"
#include "common/report/report_delivery.h"
#include "common/values/text.h"

namespace korv::analysis {
namespace {

constexpr Attr kInside = colours(15, 1);
constexpr Attr kKeys = colours(14, 1);
constexpr Attr kBars = colours(14, 1);
constexpr Attr kFigures = colours(11, 1);
constexpr int kFirstBarRow = 6;
constexpr int kBarRows = 13;  // rows 6 to 18; the scale under them

// The catches and trips of the set, tallied: the same membership as the lists and reports.
// False on a fault of a file (reported).
bool tallySet(AnalysisProgram& program, ChartTally& tally) {
  auto& GLO = program.GLO;
  auto& DTL = program.files.DTL;
  auto& HDR = program.files.HDR;
  program.moons = {};  // the trips' moons read afresh
  const FieldValue location[] = {{DtlLogFile::F::LOCATION, GLO.LOCATION.str()}};
  const int catchFields[] = {DtlLogFile::F::LOCATION, DtlLogFile::F::DATE, DtlLogFile::F::MONTH, DtlLogFile::F::SPECIES,
                             DtlLogFile::F::CAUGHT,   DtlLogFile::F::TIME, DtlLogFile::F::SKY,   DtlLogFile::F::WATER_TEMP};
  const Result catches = DTL.scanFields(DTL.AREA_KEY, location, std::nullopt, catchFields, [&] {
    if (!catchInSet(GLO, DTL)) return true;
    tally.addCatch({.day = std::abs(DTL.DATE.value()),
                    .month = DTL.MONTH,
                    .time = DTL.TIME,
                    .fish = -static_cast<int64_t>(DTL.CAUGHT),
                    .moon = std::string(moonOfCatch(program)),
                    .sky = DTL.SKY.str(),
                    .waterTemp = DTL.WATER_TEMP.str()});
    return true;
  });
  if (!noFault(program.rt, DTL, catches)) return false;
  const FieldValue tripLocation[] = {{HdrLogFile::F::LOCATION, GLO.LOCATION.str()}};
  const int tripFields[] = {HdrLogFile::F::DATE, HdrLogFile::F::MONTH};
  const Result trips = HDR.scanFields(HDR.LOCATION_KEY, tripLocation, std::nullopt, tripFields, [&] {
    if (monthInRange(HDR.MONTH, GLO.START_MONTH, GLO.END_MONTH)) tally.addTrip(std::abs(HDR.DATE.value()));
    return true;
  });
  return noFault(program.rt, HDR, trips);
}

// The set as the charts name it: location, months or season, fish.
std::string setLine(const AnalysisGlobals& GLO) {
  std::string months = std::string(GLO.MONTH_TEXT.clip());
  if (GLO.SEASON_TEXT.clip() != "ALL" && !GLO.SEASON_TEXT.empty()) months = std::string(GLO.SEASON_TEXT.clip());
  return std::string(GLO.LOCATION.clip()) + "   Months: " + months + "   Fish: " + std::string(GLO.FISH.clip());
}

// A page of the screen: a chart, or the part of one that fits.
struct ChartPage {
  size_t chart = 0;
  size_t firstBar = 0;
};

std::vector<ChartPage> pagesOf(const std::vector<Chart>& charts) {
  std::vector<ChartPage> pages;
  for (size_t c = 0; c < charts.size(); ++c) {
    size_t first = 0;
    do {
      pages.push_back({c, first});
      first += kBarRows;
    } while (first < charts[c].bars.size());
  }
  return pages;
}

void drawPage(Window& window, const AnalysisGlobals& GLO, const std::vector<Chart>& charts, const std::vector<ChartPage>& pages,
              size_t at) {
  window.blank(2, 2, 22, 78);
  const ChartPage& page = pages[at];
  const Chart& chart = charts[page.chart];
  const double scale = chartScale(chart);
  const bool continued = page.firstBar > 0;
  window.show(2, 2, center(chart.title + (continued ? " (continued)" : ""), 78), kKeys);
  window.show(3, 2, center(setLine(GLO), 78));
  window.show(2, 66, "Page " + std::to_string(at + 1) + " of " + std::to_string(pages.size()));
  // The chart's lines as printed, one column in from the frame (print column 1 is column 2 here).
  constexpr int kIn = 1;
  window.show(5, kIn + kChartLabelCol, chart.category);
  window.show(5, kIn + kChartAxisCol, "\xB3");
  int row = kFirstBarRow;
  for (size_t b = page.firstBar; b < chart.bars.size() && row < kFirstBarRow + kBarRows; ++b, ++row) {
    const Bar& bar = chart.bars[b];
    const std::string cells = barCells(bar.value, scale);
    window.show(row, kIn + kChartLabelCol, fit(bar.label, kChartLabelWidth));
    window.show(row, kIn + kChartAxisCol, "\xB3");
    window.show(row, kIn + kChartAxisCol + 1, cells, kBars);
    window.show(row, kIn + kChartAxisCol + 2 + static_cast<int>(cells.size()), bar.shown, kFigures);
  }
  window.show(row, kIn + 1, axisRule());
  window.show(row + 1, kIn + 1, axisFigures(chart, scale));
  const ScreenText keys[] = {keyHint(23, 3, "<PgUp/PgDn>", "=Other Charts"), keyHint(23, 32, "<Alt-P>", "=Print"),
                             keyHint(23, 47, "<F1>", "=Help"), keyHint(23, 62, "<Esc>", "=Return")};
  drawTexts(window, keys);
}

// Every chart, a page each, as character bars.
Report chartReport(const AnalysisGlobals& GLO, const std::vector<Chart>& charts) {
  Report report({});
  report.open();
  for (size_t c = 0; c < charts.size(); ++c) {
    const Chart& chart = charts[c];
    const double scale = chartScale(chart);
    ReportSection lines = {PrintLine().at(1, center("* * * " + chart.title + " * * *", 80)), PrintLine().at(1, center(setLine(GLO), 80)),
                           "", PrintLine().at(kChartLabelCol, chart.category).at(kChartAxisCol, "\xB3")};
    for (const Bar& bar : chart.bars) lines.push_back(barLine(bar, scale));
    lines.push_back(axisRule());
    lines.push_back(axisFigures(chart, scale));
    report.print(lines);
    if (c + 1 < charts.size()) report.eject();
  }
  report.close();
  return report;
}

}  // namespace

void CHARTS(AnalysisProgram& program) {
  Runtime& rt = program.rt;
  ChartTally tally(program.GLO.START_MONTH, program.GLO.END_MONTH);
  if (!tallySet(program, tally)) return;
  if (tally.fish() == 0) {
    NO_INFO(program);
    return;
  }
  const std::vector<Chart> charts = tally.charts();
  const std::vector<ChartPage> pages = pagesOf(charts);
  HelpTopic help(rt, "charts");
  Window window(rt.screen(), {.row = 1, .col = 1, .rows = 24, .cols = 80, .inside = kInside, .frameAttr = kInside, .shadow = false});
  const bool cursor = rt.screen().cursorVisible();
  rt.screen().showCursor(false);
  size_t at = 0;
  for (;;) {
    drawPage(window, program.GLO, charts, pages, at);
    const KeyCode k = rt.getKey();
    if (k == key::Esc || k == key::CtrlEsc) break;
    if (k == key::PgDn && at + 1 < pages.size()) {
      ++at;
    } else if (k == key::PgUp && at > 0) {
      --at;
    } else if (k == key::Home || k == key::CtrlPgUp) {
      at = 0;
    } else if (k == key::End || k == key::CtrlPgDn) {
      at = pages.size() - 1;
    } else if (k == key::alt('P')) {
      printReport(rt, program.printer, chartReport(program.GLO, charts), "charts");
    } else {
      rt.screen().beep();
    }
  }
  rt.screen().showCursor(cursor);
}

}  // namespace korv::analysis
