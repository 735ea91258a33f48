/*
 * Turns the figures of a tally into the summary report, printed section by section through one
 * writer object. Species totals come first, then the tables for the kind of analysis, which also
 * gather the conditions of the values they list. The conditions and moon phase sections read what
 * was gathered, so they must follow those tables; the biggest fish closes the report. Fish counts
 * arrive negated (4 fish are -4), so an ascending sort puts the largest catch first. Both public
 * entry points end in the same writer.
 */
#include "analysis/summary/summary_engine.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "common/report/print_line.h"
#include "common/values/numbers.h"
#include "common/values/picture.h"
#include "common/values/text.h"
#include "common/values/utf8.h"

namespace korv::analysis {
namespace {

constexpr int kPageLength = 58;
constexpr const char* kNoData = "*No Data Available*";

using Tally = SummaryRow;
using Spread = SummarySpread;
using Conditions = SummaryConditions;
using Group = SummaryGroup;

// How many of the ranked values a ranking lists, and whether it hides single dates. The
// areas and methods list half of more than 8 values, 5 instead of 4, at most 8; the baits
// half of more than 8, 5 instead of 4 or fewer, with no limit; a best value of one fish lists 5.
struct Listing {
  size_t values = 0;
  bool hideSingleDates = false;
};
enum class HalfRule { AreasAndMethods, Baits };

// Expects `rank` as `ranked` returns it, the most fish first, since only the front value is looked
// at to learn whether any value caught more than one fish.
Listing howManyListed(const std::vector<std::pair<std::string, int64_t>>& rank, HalfRule rule) {
  Listing listing{rank.size(), false};
  // Counts are negated, so -1 at the front means that no value has more than one fish. Seven areas
  // of one fish each list 5 and hide their dates.
  if (!rank.empty() && rank.front().second == -1) {
    listing = {5, true};
  } else if (rank.size() > 8) {
    listing.values = rank.size() / 2;
    // With more than 8 values the half is at least 4, so both tests pick out exactly 9 values: 9 /
    // 2 = 4, raised to 5 with dates hidden. What sets the rules apart is the cap below: of 20
    // values the half is 10, which baits keep and areas or methods cut to 8.
    const bool tooFew = rule == HalfRule::AreasAndMethods ? listing.values == 4 : listing.values <= 4;
    if (tooFew) listing = {5, true};
    if (rule == HalfRule::AreasAndMethods) listing.values = std::min<size_t>(listing.values, 8);
  }
  // The fixed 5 can exceed what there is: three values of one fish each give 5, cut to 3 here.
  // Callers index `rank` up to this number without a check of their own.
  listing.values = std::min(listing.values, rank.size());
  return listing;
}

// The values by their fish, most first; equal ones in the order of the values.
std::vector<std::pair<std::string, int64_t>> ranked(const std::map<std::string, Group, std::less<>>& values) {
  std::vector<std::pair<std::string, int64_t>> rank;
  for (const auto& [value, group] : values) rank.emplace_back(value, group.fish);
  // Ascending on negated counts: -6 comes before -2. The sort must be stable, because the map's
  // order of the values is what settles ties.
  std::stable_sort(rank.begin(), rank.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  return rank;
}

// Keeps references to the figures and lookups, which must outlive it. The page header callback
// holds `this`, so the writer must not be copied or moved while it prints. Use one writer for one
// report: `listed_` only grows, and a second `write` would merge the same conditions again.
class SummaryWriter {
 public:
  SummaryWriter(const SummaryTally::Figures& figures, const SummaryLookups& lookups, bool printed)
      : f_(figures),
        lookups_(lookups),
        report_({.pageLength = kPageLength, .header = [this](int) { return header(); }, .ejectBetweenPages = printed}) {}

  Report write(bool printed);

 private:
  ReportSection header() const {
    return {PrintLine().at(19, "* * * S U M M A R Y   A N A L Y S I S * * *"),
            PrintLine().at(26, "From").at(31, formatDate(f_.from)).at(41, "to").at(45, formatDate(f_.to))};
  }
  void speciesTotals();
  void ranking(bool areasOrMethods);
  void baits();
  void timePeriods();
  void conditions();
  void moonPhases();
  void biggestFish();
  void rankedRow(const std::string& label, int labelCol, int labelWidth, const Tally& row, bool showSingleDate, DayNumber singleDate);
  void columnHeading(std::string_view first);
  void title(std::string_view text, bool bait);

  const SummaryTally::Figures& f_;
  const SummaryLookups& lookups_;
  Report report_;
  // Starts empty, is filled by `ranking`, `baits` or `timePeriods`, and is read by `conditions`
  // and `moonPhases`.
  Conditions listed_;  // the conditions of the catches of the rows listed
};

// The bait titles have 42 and 43 characters, more than the 40 columns the other titles are centred
// in, so they are placed directly at column 20.
void SummaryWriter::title(std::string_view text, bool bait) {
  report_.print({"", bait ? PrintLine().at(20, text).str() : PrintLine().at(21, center(text, 40)).str()});
}

void SummaryWriter::columnHeading(std::string_view first) {
  if (first.empty()) {
    report_.print({PrintLine().at(35, "#Fish  #Occur  Fish/Occur    Ave.Fish/Biggest")});
  } else {
    report_.print({PrintLine().column(1, first, 34).at(35, "#Fish  #Occur  Fish/Occur    Ave.Fish/Biggest")});
  }
}

// A count in a column of `width` digits, or whole when it has more (the line moves right).
std::string count(int64_t n, int width) {
  const std::string shown = formatUnsigned(static_cast<double>(n), width);
  // A '#' in the text shows that the number did not fit. The digits are then written without the
  // sign that stored counts carry: -12363 in 4 columns gives "12363".
  return shown.find('#') == std::string::npos ? shown : std::to_string(n < 0 ? -n : n);
}

void SummaryWriter::rankedRow(const std::string& label, int labelCol, int labelWidth, const Tally& row, bool showSingleDate,
                              DayNumber singleDate) {
  PrintLine line;
  line.at(labelCol, fit(label, labelWidth))
      .figure(36, count(row.fish, 4), 4)
      .figure(43, count(row.occurrences, 4), 4)
      .at(50, formatUnsigned(row.fishPerOccurrence(), 5, 1));
  // The star and date take columns 55 to 63, between the fish per occurrence and the average size
  // at 66. A row of several occurrences has no single date to show, so it stays without one
  // whatever the caller asks.
  if (showSingleDate && row.occurrences == 1) line.at(55, "*").at(56, formatDate(singleDate));
  const MeasureText& m = lookups_.measures;
  line.at(66, m.figure(Quantity::Length, row.averageSize(), 6, 2)).at(74, m.figure(Quantity::Length, row.biggest, 6, 2));
  report_.print({line});
}

// No listing limit applies here: every species in the figures gets its line, also one whose areas,
// methods or baits are left out of the ranking below.
void SummaryWriter::speciesTotals() {
  report_.print({"", PrintLine().at(1, "Species Total:").at(48, "Ave. Size     Big-Fish & Date")});
  for (const auto& [species, run] : f_.species) {
    report_.print({PrintLine()
                       .figure(5, count(run.fish, 4), 4)
                       .at(10, fit(lookups_.describe(species), 20))
                       .at(50, lookups_.measures.figure(Quantity::Length, run.averageSize(), 6, 2))
                       .at(63, lookups_.measures.figure(Quantity::Length, run.biggest, 6, 2))
                       .at(72, formatDate(run.biggestDate))});
  }
}

// Areas and methods: the values ranked by their fish, each with its rows by species.
void SummaryWriter::ranking(bool areas) {
  report_.print({"", areas ? "Most Productive Areas             #Fish  #Occur  Fish/Occur    Ave.Fish/Biggest"
                           : "Most Productive Methods           #Fish  #Occur  Fish/Occur    Ave.Fish/Biggest"});
  const auto rank = ranked(f_.values);
  const Listing listing = howManyListed(rank, HalfRule::AreasAndMethods);
  for (size_t r = 0; r < listing.values; ++r) {
    // The rank holds just names and counts, so the group is fetched again by name. `at` finds it
    // because the names were taken from this same map.
    const Group& group = f_.values.at(rank[r].first);
    report_.print({PrintLine().at(5, fit(rank[r].first, 30))});
    for (const auto& [species, row] : group.rows) {
      rankedRow(lookups_.describe(species), 15, 20, row, !listing.hideSingleDates, row.lastDate);
    }
    // Merged inside the loop, so values beyond the listing limit leave no trace in the conditions
    // or the moon phases.
    listed_.merge(group.conditions);
  }
}

// Baits: by fish (rows of bait and species), then by colour (rows of bait and colour).
void SummaryWriter::baits() {
  const auto rank = ranked(f_.values);
  const Listing listing = howManyListed(rank, HalfRule::Baits);
  // Both passes use the same rank and limit, so the two tables name the same baits in the same
  // order.
  for (const bool byColour : {false, true}) {
    title(byColour ? "* * * * * * BAIT/COLOR ANALYSIS * * * * * *" : "* * * * * * BAIT/FISH ANALYSIS * * * * * *", true);
    columnHeading("");
    for (size_t r = 0; r < listing.values; ++r) {
      const Group& group = f_.values.at(rank[r].first);
      report_.print({PrintLine().at(1, fit(rank[r].first, 56))});
      // The label is a species abbreviation in the first pass, which needs its description looked
      // up, and a colour in the second, printed as it stands.
      for (const auto& [label, row] : byColour ? group.colourRows : group.rows) {
        // The colours always show single dates.
        rankedRow(byColour ? label : lookups_.describe(label), 5, 30, row, byColour || !listing.hideSingleDates, row.lastDate);
      }
      // Merged in the first pass only; merging again for the colours would count each catch twice
      // in the moon phase table.
      if (!byColour) listed_.merge(group.conditions);
    }
  }
}

// Hours run from 1 to 24 and times count hundredths of a second from 1 at midnight. Hour 7 starts
// at 6 * 360000 + 1 = 2160001, shown as 06:00AM, and ends at 2520000, the last hundredth before
// seven, shown as 06:59AM.
std::string periodLabel(int hour) {
  const TimeValue start = (hour - 1) * kHundredthsPerHour + 1;
  const TimeValue end = hour * kHundredthsPerHour;
  return formatTime12(start) + " - " + formatTime12(end);
}

void SummaryWriter::timePeriods() {
  title("***** PRODUCTIVITY BY TIME PERIOD *****", false);
  columnHeading("Time Periods");
  for (const auto& [hour, period] : f_.hours) {
    // An hour outside the day has no period to name; skipping it here also keeps its catches out
    // of the conditions.
    if (hour < 1 || hour > 24) continue;
    const Tally& row = period.rows.at("");
    rankedRow(periodLabel(hour), 1, 30, row, true, row.lastDate);
    listed_.merge(period.conditions);
  }

  title("***** PRODUCTIVE AREAS BY TIME *****", false);
  columnHeading("Time Periods");
  int printedHour = 0;
  for (const auto& [key, group] : f_.areasByHour) {
    const auto& [hour, area] = key;
    // The period is printed once above its areas. This relies on the entries of an hour standing
    // next to each other, which the key's leading hour gives. Nothing is merged in this table, as
    // the one above has already taken the conditions.
    if (hour != printedHour) {
      report_.print({PrintLine().at(1, fit(periodLabel(hour), 30))});
      printedHour = hour;
    }
    rankedRow(area, 5, 30, group, true, group.firstDate);
  }
}

// The most productive conditions, over the catches of the rows listed.
void SummaryWriter::conditions() {
  // Rounded to one decimal: depths of 8 and 13 give 21 / 2 = 10.5. The count can be 0, as when no
  // depth was noted, and the line then shows 0.0 (0.0-0.0).
  auto average = [](const Spread& s) { return roundTo(divide(static_cast<double>(s.sum), static_cast<double>(s.count)), 1); };
  // The text with the most fish (the first in text order of equals); marked "**" when blank
  // texts had more.
  auto mostFish = [](const std::map<std::string, int64_t, std::less<>>& tally) -> std::string {
    std::vector<std::pair<std::string, int64_t>> byFish(tally.begin(), tally.end());
    std::stable_sort(byFish.begin(), byFish.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    for (size_t i = 0; i < byFish.size(); ++i) {
      // Blank texts are passed over but keep their rank, so the text found after them has i > 0
      // and gets the mark: 5 fish under no sky and 4 under "Rain" give "**Rain". On a tie the
      // blank text also stands first, as it sorts before the others in the map.
      if (byFish[i].first.empty()) continue;
      return i == 0 ? byFish[i].first : "**" + byFish[i].first;
    }
    return kNoData;
  };
  const Conditions& c = listed_;
  // The pressures are summed as whole hundredths: 30.05 and 30.15 add up to 6020, then 6020 / 100
  // / 2 = 30.10. Without readings the text replaces a division by zero.
  const std::string barometer =
      c.readings == 0 ? std::string(kNoData)
                      : lookups_.measures.figure(Quantity::Pressure,
                                                 static_cast<double>(c.pressureHundredths) / 100 / static_cast<double>(c.readings), 6, 2);
  const MeasureText& m = lookups_.measures;
  // Labels are set to end just before their values, at columns 20 and 56, by starting them their
  // own length to the left: "Air Temp:" has 9 characters and starts at 12. The length is taken in
  // characters, not bytes, to match printed columns.
  auto line = [&](std::string_view left, Quantity quantity, const Spread& s, std::string_view right, std::string_view value) {
    return PrintLine()
        .at(21 - static_cast<int>(utf8::length(left)), left)
        .at(22, m.workedOut(quantity, average(s), 4, 1))
        .at(27, "(" + m.workedOut(quantity, static_cast<double>(s.low), 4, 1) + "-" +
                    m.workedOut(quantity, static_cast<double>(s.high), 4, 1) + ")")
        .at(57 - static_cast<int>(utf8::length(right)), right)
        .at(57, fit(trim(value), 20))
        .str();
  };
  report_.print({"", PrintLine().at(18, "* * * * * Most Productive Conditions * * * * *"), PrintLine().at(23, "Ave  Low   Hi"),
                 line("Air Temp:", Quantity::Temperature, c.air, "Sky:", mostFish(c.sky)),
                 line("Water Temp:", Quantity::Temperature, c.water, "Water Color:", mostFish(c.colour)),
                 line("Depth:", Quantity::Depth, c.depth, "Barometer:", barometer)});
}

void SummaryWriter::moonPhases() {
  report_.print({"", PrintLine().at(18, "* * * * * Productivity by Moon Phase * * * * *"),
                 PrintLine().at(25, "Phase   Specie               Caught")});
  // A phase can be blank, when the trip header is gone, so an empty start value would take a blank
  // first phase for one already printed.
  std::string lastMoon = "\x01";
  for (const auto& [key, caught] : listed_.moonSpecies) {
    const auto& [moon, species] = key;
    PrintLine line;
    // The phase stands only on the first of its rows, which needs the rows of a phase to be
    // adjacent.
    if (moon != lastMoon) line.at(27, fit(moon, 2));
    lastMoon = moon;
    report_.print({line.at(33, fit(lookups_.describe(species), 20)).column(55, count(caught, 4), 4)});
  }
}

void SummaryWriter::biggestFish() {
  // Without a best entry the section is left out, and the lookup is not called.
  if (!f_.best) return;
  const SummaryEntry& best = *f_.best;
  const BiggestFishStory story = lookups_.biggestFish(best);
  const MeasureText& m = lookups_.measures;
  std::string depth = m.figure(Quantity::Depth, story.depth, 6, 2);
  // The figure is padded to its width, so it is trimmed before it joins the depth on one line. A
  // speed of 0 counts as none.
  if (story.trollingSpeed != 0) depth += "   SPEED: " + std::string(trim(m.figure(Quantity::Speed, story.trollingSpeed, 5, 1)));
  std::string wind(clip(story.windDirection));
  if (!clip(story.windSpeed).empty()) wind += " @ " + std::string(clip(m.text(Quantity::Speed, story.windSpeed)));
  // Species, size and date come from the entry; the rest comes from the story read back for it.
  // The entry stores its size negated, so the sign is turned: -3.4 is shown as 3.4 before any
  // change of units.
  ReportSection block{
      "",
      PrintLine().at(19, "* * * * *  Biggest Fish Information * * * * *"),
      PrintLine()
          .at(1, m.figure(Quantity::Length, -best.biggest, 6, 2))
          .at(8, lookups_.describe(best.species))
          .at(30, "ON")
          .at(34, formatDate(best.date))
          .at(44, "@")
          .at(47, formatTime12(story.time)),
      PrintLine().at(3, "Area:").at(20, std::string(clip(story.area)) + " (" + std::string(clip(story.areaDetail)) + ")"),
      PrintLine().at(20, story.catchDetail),
      PrintLine().at(3, "Method & Tackle:").at(20, std::string(clip(story.method)) + " using " + std::string(clip(story.tackle))),
      PrintLine().at(3, "Bait:").at(20, story.bait),
      PrintLine().at(3, "Depth:").at(20, depth),
      PrintLine()
          .at(3, "Air Temp:")
          .at(20, m.figure(Quantity::Temperature, static_cast<double>(story.airTemp), 3, 0))
          .at(30, "Sky:")
          .at(35, story.sky)
          .at(60, "Bar:")
          .at(65, m.figure(Quantity::Pressure, story.barometer, 5, 2)),
      PrintLine().at(3, "Wind Dir:").at(20, wind).at(30, "Moon:").at(36, story.moon),
      PrintLine()
          .at(3, "Water Temp:")
          .at(20, m.text(Quantity::Temperature, story.waterTemp))
          .at(30, "Water Color:")
          .at(43, story.waterColor)
          .at(65, "pH:")
          .at(69, formatUnsigned(story.ph, 4, 1)),
      ""};
  // Any one of the three is enough for both lines. A waypoint of 0 is then printed as blanks, so
  // coordinates alone do not show a false number.
  if (story.waypoint > 0 || !clip(story.coord1).empty() || !clip(story.coord2).empty()) {
    block.push_back(PrintLine()
                        .at(9, "Loran Info:")
                        .at(21, fit(story.coord1, 10))
                        .at(34, "WP:")
                        .at(38, story.waypoint == 0 ? std::string("   ") : formatUnsigned(static_cast<double>(story.waypoint), 3)));
    block.push_back(PrintLine().at(21, fit(story.coord2, 10)));
  }
  report_.print(block);  // one section: the fish and its LORAN lines are never parted by a page
}

// The order matters: the report is opened before anything prints, and the table for the kind must
// run before `conditions` and `moonPhases`, which would otherwise find `listed_` empty.
Report SummaryWriter::write(bool printed) {
  report_.open();
  speciesTotals();
  switch (f_.kind) {
    case SummaryKind::Time: timePeriods(); break;
    case SummaryKind::Area: ranking(true); break;
    case SummaryKind::Method: ranking(false); break;
    case SummaryKind::Bait: baits(); break;
  }
  conditions();
  moonPhases();
  biggestFish();
  // The report's own setting ejects only between pages, so the last page needs this one, before
  // the close.
  if (printed) report_.eject();
  report_.close();
  return report_;
}

}  // namespace

// Being on file is tested first, so a description passed for an unknown species is ignored. The
// unknown form pads the abbreviation to 10 columns, the other trims it: "PIK        (Unknown
// Type)" but "YEL (No Desc.)".
std::string describeSpecies(std::string_view abbreviation, bool onFile, std::string_view description) {
  if (!onFile) return fit(abbreviation, 10) + " (Unknown Type)";
  if (clip(description).empty()) return std::string(clip(abbreviation)) + " (No Desc.)";
  return std::string(clip(description));
}

Report writeSummary(const SummaryTally& tally, const SummaryLookups& lookups, bool printed) {
  // The writer is a temporary that holds references, and all its work is done within this one
  // expression, while the tally and lookups are sure to be alive.
  return SummaryWriter(tally.figures(), lookups, printed).write(printed);
}

Report writeSummary(SummaryKind kind, const std::vector<SummaryEntry>& entries, const SummaryLookups& lookups, bool printed) {
  SummaryTally tally(kind);
  for (const SummaryEntry& e : entries) tally.add(e);
  return writeSummary(tally, lookups, printed);
}

}  // namespace korv::analysis
