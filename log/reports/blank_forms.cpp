// Blank trip forms to fill in by hand on the water: one trip page for weather, water,
// solunar times and patterns, and as many detail pages as asked, two catch entries a page.
#include "log/reports/boat_sheets.h"

#include "common/forms/form_screen.h"
#include "common/report/print_line.h"
#include "common/report/report_delivery.h"
#include "common/values/picture.h"
#include "log/procedures.h"

namespace korv::log {
namespace {

constexpr int kTripBodyLines = 52;
// Two entries of 24 lines, each with a blank line after it, under five heading lines make a detail
// page of 55 lines. Work out both sums again when adding a line, since buildBlankForms gives the
// report no page length.
constexpr int kEntryLines = 24;

// The lines of a block that carry text (1-based); the others are blank writing lines.
ReportSection linesOf(int count, std::initializer_list<std::pair<int, const char*>> texts) {
  ReportSection lines(static_cast<size_t>(count));
  for (auto [line, text] : texts) lines[static_cast<size_t>(line - 1)] = text;
  return lines;
}

// Both kinds of page take their first line from here, which keeps the page number at column 77
// throughout the job.
std::string titleLine(int page) { return PrintLine().at(32, "ZANDERMOOR(tm) VELL").at(72, "Page").at(77, formatUnsigned(page, 3)); }

ReportSection tripPage(int page) {
  ReportSection lines = {titleLine(page), "", PrintLine().at(37, "TRIP FORM"), ""};
  const ReportSection body =
      linesOf(kTripBodyLines, {{1, "Lake Name:"},
                               {3, "Date:"},
                               {5, "-----------------------------------  WEATHER  ---------------------------------"},
                               {7, "Sky:                              Air Temperature:"},
                               {9, "Wind Direction:             Velocity:"},
                               {11, "Barometer:                  Steady  Rising  Falling      Change:"},
                               {13, "-----------------------------------   WATER   ---------------------------------"},
                               {15, "Temperature:                Color:                             pH:"},
                               {17, "Level:                      Steady  Rising  Falling        Change:"},
                               {19, "-----------------------------------  SOLUNAR  ---------------------------------"},
                               {21, "                Major High:                          Minor High:"},
                               {23, "                 Major Low:                           Minor Low:"},
                               {25, "-----------------------------------  PATTERNS  --------------------------------"},
                               {27, "PRODUCTIVE"},
                               {28, "          Primary:                                                   Fish:"},
                               {34, "          Secondary:                                                 Fish:"},
                               {40, "UN-PRODUCTIVE"},
                               {46, "COMMENTS & NOTES:"}});
  lines.insert(lines.end(), body.begin(), body.end());
  return lines;
}

ReportSection detailEntry() {
  ReportSection entry = linesOf(kEntryLines, {{1, "******************************** WEATHER CHANGES ******************************"},
                                              {2, "Sky:                              Air Temperature:"},
                                              {3, "Wind Direction:                          Velocity:"},
                                              {4, "Barometer:"},
                                              {6, "--------------------------------- WATER CHANGES -------------------------------"},
                                              {7, "Temperature:                Color:"},
                                              {8, "pH:"},
                                              {10, "Time:                       Quantity:      Fish:              Average Size:"},
                                              {12, "Area:"},
                                              {14, "Area Detail:"},
                                              {16, "Loran Waypoint:        LL/TD:"},
                                              {18, "Method:                                   Depth:"},
                                              {20, "Tackle:"},
                                              {22, "Type of Bait:"},
                                              {24, "        Size:               Color:"}});
  entry.emplace_back();  // and one blank line
  return entry;
}

ReportSection detailPage(int page) {
  ReportSection lines = {titleLine(page), PrintLine().at(36, "Trip Detail"), "Location:", "", "Date:"};
  for (int i = 0; i < 2; ++i) {
    const ReportSection entry = detailEntry();
    lines.insert(lines.end(), entry.begin(), entry.end());
  }
  return lines;
}

}  // namespace

Report buildBlankForms(int detailPages) {
  // Explicit form feeds end every page; the pages are numbered as they come out.
  Report report({});
  report.open();
  report.print(tripPage(1));
  report.eject();
  for (int page = 1; page <= detailPages; ++page) {
    // The trip page is number 1, so detail pages start at 2: asked for 3, the job has pages 1 to 4
    // and four form feeds. Zero or less gives the trip page alone.
    report.print(detailPage(page + 1));
    report.eject();
  }
  report.close();
  return report;
}

// HOW_MANY_FRM: how many detail pages; false when cancelled.
bool HOW_MANY_FRM(LogProgram& program) {
  auto& GLO = program.GLO;
  constexpr Attr kInside = colours(14, 4);
  constexpr Attr kNumbers = colours(0, 7);
  // The form edits this local through bindNumber, so it has to live until run() returns. GLO.COUNT
  // takes the answer only when the form is accepted and stays at 1 after a cancel.
  double count = 1;
  GLO.COUNT = 1;
  const FormLayout layout{
      .window = {.rows = 15, .cols = 38, .inside = kInside, .frameAttr = kInside},
      .texts = {{2, 4, "The  BLANK FORMS  Print  will "},
                {3, 4, "create "},
                {3, 11, "1", kNumbers},
                {3, 13, "HEADER PAGE for  the"},
                {4, 4, "water and weather "},
                {4, 23, "conditions"},
                {5, 4, "and "},
                {5, 8, "1", kNumbers},
                {5, 9, " DETAIL PAGE  for number "},
                {6, 4, "&"},
                {6, 6, "type of fish, times, baits,"},
                {7, 4, "It contains "},
                {7, 16, "2", kNumbers},
                {7, 18, "detail entries."},
                {9, 4, "How Many DETAIL PAGES to Print?"},
                {13, 11, "<Ctl+Esc> = Cancel"}},
      .fields =
          {{.row = 10, .col = 18, .width = 3, .binding = bindNumber(count, Picture::number(3)), .digitsOnly = true, .attr = kNumbers}},
      .helpTopic = "howmany",
  };
  if (FormScreen(program.rt, GLO, Request::Add, layout, {}).run() == Answer::Left) return false;
  // The field takes three digits at most, so the cast to a whole number loses nothing.
  GLO.COUNT = static_cast<int32_t>(count);
  return true;
}

void BLANK_FORMS(LogProgram& program) {
  if (!HOW_MANY_FRM(program)) return;  // cancelled: nothing printed
  // GLO.COUNT carries the answer over from the form, and the whole job is built before printReport
  // is called.
  printReport(program.rt, program.printer, buildBlankForms(program.GLO.COUNT), "blank-forms");
}

}  // namespace korv::log
