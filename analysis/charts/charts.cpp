// Charts of the analysis set: one chart a page on the screen (PgUp/PgDn), in fish per trip or,
// T, in totals; all of them printed (Alt+P) as character bars, which the PDF printer setting
// draws as vector bars.
#include <cstdlib>

#include "analysis/charts/chart_drawing.h"
#include "analysis/charts/chart_tally.h"
#include "analysis/procedures.h"
#include "analysis/set/analysis_set.h"
#include "common/fishing/catch_totals.h"
#include "common/forms/file_faults.h"
#include "common/forms/paging.h"
#include "common/forms/screen_text.h"
#include "common/records/key_range.h"
#include "common/report/print_line.h"
#include "common/report/report.h"
#include "common/report/report_delivery.h"
#include "common/values/dates.h"
#include "common/values/text.h"
#include "common/values/utf8.h"

namespace korv::analysis {
namespace {

constexpr Attr kInside = colours(15, 1);
constexpr Attr kKeys = colours(14, 1);
constexpr Attr kBars = colours(14, 1);
constexpr Attr kFigures = colours(11, 1);
// The catches and trips of the set, tallied: the same membership as the lists and reports.
// False on a fault of a file (reported).
bool tallySet(AnalysisProgram& program, ChartTally& tally) {
  auto& GLO = program.GLO;
  auto& DTL = program.files.DTL;
  auto& HDR = program.files.HDR;
  // The location's trips first: the set's months' trips are tallied, and every trip's moon
  // kept for its catches.
  MoonsByDate moons;
  const FieldValue tripLocation[] = {{HdrLogFile::F::LOCATION, GLO.LOCATION.str()}};
  const int tripFields[] = {HdrLogFile::F::DATE, HdrLogFile::F::MONTH, HdrLogFile::F::MOON, HdrLogFile::F::SKY, HdrLogFile::F::WATER_TEMP};
  KeyRange trips(HDR, HDR.LOCATION_KEY, tripLocation, ReadOptions{.fields = tripFields, .order = RecordFile::RowOrder::Fastest});
  while (trips.next()) {
    keepTripMoon(HDR, moons);
    if (!monthInRange(HDR.MONTH, GLO.START_MONTH, GLO.END_MONTH)) continue;
    tally.addTrip(
        {.day = HDR.DATE.day(), .month = HDR.MONTH, .moon = HDR.MOON.str(), .sky = HDR.SKY.str(), .waterTemp = HDR.WATER_TEMP.str()});
  }
  if (!noFault(program.rt, HDR, trips.status())) return false;
  const FieldValue location[] = {{DtlLogFile::F::LOCATION, GLO.LOCATION.str()}};
  const int catchFields[] = {DtlLogFile::F::DATE, DtlLogFile::F::MONTH,      DtlLogFile::F::CAUGHT, DtlLogFile::F::TIME,
                             DtlLogFile::F::SKY,  DtlLogFile::F::WATER_TEMP, DtlLogFile::F::SPECIES};
  const std::span<const int> fields = catchFieldsOfSet(GLO, catchFields);
  // The charts do not hang on the order the catches come in: by the time key, which walks the
  // file nearly front to back (catches are logged as they are caught), faster than record
  // order for a large location and than a key that leads with the month.
  KeyRange catches(DTL, DTL.TIME_KEY, location, ReadOptions{.fields = fields});
  while (catches.next()) {
    if (!catchInSet(GLO, DTL)) continue;
    tally.addCatch({.day = DTL.DATE.day(),
                    .month = DTL.MONTH,
                    .time = DTL.TIME,
                    .fish = DTL.CAUGHT.fish(),
                    .moon = moonOn(moons, DTL.DATE.value()),
                    .sky = DTL.SKY.clip(),
                    .waterTemp = DTL.WATER_TEMP.clip()});
  }
  return noFault(program.rt, DTL, catches.status());
}

// The set as the charts name it: location, its months (a season with them), fish.
std::string setLine(const AnalysisGlobals& GLO) {
  std::string months(GLO.MONTH_TEXT.clip());
  const std::string_view season = GLO.SEASON_TEXT.clip();
  if (!season.empty() && season != "ALL" && season != "Date Range") months = std::string(season) + " (" + months + ")";
  return std::string(GLO.LOCATION.clip()) + "   Months: " + months + "   Fish: " + std::string(GLO.FISH.clip());
}

// What stands under the category: which figures the bars end with.
std::string legend(ChartMeasure measure) { return measure == ChartMeasure::PerTrip ? "fish/trip (trips)" : "fish (trips)"; }

// A page of the screen: a chart, or the part of one that fits. A chart of more bars than a
// column holds stands in two columns, so a day's 24 hours are one page.
constexpr int kFirstBarRow = 6;
constexpr size_t kBarRows = 13;  // rows 6 to 18; the scale under them

struct ChartPage {
  size_t chart = 0;
  size_t firstBar = 0;
  size_t bars = 0;
  bool halves = false;
};

std::vector<ChartPage> pagesOf(const std::vector<Chart>& charts) {
  std::vector<ChartPage> pages;
  for (size_t c = 0; c < charts.size(); ++c) {
    const size_t count = charts[c].bars.size();
    const bool halves = count > kBarRows;
    const size_t perPage = halves ? 2 * kBarRows : kBarRows;
    size_t first = 0;
    do {
      pages.push_back({c, first, std::min(perPage, count - first), halves});
      first += perPage;
    } while (first < count);
  }
  return pages;
}

// The chart's lines as printed, one column in from the frame (print column 1 is column 2 here).
void drawColumn(Window& window, const Chart& chart, const std::vector<Bar>& shown, size_t firstBar, size_t bars, double scale,
                ChartMeasure measure, const ChartColumns& columns) {
  constexpr int kIn = 1;
  window.show(5, kIn + columns.labelCol, fit(sub(chart.category, 1, columns.labelWidth), columns.axisCol - columns.labelCol));
  window.show(5, kIn + columns.axisCol, "│");
  window.show(5, kIn + columns.axisCol + 2, legend(measure), kFigures);
  int row = kFirstBarRow;
  for (size_t b = firstBar; b < firstBar + bars; ++b, ++row) {
    std::string line;
    placeBar(line, shown[b], scale, measure, columns, BarStyle::Screen);
    // As placed, in the chart's colours: the label, the axis, the bar, its figure (columns
    // counted in characters).
    const std::u32string cells = utf8::toU32(line);
    const auto piece = [&cells](size_t first, size_t count) {
      return utf8::fromU32(std::u32string_view(cells).substr(std::min(first, cells.size()), count));
    };
    const auto from = static_cast<size_t>(columns.labelCol - 1);
    const auto axis = static_cast<size_t>(columns.axisCol - 1);
    const size_t barEnd = cells.find(U' ', axis + 1);
    window.show(row, kIn + columns.labelCol, piece(from, axis - from));
    window.show(row, kIn + columns.axisCol, "│");
    window.show(row, kIn + columns.axisCol + 1, piece(axis + 1, barEnd - axis - 1), kBars);
    if (barEnd != std::u32string::npos)
      window.show(row, kIn + static_cast<int>(barEnd) + 2, piece(barEnd + 1, std::u32string::npos), kFigures);
  }
  std::string rule, figures;
  placeAxisRule(rule, columns);
  placeAxisFigures(figures, scale, measure, columns);
  const auto from = static_cast<size_t>(columns.labelCol - 1);
  window.show(row, kIn + columns.labelCol, std::string(utf8::slice(rule, from, std::string::npos)));
  window.show(row + 1, kIn + columns.labelCol, std::string(utf8::slice(figures, from, std::string::npos)));
}

void drawPage(Window& window, const AnalysisGlobals& GLO, const std::vector<Chart>& charts, const std::vector<ChartPage>& pages, size_t at,
              ChartMeasure measure) {
  window.blank(2, 2, 22, 78);
  const ChartPage& page = pages[at];
  const Chart& chart = charts[page.chart];
  const double scale = chartScale(chart, measure);
  const bool continued = page.firstBar > 0;
  window.show(2, 2, center(chart.title(measure) + (continued ? " (continued)" : ""), 78), kKeys);
  window.show(3, 2, center(setLine(GLO), 78));
  window.show(4, 2, center(chart.effort, 78), kFigures);
  window.show(2, 66, "Page " + std::to_string(at + 1) + " of " + std::to_string(pages.size()));
  const std::vector<Bar> shown = chart.barsFor(measure);
  if (page.halves) {
    const size_t left = (page.bars + 1) / 2;
    drawColumn(window, chart, shown, page.firstBar, left, scale, measure, kChartHalves[0]);
    drawColumn(window, chart, shown, page.firstBar + left, page.bars - left, scale, measure, kChartHalves[1]);
  } else {
    drawColumn(window, chart, shown, page.firstBar, page.bars, scale, measure, kChartWide);
  }
  const ScreenText keys[] = {keyHint(23, 3, "<PgUp/PgDn>", "=Other Charts"),
                             keyHint(23, 29, "<T>", measure == ChartMeasure::PerTrip ? "=Totals  " : "=Per Trip"),
                             keyHint(23, 43, "<Alt-P>", "=Print"), keyHint(23, 57, "<F1>", "=Help"), keyHint(23, 67, "<Esc>", "=Return")};
  drawTexts(window, keys);
}

// Every chart as character bars, as many to a sheet as fit, each sheet headed by the set,
// the day printed and its number.
Report chartReport(const AnalysisGlobals& GLO, DayNumber today, const std::vector<Chart>& charts, ChartMeasure measure) {
  Report report({.pageLength = 60, .header = [&GLO, today](int page) {
                   return ReportSection{
                       PrintLine().at(1, formatDate(today)).at(1 + (80 - 11) / 2, "C H A R T S").at(73, "Page " + std::to_string(page)),
                       PrintLine().at(1, center(setLine(GLO), 80)), ""};
                 }});
  report.open();
  for (const Chart& chart : charts) {
    const double scale = chartScale(chart, measure);
    const std::string heading = PrintLine().at(kChartWide.labelCol, chart.category).at(kChartWide.axisCol, "│ " + legend(measure));
    ReportSection lines = {PrintLine().at(1, center("* * * " + chart.title(measure) + " * * *", 80)),
                           PrintLine().at(1, center(chart.effort, 80)), "", heading};
    for (const Bar& bar : chart.barsFor(measure)) {
      std::string line;
      placeBar(line, bar, scale, measure, kChartWide, BarStyle::Paper);
      lines.push_back(line);
    }
    std::string rule, figures;
    placeAxisRule(rule, kChartWide);
    placeAxisFigures(figures, scale, measure, kChartWide);
    lines.push_back(rule);
    lines.push_back(figures);
    lines.push_back("");
    report.print(lines);
  }
  report.close();
  return report;
}

}  // namespace

void CHARTS(AnalysisProgram& program) {
  Runtime& rt = program.rt;
  ChartTally tally(program.GLO.START_MONTH, program.GLO.END_MONTH, program.measures.units());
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
  ChartMeasure measure = ChartMeasure::PerTrip;
  size_t at = 0;
  for (;;) {
    drawPage(window, program.GLO, charts, pages, at, measure);
    const KeyCode k = rt.getKey();
    if (k == key::Esc || k == key::CtrlEsc) break;
    if (const std::optional<PageMove> move = pageMoveOf(k)) {
      if (const std::optional<size_t> page = pageAfter(*move, at, pages.size())) {
        at = *page;
      } else {
        rt.screen().beep();
      }
    } else if (k == 'T' || k == 't') {
      measure = measure == ChartMeasure::PerTrip ? ChartMeasure::Total : ChartMeasure::PerTrip;
    } else if (k == key::alt('P')) {
      printReport(rt, program.printer, chartReport(program.GLO, rt.today(), charts, measure), "charts");
    } else {
      rt.screen().beep();
    }
  }
  rt.screen().showCursor(cursor);
}

}  // namespace korv::analysis
