#include "common/fishing/catch_totals.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <set>

#include "common/fishing/catch_totals_months.h"
#include "common/fishing/catch_totals_rows.h"
#include "common/records/kept_tables.h"
#include "common/records/key_form.h"
#include "common/records/key_range.h"
#include "common/records/transaction.h"
#include "common/values/dates.h"
#include "common/values/text.h"

namespace korv {
namespace {

using totals::LocationMonths;
using totals::MonthsTallied;
using totals::MonthTallies;
using totals::StoredRows;
using KeptRow = RecordFile::KeptRow;
using KeptValue = RecordFile::KeptValue;

constexpr int kCatchesBetweenLooks = 256;
// Past this many trips whose moon changed since the totals counted them, a summary reads all
// the location's months from their catches rather than look each trip's months up.
constexpr size_t kFewChangedTrips = 64;

// A month's mark in DTL_SLICES.
enum Mark : int64_t { kUpToDate = 0, kStale = 1, kAddedTo = 2 };
static_assert(kUpToDate == 0, "DTL_SLICES.DIRTY 0: the month's totals hold all its catches");

// The moon the totals count the catches of a trip under (blank without one).
Result countedMoonOn(DtlLogFile& DTL, const std::string& form, int32_t date, std::string& moon) {
  moon.clear();
  return DTL.kept("SELECT MOON FROM @.DTL_TRIP_MOONS WHERE LOCATION_KEYFORM = ?1 AND DATE = ?2", {form, int64_t{date}},
                  [&](const KeptRow& row) {
                    moon = row.text(0);
                    return false;
                  });
}

// The catches added to a month since its totals were made (DTL_ADDED), each read in turn into
// the buffer for `each`; `listed` false when one of them is gone or no longer of the month
// (the month is then worked out from all its catches).
Result forEachAdded(DtlLogFile& DTL, const std::string& form, int month, const std::function<void()>& each, bool& listed) {
  std::vector<RecordPointer> records;
  Result read = DTL.kept("SELECT RECORD FROM @.DTL_ADDED WHERE LOCATION_KEYFORM = ?1 AND MONTH = ?2", {form, int64_t{month}},
                         [&](const KeptRow& row) {
                           records.push_back(row.integer(0));
                           return true;
                         });
  if (!read) return read;
  listed = true;
  KeepRecord keep(DTL);
  for (const RecordPointer record : records) {
    const Result got = DTL.get(record);
    if (got.fault()) return got;
    if (!got || DTL.MONTH != month || keyForm(DTL.LOCATION.value()) != form) {
      listed = false;
      return {};
    }
    each();
  }
  return {};
}

// The same, each catch with the moon the totals count its trip under: unless the month is
// stale, HDRLOG.DAT's.
Result forEachAddedWithMoon(DtlLogFile& DTL, const std::string& form, int month, const std::function<void(std::string_view moon)>& each,
                            bool& listed) {
  Result looked;
  std::string moon;
  Result read = forEachAdded(
      DTL, form, month,
      [&] {
        if (looked) looked = countedMoonOn(DTL, form, DTL.DATE.value(), moon);
        each(moon);
      },
      listed);
  return read ? looked : read;
}

// Rows looked up one by one at most, for the catches added to a month; beyond, the month's
// rows of their species are read in one pass each.
constexpr size_t kRowsLookedUp = 256;

// The tallies of a month whose catches were only added to since, with the stored rows they
// rest on: the catches added, merged with the stored rows of the same keys (a row's figures
// are those of its key's catches alone; the rows of the month the catches do not touch stay
// as they are, neither read nor written).
Result tallyAdded(DtlLogFile& DTL, const std::string& form, int month, MonthTallies& tallies, StoredRows& stored, bool& listed) {
  MonthTallies added;
  if (Result read = forEachAddedWithMoon(
          DTL, form, month, [&](std::string_view moon) { added.add(DTL, moon); }, listed);
      !read || !listed)
    return read;
  const StoredRows touched = added.rows(form, month);
  if (touched.size() <= kRowsLookedUp) {
    if (Result read = totals::readRowsAt(DTL, touched, stored); !read) return read;
  } else {
    std::set<std::string> species;
    for (const totals::StoredRow& row : touched) species.insert(totals::speciesOf(row));
    for (const std::string& s : species) {
      if (Result read = totals::readMonthRows(DTL, form, month, &s, stored); !read) return read;
    }
  }
  tallies.addStored(stored);
  tallies.merge(added);
  return {};
}

// ---------------------------------------------------------------------------------------
// The moons: HDRLOG.DAT's, and those the totals counted.

Result countedMoons(DtlLogFile& DTL, const std::string& form, MoonsByDate& moons) {
  return DTL.kept("SELECT DATE, MOON FROM @.DTL_TRIP_MOONS WHERE LOCATION_KEYFORM = ?1", {form}, [&](const KeptRow& row) {
    moons.emplace(static_cast<int32_t>(row.integer(0)), std::string(row.text(1)));
    return true;
  });
}

// The stamps the totals counted each location's moons at.
using Stamps = std::map<std::string, int64_t>;
// A location's moon stamp in HDRLOG.DAT: where it stands, and where its run of stamps began.
struct TripStamp {
  int64_t stamp = 0;
  int64_t origin = 0;
};
// Both sides' stamps, and the locations where they differ.
struct MoonStamps {
  std::map<std::string, TripStamp> trips;  // HDRLOG.DAT's
  Stamps counted;                          // the totals'
  std::set<std::string> moved;
};

// The entry of `key` in a map of stamps or moons, if it has one.
template <typename Map>
std::optional<typename Map::mapped_type> entryOf(const Map& map, const typename Map::key_type& key) {
  const auto found = map.find(key);
  return found == map.end() ? std::nullopt : std::optional(found->second);
}

// The stamps of both sides, and the locations whose stamps differ.
Result movedMoons(DtlLogFile& DTL, HdrLogFile& HDR, MoonStamps& stamps) {
  auto& [trips, counted, moved] = stamps;
  Result read = HDR.kept("SELECT LOCATION_KEYFORM, STAMP, ORIGIN FROM @.HDR_MOON_STAMPS", {}, [&](const KeptRow& row) {
    trips.emplace(std::string(row.text(0)), TripStamp{row.integer(1), row.integer(2)});
    return true;
  });
  if (!read) return read;
  read = DTL.kept("SELECT LOCATION_KEYFORM, STAMP FROM @.DTL_MOON_STAMPS", {}, [&](const KeptRow& row) {
    counted.emplace(std::string(row.text(0)), row.integer(1));
    return true;
  });
  if (!read) return read;
  for (const auto& [form, trip] : trips) {
    if (entryOf(counted, form) != trip.stamp) moved.insert(form);
  }
  for (const auto& [form, stamp] : counted) {
    if (!trips.contains(form)) moved.insert(form);
  }
  return {};
}

// The dates of a location whose moon HDRLOG.DAT and the totals disagree on.
std::vector<int32_t> changedMoons(const MoonsByDate& trips, const MoonsByDate& counted) {
  std::vector<int32_t> dates;
  for (const auto& [date, moon] : trips) {
    const auto was = counted.find(date);
    if (was == counted.end() || was->second != moon) dates.push_back(date);
  }
  for (const auto& [date, moon] : counted) {
    if (!trips.contains(date)) dates.push_back(date);
  }
  std::sort(dates.begin(), dates.end());
  return dates;
}

// Past this many trips listed as changed since the totals counted a location's moons, every
// trip of the location is read instead.
constexpr size_t kFewChangedDates = 256;

// The dates of a location's trips listed in HDRLOG.DAT as changed since the counted stamp
// `since`, when the list can tell: the counted stamp of the trips' own run of stamps, and
// behind where it stands (every trip changed since is listed at a later stamp). None else.
Result datesChangedSince(HdrLogFile& HDR, const std::string& form, const MoonStamps& stamps, std::optional<std::vector<int32_t>>& dates) {
  const std::optional<int64_t> since = entryOf(stamps.counted, form);
  const std::optional<TripStamp> now = entryOf(stamps.trips, form);
  if (!since || !now || *since < now->origin || *since >= now->stamp) return {};
  std::vector<int32_t> listed;
  Result read = HDR.kept("SELECT DATE FROM @.HDR_MOON_CHANGES WHERE LOCATION_KEYFORM = ?1 AND STAMP > ?2 LIMIT ?3",
                         {form, *since, static_cast<int64_t>(kFewChangedDates + 1)}, [&](const KeptRow& row) {
                           listed.push_back(static_cast<int32_t>(row.integer(0)));
                           return true;
                         });
  if (read && listed.size() <= kFewChangedDates) dates = std::move(listed);
  return read;
}

// The moon HDRLOG.DAT has for a location's trip of `date` (the first of the date in key
// order) put into `moons`, or the date taken out of them when it has no trip.
Result readTripMoonOn(HdrLogFile& HDR, std::string_view location, int32_t date, MoonsByDate& moons) {
  moons.erase(date);
  const FieldValue at[] = {{HdrLogFile::F::LOCATION, location}, {HdrLogFile::F::DATE, date}};
  const int fields[] = {HdrLogFile::F::DATE, HdrLogFile::F::MOON};
  KeyRange trip(HDR, HDR.LOCATION_KEY, at, ReadOptions{.fields = fields});
  if (trip.next()) keepTripMoon(HDR, moons);
  return trip.status().fault() ? trip.status() : Result();
}

// The moons HDRLOG.DAT has now for a location's trips, with `changed` the dates the totals
// counted another moon on: the counted moons with only the trips listed as changed since the
// counted stamp read again when the list can tell, else every trip of the location read.
Result tripMoonsNow(DtlLogFile& DTL, HdrLogFile& HDR, const std::string& form, const MoonStamps& stamps, MoonsByDate& trips,
                    std::vector<int32_t>& changed) {
  MoonsByDate counted;
  if (Result read = countedMoons(DTL, form, counted); !read) return read;
  std::optional<std::vector<int32_t>> listed;
  if (Result read = datesChangedSince(HDR, form, stamps, listed); !read) return read;
  if (!listed) {
    if (Result read = readTripMoons(HDR, form, trips); !read) return read;
    changed = changedMoons(trips, counted);
    return {};
  }
  trips = std::move(counted);
  for (const int32_t date : *listed) {
    const std::optional<std::string> before = entryOf(trips, date);
    if (Result read = readTripMoonOn(HDR, form, date, trips); !read) return read;
    if (entryOf(trips, date) != before) changed.push_back(date);
  }
  return {};
}

// Makes a location's counted moons those of HDRLOG.DAT (whose stamp was read first, so that a
// trip written meanwhile leaves the stamps apart), left in `trips`; the triggers mark the
// months of every trip whose moon this changes.
Result takeMoonsOf(DtlLogFile& DTL, HdrLogFile& HDR, const std::string& form, const MoonStamps& stamps, MoonsByDate& trips) {
  std::vector<int32_t> changed;
  if (Result read = tripMoonsNow(DTL, HDR, form, stamps, trips, changed); !read) return read;
  for (const int32_t date : changed) {
    const auto moon = trips.find(date);
    Result written = moon == trips.end()
                         ? DTL.kept("DELETE FROM @.DTL_TRIP_MOONS WHERE LOCATION_KEYFORM = ?1 AND DATE = ?2", {form, int64_t{date}})
                         : DTL.kept("INSERT INTO @.DTL_TRIP_MOONS VALUES(?1, ?2, ?3) ON CONFLICT DO UPDATE SET MOON = excluded.MOON",
                                    {form, int64_t{date}, moon->second});
    if (!written) return written;
  }
  const std::optional<TripStamp> now = entryOf(stamps.trips, form);
  return now ? DTL.kept("INSERT INTO @.DTL_MOON_STAMPS VALUES(?1, ?2) ON CONFLICT DO UPDATE SET STAMP = excluded.STAMP", {form, now->stamp})
             : DTL.kept("DELETE FROM @.DTL_MOON_STAMPS WHERE LOCATION_KEYFORM = ?1", {form});
}

// ---------------------------------------------------------------------------------------
// Settling.

// The marks of every location's months (the months up to date too, or only the others).
using MonthMarks = std::map<std::string, std::map<int, int64_t>>;
Result marksOfMonths(DtlLogFile& DTL, bool outOfDateOnly, MonthMarks& marks) {
  const char* sql = outOfDateOnly ? "SELECT LOCATION_KEYFORM, MONTH, DIRTY FROM @.DTL_SLICES WHERE DIRTY <> 0"
                                  : "SELECT LOCATION_KEYFORM, MONTH, DIRTY FROM @.DTL_SLICES";
  return DTL.kept(sql, {}, [&](const KeptRow& row) {
    marks[std::string(row.text(0))][static_cast<int>(row.integer(1))] = row.integer(2);
    return true;
  });
}

// A month's new rows in place of its old ones, and its mark cleared (or, without catches, gone).
Result storeMonth(DtlLogFile& DTL, const std::string& form, int month, StoredRows before, const MonthTallies& tallies) {
  if (Result written = totals::writeChanges(DTL, std::move(before), tallies.rows(form, month)); !written) return written;
  const KeptValue at[] = {form, int64_t{month}};
  if (Result cleared = DTL.kept("DELETE FROM @.DTL_ADDED WHERE LOCATION_KEYFORM = ?1 AND MONTH = ?2", at); !cleared) return cleared;
  return tallies.empty() ? DTL.kept("DELETE FROM @.DTL_SLICES WHERE LOCATION_KEYFORM = ?1 AND MONTH = ?2", at)
                         : DTL.kept("UPDATE @.DTL_SLICES SET DIRTY = 0, ADDED = 0 WHERE LOCATION_KEYFORM = ?1 AND MONTH = ?2", at);
}

// A location's months only added to worked out from their stored totals and the catches
// added; the others (and those whose list is no good) into `whole`.
Result settleAddedTo(DtlLogFile& DTL, const std::string& form, const std::map<int, int64_t>& marks, std::set<int>& whole) {
  for (const auto& [month, mark] : marks) {
    MonthTallies tallies;
    StoredRows stored;
    bool listed = false;
    if (mark == kAddedTo) {
      if (Result added = tallyAdded(DTL, form, month, tallies, stored, listed); !added) return added;
    }
    if (!listed) {
      whole.insert(month);
    } else if (Result kept = storeMonth(DTL, form, month, std::move(stored), tallies); !kept) {
      return kept;
    }
  }
  return {};
}

// Months worked out from all their catches stored in place of what their rows held.
Result storeLocations(DtlLogFile& DTL, const std::vector<LocationMonths>& locations) {
  for (const LocationMonths& l : locations) {
    for (const auto& [month, tallies] : l.months) {
      StoredRows before;
      if (Result read = totals::readMonthRows(DTL, l.form, month, nullptr, before); !read) return read;
      if (Result kept = storeMonth(DTL, l.form, month, std::move(before), tallies); !kept) return kept;
    }
  }
  return {};
}

// Locations at a time when their months are worked out by threads: what they hold in memory
// at once stays bounded, whatever the log's size.
constexpr size_t kLocationsAtATime = 16;

// The months of `locations` worked out from all their catches: by threads on connections of
// their own when the catches are all committed and there are months enough, else on the
// file's connection.
Result tallyWhole(DtlLogFile& DTL, bool catchesCommitted, std::vector<LocationMonths>& locations) {
  size_t months = 0;
  for (const LocationMonths& l : locations) months += l.wanted.size();
  if (catchesCommitted && months > 2) {
    if (totals::tallyMonthsInParallel(DTL.path().parent_path(), locations)) return {};
    // The other connections were kept out (say by a write of this transaction's that could
    // not wait for its commit): this one reads them all.
    for (LocationMonths& l : locations) l.months.clear();
  }
  for (LocationMonths& l : locations) {
    if (Result tallied = totals::tallyMonths(DTL, l.form, l.wanted, l.moons, l.months); !tallied) return tallied;
  }
  return {};
}

Result anythingToSettle(DtlLogFile& DTL, HdrLogFile& HDR, bool& anything) {
  MoonStamps stamps;
  if (Result read = movedMoons(DTL, HDR, stamps); !read) return read;
  anything = !stamps.moved.empty();
  if (anything) return {};
  return DTL.kept("SELECT 1 FROM @.DTL_SLICES WHERE DIRTY <> 0 LIMIT 1", {}, [&](const KeptRow&) {
    anything = true;
    return false;
  });
}

// `catchesCommitted`: no transaction of the caller's holds changes of catches (settling in a
// transaction of its own), so that other connections see the catches as they are.
Result settleIn(DtlLogFile& DTL, HdrLogFile& HDR, bool catchesCommitted) {
  MoonStamps stamps;
  if (Result read = movedMoons(DTL, HDR, stamps); !read) return read;
  std::map<std::string, MoonsByDate> taken;  // the counted moons of the locations whose moons moved
  for (const std::string& form : stamps.moved) {
    if (Result took = takeMoonsOf(DTL, HDR, form, stamps, taken[form]); !took) return took;
  }
  MonthMarks outOfDate;
  if (Result read = marksOfMonths(DTL, true, outOfDate); !read) return read;
  std::vector<LocationMonths> whole;
  for (const auto& [form, marks] : outOfDate) {
    LocationMonths location{.form = form};
    if (Result added = settleAddedTo(DTL, form, marks, location.wanted); !added) return added;
    if (location.wanted.empty()) continue;
    if (auto took = taken.find(form); took != taken.end()) {
      location.moons = std::move(took->second);
    } else if (Result read = countedMoons(DTL, form, location.moons); !read) {
      return read;
    }
    whole.push_back(std::move(location));
    if (whole.size() < kLocationsAtATime) continue;
    if (Result tallied = tallyWhole(DTL, catchesCommitted, whole); !tallied) return tallied;
    if (Result stored = storeLocations(DTL, whole); !stored) return stored;
    whole.clear();
  }
  if (whole.empty()) return {};
  if (Result tallied = tallyWhole(DTL, catchesCommitted, whole); !tallied) return tallied;
  return storeLocations(DTL, whole);
}

// A transaction on the file's own connection keeps its changes in memory until it commits
// (SQLite's cache spill off) for as long as this lives. Should the setting fail, the threads
// may find the file kept from them, and their months are read on this connection instead.
class WritesHeld {
 public:
  explicit WritesHeld(DtlLogFile& DTL) : DTL_(DTL) { DTL_.kept("PRAGMA cache_spill = OFF").ignore(); }
  ~WritesHeld() { DTL_.kept("PRAGMA cache_spill = ON").ignore(); }
  WritesHeld(const WritesHeld&) = delete;
  WritesHeld& operator=(const WritesHeld&) = delete;

 private:
  DtlLogFile& DTL_;
};

// Files not open, waiting for their keys to be rebuilt, or under a load (whose end, like the
// rebuild, marks every month stale) have no totals to use or settle now.
bool totalsUsable(const DtlLogFile& DTL, const HdrLogFile& HDR) {
  for (const RecordFile* file : {static_cast<const RecordFile*>(&DTL), static_cast<const RecordFile*>(&HDR)}) {
    if (!file->isOpen() || file->keysToRebuild() || file->loading()) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------
// A summary's reading.

// The set's months of a location, each marked.
using SetMonths = std::map<int, int64_t>;
Result monthsOfSet(DtlLogFile& DTL, const std::string& form, const TotalsQuery& query, SetMonths& months) {
  return DTL.kept("SELECT MONTH, DIRTY FROM @.DTL_SLICES WHERE LOCATION_KEYFORM = ?1", {form}, [&](const KeptRow& row) {
    const int month = static_cast<int>(row.integer(0));
    if (query.inMonths(month)) months[month] = row.integer(1);
    return true;
  });
}

// When the location's moons moved since the totals counted them: the months of the catches of
// every trip whose moon changed marked stale (all of them past a few such trips), and the moons
// HDRLOG.DAT has now into `trips`.
Result markMovedMoons(DtlLogFile& DTL, HdrLogFile& HDR, const std::string& form, const TotalsQuery& query, SetMonths& months,
                      std::optional<MoonsByDate>& trips) {
  MoonStamps stamps;
  if (Result read = movedMoons(DTL, HDR, stamps); !read) return read;
  if (!stamps.moved.contains(form)) return {};
  std::vector<int32_t> changed;
  if (Result read = tripMoonsNow(DTL, HDR, form, stamps, trips.emplace(), changed); !read) return read;
  if (changed.size() > kFewChangedTrips) {
    for (auto& [month, mark] : months) mark = kStale;
    return {};
  }
  using F = DtlLogFile::F;
  for (const int32_t date : changed) {
    const FieldValue trip[] = {{F::LOCATION, query.location}, {F::DATE, date}};
    const int fields[] = {F::MONTH};
    KeyRange catches(DTL, DTL.TIME_KEY, trip, ReadOptions{.fields = fields});
    while (catches.next()) {
      const auto month = months.find(DTL.MONTH);
      if (month != months.end()) month->second = kStale;
    }
    if (catches.status().fault()) return catches.status();
  }
  return {};
}

// The set's catches added to a month since its totals were made, tallied; `listed` false
// when the month must be read whole instead.
Result tallyAddedToSet(DtlLogFile& DTL, const std::string& form, int month, const TotalsQuery& query, SummaryTally& tally, bool& listed) {
  SummaryEntry entry;
  return forEachAddedWithMoon(
      DTL, form, month,
      [&](std::string_view moon) {
        if (!query.ofSpecies(DTL.SPECIES.clip())) return;
        fillSummaryEntry(DTL, moon, query.kind, entry);
        tally.add(entry);
      },
      listed);
}

// The set's catches of the months `wanted` (every month of the set when none is given) tallied
// one by one, with the moons of `trips`.
void tallyFromCatches(DtlLogFile& DTL, const TotalsQuery& query, const std::set<int>* wanted, const MoonsByDate& trips, SummaryTally& tally,
                      TotalsRead& outcome) {
  SummaryEntry entry;
  outcome.status = totals::forEachCatchOfMonths(DTL, query.location, wanted, fieldsTallied(query.kind), [&] {
    if (wanted == nullptr && !query.inMonths(DTL.MONTH)) return true;
    if (!query.ofSpecies(DTL.SPECIES.clip())) return true;
    fillSummaryEntry(DTL, moonOn(trips, DTL.DATE.value()), query.kind, entry);
    tally.add(entry);
    outcome.stopped = ++outcome.catchesRead % kCatchesBetweenLooks == 0 && query.stop && query.stop();
    return !outcome.stopped;
  });
}

}  // namespace

Result readTripMoons(HdrLogFile& HDR, std::string_view location, MoonsByDate& moons) {
  const FieldValue at[] = {{HdrLogFile::F::LOCATION, location}};
  const int fields[] = {HdrLogFile::F::DATE, HdrLogFile::F::MOON};
  KeyRange trips(HDR, HDR.LOCATION_KEY, at, ReadOptions{.fields = fields});
  while (trips.next()) keepTripMoon(HDR, moons);
  return trips.status().fault() ? trips.status() : Result();
}

void keepTripMoon(const HdrLogFile& HDR, MoonsByDate& moons) { moons.try_emplace(HDR.DATE.value(), HDR.MOON.clip()); }

std::string_view moonOn(const MoonsByDate& moons, int32_t date) {
  const auto found = moons.find(date);
  return found == moons.end() ? std::string_view() : std::string_view(found->second);
}

Result catchTotalsToSettle(DtlLogFile& DTL, HdrLogFile& HDR, bool& anything) {
  anything = false;
  if (!totalsUsable(DTL, HDR)) return {};
  return anythingToSettle(DTL, HDR, anything);
}

Result settleCatchTotals(DtlLogFile& DTL, HdrLogFile& HDR) {
  if (!totalsUsable(DTL, HDR)) return {};
  if (DTL.inTransaction()) return settleIn(DTL, HDR, false);
  bool anything = false;
  if (Result looked = anythingToSettle(DTL, HDR, anything); !looked || !anything) return looked;
  // Its writes are held in memory until the commit, so that the threads reading the catches on
  // connections of their own are never kept out by a write spilled to the file.
  WritesHeld held(DTL);
  Transaction transaction({&DTL});
  if (!transaction.status()) return transaction.status();
  if (Result settled = settleIn(DTL, HDR, true); !settled) return settled;
  return transaction.commit();
}

namespace {

// A species renamed: each month up to date that held it gets its tallies of the species'
// spellings and of the new name merged under the new name (the month was up to date and
// nothing else of it changed).
Result carrySpeciesRename(DtlLogFile& DTL, const std::string& from, const std::string& to, const std::function<Result()>& rewrite) {
  // The months up to date that hold the species, with its spellings there.
  std::map<std::pair<std::string, int>, std::set<std::string>> months;
  Result read = DTL.kept(
      "SELECT b.LOCATION_KEYFORM, b.MONTH, b.SPECIES FROM @.DTL_TOTAL_BEST b JOIN @.DTL_SLICES s USING (LOCATION_KEYFORM, MONTH) "
      "WHERE b.KIND = 'T' AND s.DIRTY = 0 AND korv_keyform(b.SPECIES) = ?1",
      {from}, [&](const KeptRow& row) {
        months[{std::string(row.text(0)), static_cast<int>(row.integer(1))}].emplace(row.text(2));
        return true;
      });
  if (!read) return rewrite();
  if (Result rewritten = rewrite(); !rewritten) return rewritten;
  // A month this does not reach stays stale as the rewrite marked it: a fault here costs a
  // later settling, not the rename.
  auto carry = [&]() -> Result {
    for (const auto& [month, spellings] : months) {
      const auto& [form, number] = month;
      StoredRows stored;
      std::set<std::string> named = spellings;
      named.insert(to);
      for (const std::string& species : named) {
        if (Result rows = totals::readMonthRows(DTL, form, number, &species, stored); !rows) return rows;
      }
      MonthTallies tallies;
      tallies.addStored(stored);
      tallies.renameSpecies(spellings, to);
      if (Result kept = storeMonth(DTL, form, number, std::move(stored), tallies); !kept) return kept;
    }
    return {};
  };
  carry().ignore();
  return {};
}

// A location renamed to a name no catch has yet (or to another spelling of its own): its
// totals, counted moons, lists of catches added and marks go along, keyed by the new name's
// key form, as they were; the months of a location renamed into another one are worked out
// again. The carrying is all or nothing: undone, the marks the rewrite made stand.
Result carryLocationRename(DtlLogFile& DTL, const std::string& from, const std::string& to, const std::function<Result()>& rewrite) {
  std::vector<std::array<int64_t, 3>> marks;  // month, mark, catches listed
  bool taken = false;
  Result read = DTL.kept("SELECT MONTH, DIRTY, ADDED FROM @.DTL_SLICES WHERE LOCATION_KEYFORM = ?1", {from}, [&](const KeptRow& row) {
    marks.push_back({row.integer(0), row.integer(1), row.integer(2)});
    return true;
  });
  if (read && from != to) {
    read = DTL.kept("SELECT 1 FROM @.DTL_SLICES WHERE LOCATION_KEYFORM = ?1 LIMIT 1", {to}, [&](const KeptRow&) {
      taken = true;
      return false;
    });
  }
  if (!read || taken) return rewrite();
  if (Result rewritten = rewrite(); !rewritten) return rewritten;
  auto carry = [&]() -> Result {
    // The new name's marks as the rewrite made them go first: with none, moving the counted
    // moons marks nothing.
    const char* moves[] = {
        "DELETE FROM @.DTL_SLICES WHERE LOCATION_KEYFORM = ?2",
        "DELETE FROM @.DTL_ADDED WHERE LOCATION_KEYFORM = ?2",
        "DELETE FROM @.DTL_SLICES WHERE LOCATION_KEYFORM = ?1",
        "UPDATE @.DTL_TRIP_MOONS SET LOCATION_KEYFORM = ?2 WHERE LOCATION_KEYFORM = ?1",
        "UPDATE @.DTL_MOON_STAMPS SET LOCATION_KEYFORM = ?2 WHERE LOCATION_KEYFORM = ?1",
        "UPDATE @.DTL_TOTALS SET LOCATION_KEYFORM = ?2 WHERE LOCATION_KEYFORM = ?1",
        "UPDATE @.DTL_TOTAL_TEXTS SET LOCATION_KEYFORM = ?2 WHERE LOCATION_KEYFORM = ?1",
        "UPDATE @.DTL_TOTAL_BEST SET LOCATION_KEYFORM = ?2 WHERE LOCATION_KEYFORM = ?1",
        "UPDATE @.DTL_ADDED SET LOCATION_KEYFORM = ?2 WHERE LOCATION_KEYFORM = ?1",
    };
    // Another spelling of the same key form moves nothing: its marks are put back as they were
    // (the rewrite listed no catch as added, the lists from before stand).
    for (const char* sql : from == to ? std::span<const char* const>(moves, 1) : std::span<const char* const>(moves)) {
      if (Result moved = DTL.kept(sql, {from, to}); !moved) return moved;
    }
    for (const auto& [month, mark, added] : marks) {
      if (Result put = DTL.kept("INSERT INTO @.DTL_SLICES VALUES(?1, ?2, ?3, ?4)", {to, month, mark, added}); !put) return put;
    }
    return {};
  };
  if (!DTL.kept("SAVEPOINT carry_location")) return {};
  if (!carry()) DTL.kept("ROLLBACK TO carry_location").ignore();
  DTL.kept("RELEASE carry_location").ignore();
  return {};
}

}  // namespace

Result rewriteKeepingTotals(DtlLogFile& DTL, std::span<const FieldValue> where, std::span<const FieldValue> changes,
                            const std::function<Result()>& rewrite) {
  using F = DtlLogFile::F;
  const bool oneTextRenamed = where.size() == 1 && changes.size() == 1 && where[0].field == changes[0].field &&
                              std::holds_alternative<std::string>(where[0].value) && std::holds_alternative<std::string>(changes[0].value);
  // Outside a transaction the rewrite and the totals could not be written as one.
  if (!oneTextRenamed || !DTL.inTransaction() || DTL.keysToRebuild() || DTL.loading()) return rewrite();
  const std::string& from = std::get<std::string>(where[0].value);
  const std::string& to = std::get<std::string>(changes[0].value);
  if (where[0].field == F::SPECIES) return carrySpeciesRename(DTL, keyForm(from), std::string(clip(to)), rewrite);
  if (where[0].field == F::LOCATION) return carryLocationRename(DTL, keyForm(from), keyForm(to), rewrite);
  return rewrite();
}

Result rebuildCatchTotals(DtlLogFile& DTL, HdrLogFile& HDR) {
  if (!totalsUsable(DTL, HDR)) return {};
  std::optional<WritesHeld> held;
  std::optional<Transaction> own;
  if (!DTL.inTransaction()) {
    held.emplace(DTL);
    own.emplace(std::initializer_list<RecordFile*>{&DTL});
    if (!own->status()) return own->status();
  }
  for (const std::string& sql : {std::string("DELETE FROM @.DTL_MOON_STAMPS"), std::string("DELETE FROM @.DTL_ADDED"),
                                 std::string("DELETE FROM @.DTL_SLICES"), schema::markEveryMonthStale("@.")}) {
    if (Result done = DTL.kept(sql); !done) return done;
  }
  if (Result settled = settleIn(DTL, HDR, own.has_value()); !settled) return settled;
  return own ? own->commit() : Result();
}

TotalsRead tallyFromTotals(DtlLogFile& DTL, HdrLogFile& HDR, const TotalsQuery& query, SummaryTally& tally) {
  TotalsRead outcome;
  std::optional<MoonsByDate> trips;
  auto readTrips = [&] {
    if (!trips) outcome.status = readTripMoons(HDR, query.location, trips.emplace());
    return outcome.status.ok();
  };
  // Without totals to trust, every catch is read.
  if (!totalsUsable(DTL, HDR)) {
    if (readTrips()) tallyFromCatches(DTL, query, nullptr, *trips, tally, outcome);
    return outcome;
  }
  const std::string form = keyForm(query.location);
  SetMonths months;
  if (outcome.status = monthsOfSet(DTL, form, query, months); !outcome.status) return outcome;
  if (outcome.status = markMovedMoons(DTL, HDR, form, query, months, trips); !outcome.status) return outcome;

  std::set<int> stale;
  std::set<int> fromTotals;
  for (const auto& [month, mark] : months) {
    bool listed = mark != kStale;
    if (mark == kAddedTo) {
      SummaryTally added(query.kind);
      if (outcome.status = tallyAddedToSet(DTL, form, month, query, added, listed); !outcome.status) return outcome;
      if (listed) tally.merge(added);
    }
    (listed ? fromTotals : stale).insert(month);
  }
  if (outcome.status = totals::mergeMonths(DTL, form, fromTotals, query.ofSpecies, tally.figures()); !outcome.status) return outcome;
  outcome.monthsFromTotals = static_cast<int>(fromTotals.size());
  outcome.monthsFromCatches = static_cast<int>(stale.size());
  if (!stale.empty() && readTrips()) tallyFromCatches(DTL, query, &stale, *trips, tally, outcome);
  return outcome;
}

Result checkCatchTotals(DtlLogFile& DTL, HdrLogFile& HDR, TotalsFaults& faults) {
  MoonStamps stamps;
  if (Result read = movedMoons(DTL, HDR, stamps); !read) return read;
  MonthMarks all;
  if (Result read = marksOfMonths(DTL, false, all); !read) return read;

  // Every month with catches has its mark.
  Result read = DTL.kept("SELECT DISTINCT coalesce(LOCATION_KEYFORM, ''), coalesce(MONTH, 0) FROM @.DTL", {}, [&](const KeptRow& row) {
    const std::string form(row.text(0));
    const int month = static_cast<int>(row.integer(1));
    if (!all[form].contains(month)) faults.wrongMonths.push_back(form + " " + std::to_string(month));
    return true;
  });
  if (!read) return read;

  // Each month up to date, or only added to, must give what its catches give.
  auto compare = [&](std::vector<LocationMonths>& locations) -> Result {
    if (Result tallied = tallyWhole(DTL, true, locations); !tallied) return tallied;
    for (const LocationMonths& l : locations) {
      for (const auto& [month, worked] : l.months) {
        StoredRows kept;
        if (Result readRows = totals::readMonthRows(DTL, l.form, month, nullptr, kept); !readRows) return readRows;
        if (all[l.form].at(month) == kAddedTo) {
          MonthTallies stored;
          stored.addStored(kept);
          bool listed = false;
          if (Result added = forEachAddedWithMoon(
                  DTL, l.form, month, [&](std::string_view moon) { stored.add(DTL, moon); }, listed);
              !added)
            return added;
          kept = listed ? stored.rows(l.form, month) : StoredRows{};
        }
        StoredRows now = worked.rows(l.form, month);
        std::sort(now.begin(), now.end());
        std::sort(kept.begin(), kept.end());
        if (now != kept) faults.wrongMonths.push_back(l.form + " " + std::to_string(month));
      }
    }
    locations.clear();
    return {};
  };
  std::vector<LocationMonths> locations;
  for (const auto& [form, marks] : all) {
    LocationMonths location{.form = form};
    if (Result moons = countedMoons(DTL, form, location.moons); !moons) return moons;
    if (!stamps.moved.contains(form)) {
      MoonsByDate trips;
      if (Result moons = readTripMoons(HDR, form, trips); !moons) return moons;
      for (const int32_t date : changedMoons(trips, location.moons)) {
        faults.wrongMoons.push_back(form + " " + formatDate(date < 0 ? -date : date));
      }
    }
    for (const auto& [month, mark] : marks) {
      ++faults.months;
      if (mark != kUpToDate) ++faults.stale;
      if (mark != kStale) location.wanted.insert(month);
    }
    locations.push_back(std::move(location));
    if (locations.size() < kLocationsAtATime) continue;
    if (Result compared = compare(locations); !compared) return compared;
  }
  return compare(locations);
}

}  // namespace korv
