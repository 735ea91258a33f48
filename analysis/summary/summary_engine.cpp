#include "analysis/summary/summary_engine.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "common/report/print_line.h"
#include "common/runtime/numbers.h"
#include "common/runtime/picture.h"
#include "common/runtime/text.h"

namespace korv::analysis {
namespace {

constexpr int kPageLength = 58;
constexpr const char* kNoData = "*No Data Available*";

// The entries in their current order. Sorting moves pointers, not the entries: a summary
// sorts a location's every catch a dozen times.
class EntryOrder {
 public:
  explicit EntryOrder(std::vector<SummaryEntry>& entries) {
    order_.reserve(entries.size());
    for (SummaryEntry& e : entries) order_.push_back(&e);
  }
  struct Iterator {
    std::vector<SummaryEntry*>::const_iterator at;
    SummaryEntry& operator*() const { return **at; }
    Iterator& operator++() {
      ++at;
      return *this;
    }
    bool operator!=(const Iterator& other) const { return at != other.at; }
  };
  Iterator begin() const { return {order_.begin()}; }
  Iterator end() const { return {order_.end()}; }
  size_t size() const { return order_.size(); }
  bool empty() const { return order_.empty(); }
  SummaryEntry& operator[](size_t i) const { return *order_[i]; }
  SummaryEntry& front() const { return *order_.front(); }
  SummaryEntry& back() const { return *order_.back(); }

  // Stable: entries with equal keys keep the order the sort before left.
  template <typename Key>
  void stableSort(Key key) {
    std::stable_sort(order_.begin(), order_.end(), [&](const SummaryEntry* a, const SummaryEntry* b) { return key(*a) < key(*b); });
  }

 private:
  std::vector<SummaryEntry*> order_;
};

// A printed line of a ranking.
struct Row {
  std::string value;  // area, method, bait, or a time period's label
  std::string label;  // species (or colour)
  int64_t fish = 0;   // negated sum
  int64_t occurrences = 0;
  DayNumber lastDate = 0;
  DayNumber firstDate = 0;
  double totalSize = 0;
  double biggest = 0;  // positive
  DayNumber biggestDate = 0;

  void add(const SummaryEntry& e, bool equalSizeReplaces) {
    fish += e.caught;
    if (occurrences == 0) firstDate = e.date;
    ++occurrences;
    lastDate = e.date;
    totalSize += static_cast<double>(-e.caught) * e.averageSize;
    const double size = -e.biggest;
    if (size > biggest || (equalSizeReplaces && size == biggest)) {
      biggest = size;
      biggestDate = e.date;
    }
  }
  double fishPerOccurrence() const { return divide(static_cast<double>(-fish), static_cast<double>(occurrences)); }
  double averageSize() const { return divide(totalSize, static_cast<double>(-fish)); }
};

class SummaryWriter {
 public:
  SummaryWriter(SummaryKind kind, std::vector<SummaryEntry>& entries, const SummaryLookups& lookups, bool printed)
      : kind_(kind), entries_(entries), lookups_(lookups), report_({.pageLength = kPageLength, .header = [this](int) { return header(); }, .ejectBetweenPages = printed}) {}

  Report write(bool ejectAtEnd);

 private:
  ReportSection header() const {
    return {PrintLine().at(19, "* * * S U M M A R Y   A N A L Y S I S * * *"),
            PrintLine().at(26, "From").at(31, formatDate(from_)).at(41, "to").at(45, formatDate(to_))};
  }
  void speciesTotals();
  void ranking(bool areasOrMethods);
  void baits();
  void timePeriods();
  void conditions();
  void moonPhases();
  void biggestFish();
  void rankedRow(const std::string& label, int labelCol, int labelWidth, const Row& row, bool showSingleDate, DayNumber singleDate);
  void columnHeading(std::string_view first);
  void title(std::string_view text, bool bait);
  void markValue(const std::string& value);

  SummaryKind kind_;
  EntryOrder entries_;
  const SummaryLookups& lookups_;
  Report report_;
  DayNumber from_ = 0;
  DayNumber to_ = 0;
};

void SummaryWriter::title(std::string_view text, bool bait) {
  report_.print({"", bait ? PrintLine().at(20, text).str() : PrintLine().at(21, center(text, 40)).str()});
}

void SummaryWriter::columnHeading(std::string_view first) {
  if (first.empty()) {
    report_.print({PrintLine().at(35, "#Fish  #Occur  Fish/Occur    Ave.Fish/Biggest")});
  } else {
    report_.print({std::string(first) + std::string(34 - first.size(), ' ') + "#Fish  #Occur  Fish/Occur    Ave.Fish/Biggest"});
  }
}

// A count in a column of `width` digits, or whole when it has more (the line moves right).
std::string count(int64_t n, int width) {
  const std::string shown = formatUnsigned(static_cast<double>(n), width);
  return shown.find('#') == std::string::npos ? shown : std::to_string(n < 0 ? -n : n);
}

void SummaryWriter::rankedRow(const std::string& label, int labelCol, int labelWidth, const Row& row, bool showSingleDate,
                              DayNumber singleDate) {
  PrintLine line;
  line.at(labelCol, fit(label, labelWidth))
      .column(36, count(row.fish, 4), 4)
      .column(43, count(row.occurrences, 4), 4)
      .at(50, formatUnsigned(row.fishPerOccurrence(), 5, 1));
  if (showSingleDate && row.occurrences == 1) line.at(55, "*").at(56, formatDate(singleDate));
  line.at(66, formatUnsigned(row.averageSize(), 6, 2)).at(74, formatUnsigned(row.biggest, 6, 2));
  report_.print({line});
}

void SummaryWriter::speciesTotals() {
  report_.print({"", PrintLine().at(1, "Species Total:").at(48, "Ave. Size     Big-Fish & Date")});
  entries_.stableSort([](const SummaryEntry& e) -> const auto& { return e.species; });
  for (size_t i = 0; i < entries_.size();) {
    Row run;
    const std::string& species = entries_[i].species;
    for (; i < entries_.size() && entries_[i].species == species; ++i) run.add(entries_[i], false);
    report_.print({PrintLine()
                       .column(5, count(run.fish, 4), 4)
                       .at(10, fit(lookups_.describe(species), 20))
                       .at(50, formatUnsigned(run.averageSize(), 6, 2))
                       .at(63, formatUnsigned(run.biggest, 6, 2))
                       .at(72, formatDate(run.biggestDate))});
  }
}

void SummaryWriter::markValue(const std::string& value) {
  for (SummaryEntry& e : entries_) {
    if (e.value == value) e.marked = true;
  }
}

// Areas and methods: groups of (value, species), the values ranked by their fish.
void SummaryWriter::ranking(bool areas) {
  entries_.stableSort([](const SummaryEntry& e) -> const auto& { return e.species; });
  entries_.stableSort([](const SummaryEntry& e) -> const auto& { return e.value; });
  report_.print({"", areas ? "Most Productive Areas             #Fish  #Occur  Fish/Occur    Ave.Fish/Biggest"
                           : "Most Productive Methods           #Fish  #Occur  Fish/Occur    Ave.Fish/Biggest"});
  std::vector<Row> rows;
  std::vector<std::pair<std::string, int64_t>> rank;
  for (size_t i = 0; i < entries_.size();) {
    const std::string& value = entries_[i].value;
    int64_t total = 0;
    while (i < entries_.size() && entries_[i].value == value) {
      Row group{.value = value, .label = entries_[i].species};
      for (; i < entries_.size() && entries_[i].value == value && entries_[i].species == group.label; ++i) {
        group.add(entries_[i], false);
      }
      total += group.fish;
      rows.push_back(group);
    }
    rank.emplace_back(value, total);
  }
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.label < b.label; });
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.value < b.value; });
  std::stable_sort(rank.begin(), rank.end(), [](const auto& a, const auto& b) { return a.second < b.second; });

  size_t listed = rank.size();
  bool singleDates = false;  // the flag: single-occurrence dates are not shown
  if (!rank.empty() && rank.front().second == -1) {
    listed = 5;
    singleDates = true;
  } else if (rank.size() > 8) {
    listed = rank.size() / 2;
    if (listed == 4) {
      listed = 5;
      singleDates = true;
    }
    listed = std::min<size_t>(listed, 8);
  }
  listed = std::min(listed, rank.size());
  for (size_t r = 0; r < listed; ++r) {
    const std::string& value = rank[r].first;
    report_.print({PrintLine().at(5, fit(value, 30))});
    for (const Row& row : rows) {
      if (row.value != value) continue;
      rankedRow(lookups_.describe(row.label), 15, 20, row, !singleDates, row.lastDate);
      markValue(value);
    }
  }
}

// Baits: by fish (groups of bait and species), then by colour (groups of bait and colour).
void SummaryWriter::baits() {
  auto part = [&](bool byColour, std::optional<size_t> listedBefore, bool& singleDates) {
    entries_.stableSort([&](const SummaryEntry& e) -> const auto& { return byColour ? e.color : e.species; });
    entries_.stableSort([](const SummaryEntry& e) -> const auto& { return e.value; });
    std::vector<Row> rows;
    std::vector<std::pair<std::string, int64_t>> rank;
    for (size_t i = 0; i < entries_.size();) {
      const std::string& bait = entries_[i].value;
      int64_t total = 0;
      while (i < entries_.size() && entries_[i].value == bait) {
        const std::string& label = byColour ? entries_[i].color : entries_[i].species;
        Row group{.value = bait, .label = label};
        for (; i < entries_.size() && entries_[i].value == bait && (byColour ? entries_[i].color : entries_[i].species) == group.label;
             ++i) {
          group.add(entries_[i], false);
        }
        total += group.fish;
        rows.push_back(group);
      }
      rank.emplace_back(bait, total);
    }
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.label < b.label; });
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.value < b.value; });
    std::stable_sort(rank.begin(), rank.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    size_t listed = rank.size();
    if (listedBefore) {
      listed = *listedBefore;
      singleDates = false;  // the colours always show single-occurrence dates
    } else if (!rank.empty() && rank.front().second == -1) {
      listed = 5;
      singleDates = true;
    } else if (rank.size() > 8) {
      listed = rank.size() / 2;
      if (listed <= 4) {
        listed = 5;
        singleDates = true;
      }
    }
    listed = std::min(listed, rank.size());
    for (size_t r = 0; r < listed; ++r) {
      const std::string& bait = rank[r].first;
      report_.print({PrintLine().at(1, fit(bait, 56))});
      for (const Row& row : rows) {
        if (row.value != bait) continue;
        rankedRow(byColour ? row.label : lookups_.describe(row.label), 5, 30, row, !singleDates, row.lastDate);
        markValue(bait);
      }
    }
    return listed;
  };
  bool singleDates = false;
  title("* * * * * * BAIT/FISH ANALYSIS * * * * * *", true);
  columnHeading("");
  const size_t listed = part(false, std::nullopt, singleDates);
  title("* * * * * * BAIT/COLOR ANALYSIS * * * * * *", true);
  columnHeading("");
  part(true, listed, singleDates);
}

std::string periodLabel(int hour) {
  const TimeValue start = (hour - 1) * kHundredthsPerHour + 1;
  const TimeValue end = hour * kHundredthsPerHour;
  return formatTime12(start) + " - " + formatTime12(end);
}

void SummaryWriter::timePeriods() {
  title("***** PRODUCTIVITY BY TIME PERIOD *****", false);
  columnHeading("Time Periods");
  struct Period {
    int hour;
    Row row;
  };
  std::vector<Period> periods;
  for (int hour = 1; hour <= 24; ++hour) periods.push_back({hour, {}});
  for (const SummaryEntry& e : entries_) {
    if (e.hour >= 1 && e.hour <= 24) periods[static_cast<size_t>(e.hour - 1)].row.add(e, true);
  }
  std::stable_sort(periods.begin(), periods.end(), [](const Period& a, const Period& b) { return a.row.fish < b.row.fish; });
  std::stable_sort(periods.begin(), periods.end(), [](const Period& a, const Period& b) { return a.hour < b.hour; });
  for (const Period& period : periods) {
    if (period.row.occurrences == 0) continue;
    rankedRow(periodLabel(period.hour), 1, 30, period.row, true, period.row.lastDate);
    for (SummaryEntry& e : entries_) {
      if (e.hour == period.hour) e.marked = true;
    }
  }

  title("***** PRODUCTIVE AREAS BY TIME *****", false);
  columnHeading("Time Periods");
  entries_.stableSort([](const SummaryEntry& e) -> const auto& { return e.value; });
  entries_.stableSort([](const SummaryEntry& e) -> const auto& { return e.hour; });
  int printedHour = 0;
  for (size_t i = 0; i < entries_.size();) {
    Row group{.value = entries_[i].value};
    const int hour = entries_[i].hour;
    for (; i < entries_.size() && entries_[i].hour == hour && entries_[i].value == group.value; ++i) group.add(entries_[i], false);
    if (hour != printedHour) {
      report_.print({PrintLine().at(1, fit(periodLabel(hour), 30))});
      printedHour = hour;
    }
    rankedRow(group.value, 5, 30, group, true, group.firstDate);
  }
}

// The most productive conditions, over the catches of the rows listed.
void SummaryWriter::conditions() {
  struct Spread {
    double average = 0;
    int64_t low = 0;
    int64_t high = 0;
  };
  auto spread = [&](auto valueOf) {
    Spread s;
    int64_t sum = 0;
    int64_t count = 0;
    for (const SummaryEntry& e : entries_) {
      const int64_t value = valueOf(e);
      if (!e.marked || value <= 0) continue;
      if (count == 0 || value < s.low) s.low = value;
      if (count == 0 || value > s.high) s.high = value;
      sum += value;
      ++count;
    }
    s.average = roundTo(divide(static_cast<double>(sum), static_cast<double>(count)), 1);
    return s;
  };
  auto mostFish = [&](auto textOf) -> std::string {
    entries_.stableSort([&](const SummaryEntry& e) -> const auto& { return textOf(e); });
    std::vector<std::pair<std::string, int64_t>> tally;
    for (const SummaryEntry& e : entries_) {
      if (!e.marked) continue;
      const std::string text(clip(textOf(e)));
      if (tally.empty() || tally.back().first != text) tally.emplace_back(text, 0);
      tally.back().second += e.caught;
    }
    std::stable_sort(tally.begin(), tally.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    for (size_t i = 0; i < tally.size(); ++i) {
      if (tally[i].first.empty()) continue;
      return i == 0 ? tally[i].first : "**" + tally[i].first;
    }
    return kNoData;
  };
  const Spread air = spread([](const SummaryEntry& e) { return e.airTemp; });
  const Spread water = spread([](const SummaryEntry& e) { return e.waterTemp; });
  const Spread depth = spread([](const SummaryEntry& e) { return e.depth; });
  const std::string sky = mostFish([](const SummaryEntry& e) -> const std::string& { return e.sky; });
  const std::string colour = mostFish([](const SummaryEntry& e) -> const std::string& { return e.waterColor; });
  double pressure = 0;
  int64_t readings = 0;
  for (const SummaryEntry& e : entries_) {
    if (!e.marked || e.barometer <= 0) continue;
    pressure += e.barometer;
    ++readings;
  }
  const std::string barometer = readings == 0 ? std::string(kNoData) : formatUnsigned(pressure / static_cast<double>(readings), 6, 2);

  auto line = [](std::string_view left, const Spread& s, std::string_view right, std::string_view value) {
    return PrintLine()
        .at(21 - static_cast<int>(left.size()), left)
        .at(22, formatUnsigned(s.average, 4, 1))
        .at(27, "(" + formatUnsigned(static_cast<double>(s.low), 4, 1) + "-" + formatUnsigned(static_cast<double>(s.high), 4, 1) + ")")
        .at(57 - static_cast<int>(right.size()), right)
        .at(57, fit(trim(value), 20))
        .str();
  };
  report_.print({"", PrintLine().at(18, "* * * * * Most Productive Conditions * * * * *"), PrintLine().at(23, "Ave  Low   Hi"),
                 line("Air Temp:", air, "Sky:", sky), line("Water Temp:", water, "Water Color:", colour),
                 line("Depth:", depth, "Barometer:", barometer)});
}

void SummaryWriter::moonPhases() {
  entries_.stableSort([](const SummaryEntry& e) -> const auto& { return e.species; });
  entries_.stableSort([](const SummaryEntry& e) -> const auto& { return e.moon; });
  report_.print({"", PrintLine().at(18, "* * * * * Productivity by Moon Phase * * * * *"),
                 PrintLine().at(25, "Phase   Specie               Caught")});
  std::string lastMoon = "\x01";
  for (size_t i = 0; i < entries_.size();) {
    if (!entries_[i].marked) {
      ++i;
      continue;
    }
    const std::string moon = entries_[i].moon;
    const std::string species = entries_[i].species;
    int64_t caught = 0;
    for (; i < entries_.size() && entries_[i].moon == moon && entries_[i].species == species; ++i) {
      if (entries_[i].marked) caught += entries_[i].caught;
    }
    PrintLine line;
    if (moon != lastMoon) line.at(27, fit(moon, 2));
    lastMoon = moon;
    report_.print({line.at(33, fit(lookups_.describe(species), 20)).column(55, count(caught, 4), 4)});
  }
}

void SummaryWriter::biggestFish() {
  entries_.stableSort([](const SummaryEntry& e) -> const auto& { return e.biggest; });
  if (entries_.empty()) return;
  const SummaryEntry& best = entries_.front();
  const BiggestFishStory story = lookups_.biggestFish(best);
  std::string depth = formatUnsigned(story.depth, 6, 2);
  if (story.trollingSpeed != 0) depth += "   SPEED: " + std::string(trim(formatUnsigned(story.trollingSpeed, 5, 1)));
  std::string wind(clip(story.windDirection));
  if (!clip(story.windSpeed).empty()) wind += " @ " + std::string(clip(story.windSpeed));
  ReportSection block{"",
                 PrintLine().at(19, "* * * * *  Biggest Fish Information * * * * *"),
                 PrintLine()
                     .at(1, formatUnsigned(-best.biggest, 6, 2))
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
                     .at(20, formatUnsigned(static_cast<double>(story.airTemp), 3))
                     .at(30, "Sky:")
                     .at(35, story.sky)
                     .at(60, "Bar:")
                     .at(65, formatUnsigned(story.barometer, 5, 2)),
                 PrintLine().at(3, "Wind Dir:").at(20, wind).at(30, "Moon:").at(36, story.moon),
                 PrintLine()
                     .at(3, "Water Temp:")
                     .at(20, story.waterTemp)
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

Report SummaryWriter::write(bool ejectAtEnd) {
  entries_.stableSort([](const SummaryEntry& e) -> const auto& { return e.date; });
  if (!entries_.empty()) {
    from_ = entries_.front().date;
    to_ = entries_.back().date;
  }
  report_.open();
  speciesTotals();
  switch (kind_) {
    case SummaryKind::Time: timePeriods(); break;
    case SummaryKind::Area: ranking(true); break;
    case SummaryKind::Method: ranking(false); break;
    case SummaryKind::Bait: baits(); break;
  }
  conditions();
  moonPhases();
  biggestFish();
  if (ejectAtEnd) report_.eject();
  report_.close();
  return report_;
}

}  // namespace

std::string describeSpecies(std::string_view abbreviation, bool onFile, std::string_view description) {
  if (!onFile) return fit(abbreviation, 10) + " (Unknown Type)";
  if (clip(description).empty()) return std::string(clip(abbreviation)) + " (No Desc.)";
  return std::string(clip(description));
}

Report writeSummary(SummaryKind kind, std::vector<SummaryEntry>& entries, const SummaryLookups& lookups, bool ejectAtEnd) {
  return SummaryWriter(kind, entries, lookups, ejectAtEnd).write(ejectAtEnd);
}

}  // namespace korv::analysis
