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

// The figures of one printed row: a species, a group of a ranking, a time period.
struct Tally {
  int64_t fish = 0;  // negated sum, as the file keeps caught
  int64_t occurrences = 0;
  DayNumber firstDate = 0;     // the earliest date (the groups run in date order)
  DayNumber lastDate = 0;      // the latest
  int64_t sizeHundredths = 0;  // caught x average size, in hundredths (exact)
  double biggest = 0;          // positive
  DayNumber biggestDate = 0;   // of the first entry, in date order, with the biggest

  void add(const SummaryEntry& e) {
    const bool first = occurrences == 0;
    fish += e.caught;
    if (first || e.date < firstDate) firstDate = e.date;
    if (first || e.date > lastDate) lastDate = e.date;
    ++occurrences;
    sizeHundredths += -e.caught * static_cast<int64_t>(std::llround(e.averageSize * 100));
    // The first entry's biggest stands until a bigger one (or an equal one of an earlier
    // date): biggest fish all 0 still give the first catch's date.
    const double size = -e.biggest;
    if (first || size > biggest || (size == biggest && e.date < biggestDate)) {
      biggest = size;
      biggestDate = e.date;
    }
  }
  double fishPerOccurrence() const { return divide(static_cast<double>(-fish), static_cast<double>(occurrences)); }
  double averageSize() const { return divide(static_cast<double>(sizeHundredths) / 100, static_cast<double>(-fish)); }
};

// The conditions of a group's catches, merged over the groups a ranking lists.
struct Spread {
  int64_t sum = 0;
  int64_t count = 0;
  int64_t low = 0;
  int64_t high = 0;
  void add(int64_t value) {
    if (value <= 0) return;
    if (count == 0 || value < low) low = value;
    if (count == 0 || value > high) high = value;
    sum += value;
    ++count;
  }
  void merge(const Spread& other) {
    if (other.count == 0) return;
    if (count == 0 || other.low < low) low = other.low;
    if (count == 0 || other.high > high) high = other.high;
    sum += other.sum;
    count += other.count;
  }
};

// Pairs of texts in order, looked up by views: a catch whose pair is known allocates nothing.
struct TextPairOrder {
  using is_transparent = void;
  using Views = std::pair<std::string_view, std::string_view>;
  static Views views(const std::pair<std::string, std::string>& p) { return {p.first, p.second}; }
  static Views views(const Views& p) { return p; }
  template <typename A, typename B>
  bool operator()(const A& a, const B& b) const {
    return views(a) < views(b);
  }
};

// Adds `fish` to the figure of `key`, made when it is not there yet.
template <typename Map, typename Key>
void addFish(Map& tally, const Key& key, int64_t fish) {
  auto at = tally.find(key);
  if (at == tally.end()) at = tally.emplace(typename Map::key_type(key), 0).first;
  at->second += fish;
}

struct Conditions {
  Spread air, water, depth;
  std::map<std::string, int64_t, std::less<>> sky, colour;  // fish by text
  int64_t pressureHundredths = 0;
  int64_t readings = 0;
  std::map<std::pair<std::string, std::string>, int64_t, TextPairOrder> moonSpecies;  // fish by (moon, species)

  void add(const SummaryEntry& e) {
    air.add(e.airTemp);
    water.add(e.waterTemp);
    depth.add(e.depth);
    addFish(sky, clip(e.sky), e.caught);
    addFish(colour, clip(e.waterColor), e.caught);
    if (e.barometer > 0) {
      pressureHundredths += std::llround(e.barometer * 100);
      ++readings;
    }
    addFish(moonSpecies, TextPairOrder::Views{e.moon, e.species}, e.caught);
  }
  void merge(const Conditions& other) {
    air.merge(other.air);
    water.merge(other.water);
    depth.merge(other.depth);
    for (const auto& [text, fish] : other.sky) sky[text] += fish;
    for (const auto& [text, fish] : other.colour) colour[text] += fish;
    pressureHundredths += other.pressureHundredths;
    readings += other.readings;
    for (const auto& [key, fish] : other.moonSpecies) moonSpecies[key] += fish;
  }
};

// A value a ranking ranks (an area, a method, a bait; an hour), with its rows and conditions.
struct Group {
  std::map<std::string, Tally> rows;        // by species (or colour)
  std::map<std::string, Tally> colourRows;  // baits only: by colour
  Conditions conditions;
  int64_t fish = 0;
};

}  // namespace

struct SummaryTally::Figures {
  SummaryKind kind;
  int64_t entries = 0;
  DayNumber from = 0;
  DayNumber to = 0;
  std::map<std::string, Tally> species;
  std::map<std::string, Group> values;  // areas, methods, baits
  std::map<int, Group> hours;           // the time analysis: periods 1 to 24
  std::map<std::pair<int, std::string>, Tally> areasByHour;
  // The biggest fish: the entry the sorts of the rules put first (see before()).
  std::optional<SummaryEntry> best;
  int64_t bestArrival = 0;

  // Whether `a` (arriving as `arrivalA`) comes before `b` once the rules' stable sorts have
  // run: by date, by species, then by the analysis' own sorts, by sky, by water colour, by
  // species, by moon and last by the biggest fish; equals keep the order of the analysis' key
  // (its time, then the fish caught as stored, then the record), whatever order the catches
  // were read in, and entries without a record the order they came in.
  bool before(const SummaryEntry& a, int64_t arrivalA, const SummaryEntry& b, int64_t arrivalB) const {
    if (a.biggest != b.biggest) return a.biggest < b.biggest;
    if (a.moon != b.moon) return a.moon < b.moon;
    if (a.species != b.species) return a.species < b.species;
    if (a.waterColor != b.waterColor) return a.waterColor < b.waterColor;
    if (a.sky != b.sky) return a.sky < b.sky;
    switch (kind) {
      case SummaryKind::Time:
        if (a.hour != b.hour) return a.hour < b.hour;
        if (a.value != b.value) return a.value < b.value;
        break;
      case SummaryKind::Bait:
        if (a.value != b.value) return a.value < b.value;
        if (a.color != b.color) return a.color < b.color;
        break;
      case SummaryKind::Area:
      case SummaryKind::Method:
        if (a.value != b.value) return a.value < b.value;
        break;
    }
    if (a.date != b.date) return a.date < b.date;
    // Equal dates are the same month: the key's next parts decide (the value's key form
    // equals too, its text being equal).
    if (kind == SummaryKind::Time && a.time != b.time) return a.time < b.time;
    if (a.caught != b.caught) return a.caught < b.caught;
    if (a.record != b.record) return a.record < b.record;
    return arrivalA < arrivalB;
  }
};

SummaryTally::SummaryTally(SummaryKind kind) : figures_(std::make_unique<Figures>()) { figures_->kind = kind; }
SummaryTally::~SummaryTally() = default;
SummaryTally::SummaryTally(SummaryTally&&) noexcept = default;
SummaryTally& SummaryTally::operator=(SummaryTally&&) noexcept = default;
SummaryKind SummaryTally::kind() const { return figures_->kind; }
int64_t SummaryTally::entries() const { return figures_->entries; }

void SummaryTally::add(const SummaryEntry& e) {
  Figures& f = *figures_;
  const int64_t arrival = f.entries++;
  if (arrival == 0 || e.date < f.from) f.from = e.date;
  if (arrival == 0 || e.date > f.to) f.to = e.date;
  f.species[e.species].add(e);
  if (f.kind == SummaryKind::Time) {
    Group& period = f.hours[e.hour];
    period.rows[""].add(e);
    period.conditions.add(e);
    f.areasByHour[{e.hour, e.value}].add(e);
  } else {
    Group& group = f.values[e.value];
    group.rows[e.species].add(e);
    if (f.kind == SummaryKind::Bait) group.colourRows[e.color].add(e);
    group.conditions.add(e);
    group.fish += e.caught;
  }
  if (!f.best || f.before(e, arrival, *f.best, f.bestArrival)) {
    f.best = e;
    f.bestArrival = arrival;
  }
}

namespace {

// How many of the ranked values a ranking lists, and whether it hides single dates. The
// areas and methods list half of more than 8 values, 5 instead of 4, at most 8; the baits
// half of more than 8, 5 instead of 4 or fewer, with no limit; a best value of one fish lists 5.
struct Listing {
  size_t values = 0;
  bool hideSingleDates = false;
};
enum class HalfRule { AreasAndMethods, Baits };

Listing howManyListed(const std::vector<std::pair<std::string, int64_t>>& rank, HalfRule rule) {
  Listing listing{rank.size(), false};
  if (!rank.empty() && rank.front().second == -1) {
    listing = {5, true};
  } else if (rank.size() > 8) {
    listing.values = rank.size() / 2;
    const bool tooFew = rule == HalfRule::AreasAndMethods ? listing.values == 4 : listing.values <= 4;
    if (tooFew) listing = {5, true};
    if (rule == HalfRule::AreasAndMethods) listing.values = std::min<size_t>(listing.values, 8);
  }
  listing.values = std::min(listing.values, rank.size());
  return listing;
}

// The values by their fish, most first; equal ones in the order of the values.
std::vector<std::pair<std::string, int64_t>> ranked(const std::map<std::string, Group>& values) {
  std::vector<std::pair<std::string, int64_t>> rank;
  for (const auto& [value, group] : values) rank.emplace_back(value, group.fish);
  std::stable_sort(rank.begin(), rank.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  return rank;
}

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
  Conditions listed_;  // the conditions of the catches of the rows listed
};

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
  return shown.find('#') == std::string::npos ? shown : std::to_string(n < 0 ? -n : n);
}

void SummaryWriter::rankedRow(const std::string& label, int labelCol, int labelWidth, const Tally& row, bool showSingleDate,
                              DayNumber singleDate) {
  PrintLine line;
  line.at(labelCol, fit(label, labelWidth))
      .figure(36, count(row.fish, 4), 4)
      .figure(43, count(row.occurrences, 4), 4)
      .at(50, formatUnsigned(row.fishPerOccurrence(), 5, 1));
  if (showSingleDate && row.occurrences == 1) line.at(55, "*").at(56, formatDate(singleDate));
  const MeasureText& m = lookups_.measures;
  line.at(66, m.figure(Quantity::Length, row.averageSize(), 6, 2)).at(74, m.figure(Quantity::Length, row.biggest, 6, 2));
  report_.print({line});
}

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
    const Group& group = f_.values.at(rank[r].first);
    report_.print({PrintLine().at(5, fit(rank[r].first, 30))});
    for (const auto& [species, row] : group.rows) {
      rankedRow(lookups_.describe(species), 15, 20, row, !listing.hideSingleDates, row.lastDate);
    }
    listed_.merge(group.conditions);
  }
}

// Baits: by fish (rows of bait and species), then by colour (rows of bait and colour).
void SummaryWriter::baits() {
  const auto rank = ranked(f_.values);
  const Listing listing = howManyListed(rank, HalfRule::Baits);
  for (const bool byColour : {false, true}) {
    title(byColour ? "* * * * * * BAIT/COLOR ANALYSIS * * * * * *" : "* * * * * * BAIT/FISH ANALYSIS * * * * * *", true);
    columnHeading("");
    for (size_t r = 0; r < listing.values; ++r) {
      const Group& group = f_.values.at(rank[r].first);
      report_.print({PrintLine().at(1, fit(rank[r].first, 56))});
      for (const auto& [label, row] : byColour ? group.colourRows : group.rows) {
        // The colours always show single dates.
        rankedRow(byColour ? label : lookups_.describe(label), 5, 30, row, byColour || !listing.hideSingleDates, row.lastDate);
      }
      if (!byColour) listed_.merge(group.conditions);
    }
  }
}

std::string periodLabel(int hour) {
  const TimeValue start = (hour - 1) * kHundredthsPerHour + 1;
  const TimeValue end = hour * kHundredthsPerHour;
  return formatTime12(start) + " - " + formatTime12(end);
}

void SummaryWriter::timePeriods() {
  title("***** PRODUCTIVITY BY TIME PERIOD *****", false);
  columnHeading("Time Periods");
  for (const auto& [hour, period] : f_.hours) {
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
    if (hour != printedHour) {
      report_.print({PrintLine().at(1, fit(periodLabel(hour), 30))});
      printedHour = hour;
    }
    rankedRow(area, 5, 30, group, true, group.firstDate);
  }
}

// The most productive conditions, over the catches of the rows listed.
void SummaryWriter::conditions() {
  auto average = [](const Spread& s) { return roundTo(divide(static_cast<double>(s.sum), static_cast<double>(s.count)), 1); };
  // The text with the most fish (the first in text order of equals); marked "**" when blank
  // texts had more.
  auto mostFish = [](const std::map<std::string, int64_t, std::less<>>& tally) -> std::string {
    std::vector<std::pair<std::string, int64_t>> byFish(tally.begin(), tally.end());
    std::stable_sort(byFish.begin(), byFish.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    for (size_t i = 0; i < byFish.size(); ++i) {
      if (byFish[i].first.empty()) continue;
      return i == 0 ? byFish[i].first : "**" + byFish[i].first;
    }
    return kNoData;
  };
  const Conditions& c = listed_;
  const std::string barometer =
      c.readings == 0 ? std::string(kNoData)
                      : lookups_.measures.figure(Quantity::Pressure,
                                                 static_cast<double>(c.pressureHundredths) / 100 / static_cast<double>(c.readings), 6, 2);
  const MeasureText& m = lookups_.measures;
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
  std::string lastMoon = "\x01";
  for (const auto& [key, caught] : listed_.moonSpecies) {
    const auto& [moon, species] = key;
    PrintLine line;
    if (moon != lastMoon) line.at(27, fit(moon, 2));
    lastMoon = moon;
    report_.print({line.at(33, fit(lookups_.describe(species), 20)).column(55, count(caught, 4), 4)});
  }
}

void SummaryWriter::biggestFish() {
  if (!f_.best) return;
  const SummaryEntry& best = *f_.best;
  const BiggestFishStory story = lookups_.biggestFish(best);
  const MeasureText& m = lookups_.measures;
  std::string depth = m.figure(Quantity::Depth, story.depth, 6, 2);
  if (story.trollingSpeed != 0) depth += "   SPEED: " + std::string(trim(m.figure(Quantity::Speed, story.trollingSpeed, 5, 1)));
  std::string wind(clip(story.windDirection));
  if (!clip(story.windSpeed).empty()) wind += " @ " + std::string(clip(m.text(Quantity::Speed, story.windSpeed)));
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
  if (printed) report_.eject();
  report_.close();
  return report_;
}

}  // namespace

std::string describeSpecies(std::string_view abbreviation, bool onFile, std::string_view description) {
  if (!onFile) return fit(abbreviation, 10) + " (Unknown Type)";
  if (clip(description).empty()) return std::string(clip(abbreviation)) + " (No Desc.)";
  return std::string(clip(description));
}

Report writeSummary(const SummaryTally& tally, const SummaryLookups& lookups, bool printed) {
  return SummaryWriter(tally.figures(), lookups, printed).write(printed);
}

Report writeSummary(SummaryKind kind, const std::vector<SummaryEntry>& entries, const SummaryLookups& lookups, bool printed) {
  SummaryTally tally(kind);
  for (const SummaryEntry& e : entries) tally.add(e);
  return writeSummary(tally, lookups, printed);
}

}  // namespace korv::analysis
