// The reports behind the best-of lists: each walks the analysis set in its list's key order,
// prints every catch in a short or a long form (or none), hands every catch to the summary
// analysis, and has the summary written at the end. The pattern report prints the set's
// patterns by season and productivity; the print options window chooses how much to print.
#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>

#include <unordered_map>

#include "analysis/procedures.h"
#include "analysis/set/analysis_set.h"
#include "analysis/summary/report_run.h"
#include "common/fishing/catch_totals.h"
#include "common/fishing/species_description.h"
#include "common/forms/file_faults.h"
#include "common/forms/menu.h"
#include "common/records/key_form.h"
#include "common/records/key_range.h"
#include "common/report/print_line.h"
#include "common/report/report_delivery.h"
#include "common/values/picture.h"
#include "common/values/text.h"

namespace korv::analysis {
namespace {

// Four entry points pair a fixed description of a report with a fresh DetailReportRun, which does
// the work they share. When details go to the printer, a catch is read, prepared, laid out by the
// report's short or long form and then tallied; otherwise the tally is filled from the log's
// totals and nothing is laid out. Both ways end in the same hand-over to the summary. The catch
// and its trip travel in the shared record buffers of program.files, not as arguments, so each
// must be used up before the next read. The pattern report keeps a loop of its own over another
// file and makes no summary.
std::string clipped(const StringField& field) { return std::string(field.clip()); }

// What a detail line prints, prepared by the reader for the catch in the buffer.
struct Prepared {
  std::string species;   // description, or the abbreviation when not on file
  std::string caught;    // 3 digits, positive
  std::string date;      // mm/dd/yy, positive
  std::string time;      // hh:mmAM
  std::string bait;      // size, colour and bait
  std::string areaText;  // "(detail)" of the area record
  std::string label1;    // LORAN labels of the location
  std::string label2;
  MeasureText measures;  // the run's units
};

// How one detail report differs from the others.
struct DetailReport {
  SummaryKind kind;
  const char* fileKind;  // the report's name where the printer keeps one file a report
  // The key has to sort a location's catches by month before anything else, because the walk ends
  // at the first month past the range. A key in another order would lose catches without any
  // message.
  KeyRef key;
  std::string title;
  int titleCol;
  // "Page" at 73 fills columns 73 to 76 and leaves one blank before the three-digit number at 78.
  int pageCol;  // "Page" (the number stands at 78 in every report)
  int pageLength;
  // Goes with the number of lines the short form returns: 13 details of 4 lines make 52 and 16 of
  // 3 lines make 48, with the 4 header lines to be added. Whoever adds a line to a short form has
  // to look at this number too.
  int shortBreak;  // details to a page in the short form
  // When false, the area file is not looked up and the area text is made from an empty detail, so
  // the report's forms must not print it.
  bool readsArea;
  bool emptyAreaTextIsBlank;  // the area report prints nothing for an area without detail text
  // Both forms get the catch and trip buffers as they stand at the call, with the prepared texts
  // beside them. They return a finished section whose last, empty line separates it from the next
  // detail.
  std::function<ReportSection(const DtlLogFile&, const HdrLogFile&, const Prepared&)> shortForm;
  std::function<ReportSection(const DtlLogFile&, const HdrLogFile&, const Prepared&, const std::string& row)> longForm;
};

// Details to a page in the long form, the same for all four reports: the page is ejected before
// the 7th, the 13th and so on.
constexpr int kLongBreak = 6;

// The progress window while a report runs.
class Progress {
 public:
  // The cursor's state is taken by the first member to be initialised, before the window is put up
  // and before the body hides the cursor, so the destructor gives back what was there before. It
  // does so however the run ends, early returns included.
  Progress(Runtime& rt, std::string_view what)
      : cursor_(rt.screen().cursorVisible()),
        screen_(rt.screen()),
        window_(rt.screen(), {.row = 8, .col = 27, .rows = 10, .cols = 29, .inside = colours(15, 2), .frameAttr = colours(15, 2)}) {
    window_.show(4, 10, center(what, 10));
    window_.show(6, 8, "in Progress...", colours(15 + 16, 2));
    screen_.showCursor(false);
    rt.display();
  }
  ~Progress() { screen_.showCursor(cursor_); }

 private:
  bool cursor_;
  Screen& screen_;
  Window window_;
};

// The keys taken while a report runs: Ctrl+Esc stops it; the last key is remembered.
bool stopRequested(Runtime& rt, KeyCode& lastKey) { return rt.stopKeyWaiting({key::CtrlEsc}, &lastKey); }

// One object serves one run: the look-up tables, the tally and the location are filled as it goes
// and are not reset. The description is held by reference and must outlive the run, which the
// static objects of the report functions do.
class DetailReportRun {
 public:
  DetailReportRun(AnalysisProgram& program, const DetailReport& detail, PrintMode mode, ReportOutput output)
      : p_(program), f_(program.files), GLO_(program.GLO), detail_(detail), run_(mode, output, detail.kind) {
    prepared_.measures = program.measures;
  }

  void run();

 private:
  bool printCatches(Report& report);
  bool tallyCatches();
  bool readNext(KeyRange& catches);
  void prepare();
  ReportSection header(int page) const;

  AnalysisProgram& p_;
  AnalysisFiles& f_;
  AnalysisGlobals& GLO_;
  const DetailReport& detail_;
  ReportRun run_;
  // What each catch looks up, read once a run: a location's catches share a few species and
  // areas, and a trip's catches their trip.
  std::unordered_map<std::string, std::optional<std::string>> species_;       // by key form: the description
  std::unordered_map<std::string, std::string> areaDetail_;                   // by key form; blank when not on file
  // The date alone is enough as the key because a run stays at one location. An empty entry means
  // the trip was looked for and not found, so it is not looked for again.
  std::unordered_map<int32_t, std::optional<RecordFile::SavedState>> trips_;  // by date as stored
  std::string location_;
  bool printsDetails_ = false;  // the catches are printed, not only summed up
  Prepared prepared_;
  std::string label1_;
  std::string label2_;
};

ReportSection DetailReportRun::header(int page) const {
  // Any mode other than the first two gets the last text, so a new print mode needs its own branch
  // here.
  const std::string mode = run_.mode == PrintMode::SummaryOnly        ? "Summary Analysis Only"
                           : run_.mode == PrintMode::DetailAndSummary ? "Detail & Summary"
                                                                      : "Print Screen & Summary";
  return {PrintLine()
              .at(1, "Month:")
              .at(10, GLO_.MONTH_TEXT.str())
              .at(detail_.titleCol, detail_.title)
              .at(detail_.pageCol, "Page")
              .at(78, formatUnsigned(page, 3)),  // at 78 in every report, whichever column "Page" takes
          PrintLine().at(1, "Species:").at(10, GLO_.FISH.str()).at(27, center(location_, 30)).at(72, formatDate(p_.rt.today())),
          PrintLine().at(1, "Print Mode:").at(13, fit(mode, 25)), ""};
}

// The next catch of the set in the key's order among the location's catches: the first
// month past a range that does not run across the year end ends the set.
bool DetailReportRun::readNext(KeyRange& catches) {
  auto& DTL = f_.DTL;
  const int start = GLO_.START_MONTH;
  const int end = GLO_.END_MONTH;
  // A range such as November to February (11, 2) wraps. There a month outside it, say 3, is only
  // passed over, since 11 and 12 still follow in the key's order.
  const bool wraps = start != 0 && end != 0 && start > end;
  // A start of 0 sets no upper bound below December, and an end of 0 with a start given means that
  // one month. From 3 to 5 the bound is 5, so the first catch of month 6 ends the walk; with 3 and
  // 0 the bound is 3.
  const int lastMonth = start == 0 ? 12 : end == 0 ? start : end;
  for (;;) {
    // False comes at the end of the range as well as on a fault; the status handed to noFault
    // tells the two apart.
    if (!catches.next()) {
      noFault(p_.rt, DTL, catches.status());
      return false;
    }
    // A month outside the range but not past the bound is skipped, not taken as the end, so a walk
    // that begins early still reaches its first month.
    if (!monthInRange(DTL.MONTH, start, end)) {
      if (!wraps && DTL.MONTH > lastMonth) return false;
      continue;
    }
    // The key does not group the catches by species within the set, so one of another species says
    // nothing about those after it and the walk goes on. The look-ups in prepare are made only for
    // catches that pass both tests.
    if (!speciesInSet(GLO_, DTL.SPECIES.value())) continue;
    prepare();
    return true;
  }
}

// Fills the prepared texts and the trip buffer for the catch now in the buffer. It must run before
// a form is called or the catch is tallied, as both rely on what it leaves behind.
void DetailReportRun::prepare() {
  auto& DTL = f_.DTL;
  auto& HDR = f_.HDR;
  auto& ARE = f_.ARE;
  auto& FIS = f_.FIS;
  // The trip of the catch, in every mode: the summary takes the moon from it.
  auto [trip, newTrip] = trips_.try_emplace(DTL.DATE.value());
  // try_emplace adds an empty entry for a date not met before, so the file is searched once for
  // each date and a missing trip is remembered as missing.
  if (newTrip) {
    const Result found = HDR.find(HDR.DATE_KEY, {{HdrLogFile::F::LOCATION, DTL.LOCATION.value()}, {HdrLogFile::F::DATE, DTL.DATE.value()}});
    noFault(p_.rt, HDR, found);
    if (found) trip->second = HDR.saveState();
  }
  // The trip buffer still holds the trip of an earlier catch. It is therefore set for every catch,
  // from the saved state or to blank; without the clear, a catch with no trip would print another
  // trip's water level and moon.
  if (trip->second) {
    HDR.restoreState(*trip->second);
  } else {
    HDR.clear();
  }
  std::string areaDetail;
  if (detail_.readsArea) {
    // An area that is not on file is kept as an empty text, which prints the same as an area whose
    // detail is blank.
    auto [known, added] = areaDetail_.try_emplace(keyForm(DTL.AREA.value()));
    if (added) {
      const Result area =
          ARE.find(ARE.LOCATION_KEY, {{AreasFile::F::LOCATION, DTL.LOCATION.value()}, {AreasFile::F::AREA, DTL.AREA.value()}});
      noFault(p_.rt, ARE, area);
      known->second = area ? clipped(ARE.DETAIL) : std::string();
    }
    areaDetail = known->second;
  }
  auto [species, newSpecies] = species_.try_emplace(keyForm(DTL.SPECIES.value()));
  if (newSpecies) {
    std::string description;
    // The entry stays without a value unless a description was found. A blank description on file
    // therefore counts as found and prints blank, while a missing one falls back to the
    // abbreviation.
    if (foundOrStop(p_.rt, FIS, speciesDescription(FIS, DTL.SPECIES.value(), description)))
      species->second = std::string(clip(description));
  }
  Prepared& p = prepared_;
  p.species = species->second ? *species->second : clipped(DTL.SPECIES);
  p.caught = formatUnsigned(DTL.CAUGHT, 3);
  p.date = formatDate(DTL.DATE.day());
  p.time = formatTime12(DTL.TIME);
  // Size and colour each followed by one blank, empty or not ("  Jig" for a bare jig).
  p.bait = clipped(DTL.BAIT_SIZE) + " " + clipped(DTL.BAIT_COLOR) + " " + clipped(DTL.BAIT);
  // With a detail of "north bank" the text is "(north bank)". Without a detail it is "()", except
  // in the area report, where it is empty.
  p.areaText = areaDetail.empty() && detail_.emptyAreaTextIsBlank ? std::string() : "(" + areaDetail + ")";
  // The coordinate labels follow the analysed location's LORAN display.
  if (f_.LOC.LORAN_DISPLAY == "L") {
    label1_ = "Latitude :";
    label2_ = "Longitude:";
  } else if (f_.LOC.LORAN_DISPLAY == "T") {
    label1_ = "    TD 1 :";
    label2_ = "    TD 2 :";
  }
  p.label1 = label1_;
  p.label2 = label2_;
}

// Each catch of the set printed, then tallied; false when stopped.
bool DetailReportRun::printCatches(Report& report) {
  auto& DTL = f_.DTL;
  using F = DtlLogFile::F;
  // The walk starts at the month chosen for the range and not at the location's first catch, which
  // spares reading the months before it.
  const FieldValue from[] = {{F::LOCATION, location_}, {F::MONTH, firstMonthToRead(GLO_.START_MONTH, GLO_.END_MONTH)}};
  KeyRange catches(DTL, detail_.key, from, 1);
  int printed = 0;
  while (readNext(catches)) {
    if (run_.mode == PrintMode::DisplayAndSummary) {
      // Tested before printing, so a page is ejected only when another detail follows: with a
      // break of 13, ahead of the 14th and 27th catch. A set of exactly 13 leaves no blank page
      // behind.
      if (printed > 0 && printed % detail_.shortBreak == 0) report.ejectPage();
      report.print(detail_.shortForm(DTL, f_.HDR, prepared_));
      ++printed;
    } else {
      if (printed > 0 && printed % kLongBreak == 0) report.ejectPage();
      // Counted before the form is called, because the long form prints the number and the first
      // catch is to be 1.
      ++printed;
      report.print(detail_.longForm(DTL, f_.HDR, prepared_, fit(std::to_string(printed), 3)));
    }
    // The tally is given no catch and works from the buffers, so it has to come before the next
    // read. The stop key is looked at only after it, so the catch just printed is also the last
    // one tallied.
    tallyCatch(p_, run_);
    if (stopRequested(p_.rt, run_.lastKey)) return false;
  }
  return true;
}

// Summed up only: from the totals the log keeps of each month of the location, and from the
// catches of the months whose totals are out of date. The keyboard is looked at every so many
// catches read and at the end.
bool DetailReportRun::tallyCatches() {
  const int start = GLO_.START_MONTH;
  const int end = GLO_.END_MONTH;
  // The set is described by the same month and species tests that the printed walk uses, so a
  // summary on its own covers the same catches as one that follows a detail report.
  const TotalsQuery query{
      .location = location_,
      .kind = detail_.kind,
      .inMonths = [start, end](int month) { return monthInRange(month, start, end); },
      .ofSpecies = [this](std::string_view species) { return speciesInSet(GLO_, species); },
      .stop = [this] { return stopRequested(p_.rt, run_.lastKey); },
  };
  const TotalsRead read = tallyFromTotals(f_.DTL, f_.HDR, query, run_.tally);
  // A fault is reported here and then returned as if the run had been stopped, so the caller
  // writes no summary from a half-filled tally.
  if (read.status.fault()) {
    stopForFault(p_.rt, read.status);
    return false;  // a summary of part of the set is none
  }
  // The keyboard is asked once more only if the reading was not stopped already; this catches a
  // key pressed after the last look during the read.
  return !read.stopped && !stopRequested(p_.rt, run_.lastKey);
}

// Sets up the location, which the header, the walk and the totals query all use, before anything
// is read or printed. Then come the catches, and last the hand-over to the summary.
void DetailReportRun::run() {
  auto& DTL = f_.DTL;
  const bool toPrinter = run_.printed();
  const bool withDetails = run_.mode != PrintMode::SummaryOnly;
  location_ = std::string(GLO_.LOCATION.clip());
  printsDetails_ = toPrinter && withDetails;
  // Built before the first read. Locals are destroyed in reverse order, so it goes last, after the
  // report, the progress window and the read locks.
  KeepRecord keepCatch(DTL);
  // The whole run reads only: one read lock per file for all of it.
  ReadingStretch stretch{&DTL, &f_.HDR, &f_.ARE, &f_.FIS};

  Progress progress(p_.rt, toPrinter ? "REPORT" : "ANALYSIS");
  std::optional<Report> report;
  if (toPrinter) {
    // The header is made page by page through this object. That holds because the report is a
    // local of this method and cannot outlive the object.
    report.emplace(Report::Layout{.pageLength = detail_.pageLength, .header = [this](int page) { return header(page); }});
    report->open();
  }
  // Details are laid out only when they were asked for and the output is the printer. With any
  // other output the mode makes no difference here: the catches are just summed up.
  const bool stopped = printsDetails_ ? !printCatches(*report) : !tallyCatches();
  // Stopped, what was printed stays printed and no summary is written; with no catch in the
  // set there is nothing to sum up.
  if (stopped || run_.tally.entries() == 0) {
    // A printed report is already open at this point, so it has to be closed and handed to the
    // printer even though no summary follows. The page is ejected only for a run that came to its
    // end without a catch.
    if (report) {
      if (!stopped && withDetails) report->ejectPage();
      report->close();
      printReport(p_.rt, p_.printer, *report, detail_.fileKind);
    }
    return;
  }
  if (report && withDetails) report->ejectPage();  // the summary starts on a page of its own
  // Printed, the summary follows the detail report in its job.
  if (report) {
    // Points at a local of this method, so it is good only until the method returns; the summary
    // has to take the report along during the call below.
    run_.detailJob = &*report;
    run_.detailKind = detail_.fileKind;
  }
  deliverSummary(p_, run_);
  // A pointer that is still set means nobody took the report, and it is closed and printed here.
  // Were it no longer set, doing so would print the details twice.
  if (report && run_.detailJob != nullptr) {  // no summary came to take it along: printed alone
    report->close();
    printReport(p_.rt, p_.printer, *report, detail_.fileKind);
  }
}

// The speed goes through the run's units as text, not as a number.
std::string wind(const DtlLogFile& d, const Prepared& p) { return p.measures.text(Quantity::Speed, d.WIND_SPEED.str()); }
// The area report's long form leaves a calm (a speed of 0, or none) blank.
std::string windUnlessCalm(const DtlLogFile& d, const Prepared& p) {
  const std::string_view speed = d.WIND_SPEED.clip();
  const bool calm = speed.find_first_not_of("0 ") == std::string_view::npos;
  return calm ? std::string(2, ' ') : wind(d, p);
}

// Built on the first call and kept for the rest of the program, so the reference stays good for
// any run. It needs no area look-up, as its forms print the area name and detail stored with the
// catch.
const DetailReport& timeReport() {
  static const DetailReport report{
      .kind = SummaryKind::Time,
      .fileKind = "time-analysis",
      .key = KeyRef{DtlLogFile::K::HOUR_KEY},
      .title = "BEST TIME ANALYSIS",
      .titleCol = 32,
      .pageCol = 73,
      .pageLength = 62,
      .shortBreak = 13,
      .readsArea = false,
      .emptyAreaTextIsBlank = false,
      .shortForm =
          [](const DtlLogFile& d, const HdrLogFile&, const Prepared& p) {
            return ReportSection{
                PrintLine().at(1, "***").at(8, p.time).at(16, p.caught).at(20, fit(p.species, 20)).at(41, "ON").at(45, p.date),
                PrintLine().at(10, d.AREA.str()), PrintLine().at(10, d.AREA_DETAIL.str()), ""};
          },
      .longForm =
          [](const DtlLogFile& d, const HdrLogFile& h, const Prepared& p, const std::string& row) {
            // Sky and water colour are taken from the trip here, whereas the long forms of the
            // other three reports take both from the catch. Water level and moon come from the
            // trip in all four.
            return ReportSection{
                PrintLine().at(1, "***").at(4, row).at(8, p.time).at(16, p.caught).at(20, fit(p.species, 20)).at(42, "ON").at(45, p.date),
                PrintLine().at(9, d.AREA.str()),
                PrintLine().at(9, d.AREA_DETAIL.str()),
                PrintLine().at(5, "Method:").at(13, d.METHOD.str()).at(34, "Using").at(40, d.TACKLE.str()),
                PrintLine().at(7, "Bait:").at(13, fit(p.bait, 67)),
                PrintLine()
                    .at(6, "Depth:")
                    .at(13, p.measures.figure(Quantity::Depth, d.DEPTH, 6, 2))
                    .at(23, "pH:")
                    .at(27, formatUnsigned(d.PH, 4, 1))
                    .at(33, "Water Level:")
                    .at(45, p.measures.figure(Quantity::Depth, h.WATER_LEVEL, 5, 0))
                    .at(54, "Color:")
                    .at(60, h.WATER_COLOR.str()),
                PrintLine()
                    .at(8, "Sky:")
                    .at(13, h.SKY.str())
                    .at(35, "Wind:")
                    .at(41, d.WIND_DIR.str())
                    .at(45, "@")
                    .at(47, wind(d, p))
                    .at(51, "Moon:")
                    .at(57, h.MOON.str())
                    .at(62, "Barometer:")
                    .at(73, p.measures.figure(Quantity::Pressure, d.BAROMETER, 5, 2)),
                ""};
          },
  };
  return report;
}

// Reads the area record for the long form's "Area:" line, where an area without detail text shows
// as "()".
const DetailReport& methodReport() {
  static const DetailReport report{
      .kind = SummaryKind::Method,
      .fileKind = "method-analysis",
      .key = KeyRef{DtlLogFile::K::METHOD_KEY},
      .title = "BEST METHODS ANALYSIS",
      .titleCol = 31,
      .pageCol = 73,
      .pageLength = 62,
      .shortBreak = 13,
      .readsArea = true,
      .emptyAreaTextIsBlank = false,
      .shortForm =
          [](const DtlLogFile& d, const HdrLogFile&, const Prepared& p) {
            return ReportSection{PrintLine().at(1, "***").at(5, d.METHOD.str()).at(35, "ON").at(38, p.date).at(48, "@").at(51, p.time),
                                 PrintLine().at(14, p.caught).at(18, fit(p.species, 20)).at(40, "at").at(43, d.AREA.str()),
                                 PrintLine().at(13, "Using").at(19, fit(p.bait, 55)), ""};
          },
      .longForm =
          [](const DtlLogFile& d, const HdrLogFile& h, const Prepared& p, const std::string& row) {
            return ReportSection{
                PrintLine().at(1, "***").at(5, row).at(9, d.METHOD.str()).at(30, d.TACKLE.str()),
                PrintLine().at(6, p.caught).at(10, fit(p.species, 20)).at(35, "ON").at(38, p.date).at(48, "@").at(51, p.time),
                PrintLine().at(5, "Bait:").at(11, fit(p.bait, 67)),
                PrintLine().at(5, "Area:").at(11, d.AREA.str()).at(42, fit(p.areaText, 37)),
                PrintLine().at(11, d.AREA_DETAIL.str()),
                PrintLine()
                    .at(4, "Depth:")
                    .at(11, p.measures.figure(Quantity::Depth, d.DEPTH, 6, 2))
                    .at(22, "pH:")
                    .at(26, formatUnsigned(d.PH, 4, 1))
                    .at(32, "Water Level:")
                    .at(44, p.measures.figure(Quantity::Depth, h.WATER_LEVEL, 5, 0))
                    .at(52, "Color:")
                    .at(59, d.WATER_COLOR.str()),
                PrintLine()
                    .at(6, "Sky:")
                    .at(11, d.SKY.str())
                    .at(33, "Wind:")
                    .at(39, d.WIND_DIR.str())
                    .at(43, "@")
                    .at(45, wind(d, p))
                    .at(50, "Barometer:")
                    .at(61, p.measures.figure(Quantity::Pressure, d.BAROMETER, 5, 2))
                    .at(71, "Moon:")
                    .at(77, h.MOON.str()),
                ""};
          },
  };
  return report;
}

// Its short form is one line shorter than those of the other reports, which is why 16 details go
// to a page and not 13.
const DetailReport& baitReport() {
  static const DetailReport report{
      .kind = SummaryKind::Bait,
      .fileKind = "bait-analysis",
      .key = KeyRef{DtlLogFile::K::BAIT_KEY},
      .title = "BEST BAIT ANALYSIS",
      .titleCol = 32,
      .pageCol = 72,
      .pageLength = 56,
      .shortBreak = 16,
      .readsArea = true,
      .emptyAreaTextIsBlank = false,
      .shortForm =
          [](const DtlLogFile&, const HdrLogFile&, const Prepared& p) {
            return ReportSection{
                PrintLine().at(1, "***").at(5, fit(p.bait, 70)),
                PrintLine().at(6, p.caught).at(10, fit(p.species, 20)).at(32, "ON").at(35, p.time).at(44, "@").at(47, p.date), ""};
          },
      .longForm =
          [](const DtlLogFile& d, const HdrLogFile& h, const Prepared& p, const std::string& row) {
            // A pH of 0 is printed as four blanks, the width of the figure; the other long forms
            // print the figure whatever it is.
            return ReportSection{
                PrintLine().at(1, "***").at(4, row).at(8, fit(p.bait, 70)),
                PrintLine().at(7, p.caught).at(11, fit(p.species, 20)).at(32, "ON").at(35, p.time).at(44, "@").at(47, p.date),
                PrintLine().at(4, "Method:").at(12, d.METHOD.str()),
                PrintLine().at(6, "Area:").at(12, d.AREA.str()).at(43, fit(p.areaText, 37)),
                PrintLine().at(12, d.AREA_DETAIL.str()),
                PrintLine()
                    .at(5, "Depth:")
                    .at(12, p.measures.figure(Quantity::Depth, d.DEPTH, 6, 2))
                    .at(22, "pH:")
                    .at(26, d.PH.scaled() == 0 ? std::string("    ") : formatUnsigned(d.PH, 4, 1))
                    .at(33, "Water Level:")
                    .at(45, p.measures.figure(Quantity::Depth, h.WATER_LEVEL, 5, 0))
                    .at(54, "Color:")
                    .at(60, d.WATER_COLOR.str()),
                PrintLine()
                    .at(7, "Sky:")
                    .at(12, d.SKY.str())
                    .at(33, "Wind:")
                    .at(39, d.WIND_DIR.str())
                    .at(43, "@")
                    .at(45, wind(d, p))
                    .at(50, "Moon:")
                    .at(56, h.MOON.str())
                    .at(62, "Barometer:")
                    .at(73, p.measures.figure(Quantity::Pressure, d.BAROMETER, 5, 2)),
                ""};
          },
  };
  return report;
}

// The only report that leaves the area text out when there is none, and the only one that prints
// the waypoint and coordinates, so the only one to use the two labels.
const DetailReport& areaReport() {
  static const DetailReport report{
      .kind = SummaryKind::Area,
      .fileKind = "area-analysis",
      .key = KeyRef{DtlLogFile::K::AREA_KEY},
      .title = "LOCATION AREA ANALYSIS",
      .titleCol = 30,
      .pageCol = 73,
      .pageLength = 56,
      .shortBreak = 13,
      .readsArea = true,
      .emptyAreaTextIsBlank = true,
      .shortForm =
          [](const DtlLogFile& d, const HdrLogFile&, const Prepared& p) {
            // The area text gets 46 columns from 35 on, which ends at column 80; the long form
            // starts it at 39 with 42 and ends at the same column.
            return ReportSection{
                PrintLine().at(1, "**").at(4, d.AREA.str()).at(35, fit(p.areaText, 46)), PrintLine().at(10, d.AREA_DETAIL.str()),
                PrintLine().at(10, p.caught).at(14, fit(p.species, 20)).at(35, "ON").at(38, p.date).at(47, "@").at(49, p.time), ""};
          },
      .longForm =
          [](const DtlLogFile& d, const HdrLogFile& h, const Prepared& p, const std::string& row) {
            return ReportSection{
                PrintLine().at(1, "***").at(4, row).at(8, d.AREA.str()).at(39, fit(p.areaText, 42)),
                PrintLine().at(10, d.AREA_DETAIL.str()),
                PrintLine().at(1, p.caught).at(5, fit(p.species, 20)).at(29, "ON").at(32, p.date).at(42, "@").at(45, p.time),
                PrintLine().at(1, "Method/Tackle:").at(16, d.METHOD.str()).at(37, d.TACKLE.str()),
                PrintLine().at(4, "Bait:").at(10, fit(p.bait, 67)),
                PrintLine()
                    .at(3, "Depth:")
                    .at(10, p.measures.figure(Quantity::Depth, d.DEPTH, 6, 2))
                    .at(20, "pH:")
                    .at(24, formatUnsigned(d.PH, 4, 1))
                    .at(30, "Water Level:")
                    .at(42, p.measures.figure(Quantity::Depth, h.WATER_LEVEL, 5, 0))
                    .at(51, "Color:")
                    .at(57, d.WATER_COLOR.str()),
                PrintLine()
                    .at(5, "Sky:")
                    .at(10, d.SKY.str())
                    .at(31, "Wind:")
                    .at(37, d.WIND_DIR.str())
                    .at(41, "@")
                    .at(43, windUnlessCalm(d, p))
                    .at(48, "Moon:")
                    .at(54, h.MOON.str())
                    .at(59, "Barometer:")
                    .at(70, p.measures.figure(Quantity::Pressure, d.BAROMETER, 5, 2)),
                PrintLine()
                    .at(8, "LORAN Waypoint:")
                    .at(24, formatUnsigned(d.WAYPOINT, 3))
                    .at(29, fit(p.label1, 10))
                    .at(41, d.COORD1.str())
                    .at(54, fit(p.label2, 10))
                    .at(65, d.COORD2.str()),
                ""};
          },
  };
  return report;
}

}  // namespace

// Each of the four entry points makes a new run for every call, so no look-up or tally is carried
// over from an earlier report.
void TIME_RPT(AnalysisProgram& program, PrintMode mode, ReportOutput output) { DetailReportRun(program, timeReport(), mode, output).run(); }
void METH_RPT(AnalysisProgram& program, PrintMode mode, ReportOutput output) {
  DetailReportRun(program, methodReport(), mode, output).run();
}
void BAIT_RPT(AnalysisProgram& program, PrintMode mode, ReportOutput output) { DetailReportRun(program, baitReport(), mode, output).run(); }
void AREA_RPT(AnalysisProgram& program, PrintMode mode, ReportOutput output) { DetailReportRun(program, areaReport(), mode, output).run(); }

// Always goes to the printer, and has no print mode. The location and the date are taken once and
// are declared before the report, because its header refers to them for every page.
void PATTERN_RPT(AnalysisProgram& program) {
  auto& PAT = program.files.PAT;
  auto& GLO = program.GLO;
  const std::string location(GLO.LOCATION.clip());
  const DayNumber today = program.rt.today();
  Report report({.pageLength = 61,
                 .header =
                     [&](int page) {
                       return ReportSection{
                           PrintLine()
                               .at(1, "Season :")
                               .at(10, GLO.SEASON_TEXT.str())
                               .at(32, "BEST PATTERNS REPORT")
                               .at(72, "Page")
                               .at(77, formatUnsigned(page, 3)),
                           PrintLine().at(1, "Species:").at(10, GLO.FISH.str()).at(27, center(location, 30)).at(72, formatDate(today)),
                           PrintLine().at(1, "Pattern:").at(10, GLO.PATTERN_KIND.str()), ""};
                     },
                 .footer = [](int) { return ReportSection{""}; }});
  // Prints the season and kind of the pattern now in the buffer, so it may be called only after a
  // successful read. A kind other than "P" or "U" leaves its line in the box blank.
  auto groupHeading = [&] {
    const std::string kind = PAT.PRODUCTIVE == "P" ? "PRODUCTIVE   " : PAT.PRODUCTIVE == "U" ? "UN-PRODUCTIVE" : "";
    report.print({"******************", PrintLine().at(1, "*").at(3, PAT.SEASON.str()).at(18, "*"),
                  PrintLine().at(1, "*").at(3, fit(kind, 14)).at(18, "*"), "******************", ""});
  };
  KeepRecord keep(PAT);
  ReadingStretch stretch{&PAT};
  const FieldValue atLocation[] = {{PatternsFile::F::LOCATION, location}};
  KeyRange patterns(PAT, PAT.LOCATION_KEY, atLocation);
  // Leaves the next pattern of the set in the buffer and returns true, or returns false at the end
  // or on a fault. The detail line, the heading and the comparison all read that buffer.
  auto readMember = [&]() -> bool {
    while (patterns.next()) {
      if (patternInSet(GLO, PAT)) return true;
    }
    noFault(program.rt, PAT, patterns.status());
    return false;
  };
  KeyCode lastKey = key::None;
  bool more = readMember();
  report.open();
  std::string previousSeason = GLO.SEASON_TEXT.str();
  std::string previousKind;
  // The first heading is printed here because the loop prints one only when the group changes.
  // With no pattern in the set, neither heading nor detail is printed.
  if (more) {
    groupHeading();
    previousSeason = PAT.SEASON.str();
    previousKind = PAT.PRODUCTIVE.str();
  }
  while (more) {
    report.print(
        {PrintLine().at(1, PAT.LEVEL.str()).at(11, PAT.PATTERN.str()).at(62, PAT.SPECIES.str()).at(73, formatDate(PAT.DATE.day())), ""});
    // Looked at after the line is printed; a stop leaves the loop, and what was printed until then
    // is still closed and sent to the printer.
    if (stopRequested(program.rt, lastKey)) break;
    more = readMember();
    // Only neighbours are compared, so each group gets a single heading only as far as the key's
    // order keeps its patterns together; a group that came back later would be headed again.
    if (more && (PAT.SEASON.str() != previousSeason || PAT.PRODUCTIVE.str() != previousKind)) groupHeading();
    previousSeason = PAT.SEASON.str();
    previousKind = PAT.PRODUCTIVE.str();
  }
  report.close();
  printReport(program.rt, program.printer, report, "pattern-report");
}

std::optional<PrintMode> PRINT_OPTION(AnalysisProgram& program) {
  const MenuLayout layout{
      .window = {.row = 7, .col = 28, .rows = 14, .cols = 28, .inside = colours(14, 1), .frameAttr = colours(14, 1)},
      .texts = {{3, 8, "PRINT OPTIONS"}, {12, 8, "<Esc>= "}, {12, 15, "Cancel"}},
      .items = {{6, 3, "Print Display & Summary", nullptr, true},
                {8, 7, "Detail & Summary", nullptr, true},
                {10, 9, "Summary Only", nullptr, true}},
      .itemAttr = colours(14, 1),
      .helpTopic = "prtopt",
  };
  // In the same order as the menu items above; an item moved or added there has to be moved or
  // added here.
  static constexpr PrintMode kModes[] = {PrintMode::DisplayAndSummary, PrintMode::DetailAndSummary, PrintMode::SummaryOnly};
  const std::optional<int> chosen = Menu(program.rt, layout).run(true);
  // Leaving the menu without a choice gives no mode, which the caller must tell apart from the
  // three that print.
  if (!chosen) return std::nullopt;
  // The menu counts its items from 1: the third, "Summary Only", becomes index 2.
  return kModes[*chosen - 1];
}

}  // namespace korv::analysis
