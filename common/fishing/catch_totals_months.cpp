#include "common/fishing/catch_totals_months.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <thread>

#include "common/records/key_range.h"

namespace korv::totals {

void MonthTallies::add(const DtlLogFile& DTL, std::string_view moon) {
  fillSummaryEntry(DTL, moon, SummaryKind::Time, entry_);
  Kinds& tallies = of(entry_.species);
  for (size_t k = 0; k < tallies.size(); ++k) {
    if (k > 0) setRankedValue(DTL, kSummaryKinds[k], entry_);
    tallies[k].add(entry_);
  }
}

void MonthTallies::addStored(const StoredRows& rows) {
  static const SpeciesFilter kEvery = [](std::string_view) { return true; };
  for (const StoredRow& row : rows) {
    const auto& species = std::get<std::string>(row.values[3]);
    const char kind = std::get<std::string>(row.values[1]).front();
    const auto k =
        std::find_if(std::begin(kSummaryKinds), std::end(kSummaryKinds), [kind](SummaryKind s) { return static_cast<char>(s) == kind; });
    if (k == std::end(kSummaryKinds)) continue;
    mergeStoredRow(row, kEvery, of(species)[static_cast<size_t>(k - std::begin(kSummaryKinds))].figures());
  }
}

void MonthTallies::merge(const MonthTallies& other) {
  for (const auto& [species, kinds] : other.bySpecies_) {
    Kinds& into = of(species);
    for (size_t k = 0; k < into.size(); ++k) into[k].merge(kinds[k]);
  }
}

void MonthTallies::renameSpecies(const std::set<std::string>& spellings, const std::string& to) {
  Kinds renamed = freshKinds();
  std::set<std::string> merged = spellings;
  merged.insert(to);
  for (const std::string& spelling : merged) {
    auto found = bySpecies_.find(spelling);
    if (found == bySpecies_.end()) continue;
    for (size_t k = 0; k < renamed.size(); ++k) {
      found->second[k].renameSpecies(to);
      renamed[k].merge(found->second[k]);
    }
    bySpecies_.erase(found);
  }
  if (renamed[0].entries() > 0) bySpecies_.emplace(to, std::move(renamed));
}

StoredRows MonthTallies::rows(const std::string& form, int month) const {
  StoredRows rows;
  for (const auto& [species, tallies] : bySpecies_) {
    for (const SummaryTally& tally : tallies) rowsOfTally(form, month, species, tally, rows);
  }
  return rows;
}

MonthTallies::Kinds MonthTallies::freshKinds() {
  return {SummaryTally(kSummaryKinds[0]), SummaryTally(kSummaryKinds[1]), SummaryTally(kSummaryKinds[2]), SummaryTally(kSummaryKinds[3])};
}

MonthTallies::Kinds& MonthTallies::of(const std::string& species) {
  auto at = bySpecies_.find(species);
  if (at == bySpecies_.end()) at = bySpecies_.emplace(species, freshKinds()).first;
  return at->second;
}

std::string_view moonOn(const MoonsByDate& moons, int32_t date) {
  const auto found = moons.find(date);
  return found == moons.end() ? std::string_view() : std::string_view(found->second);
}

namespace {

using F = DtlLogFile::F;

Result passOver(KeyRange& catches, const DtlLogFile& DTL, const MoonsByDate& moons, MonthsTallied& months) {
  while (catches.next()) {
    const auto month = months.find(DTL.MONTH);
    if (month != months.end()) month->second.add(DTL, moonOn(moons, DTL.DATE.value()));
  }
  return catches.status().fault() ? catches.status() : Result();
}

// A location's dates as stored, cut into about `count` stretches of as many trips each
// (catches without a trip fall in the stretch their date does): together every date there is.
std::vector<RecordFile::NumberRange> stretchesOfDates(const MoonsByDate& trips, size_t count) {
  std::vector<int64_t> dates;
  dates.reserve(trips.size());
  for (const auto& [date, moon] : trips) dates.push_back(date);
  std::sort(dates.begin(), dates.end());
  count = std::max<size_t>(1, std::min(count, dates.size() / 16));
  std::vector<RecordFile::NumberRange> stretches;
  int64_t low = std::numeric_limits<int64_t>::min();
  for (size_t i = 1; i < count; ++i) {
    const int64_t from = dates[i * dates.size() / count];
    if (from <= low) continue;
    stretches.push_back({low, from - 1});
    low = from;
  }
  stretches.push_back({low, std::numeric_limits<int64_t>::max()});
  return stretches;
}

}  // namespace

Result tallyMonths(DtlLogFile& DTL, const std::string& form, const std::set<int>& wanted, const MoonsByDate& moons, MonthsTallied& months) {
  if (wanted.empty()) return {};
  const FieldValue location[] = {{F::LOCATION, form}};
  for (const int month : wanted) months[month];
  // Many months in one walk of the time key, which runs nearly front to back through the file
  // (catches are logged as they are caught); a few by a key that leads with the month.
  if (wanted.size() > 2) {
    KeyRange catches(DTL, DTL.TIME_KEY, location, ReadOptions{.fields = fieldsTalliedByEveryKind()});
    return passOver(catches, DTL, moons, months);
  }
  for (const int month : wanted) {
    const ReadOptions reading{.fields = fieldsTalliedByEveryKind(), .within = RecordFile::NumberRange{month, month}};
    KeyRange catches(DTL, DTL.AREA_KEY, location, reading);
    if (Result read = passOver(catches, DTL, moons, months); !read) return read;
  }
  return {};
}

Result tallyMonthsInParallel(const std::filesystem::path& directory, std::vector<LocationMonths>& locations) {
  const size_t threads = std::max(1u, std::thread::hardware_concurrency());
  // Twice as many stretches as threads, shared among the locations by their trips.
  size_t trips = 0;
  for (const LocationMonths& l : locations) trips += l.moons.size();
  struct Stretch {
    LocationMonths* location;
    RecordFile::NumberRange dates;
    MonthsTallied months;
    Result status;
  };
  std::vector<Stretch> stretches;
  for (LocationMonths& l : locations) {
    if (l.wanted.empty()) continue;
    const size_t share = trips == 0 ? 1 : (2 * threads * l.moons.size() + trips - 1) / trips;
    for (const auto& dates : stretchesOfDates(l.moons, share)) stretches.push_back({&l, dates, {}, {}});
  }
  std::atomic<size_t> next{0};
  auto work = [&] {
    DtlLogFile file;
    Result opened = file.open(directory);
    for (size_t i = next++; i < stretches.size(); i = next++) {
      Stretch& s = stretches[i];
      if (!opened) {
        s.status = opened;
        continue;
      }
      for (const int month : s.location->wanted) s.months[month];
      const FieldValue location[] = {{F::LOCATION, s.location->form}};
      KeyRange catches(file, file.TIME_KEY, location, ReadOptions{.fields = fieldsTalliedByEveryKind(), .within = s.dates});
      s.status = passOver(catches, file, s.location->moons, s.months);
    }
  };
  std::vector<std::thread> workers;
  for (size_t t = 1; t < std::min(threads, stretches.size()); ++t) workers.emplace_back(work);
  work();
  for (std::thread& worker : workers) worker.join();
  for (Stretch& s : stretches) {
    if (!s.status) return s.status;
    for (auto& [month, tallies] : s.months) s.location->months[month].merge(tallies);
  }
  for (LocationMonths& l : locations) {
    for (const int month : l.wanted) l.months[month];  // a month without catches any more
  }
  return {};
}

}  // namespace korv::totals
