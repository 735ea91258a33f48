// The best-of lists: the catches of the analysis set in the order of a key that puts, within
// each month and each time of day, method, bait or area, the catches with the most fish
// first; and the set's patterns, newest trip first. From a row the user opens the trip behind
// it, asks for the summary analysis on the screen, or prints the list's report.
#include <algorithm>
#include <cstdlib>
#include <functional>

#include "analysis/procedures.h"
#include "analysis/set/analysis_set.h"
#include "common/forms/list_screen.h"
#include "common/values/picture.h"
#include "common/values/text.h"
#include "common/values/utf8.h"

namespace korv::analysis {
namespace {

constexpr Attr kInside = colours(15, 1);
constexpr Attr kKeys = colours(14, 1);
constexpr Attr kRows = colours(0, 7);

std::string caught(DtlLogFile& d) { return formatUnsigned(d.CAUGHT, 3); }
std::string date(DtlLogFile& d) { return formatDate(d.DATE.day()); }
// The biggest fish of a catch in the run's units.
auto biggestIn(const MeasureText& measures) {
  // The lambda keeps a reference to measures and not a copy, so the object passed in must outlive
  // the columns that hold it. The lists pass program.measures, which is still there when browse()
  // returns. BIGGEST goes through the measures as a length, which is why its column is computed
  // and not a plain field.
  return [&measures](DtlLogFile& d) { return measures.figure(Quantity::Length, d.BIGGEST, 6, 2); };
}
std::string timeOfDay(DtlLogFile& d) { return formatTime12(d.TIME); }
// Bait, colour and size are joined with single blanks, and an empty colour or size adds nothing,
// not even its blank: JIG, RED and 1/4 give "JIG RED 1/4", and without the colour "JIG 1/4". The
// result is fitted to 45 characters, so on the bait list it takes columns 3 to 47 and stays clear
// of the count at 49.
std::string baitText(DtlLogFile& d) {
  std::string text(clip(d.BAIT.value()));
  if (!d.BAIT_COLOR.empty()) text += " " + std::string(d.BAIT_COLOR.clip());
  if (!d.BAIT_SIZE.empty()) text += " " + std::string(d.BAIT_SIZE.clip());
  return fit(text, 45);
}

// What tells one best-of list from another.
struct BestList {
  // Fixes the order of the rows. It has to begin with the location and then the month, the two
  // fields that runBestList fills before the list opens.
  KeyRef key;
  std::vector<ScreenText> titles;    // row 2
  std::vector<ScreenText> headings;  // row 4
  std::vector<ListColumn> columns;
  bool printKeyFirst = false;  // the footer names Alt-P before Alt-S
  std::string helpTopic;
  const char* returnLabel = "=Return";  // the footer's last label (the area list's is "= Return")
  // Serves two keys: Alt-S calls it with SummaryOnly and Screen, Alt-P with the mode from
  // PRINT_OPTION and Printer. Both call it without a test for null, so each list must supply one.
  void (*report)(AnalysisProgram&, PrintMode, ReportOutput);
};

// The keys of a list, along row 23 inside the frame (columns 2 to 79), spread evenly; the
// bait and area lists name Alt-P before Alt-S.
std::vector<ScreenText> footer(bool printFirst, const char* returnLabel) {
  const std::pair<const char*, const char*> summary{"<Alt-S>", "=Summary Analysis"};
  const std::pair<const char*, const char*> prints{"<Alt-P>", "=Prints"};
  const std::pair<const char*, const char*> keys[] = {
      {"<F2>", "=Detail"}, {"<F3>", "=Remarks"}, printFirst ? prints : summary, printFirst ? summary : prints, {"<Esc>", returnLabel}};
  constexpr int kInsideWidth = 78;
  int used = 0;
  // Lengths are counted in characters and not in bytes, because a character may take several bytes
  // in UTF-8 but one column on the screen.
  for (auto [name, meaning] : keys) used += static_cast<int>(utf8::length(name) + utf8::length(meaning));
  const int gaps = static_cast<int>(std::size(keys)) - 1;
  // The free columns are shared among the four gaps, with one blank as the least. With "=Return"
  // the texts take 73 of the 78 columns, and (78 - 73) / 4 gives a gap of 1. With "= Return" they
  // take 74, and 74 + 4 fills the row exactly, so one more character in a label would push the
  // last text onto the frame.
  const int gap = std::max((kInsideWidth - used) / gaps, 1);
  std::vector<ScreenText> texts;
  // What the division leaves over is halved to centre the row. For 73 characters that is 78 - 73 -
  // 4 = 1, half of which rounds down to 0, so the first key starts at column 2.
  int col = 2 + (kInsideWidth - used - gap * gaps) / 2;
  for (auto [name, meaning] : keys) {
    texts.push_back({23, col, name, kKeys});
    col += static_cast<int>(utf8::length(name));
    texts.push_back({23, col, meaning});
    col += static_cast<int>(utf8::length(meaning)) + gap;
  }
  return texts;
}

// The row acted on: its trip becomes the one the windows and reports work on.
void takeTrip(AnalysisProgram& program) {
  program.GLO.LOCATION = program.files.DTL.LOCATION.value();
  program.GLO.TRIP_DATE = program.files.DTL.DATE;
}

// Builds the layout from the shape, fills the start of the key, and stays in browse() until the
// user leaves. The key handlers hold references to program, shape and the locals here. That works
// because the ListScreen is a temporary that ends with the last statement, before they do.
void runBestList(AnalysisProgram& program, const BestList& shape) {
  auto& DTL = program.files.DTL;
  auto& GLO = program.GLO;
  ListLayout layout{
      .window = {.row = 1, .col = 1, .rows = 24, .cols = 80, .inside = kInside, .frameAttr = kInside, .shadow = false},
      .firstRow = 5,
      .rows = 17,
      .columns = shape.columns,
      .barCol = 2,
      .barWidth = 78,
      .rowAttr = kRows,
      .helpTopic = shape.helpTopic,
  };
  layout.texts = shape.titles;
  // The band covers the inside of row 4. The headings are given its colours, whatever the shape
  // says, so that the gaps between them look like part of one bar.
  layout.texts.push_back({4, 2, std::string(78, ' '), colours(1, 7)});
  for (ScreenText heading : shape.headings) {
    heading.attr = colours(1, 7);
    layout.texts.push_back(heading);
  }
  for (const ScreenText& text : footer(shape.printKeyFirst, shape.returnLabel)) layout.texts.push_back(text);

  // The location's catches, from the first month of the set.
  DTL.clear();
  DTL.LOCATION = GLO.LOCATION.str();
  // A range may run over the year's end: SET_SEASON stores 12 and 2 for winter. The month to begin
  // at is therefore worked out from both ends and not taken from START_MONTH alone.
  DTL.MONTH = firstMonthToRead(GLO.START_MONTH, GLO.END_MONTH);
  // Two tests narrow the rows. The sieve takes its species from the set once, when the list opens,
  // while accepts holds a reference to GLO and sees its values at the time of each call. With FISH
  // at "ALL" the sieve is empty and accepts alone decides.
  ListBehaviour behaviour{
      .scopeParts = 1,
      .firstParts = 2,
      .keys = {actOnHighlighted({key::F(2)},
                                [&] {
                                  takeTrip(program);
                                  HDR_DTL_FRM(program);
                                }),
               actOnHighlighted({key::F(3)},
                                [&] {
                                  takeTrip(program);
                                  REMARK_DISP(program);
                                }),
               actOnHighlighted({key::alt('S')},
                                [&] {
                                  takeTrip(program);
                                  shape.report(program, PrintMode::SummaryOnly, ReportOutput::Screen);
                                }),
               actOnHighlighted({key::alt('P')},
                                [&] {
                                  // Taken before the question is put, so TRIP_DATE has moved to
                                  // this row even when PRINT_OPTION comes back empty and no report
                                  // is run.
                                  GLO.TRIP_DATE = DTL.DATE;
                                  const std::optional<PrintMode> mode = PRINT_OPTION(program);
                                  if (!mode) return;
                                  shape.report(program, *mode, ReportOutput::Printer);
                                }),
               {{key::alt('G')}, [&program](ListScreen&) { CHARTS(program); }},
               {{key::alt('O')}, [&program](ListScreen&) { OUTLOOK(program); }},
               ignored({key::Enter, key::CtrlEnter, key::Ins, key::Del})},  // the lists only show
      .accepts = accepting<DtlLogFile>([&GLO](DtlLogFile& d) { return catchInSet(GLO, d); }),
      // One species: the others are passed over unread (accepts checks the months).
      .sieve = GLO.FISH == "ALL" ? std::vector<FieldValue>{} : std::vector<FieldValue>{{DtlLogFile::F::SPECIES, GLO.FISH.str()}},
      .whenEmpty = [&program] { NO_INFO(program); },
  };
  ListScreen(program.rt, DTL, shape.key, Request::None, layout, std::move(behaviour)).browse();
}

// The title's column is a parameter because the titles differ in length. "METHOD Analysis for "
// has 20 characters and starts at 28, "BAIT Analysis for " has 18 and starts at 30; both end at
// column 47, so the location can stand at 49.
std::vector<ScreenText> titled(const char* title, int titleCol, int locationCol, const AnalysisGlobals& GLO) {
  return {{2, titleCol, title, kKeys}, {2, locationCol, std::string(GLO.LOCATION.clip()), kKeys}};
}

}  // namespace

// The title is cut into pieces whose columns follow on: "TIME Analysis" fills 22 to 34, " by Month
// " 35 to 44 and "for " 45 to 48. Rewording one means moving those after it.
void BST_TIME_TBL(AnalysisProgram& program) {
  const auto& GLO = program.GLO;
  runBestList(program,
              {.key = program.files.DTL.HOUR_KEY,
               .titles = {{2, 22, "TIME Analysis", kKeys},
                          {2, 35, " by Month ", kKeys},
                          {2, 45, "for ", kKeys},
                          {2, 50, std::string(GLO.LOCATION.clip()), kKeys}},
               .headings = {{4, 2, "Times"}, {4, 10, "# Fish"}, {4, 25, "Date"}, {4, 34, "Area"}, {4, 65, "AveSize"}, {4, 73, "BigFish"}},
               .columns = {computed<DtlLogFile>(2, timeOfDay),
                           computed<DtlLogFile>(10, caught),
                           {DtlLogFile::F::SPECIES, Picture::text(10), 14},
                           computed<DtlLogFile>(25, date),
                           {DtlLogFile::F::AREA, Picture::text(30), 34},
                           measureColumn(DtlLogFile::F::AVG_SIZE, Picture::number(6, 2), 65, program.measures),
                           computed<DtlLogFile>(74, biggestIn(program.measures))},
               .helpTopic = "besttime",
               .report = TIME_RPT});
}

// The area gets 27 characters here, against 30 on the time and area lists. It starts at column 37,
// so 30 would reach column 66 and run into the date at 65.
void BST_METH_TBL(AnalysisProgram& program) {
  runBestList(program, {.key = program.files.DTL.METHOD_KEY,
                        .titles = titled("METHOD Analysis for ", 28, 49, program.GLO),
                        .headings = {{4, 2, "Method"}, {4, 22, "# Fish"}, {4, 37, "Area"}, {4, 65, "Date"}, {4, 73, "BigFish"}},
                        .columns = {{DtlLogFile::F::METHOD, Picture::text(20), 2},
                                    computed<DtlLogFile>(22, caught),
                                    {DtlLogFile::F::SPECIES, Picture::text(10), 26},
                                    {DtlLogFile::F::AREA, Picture::text(27), 37},
                                    computed<DtlLogFile>(65, date),
                                    computed<DtlLogFile>(74, biggestIn(program.measures))},
                        .helpTopic = "bestmeth",
                        .report = METH_RPT});
}

void BST_BAIT_TBL(AnalysisProgram& program) {
  runBestList(program, {.key = program.files.DTL.BAIT_KEY,
                        .titles = titled("BAIT Analysis for ", 30, 49, program.GLO),
                        .headings = {{4, 3, "Bait"}, {4, 49, "   # Fish"}, {4, 64, "Date"}, {4, 73, "BigFish"}},
                        .columns = {computed<DtlLogFile>(3, baitText),
                                    computed<DtlLogFile>(49, caught),
                                    {DtlLogFile::F::SPECIES, Picture::text(10), 53},
                                    computed<DtlLogFile>(64, date),
                                    computed<DtlLogFile>(73, biggestIn(program.measures))},
                        .printKeyFirst = true,
                        .helpTopic = "bestbait",
                        .report = BAIT_RPT});
}

void BST_AREA_TBL(AnalysisProgram& program) {
  runBestList(program, {.key = program.files.DTL.AREA_KEY,
                        .titles = titled("AREA Analysis for ", 30, 49, program.GLO),
                        .headings = {{4, 5, "Area"}, {4, 38, "# Fish"}, {4, 52, "Date"}, {4, 62, "Time"}, {4, 71, "BigFish"}},
                        .columns = {{DtlLogFile::F::AREA, Picture::text(30), 5},
                                    computed<DtlLogFile>(36, caught),
                                    {DtlLogFile::F::SPECIES, Picture::text(10), 40},
                                    computed<DtlLogFile>(52, date),
                                    computed<DtlLogFile>(62, timeOfDay),
                                    computed<DtlLogFile>(71, biggestIn(program.measures))},
                        .printKeyFirst = true,
                        .helpTopic = "bestarea",
                        .returnLabel = "= Return",
                        .report = AREA_RPT});
}

// Reads PAT by location alone, so patternInSet has to judge each row by the rest of the set.
// PATTERN_KIND must be set beforehand, as SET_PATTERN does: it goes into the heading and decides
// whether the last column says U or P.
void BST_PTRN_TBL(AnalysisProgram& program) {
  auto& PAT = program.files.PAT;
  auto& GLO = program.GLO;
  // Under a named season the title carries the name, as in "(SUMMER)", and the column stays blank.
  // With "ALL" or "Date Range" the rows may differ in season, so each shows its own and the title
  // gives the months, as in "(JUN-AUG)". The two words must match what SET_SEASON and SET_RANGE
  // store.
  const bool seasonColumn = GLO.SEASON_TEXT == "ALL" || GLO.SEASON_TEXT == "Date Range";
  // Spelt as in SET_PATTERN's menu, unlike the "ALL" used for fish and season.
  const bool kindColumn = GLO.PATTERN_KIND == "All";
  const std::string range = "(" + std::string(seasonColumn ? GLO.MONTH_TEXT.clip() : GLO.SEASON_TEXT.clip()) + ")";
  const std::string fish = GLO.FISH == "ALL" ? std::string("ALL Fish") : std::string(GLO.FISH.clip());
  ListLayout layout{
      .window = {.row = 1, .col = 1, .rows = 24, .cols = 80, .inside = kInside, .frameAttr = kInside, .shadow = false},
      .texts = {{2, 18, right(range, 12), kKeys},
                {2, 31, "PATTERNS for ", kKeys},
                {2, 44, std::string(GLO.LOCATION.clip()), kKeys},
                {4, 2, std::string(78, ' '), colours(1, 7)},
                {4, 3, std::string(GLO.PATTERN_KIND.clip()) + " Patterns for " + fish, colours(1, 7)},
                {4, 54, "Level", colours(1, 7)},
                {4, 69, "Date", colours(1, 7)},
                {4, 76, "U/P", colours(1, 7)},
                {23, 3, "<F2>", kKeys},
                {23, 7, "= Trip Detail"},
                {23, 22, "<F3>", kKeys},
                {23, 26, "= Remarks"},
                {23, 37, "<Alt-P>", kKeys},
                {23, 44, "= Print"},
                {23, 53, "<Esc>", kKeys},
                {23, 58, "= Quit"}},
      .firstRow = 5,
      .rows = 17,
      .columns = {{PatternsFile::F::PATTERN, Picture::text(50), 3},
                  {PatternsFile::F::LEVEL, Picture::text(9), 54},
                  computed<PatternsFile>(65, [seasonColumn](PatternsFile& p) { return seasonColumn ? fit(p.SEASON.value(), 2) : "  "; }),
                  computed<PatternsFile>(68, [](PatternsFile& p) { return formatDate(p.DATE.day()); }),
                  computed<PatternsFile>(78,
                                         [kindColumn](PatternsFile& p) {
                                           // A list of one kind needs no mark, as the heading
                                           // names the kind. In a mixed list whatever is not "U"
                                           // shows as P, an empty value included.
                                           if (!kindColumn) return " ";
                                           return p.PRODUCTIVE == "U" ? "U" : "P";
                                         })},
      .barCol = 2,
      .barWidth = 78,
      .rowAttr = kRows,
      .helpTopic = "bestpatt",
  };
  // The season column itself is in the layout either way and gives two blanks when not wanted, so
  // only its heading depends on the flag.
  if (seasonColumn) layout.texts.push_back({4, 62, "Seasn", colours(1, 7)});
  // Does for PAT what takeTrip does for DTL. F2 and F3 call it; Alt-P does not, so PATTERN_RPT
  // starts with LOCATION and TRIP_DATE as they stand.
  auto takePattern = [&] {
    GLO.LOCATION = PAT.LOCATION.value();
    GLO.TRIP_DATE = PAT.DATE;
  };
  PAT.clear();
  PAT.LOCATION = GLO.LOCATION.str();
  ListBehaviour behaviour{
      .scopeParts = 1,
      .keys = {actOnHighlighted({key::F(2)},
                                [&] {
                                  takePattern();
                                  HDR_FORM(program);
                                }),
               actOnHighlighted({key::F(3)},
                                [&] {
                                  takePattern();
                                  REMARK_DISP(program);
                                }),
               actOnHighlighted({key::alt('P')}, [&] { PATTERN_RPT(program); }), ignored({key::Enter, key::CtrlEnter, key::Ins, key::Del})},
      .accepts = accepting<PatternsFile>([&GLO](PatternsFile& p) { return patternInSet(GLO, p); }),
      .whenEmpty = [&program] { NO_INFO(program); },
  };
  ListScreen(program.rt, PAT, PAT.LOCATION_KEY, Request::None, layout, std::move(behaviour)).browse();
}

}  // namespace korv::analysis
