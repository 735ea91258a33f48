// The outlook: the next 14 days at the set's location, each with its moon, solunar periods and
// sun on the lake's own clock and a rating from the angler's own history there (outlook_rating.h);
// Enter opens a day's plan, A ranks the same days across every location, Alt+P prints.
#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "analysis/charts/chart_tally.h"
#include "analysis/outlook/outlook_history.h"
#include "analysis/outlook/outlook_rating.h"
#include "analysis/procedures.h"
#include "common/fishing/location_position.h"
#include "common/fishing/solunar.h"
#include "common/fishing/sun_times.h"
#include "common/fishing/trip_calendar.h"
#include "common/forms/file_faults.h"
#include "common/forms/paging.h"
#include "common/forms/screen_text.h"
#include "common/records/key_range.h"
#include "common/report/print_line.h"
#include "common/report/report.h"
#include "common/report/report_delivery.h"
#include "common/values/cp437.h"
#include "common/values/text.h"

namespace korv::analysis {
namespace {

// Counts today as the first day. The list takes rows 5 to 18 of the screen and the rating's reason
// starts at row 20, so more than 15 days would overwrite it. The ranking's title spells out 14 as
// text and must be changed along with this.
constexpr int kDays = 14;
constexpr Attr kInside = colours(15, 1);
constexpr Attr kTitle = colours(14, 1);
constexpr Attr kHeadings = colours(0, 7);
constexpr Attr kBar = colours(1, 7);
constexpr Attr kWhy = colours(11, 1);
constexpr const char* kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// "1:10P": a time in six characters at most; blank for none.
std::string shortTime(TimeValue time) {
  // Zero stands for no time, so a missing sunrise or period prints as blank instead of as a clock
  // time.
  if (time == 0) return "";
  const ClockTime clock = clockTime(time);
  char text[16];
  // Hours 0 and 12 both leave remainder 0 and are written as 12: 0:05 gives "12:05A", 12:05 gives
  // "12:05P" and 13:10 gives "1:10P".
  std::snprintf(text, sizeof text, "%d:%02d%c", clock.hours % 12 == 0 ? 12 : clock.hours % 12, clock.minutes, clock.hours < 12 ? 'A' : 'P');
  return text;
}

std::string dayLabel(DayNumber day) {
  const CivilDate date = civilDate(day);
  char text[24];
  // Day 7, three days after that Thursday, leaves remainder 0 and gives "Sun". The day must not be
  // negative, since the remainder indexes the table directly; trip records hold their dates
  // negated, so turn the sign before passing one here.
  std::snprintf(text, sizeof text, "%s %02d/%02d", kWeekdays[day % 7], date.month, date.day);  // day 4, 1 Jan 1801, was a Thursday
  return text;
}

struct OutlookDay {
  DayNumber day = 0;
  std::string moon;  // the moon-phase rule's code
  int age = 0;
  // Both this and the sun stay empty when the lake has no position; the row and the plan test each
  // one before reading it.
  std::optional<SolunarTimes> solunar;
  std::optional<SunTimes> sun;
  DayRating rating;
  std::string why;
};

// Where the lake is and on which clock; what it lacks, in words.
struct Lake {
  std::string location;
  std::optional<Position> position;
  PlaceClock clock;
  std::string clockName;  // "" for the computer's
};

// Returns false only after a read fault has been shown to the user, and the lake may then be half
// filled. A missing position or clock is no fault: the position stays empty and the clock falls
// back to the default one.
bool readLake(AnalysisProgram& program, const std::string& location, Lake& lake) {
  lake.location = location;
  auto& f = program.files;
  if (const Result read = locationPosition(f.LOC, f.ARE, location, lake.position); read.fault()) {
    stopForFault(program.rt, read);
    return false;
  }
  std::optional<PlaceClock> clock;
  if (const Result read = locationClock(f.LOC, location, clock); read.fault()) {
    stopForFault(program.rt, read);
    return false;
  }
  lake.clock = clock.value_or(PlaceClock());
  lake.clockName = lake.clock.name();
  return true;
}

// The moon's and the sun's places of the days looked at, each worked out once for every day
// that asks (neighbouring days share the places around their midnight).
struct SkyPlaces {
  BodyPlaces moon = moonPlaces();
  BodyPlaces sun = sunPlaces();
};

// The days from today with their moon and their rating from the history.
std::vector<OutlookDay> ratedDays(const RatingHistory& history, DayNumber today) {
  std::vector<OutlookDay> days;
  // The rating is worked out from the month and the moon code alone, so days that share both get
  // the same rating and reason. The last day is today + 13.
  for (DayNumber day = today; day < today + kDays; ++day) {
    OutlookDay d{.day = day, .moon = MOON_PHASE(day), .age = moonAge(day)};
    d.rating = rateDay(history, monthOf(day), d.moon);
    d.why = ratingWhy(d.rating, monthOf(day), d.moon);
    days.push_back(std::move(d));
  }
  return days;
}

// The same with their solunar periods and sun at the lake, where it has a position.
std::vector<OutlookDay> outlookOf(const Lake& lake, const RatingHistory& history, DayNumber today, SkyPlaces& sky) {
  std::vector<OutlookDay> days = ratedDays(history, today);
  // Without a position the days go back with moon and rating only, which still makes a usable
  // list.
  if (!lake.position) return days;
  for (OutlookDay& d : days) {
    d.solunar = solunarTimes(d.day, *lake.position, lake.clock, sky.moon);
    d.sun = sunTimes(d.day, *lake.position, lake.clock, sky.sun);
  }
  return days;
}

std::string ratingText(const DayRating& rating) {
  // Keeps "too little to go on" apart from a real 0.0/trip.
  if (!rating.rated) return "not rated";
  char text[24];
  std::snprintf(text, sizeof text, "%.1f/trip", rating.fishPerTrip);
  return text;
}

// A day's row: day, moon, the two major and two minor periods, the sun, the rating.
std::string dayRow(const OutlookDay& d) {
  PrintLine line;
  // The time columns start seven apart from 18 on, which leaves a blank after a six-character
  // time. headingRow repeats these column numbers, so move them together.
  line.at(1, dayLabel(d.day)).at(11, fit(d.moon + " " + std::to_string(d.age) + "d", 6));
  if (d.solunar) {
    line.at(18, shortTime(d.solunar->majorHigh)).at(25, shortTime(d.solunar->majorLow));
    line.at(32, shortTime(d.solunar->minorHigh)).at(39, shortTime(d.solunar->minorLow));
  }
  if (d.sun) line.at(46, shortTime(d.sun->rise)).at(53, shortTime(d.sun->set));
  line.at(60, ratingText(d.rating));
  return line.str();
}

std::string headingRow() {
  return PrintLine()
      .at(1, "Day")
      .at(11, "Moon")
      .at(18, "Major periods")
      .at(32, "Minor periods")
      .at(46, "Sunrise/set")
      .at(60, "Rating")
      .str();
}

// Callers pass the first day of the list, not the current date, so the line still matches the rows
// if midnight passes while the screen is open.
std::string lakeLine(const Lake& lake, DayNumber today) {
  std::string line =
      "From " + formatDate(today) + ", on the lake's clock (" + (lake.clockName.empty() ? "this computer's" : lake.clockName) + ")";
  if (!lake.position) line += "; no position: its areas hold no coordinates";
  return line;
}

// A day's plan, as lines of text: the hours, and what worked in the month and moon phase.
std::vector<std::string> planLines(const Lake& lake, const OutlookDay& d, const DayPlan& plan, const std::string& fish) {
  // The empty first name lets a month from 1 to 12 index the table directly.
  static constexpr const char* kMonthNames[] = {"",     "January", "February",  "March",   "April",    "May",     "June",
                                                "July", "August",  "September", "October", "November", "December"};
  std::vector<std::string> lines;
  lines.push_back("PLAN FOR " + dayLabel(d.day) + "/" + std::to_string(yearOf(d.day) % 100) + " AT " + lake.location + "  (fish: " + fish +
                  ")");
  std::string sky = "Moon: " + ChartTally::moonName(d.moon) + ", " + std::to_string(d.age) + " days old";
  if (d.sun) sky += ".   Sun up " + shortTime(d.sun->rise) + ", down " + shortTime(d.sun->set);
  lines.push_back(sky);
  if (d.solunar) {
    lines.push_back("Major periods " + shortTime(d.solunar->majorHigh) + ", " + shortTime(d.solunar->majorLow) + ";   minor periods " +
                    shortTime(d.solunar->minorHigh) + ", " + shortTime(d.solunar->minorLow));
  } else {
    lines.push_back("No solunar or sun times: the location's areas hold no coordinates");
  }
  for (const std::string& line : wrapWords("Rating " + ratingText(d.rating) + ": " + d.why, 78)) lines.push_back(line);
  const int month = monthOf(d.day);
  lines.push_back("Fish per trip by hour in " + std::string(kMonthNames[month]) + " (" + std::to_string(plan.monthTrips) +
                  " trips); S sun up or down, M major, m minor period");
  double most = 0;
  // The busiest hour sets the scale, so bars compare hours within this plan and not between plans.
  // Hours run from 1 to 24, and element 0 is not read.
  for (int hour = 1; hour <= 24; ++hour) most = std::max(most, plan.perTripByHour[static_cast<size_t>(hour)]);
  constexpr int kBarRows = 4;
  for (int row = kBarRows; row >= 1; --row) {  // columns of lower half blocks, eight steps high
    std::string line = "   ";
    for (int hour = 1; hour <= 24; ++hour) {
      const double value = plan.perTripByHour[static_cast<size_t>(hour)];
      // Rounds to the nearest of eight steps. The best hour gets all 8, and an hour under a
      // sixteenth of it gets none. When no hour has fish, most is 0 and the test avoids dividing
      // by it.
      const int steps = most <= 0 ? 0 : static_cast<int>(value / most * kBarRows * 2 + 0.5);
      // Each row holds two steps, counted from the bottom. With most 4.0, a value of 1.5 makes 3
      // steps: row 1 has 3 left and is full, row 2 has 1 left and is half, row 3 has -1 and is
      // blank.
      const int here = steps - (row - 1) * 2;
      line += here >= 2 ? "██ " : here == 1 ? "▄▄ " : "   ";
    }
    lines.push_back(line);
  }
  std::string labels = "   ", marks = "   ";
  // No time becomes hour 0, which matches none of the columns 1 to 24, so it leaves no mark.
  const auto hourOf = [](TimeValue time) { return time == 0 ? 0 : hourOfDay(time); };
  for (int hour = 1; hour <= 24; ++hour) {
    // Column 1 is the hour from midnight and reads "12a", column 13 reads "12p", and column 8
    // reads "7". Every cell is three wide, like the bars above it, or the hours would drift out of
    // line.
    const int shown = (hour - 1) % 12 == 0 ? 12 : (hour - 1) % 12;
    labels += fit(std::to_string(shown) + ((hour - 1) % 12 == 0 ? (hour == 1 ? "a" : "p") : ""), 3);
    std::string mark;
    // Two periods of one kind in the same hour give a single letter, so the fullest mark, "MmS",
    // just fills its cell.
    if (d.solunar && (hourOf(d.solunar->majorHigh) == hour || hourOf(d.solunar->majorLow) == hour)) mark += "M";
    if (d.solunar && (hourOf(d.solunar->minorHigh) == hour || hourOf(d.solunar->minorLow) == hour)) mark += "m";
    if (d.sun && (hourOf(d.sun->rise) == hour || hourOf(d.sun->set) == hour)) mark += "S";
    marks += fit(mark, 3);
  }
  lines.push_back(labels);
  lines.push_back(marks);
  lines.push_back("What worked in " + std::string(kMonthNames[month]) +
                  (plan.underThisMoon ? ", moon " + ChartTally::moonName(d.moon) : " (too few trips at this moon: the whole month)") +
                  ", " + std::to_string(plan.trips.trips) + " trips, " + std::to_string(plan.trips.fish) + " fish (fish/trip, catches):");
  // The label is padded to 9 characters, so a longer line means an item is already there and a
  // separator is due. Items keep the plan's order and the line is cut at 78, so the later ones are
  // lost first.
  const auto items = [&lines](const char* label, const std::vector<PlanItem>& list) {
    std::string line = fit(label, 9);
    if (list.empty()) line += "-";
    for (const PlanItem& item : list) {
      char figures[48];
      std::snprintf(figures, sizeof figures, " %.1f (%lld)", item.perTrip, static_cast<long long>(item.catches));
      line += (line.size() > 9 ? ";  " : "") + std::string(clip(item.name)) + figures;
    }
    lines.push_back(std::string(fit(line, 78)));
  };
  items("Areas:", plan.areas);
  items("Methods:", plan.methods);
  items("Baits:", plan.baits);
  items("Colours:", plan.colours);
  lines.push_back("Productive patterns of " + std::string(kMonthNames[month]) + ":" + (plan.patterns.empty() ? " none noted" : ""));
  for (size_t i = 0; i < plan.patterns.size() && i < 3; ++i) lines.push_back("  " + plan.patterns[i]);
  return lines;
}

// run() fills the lake, the history and the days, in that order, before anything is drawn; the
// other methods rely on that and do not change them. draw() and print() take the first day without
// a check, which holds because the list has kDays entries.
class OutlookScreen {
 public:
  OutlookScreen(AnalysisProgram& program) : p_(program), rt_(program.rt) {}
  void run();

 private:
  void draw(Window& window, size_t at);
  void showPlan(size_t at);
  void print();
  void allLocations();

  AnalysisProgram& p_;
  Runtime& rt_;
  Lake lake_;
  RatingHistory history_;
  std::vector<OutlookDay> days_;
};

void OutlookScreen::draw(Window& window, size_t at) {
  // Cleared on every draw because the reasons differ in length, and a shorter one would leave the
  // tail of the last one behind.
  window.blank(2, 2, 22, 78);
  window.show(2, 2, center("OUTLOOK FOR " + lake_.location + "   Fish: " + std::string(p_.GLO.FISH.clip()), 78), kTitle);
  window.show(3, 2, center(lakeLine(lake_, days_.front().day), 78));
  window.show(4, 2, fit(headingRow(), 78), kHeadings);
  for (size_t i = 0; i < days_.size(); ++i) {
    window.show(5 + static_cast<int>(i), 2, fit(dayRow(days_[i]), 78), i == at ? kBar : kInside);
  }
  const std::vector<std::string> why = wrapWords(days_[at].why, 76);
  for (size_t i = 0; i < why.size() && i < 3; ++i) window.show(20 + static_cast<int>(i), 3, why[i], kWhy);
  const ScreenText keys[] = {keyHint(23, 3, kEnterGlyph, "=Plan"), keyHint(23, 14, "<A>", "=All Locations"),
                             keyHint(23, 35, "<Alt-P>", "=Print"), keyHint(23, 51, "<F1>", "=Help"), keyHint(23, 64, "<Esc>", "=Return")};
  drawTexts(window, keys);
}

void OutlookScreen::showPlan(size_t at) {
  DayPlan plan;
  // Read anew each time a plan is opened. After a fault the user is back at the list, which goes
  // on working.
  if (const Result read = readDayPlan(p_, lake_.location, monthOf(days_[at].day), days_[at].moon, plan); read.fault()) {
    stopForFault(rt_, read);
    return;
  }
  const std::vector<std::string> lines = planLines(lake_, days_[at], plan, std::string(p_.GLO.FISH.clip()));
  Window window(rt_.screen(), {.row = 1, .col = 1, .rows = 24, .cols = 80, .inside = kInside, .frameAttr = kInside, .shadow = false});
  // Rows 2 to 22 are for the plan and row 23 for the key hints. Printing below uses the uncut
  // lines, so paper may show more than the window.
  for (size_t i = 0; i < lines.size() && i < 21; ++i) {
    window.show(2 + static_cast<int>(i), 2, fit(lines[i], 78), i == 0 ? kTitle : kInside);
  }
  const ScreenText keys[] = {keyHint(23, 20, "<Alt-P>", "=Print the plan"), keyHint(23, 50, "<Esc>", "=Return")};
  drawTexts(window, keys);
  for (;;) {
    const KeyCode k = rt_.getKey();
    if (k == key::Esc || k == key::CtrlEsc) return;
    if (k == key::alt('P')) {
      Report report({});
      report.open();
      ReportSection section(lines.begin(), lines.end());
      report.print(section);
      report.close();
      printReport(rt_, p_.printer, report, "plan");
      continue;
    }
    rt_.screen().beep();
  }
}

// The outlook and every day's plan, on paper.
void OutlookScreen::print() {
  const std::string fish(p_.GLO.FISH.clip());
  const DayNumber today = rt_.today();
  Report report({.pageLength = 60, .header = [this, today, fish](int page) {
                   return ReportSection{PrintLine().at(1, formatDate(today)).at(28, "O U T L O O K").at(73, "Page " + std::to_string(page)),
                                        PrintLine().at(1, center(lake_.location + "   Fish: " + fish, 80)), ""};
                 }});
  report.open();
  ReportSection table = {lakeLine(lake_, days_.front().day), "", headingRow()};
  for (const OutlookDay& d : days_) table.push_back(dayRow(d));
  report.print(table);
  for (const OutlookDay& d : days_) {
    DayPlan plan;
    if (const Result read = readDayPlan(p_, lake_.location, monthOf(d.day), d.moon, plan); read.fault()) {
      stopForFault(rt_, read);
      // One unreadable plan gives up the whole print: printReport is not reached, so no partial
      // outlook is delivered.
      return;
    }
    std::vector<std::string> lines = planLines(lake_, d, plan, fish);
    lines.insert(lines.begin(), "");
    report.print(ReportSection(lines.begin(), lines.end()));
  }
  report.close();
  printReport(rt_, p_.printer, report, "outlook");
}

// The same days across every location, best first: where to go.
void OutlookScreen::allLocations() {
  struct Row {
    std::string location;
    OutlookDay day;
  };
  std::vector<Row> rows;
  auto& LOC = p_.files.LOC;
  std::vector<std::string> locations;
  {
    // The loop loads one location after another into the record the rest of the program shares, so
    // that record is kept for the length of this block. The names are copied out as strings before
    // it ends.
    const KeepRecord keep(LOC);
    // Names the one field the loop uses. A loop that needs another field of the location must list
    // it here as well.
    const int fields[] = {LocationFile::F::NAME};
    KeyRange read(LOC, LOC.NAME_KEY, {}, ReadOptions{.fields = fields});
    while (read.next()) locations.emplace_back(LOC.NAME.clip());
    // The loop ends the same way after the last location and on a fault, so the status is checked
    // before the list is taken as complete.
    if (!noFault(rt_, LOC, read.status())) return;
  }
  std::vector<RatingHistory> histories;
  // Results and histories run parallel to the locations: index i means the same lake in all three.
  // A fault at any one of them drops the ranking, since a list lacking a lake would look complete.
  const std::vector<Result> read = readRatingHistories(p_, locations, histories);
  for (size_t i = 0; i < locations.size(); ++i) {
    if (read[i].fault()) {
      stopForFault(rt_, read[i]);
      return;
    }
    // The ranking shows and prints no times of the sky, so none are worked out for it.
    for (OutlookDay& d : ratedDays(histories[i], rt_.today())) rows.push_back({locations[i], std::move(d)});
  }
  // Rated days come before unrated ones, then more fish per trip first. The sort is stable, so
  // equal ratings stay in location order and, within a location, in date order.
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
    if (a.day.rating.rated != b.day.rating.rated) return a.day.rating.rated;
    return a.day.rating.fishPerTrip > b.day.rating.fishPerTrip;
  });
  // Used for both screen and paper. The heading drawn at row 4 repeats these columns.
  const auto line = [](const Row& r) {
    return PrintLine()
        .at(1, dayLabel(r.day.day))
        .at(11, fit(r.location, 30))
        .at(42, r.day.moon)
        .at(47, ratingText(r.day.rating))
        .at(57, fit(r.day.why, 22))
        .str();
  };
  constexpr size_t kRowsAPage = 16;
  // Rounds up: three locations make 42 rows and (42 + 15) / 16 = 3 pages. With no locations it is
  // still one empty page, so "Page 1 of 1" holds.
  const size_t pages = std::max<size_t>(1, (rows.size() + kRowsAPage - 1) / kRowsAPage);
  Window window(rt_.screen(), {.row = 1, .col = 1, .rows = 24, .cols = 80, .inside = kInside, .frameAttr = kInside, .shadow = false});
  size_t at = 0;
  for (;;) {
    window.blank(2, 2, 22, 78);
    window.show(2, 2, center("WHERE TO GO: THE NEXT 14 DAYS AT EVERY LOCATION, BEST FIRST", 78), kTitle);
    window.show(
        3, 2,
        center("Fish: " + std::string(p_.GLO.FISH.clip()) + "   Page " + std::to_string(at + 1) + " of " + std::to_string(pages), 78));
    window.show(4, 2, fit(PrintLine().at(1, "Day").at(11, "Location").at(42, "Moon").at(47, "Rating").at(57, "Why").str(), 78), kHeadings);
    for (size_t i = 0; i < kRowsAPage && at * kRowsAPage + i < rows.size(); ++i) {
      window.show(5 + static_cast<int>(i), 2, fit(line(rows[at * kRowsAPage + i]), 78));
    }
    const ScreenText keys[] = {keyHint(23, 3, "<PgUp/PgDn>", "=Other Pages"), keyHint(23, 32, "<Alt-P>", "=Print"),
                               keyHint(23, 62, "<Esc>", "=Return")};
    drawTexts(window, keys);
    const KeyCode k = rt_.getKey();
    if (k == key::Esc || k == key::CtrlEsc) return;
    if (const std::optional<PageMove> move = pageMoveOf(k)) {
      // Pages count from 0 here and from 1 on the screen. No page in the wanted direction gives an
      // empty result and a beep.
      if (const std::optional<size_t> page = pageAfter(*move, at, pages)) {
        at = *page;
      } else {
        rt_.screen().beep();
      }
    } else if (k == key::alt('P')) {
      Report report({.pageLength = 60, .header = [](int page) {
                       return ReportSection{PrintLine().at(1, "WHERE TO GO").at(73, "Page " + std::to_string(page)), ""};
                     }});
      report.open();
      // Prints the full ranking, not just the page on view.
      for (const Row& r : rows) report.print({line(r)});
      report.close();
      printReport(rt_, p_.printer, report, "where-to-go");
    } else {
      rt_.screen().beep();
    }
  }
}

void OutlookScreen::run() {
  if (!readLake(p_, std::string(p_.GLO.LOCATION.clip()), lake_)) return;
  if (const Result read = readRatingHistory(p_, lake_.location, history_); read.fault()) {
    stopForFault(rt_, read);
    return;
  }
  // Needed only while the days are worked out, and shared by all of them. Moving about the list
  // afterwards calculates nothing again.
  SkyPlaces sky;
  days_ = outlookOf(lake_, history_, rt_.today(), sky);
  HelpTopic help(rt_, "outlook");
  Window window(rt_.screen(), {.row = 1, .col = 1, .rows = 24, .cols = 80, .inside = kInside, .frameAttr = kInside, .shadow = false});
  // Saved so that the caller gets the cursor back as it was. The loop is left by break and not
  // return, or the restoring line after it would be skipped; the early returns above come before
  // the cursor is hidden.
  const bool cursor = rt_.screen().cursorVisible();
  rt_.screen().showCursor(false);
  size_t at = 0;
  for (;;) {
    draw(window, at);
    const KeyCode k = rt_.getKey();
    if (k == key::Esc || k == key::CtrlEsc) break;
    // The range is part of the test, so Down on the last day and Up on the first fall through to
    // the beep, while at stays a valid index for draw().
    if (k == key::Down && at + 1 < days_.size()) {
      ++at;
    } else if (k == key::Up && at > 0) {
      --at;
    } else if (k == key::Home || k == key::CtrlPgUp) {
      at = 0;
    } else if (k == key::End || k == key::CtrlPgDn) {
      at = days_.size() - 1;
    } else if (k == key::Enter) {
      showPlan(at);
    } else if (k == 'A' || k == 'a') {
      allLocations();
    } else if (k == key::alt('P')) {
      print();
    } else {
      rt_.screen().beep();
    }
  }
  rt_.screen().showCursor(cursor);
}

}  // namespace

// Each call builds a new screen, so the location, its history and today's date are read afresh.
void OUTLOOK(AnalysisProgram& program) { OutlookScreen(program).run(); }

}  // namespace korv::analysis
