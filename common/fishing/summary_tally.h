// The figures of the summary analysis, tallied catch by catch: per species, per value ranked
// (an area, a method, a bait with its colours; an hour with its areas), the conditions of each
// value's catches and the biggest fish. A tally of some catches merged with a tally of others
// is the tally of them all, whichever way they were split: the log keeps tallies of each
// location's months (catch_totals.h) and the analysis merges the months it is asked for.
//
// The report is the one the rules give when the catches are sorted, stably, step after step:
// where those sorts decide between equals (the biggest fish of the set), the tally keeps the
// entry that order would put first.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "common/records/layouts.h"
#include "common/values/dates.h"
#include "common/values/times.h"

namespace korv {

enum class SummaryKind : char { Time = 'T', Area = 'A', Method = 'M', Bait = 'B' };
inline constexpr SummaryKind kSummaryKinds[] = {SummaryKind::Time, SummaryKind::Area, SummaryKind::Method, SummaryKind::Bait};

// One catch as the summary sees it.
struct SummaryEntry {
  std::string species;
  int64_t caught = 0;  // negated, as the file keeps it: sums of it sort the most fish first
  DayNumber date = 0;  // positive
  int64_t depth = 0;   // whole number
  int64_t airTemp = 0;
  std::string sky;
  std::string windDirection;
  std::string windSpeed;
  std::string moon;  // of the catch's trip; blank without a trip header
  int64_t waterTemp = 0;
  std::string waterColor;
  double barometer = 0;
  double biggest = 0;  // negated: minus its size
  double averageSize = 0;
  bool marked = false;  // belongs to a row that was listed
  int64_t record = 0;   // the catch's record number, to read it back
  std::string value;    // area, method or bait (with the time analysis: the area)
  std::string color;    // the bait's colour (bait analysis)
  TimeValue time = 0;   // time analysis
  int hour = 0;         // 1 to 24: hourOfDay() of the time, the period it is counted in
};

// The catch in the buffer into `e` (whose texts keep their room, so a catch costs no
// allocation), with its trip's moon; the value ranked is the kind's.
void fillSummaryEntry(const DtlLogFile& DTL, std::string_view moon, SummaryKind kind, SummaryEntry& e);
// The value ranked by a kind, for an entry filled for another kind.
void setRankedValue(const DtlLogFile& DTL, SummaryKind kind, SummaryEntry& e);
// The catch fields a summary of a kind reads from the buffer (with the location and month the
// reports select by): a pass that only sums up reads no others.
std::span<const int> fieldsTallied(SummaryKind kind);
// The fields of every kind at once.
std::span<const int> fieldsTalliedByEveryKind();

// The figures of one printed row: a species, a group of a ranking, a time period.
struct SummaryRow {
  int64_t fish = 0;  // negated sum, as the file keeps caught
  int64_t occurrences = 0;
  DayNumber firstDate = 0;     // the earliest date (the groups run in date order)
  DayNumber lastDate = 0;      // the latest
  int64_t sizeHundredths = 0;  // caught x average size, in hundredths (exact)
  double biggest = 0;          // positive
  DayNumber biggestDate = 0;   // the earliest date with the biggest

  void add(const SummaryEntry& e);
  void merge(const SummaryRow& other);
  double fishPerOccurrence() const;
  double averageSize() const;
};

// A condition's readings above 0.
struct SummarySpread {
  int64_t sum = 0;
  int64_t count = 0;
  int64_t low = 0;
  int64_t high = 0;
  void add(int64_t value);
  void merge(const SummarySpread& other);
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

// The figure of `key` in a tally's map, made when it is not there yet: looked up without a
// copy of the key (a summary merges thousands of stored rows into a few hundred figures).
template <typename Map, typename Key>
typename Map::mapped_type& figureOf(Map& map, const Key& key) {
  auto at = map.find(key);
  if (at == map.end()) at = map.emplace(typename Map::key_type(key), typename Map::mapped_type{}).first;
  return at->second;
}

// The conditions of a group's catches, merged over the groups a ranking lists.
struct SummaryConditions {
  SummarySpread air, water, depth;
  std::map<std::string, int64_t, std::less<>> sky, colour;  // fish by text
  int64_t pressureHundredths = 0;
  int64_t readings = 0;
  std::map<std::pair<std::string, std::string>, int64_t, TextPairOrder> moonSpecies;  // fish by (moon, species)

  void add(const SummaryEntry& e);
  void merge(const SummaryConditions& other);
};

// A value a ranking ranks (an area, a method, a bait; an hour), with its rows and conditions.
struct SummaryGroup {
  std::map<std::string, SummaryRow, std::less<>> rows;        // by species ("" for an hour)
  std::map<std::string, SummaryRow, std::less<>> colourRows;  // baits only: by colour
  SummaryConditions conditions;
  int64_t fish = 0;

  void merge(const SummaryGroup& other);
};

// The catches of one summary, tallied as they come.
class SummaryTally {
 public:
  explicit SummaryTally(SummaryKind kind);
  ~SummaryTally();
  SummaryTally(SummaryTally&&) noexcept;
  SummaryTally& operator=(SummaryTally&&) noexcept;

  SummaryKind kind() const;
  void add(const SummaryEntry& entry);
  // Adds the catches another tally of the same kind holds (catches it does not hold itself).
  void merge(const SummaryTally& other);
  int64_t entries() const;
  // A tally of one species' catches made the tally of the same catches under another name
  // (a species renamed).
  void renameSpecies(const std::string& to);

  // What the report is written from.
  struct Figures {
    SummaryKind kind;
    int64_t entries = 0;
    DayNumber from = 0;
    DayNumber to = 0;
    std::map<std::string, SummaryRow, std::less<>> species;
    std::map<std::string, SummaryGroup, std::less<>> values;  // areas, methods, baits
    std::map<int, SummaryGroup> hours;                        // the time analysis: periods 1 to 24
    std::map<std::pair<int, std::string>, SummaryRow> areasByHour;
    // The biggest fish: the entry the sorts of the rules put first (see before()).
    std::optional<SummaryEntry> best;
    int64_t bestArrival = 0;

    bool before(const SummaryEntry& a, int64_t arrivalA, const SummaryEntry& b, int64_t arrivalB) const;
  };
  const Figures& figures() const { return *figures_; }
  // For the kept totals, which rebuild a tally from its stored figures.
  Figures& figures() { return *figures_; }

 private:
  std::unique_ptr<Figures> figures_;
};

}  // namespace korv
