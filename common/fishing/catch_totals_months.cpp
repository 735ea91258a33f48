/*
 * Works a location's months out from its catches into tallies per species and analysis kind, and
 * turns those tallies into stored rows and back. A catch is read into the file's buffer, the moon
 * of its trip is looked up by date, and both go into the tallies of the catch's month. Two routes
 * fill them: a walk on the caller's own connection, and threads that each fill private tallies for
 * a stretch of dates, merged once all have finished. On success both leave an entry for each
 * wanted month, even one without catches.
 */
#include "common/fishing/catch_totals_months.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <thread>

#include "common/records/key_range.h"

namespace korv::totals {

// The entry is filled once, for the time analysis, and for each later kind only its ranked value
// is set again, so kSummaryKinds has to begin with the time analysis.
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
    const auto k = std::find(std::begin(kSummaryKinds), std::end(kSummaryKinds), kindOf(row));
    if (k == std::end(kSummaryKinds)) continue;
    // The row's own species has already picked the tally, so the filter lets every species
    // through.
    mergeStoredRow(row, kEvery, of(speciesOf(row))[static_cast<size_t>(k - std::begin(kSummaryKinds))].figures());
  }
}

void MonthTallies::merge(const MonthTallies& other) {
  for (const auto& [species, kinds] : other.bySpecies_) {
    Kinds& into = of(species);
    for (size_t k = 0; k < into.size(); ++k) into[k].merge(kinds[k]);
  }
}

// The set drops a `to` that is also among the spellings: BASS and Bass renamed to Bass gives two
// names to merge, not three. Each tally takes the new name before it is merged, so that the
// figures meet under one species. The old tallies, those of `to` included, are erased on the way,
// because emplace would leave an existing key as it is. When no spelling is found, no empty
// species is put in.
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

namespace {

using F = DtlLogFile::F;

// The catches of a range of a key read one by one, those of `months` only (when given).
Result passOver(KeyRange& catches, const DtlLogFile& DTL, const std::set<int>* months, const std::function<bool()>& each, bool& stopped) {
  while (catches.next()) {
    if (months != nullptr && !months->contains(DTL.MONTH)) continue;
    if (!each()) {
      stopped = true;
      return {};
    }
  }
  // Running out of catches is the normal end, so a status that is no fault counts as success.
  return catches.status().fault() ? catches.status() : Result();
}

Result tallyStretch(KeyRange& catches, const DtlLogFile& DTL, const MoonsByDate& moons, MonthsTallied& months) {
  bool stopped = false;
  return passOver(
      catches, DTL, nullptr,
      [&] {
        // A catch of a month without an entry is passed over, so the caller has to put the wanted
        // months in first.
        const auto month = months.find(DTL.MONTH);
        if (month != months.end()) month->second.add(DTL, moonOn(moons, DTL.DATE.value()));
        return true;
      },
      stopped);
}

// A location's dates as stored, cut into about `count` stretches of as many trips each
// (catches without a trip fall in the stretch their date does): together every date there is.
std::vector<RecordFile::NumberRange> stretchesOfDates(const MoonsByDate& trips, size_t count) {
  std::vector<int64_t> dates;
  dates.reserve(trips.size());
  for (const auto& [date, moon] : trips) dates.push_back(date);
  std::sort(dates.begin(), dates.end());
  // A stretch gets at least 16 trip dates where there are that many. With 64 dates and a count of
  // 8, 64 / 16 holds the count to 4, cut at indexes 16, 32 and 48. Fewer than 32 dates, or none,
  // give a single stretch over everything.
  count = std::max<size_t>(1, std::min(count, dates.size() / 16));
  std::vector<RecordFile::NumberRange> stretches;
  int64_t low = std::numeric_limits<int64_t>::min();
  for (size_t i = 1; i < count; ++i) {
    const int64_t from = dates[i * dates.size() / count];
    if (from <= low) continue;
    // Each stretch ends one short of the start of the next, so a catch falls in exactly one and is
    // counted once.
    stretches.push_back({low, from - 1});
    low = from;
  }
  stretches.push_back({low, std::numeric_limits<int64_t>::max()});
  return stretches;
}

}  // namespace

Result forEachCatchOfMonths(DtlLogFile& DTL, std::string_view location, const std::set<int>* months, std::span<const int> fields,
                            const std::function<bool()>& each) {
  const FieldValue at[] = {{F::LOCATION, location}};
  bool stopped = false;
  if (months == nullptr || months->size() > 2) {
    KeyRange catches(DTL, DTL.TIME_KEY, at, ReadOptions{.fields = fields});
    return passOver(catches, DTL, months, each, stopped);
  }
  for (const int month : *months) {
    KeyRange catches(DTL, DTL.AREA_KEY, at,
                     ReadOptions{.fields = fields, .within = RecordFile::NumberRange{month, month}, .order = RecordFile::RowOrder::Record});
    // The key range already holds a single month, so no month filter is passed. A failure or a
    // stop ends the whole read before the next month is begun.
    if (Result read = passOver(catches, DTL, nullptr, each, stopped); !read || stopped) return read;
  }
  return {};
}

Result tallyMonths(DtlLogFile& DTL, const std::string& form, const std::set<int>& wanted, const MoonsByDate& moons, MonthsTallied& months) {
  if (wanted.empty()) return {};
  for (const int month : wanted) months[month];
  return forEachCatchOfMonths(DTL, form, &wanted, fieldsTalliedByEveryKind(), [&] {
    months[DTL.MONTH].add(DTL, moonOn(moons, DTL.DATE.value()));
    return true;
  });
}

Result tallyMonthsInParallel(const std::filesystem::path& directory, std::vector<LocationMonths>& locations) {
  // hardware_concurrency may give 0 when it cannot tell.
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
    // Rounded up, so that a location with any trips asks for at least one stretch. With 8 threads
    // and 100 of 300 trips, (16 * 100 + 299) / 300 gives 6.
    const size_t share = trips == 0 ? 1 : (2 * threads * l.moons.size() + trips - 1) / trips;
    for (const auto& dates : stretchesOfDates(l.moons, share)) stretches.push_back({&l, dates, {}, {}});
  }
  std::atomic<size_t> next{0};
  auto work = [&] {
    DtlLogFile file;
    Result opened = file.open(directory);
    // The shared counter hands each stretch to one thread only. A thread whose file did not open
    // still takes stretches and marks them failed, so that none passes for a stretch without
    // catches.
    for (size_t i = next++; i < stretches.size(); i = next++) {
      Stretch& s = stretches[i];
      if (!opened) {
        s.status = opened;
        continue;
      }
      for (const int month : s.location->wanted) s.months[month];
      const FieldValue location[] = {{F::LOCATION, s.location->form}};
      KeyRange catches(file, file.TIME_KEY, location, ReadOptions{.fields = fieldsTalliedByEveryKind(), .within = s.dates});
      s.status = tallyStretch(catches, file, s.location->moons, s.months);
    }
  };
  std::vector<std::thread> workers;
  // Counted from 1 because the calling thread does a share of the work itself.
  for (size_t t = 1; t < std::min(threads, stretches.size()); ++t) workers.emplace_back(work);
  work();
  for (std::thread& worker : workers) worker.join();
  // Only after the joins does one thread touch the locations' outcomes. The first failed stretch
  // ends the merging, and the locations may then hold part of their figures.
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
