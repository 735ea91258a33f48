/*
 * Turns catches from the log into summary figures by method, bait, time or area. A catch is first
 * copied into a SummaryEntry, which SummaryTally::add then counts into its species' row, into the
 * group of the value ranked by, and against the best catch so far. Tallies built apart can be
 * merged, and renameSpecies folds their species into one. Catch counts and the biggest fish are
 * held negated throughout, so ascending order puts the largest first; the sign is turned back only
 * where a row's figures are worked out.
 */
#include "common/fishing/summary_tally.h"

#include <array>
#include <cmath>
#include <cstdlib>

#include "common/values/numbers.h"
#include "common/values/text.h"

namespace korv {

// Takes what every kind of summary needs from the catch in the buffer, then leaves the ranked
// value to setRankedValue, which can be called again alone to rank the same entry by another kind.
void fillSummaryEntry(const DtlLogFile& DTL, std::string_view moon, SummaryKind kind, SummaryEntry& e) {
  e.species.assign(DTL.SPECIES.clip());
  e.caught = DTL.CAUGHT;
  e.date = DTL.DATE.day();
  // The cast drops the fraction: a depth of 12.7 counts as 12.
  e.depth = static_cast<int64_t>(DTL.DEPTH.value());
  e.airTemp = DTL.AIR_TEMP;
  e.sky.assign(DTL.SKY.clip());
  e.windDirection.assign(DTL.WIND_DIR.clip());
  e.windSpeed.assign(DTL.WIND_SPEED.clip());
  e.moon.assign(moon);
  const std::string_view water = DTL.WATER_TEMP.clip();
  // The field is a view with no terminator, which atoi needs: at most 7 characters go into a
  // zeroed buffer of 8, so the last byte stays 0. Text that doesn't begin with a number gives 0,
  // which SummarySpread::add leaves out.
  char digits[8] = {};
  water.copy(digits, std::min(water.size(), sizeof digits - 1));
  e.waterTemp = std::atoi(digits);
  e.waterColor.assign(DTL.WATER_COLOR.clip());
  e.barometer = DTL.BAROMETER;
  // Stored as minus the size whatever sign the log holds: 18.5 and -18.5 both become -18.5.
  e.biggest = -std::fabs(DTL.BIGGEST.value());
  e.averageSize = DTL.AVG_SIZE;
  e.record = DTL.pointer();
  setRankedValue(DTL, kind, e);
}

void setRankedValue(const DtlLogFile& DTL, SummaryKind kind, SummaryEntry& e) {
  // Cleared first, so an entry used again for another kind keeps no colour or time from the last
  // one.
  e.color.clear();
  e.time = 0;
  e.hour = 0;
  switch (kind) {
    case SummaryKind::Method: e.value.assign(DTL.METHOD.clip()); break;
    case SummaryKind::Bait:
      e.value.assign(DTL.BAIT.clip());
      e.color.assign(DTL.BAIT_COLOR.clip());
      break;
    case SummaryKind::Time:
      // Times are ranked by hour and area together, so the value here is the area.
      e.value.assign(DTL.AREA.clip());
      e.time = DTL.TIME;
      e.hour = hourOfDay(DTL.TIME);
      break;
    case SummaryKind::Area: e.value.assign(DTL.AREA.clip()); break;
  }
}

namespace {

using F = DtlLogFile::F;
// Every summary reads these; each kind adds the field it ranks by (and the time for Times).
constexpr std::array<int, 15> kEveryKind{F::LOCATION,   F::MONTH,       F::DATE,      F::SPECIES,  F::CAUGHT,
                                         F::DEPTH,      F::AIR_TEMP,    F::SKY,       F::WIND_DIR, F::WIND_SPEED,
                                         F::WATER_TEMP, F::WATER_COLOR, F::BAROMETER, F::BIGGEST,  F::AVG_SIZE};

// N is given by the caller, since it can't be deduced from a braced list. It must match the number
// of fields listed: a shorter list would be filled up with zeros, which would then pass for field
// numbers.
template <size_t N>
constexpr std::array<int, kEveryKind.size() + N> withEveryKind(std::array<int, N> own) {
  std::array<int, kEveryKind.size() + N> all{};
  for (size_t i = 0; i < kEveryKind.size(); ++i) all[i] = kEveryKind[i];
  for (size_t i = 0; i < N; ++i) all[kEveryKind.size() + i] = own[i];
  return all;
}

template <typename Map>
void mergeRows(Map& into, const Map& from) {
  // A key new to `into` starts as an empty row or group, which merge then fills.
  for (const auto& [key, row] : from) into[key].merge(row);
}

}  // namespace

std::span<const int> fieldsTallied(SummaryKind kind) {
  // Static, because the span returned only points at the array. Bait, for one, has 15 + 2 = 17
  // fields.
  static constexpr auto kMethod = withEveryKind<1>({F::METHOD});
  static constexpr auto kBait = withEveryKind<2>({F::BAIT, F::BAIT_COLOR});
  static constexpr auto kTime = withEveryKind<2>({F::AREA, F::TIME});
  static constexpr auto kArea = withEveryKind<1>({F::AREA});
  switch (kind) {
    case SummaryKind::Method: return kMethod;
    case SummaryKind::Bait: return kBait;
    case SummaryKind::Time: return kTime;
    case SummaryKind::Area: break;
  }
  return kArea;
}

std::span<const int> fieldsTalliedByEveryKind() {
  static constexpr auto kAll = withEveryKind<5>({F::AREA, F::TIME, F::METHOD, F::BAIT, F::BAIT_COLOR});
  return kAll;
}

void SummaryRow::add(const SummaryEntry& e) {
  const bool first = occurrences == 0;
  fish += e.caught;
  if (first || e.date < firstDate) firstDate = e.date;
  if (first || e.date > lastDate) lastDate = e.date;
  ++occurrences;
  // Weighted by the fish caught, in whole hundredths so that sums come out the same in any order:
  // 3 fish (stored -3) averaging 12.5 add 3 * 1250 = 3750.
  sizeHundredths += -e.caught * static_cast<int64_t>(std::llround(e.averageSize * 100));
  // The first entry's biggest stands until a bigger one (or an equal one of an earlier
  // date): biggest fish all 0 still give the first catch's date.
  const double size = -e.biggest;
  if (first || size > biggest || (size == biggest && e.date < biggestDate)) {
    biggest = size;
    biggestDate = e.date;
  }
}

void SummaryRow::merge(const SummaryRow& other) {
  // An empty row's dates and biggest fish mean nothing, so they must not enter the comparisons
  // below; an empty row on this side takes the other whole.
  if (other.occurrences == 0) return;
  if (occurrences == 0) {
    *this = other;
    return;
  }
  fish += other.fish;
  firstDate = std::min(firstDate, other.firstDate);
  lastDate = std::max(lastDate, other.lastDate);
  occurrences += other.occurrences;
  sizeHundredths += other.sizeHundredths;
  if (other.biggest > biggest || (other.biggest == biggest && other.biggestDate < biggestDate)) {
    biggest = other.biggest;
    biggestDate = other.biggestDate;
  }
}

// With catches of 3 fish averaging 12.5 and 1 of 14.5, fish is -4 and sizeHundredths 3750 + 1450 =
// 5200: 4 / 2 = 2 fish an occurrence, and 52 / 4 = 13 the average size.
double SummaryRow::fishPerOccurrence() const { return divide(static_cast<double>(-fish), static_cast<double>(occurrences)); }
double SummaryRow::averageSize() const { return divide(static_cast<double>(sizeHundredths) / 100, static_cast<double>(-fish)); }

void SummarySpread::add(int64_t value) {
  // Zero or less counts as no reading and touches neither the range nor the count the average
  // rests on.
  if (value <= 0) return;
  if (count == 0 || value < low) low = value;
  if (count == 0 || value > high) high = value;
  sum += value;
  ++count;
}

void SummarySpread::merge(const SummarySpread& other) {
  if (other.count == 0) return;
  if (count == 0 || other.low < low) low = other.low;
  if (count == 0 || other.high > high) high = other.high;
  sum += other.sum;
  count += other.count;
}

void SummaryConditions::add(const SummaryEntry& e) {
  air.add(e.airTemp);
  water.add(e.waterTemp);
  depth.add(e.depth);
  figureOf(sky, clip(e.sky)) += e.caught;
  figureOf(colour, clip(e.waterColor)) += e.caught;
  // Only catches with a reading count towards the mean pressure; 29.92 is added as 2992.
  if (e.barometer > 0) {
    pressureHundredths += std::llround(e.barometer * 100);
    ++readings;
  }
  figureOf(moonSpecies, TextPairOrder::Views{e.moon, e.species}) += e.caught;
}

void SummaryConditions::merge(const SummaryConditions& other) {
  air.merge(other.air);
  water.merge(other.water);
  depth.merge(other.depth);
  for (const auto& [text, fish] : other.sky) sky[text] += fish;
  for (const auto& [text, fish] : other.colour) colour[text] += fish;
  pressureHundredths += other.pressureHundredths;
  readings += other.readings;
  for (const auto& [key, fish] : other.moonSpecies) moonSpecies[key] += fish;
}

void SummaryGroup::merge(const SummaryGroup& other) {
  mergeRows(rows, other.rows);
  mergeRows(colourRows, other.colourRows);
  conditions.merge(other.conditions);
  fish += other.fish;
}

// Whether `a` (arriving as `arrivalA`) comes before `b` once the rules' stable sorts have
// run: by date, by species, then by the analysis' own sorts, by sky, by water colour, by
// species, by moon and last by the biggest fish; equals keep the order of the analysis' key
// (its time, then the fish caught as stored, then the record), whatever order the catches
// were read in, and entries without a record the order they came in.
bool SummaryTally::Figures::before(const SummaryEntry& a, int64_t arrivalA, const SummaryEntry& b, int64_t arrivalB) const {
  // The last sort run weighs most, so it is compared first. Sizes are negated: -20 comes before
  // -15, the bigger fish first.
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
  // Also negated: of two catches otherwise equal, 5 fish (-5) come before 2 (-2).
  if (a.caught != b.caught) return a.caught < b.caught;
  if (a.record != b.record) return a.record < b.record;
  return arrivalA < arrivalB;
}

SummaryTally::SummaryTally(SummaryKind kind) : figures_(std::make_unique<Figures>()) { figures_->kind = kind; }
SummaryTally::~SummaryTally() = default;
// Moving hands over the figures and leaves the source without any: it may then only be destroyed
// or assigned to, as the other methods follow the pointer unchecked.
SummaryTally::SummaryTally(SummaryTally&&) noexcept = default;
SummaryTally& SummaryTally::operator=(SummaryTally&&) noexcept = default;
SummaryKind SummaryTally::kind() const { return figures_->kind; }
int64_t SummaryTally::entries() const { return figures_->entries; }

void SummaryTally::add(const SummaryEntry& e) {
  Figures& f = *figures_;
  // The count before this entry is its arrival number; 0 marks the first, whose date sets both
  // ends of the range.
  const int64_t arrival = f.entries++;
  if (arrival == 0 || e.date < f.from) f.from = e.date;
  if (arrival == 0 || e.date > f.to) f.to = e.date;
  auto species = f.species.find(e.species);
  if (species == f.species.end()) species = f.species.emplace(e.species, SummaryRow{}).first;
  species->second.add(e);
  if (f.kind == SummaryKind::Time) {
    SummaryGroup& period = f.hours[e.hour];
    // A period isn't split by species: one row under a fixed key holds all its catches, and
    // areasByHour splits them by area.
    period.rows[""].add(e);
    period.conditions.add(e);
    f.areasByHour[{e.hour, e.value}].add(e);
  } else {
    auto value = f.values.find(e.value);
    if (value == f.values.end()) value = f.values.emplace(e.value, SummaryGroup{}).first;
    SummaryGroup& group = value->second;
    auto row = group.rows.find(e.species);
    if (row == group.rows.end()) row = group.rows.emplace(e.species, SummaryRow{}).first;
    row->second.add(e);
    if (f.kind == SummaryKind::Bait) group.colourRows[e.color].add(e);
    group.conditions.add(e);
    group.fish += e.caught;
  }
  if (!f.best || f.before(e, arrival, *f.best, f.bestArrival)) {
    f.best = e;
    f.bestArrival = arrival;
  }
}

// Every species in the tally becomes `to`, not just one: rows of -3 and -2 fish under two names
// end as one row of -5. Colour rows and areasByHour aren't keyed by species and stay as they are.
void SummaryTally::renameSpecies(const std::string& to) {
  Figures& f = *figures_;
  auto renamed = [&to](auto& byName) {
    // Built aside and then swapped in, as the keys can't change while the map is walked.
    std::remove_reference_t<decltype(byName)> moved;
    for (auto& [name, figure] : byName) moved[to].merge(figure);
    byName = std::move(moved);
  };
  renamed(f.species);
  auto renameMoons = [&to](SummaryConditions& c) {
    decltype(c.moonSpecies) moved;
    for (const auto& [moonAndSpecies, fish] : c.moonSpecies) moved[{moonAndSpecies.first, to}] += fish;
    c.moonSpecies = std::move(moved);
  };
  for (auto& [value, group] : f.values) {
    renamed(group.rows);
    renameMoons(group.conditions);
  }
  for (auto& [hour, group] : f.hours) renameMoons(group.conditions);
  if (f.best) f.best->species = to;
}

// Both tallies must be of the same kind: the best catch is judged by this one's.
void SummaryTally::merge(const SummaryTally& other) {
  Figures& f = *figures_;
  const Figures& o = *other.figures_;
  if (o.entries == 0) return;
  if (f.entries == 0 || o.from < f.from) f.from = o.from;
  if (f.entries == 0 || o.to > f.to) f.to = o.to;
  // Entries without a record keep the order they came in: the other tally's after these.
  const int64_t arrivalsBefore = f.entries;
  // Must come after the range and arrivalsBefore, which need the old count. With 3 entries here,
  // the other's arrival 1 becomes 3 + 1 = 4.
  f.entries += o.entries;
  mergeRows(f.species, o.species);
  for (const auto& [value, group] : o.values) f.values[value].merge(group);
  for (const auto& [hour, group] : o.hours) f.hours[hour].merge(group);
  mergeRows(f.areasByHour, o.areasByHour);
  if (o.best && (!f.best || f.before(*o.best, arrivalsBefore + o.bestArrival, *f.best, f.bestArrival))) {
    f.best = o.best;
    f.bestArrival = arrivalsBefore + o.bestArrival;
  }
}

}  // namespace korv
