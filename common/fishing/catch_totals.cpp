#include "common/fishing/catch_totals.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <set>

#include "common/records/key_form.h"
#include "common/records/key_range.h"
#include "common/records/transaction.h"
#include "common/values/dates.h"

namespace korv {
namespace {

using KeptRow = RecordFile::KeptRow;
using KeptValue = RecordFile::KeptValue;
using Figures = SummaryTally::Figures;

constexpr int kKinds = 4;  // kSummaryKinds, in that order
constexpr int kCatchesBetweenLooks = 256;
// Past this many trips whose moon changed since the totals counted them, a summary reads all
// the location's months from their catches rather than look each trip's months up.
constexpr size_t kFewChangedTrips = 64;

std::string kindCode(SummaryKind kind) { return std::string(1, static_cast<char>(kind)); }

// ---------------------------------------------------------------------------------------
// How a tally is stored: rows of DTL_TOTALS (in its columns' order), DTL_TOTAL_TEXTS and
// DTL_TOTAL_BEST, each beginning with location key form, kind, month and species.

enum class Table { Totals, Texts, Best };
constexpr const char* kTableNames[] = {"DTL_TOTALS", "DTL_TOTAL_TEXTS", "DTL_TOTAL_BEST"};
constexpr const char* kInserts[] = {
    "INSERT INTO @.DTL_TOTALS VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, "
    "?20, ?21, ?22, ?23, ?24, ?25, ?26, ?27, ?28, ?29)",
    "INSERT INTO @.DTL_TOTAL_TEXTS VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)",
    "INSERT INTO @.DTL_TOTAL_BEST VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15)",
};
// A month's rows of every kind, in their tables' order.
constexpr const char* kMonthRows[] = {
    "SELECT * FROM @.DTL_TOTALS WHERE LOCATION_KEYFORM = ?1 AND KIND IN ('T', 'A', 'M', 'B') AND MONTH = ?2",
    "SELECT * FROM @.DTL_TOTAL_TEXTS WHERE LOCATION_KEYFORM = ?1 AND KIND IN ('T', 'A', 'M', 'B') AND MONTH = ?2",
    "SELECT * FROM @.DTL_TOTAL_BEST WHERE LOCATION_KEYFORM = ?1 AND KIND IN ('T', 'A', 'M', 'B') AND MONTH = ?2",
};
constexpr const char* kDeleteMonth[] = {
    "DELETE FROM @.DTL_TOTALS WHERE LOCATION_KEYFORM = ?1 AND KIND IN ('T', 'A', 'M', 'B') AND MONTH = ?2",
    "DELETE FROM @.DTL_TOTAL_TEXTS WHERE LOCATION_KEYFORM = ?1 AND KIND IN ('T', 'A', 'M', 'B') AND MONTH = ?2",
    "DELETE FROM @.DTL_TOTAL_BEST WHERE LOCATION_KEYFORM = ?1 AND KIND IN ('T', 'A', 'M', 'B') AND MONTH = ?2",
};
// One kind of a month, for a summary.
constexpr const char* kKindRows[] = {
    "SELECT * FROM @.DTL_TOTALS WHERE LOCATION_KEYFORM = ?1 AND KIND = ?2 AND MONTH = ?3",
    "SELECT * FROM @.DTL_TOTAL_TEXTS WHERE LOCATION_KEYFORM = ?1 AND KIND = ?2 AND MONTH = ?3",
    "SELECT * FROM @.DTL_TOTAL_BEST WHERE LOCATION_KEYFORM = ?1 AND KIND = ?2 AND MONTH = ?3",
};

// Where a row of DTL_TOTALS stands: a value ranked (an hour for the time analysis), a bait's
// colour, an hour's area.
constexpr const char* kGroupPart = "G";
constexpr const char* kColourPart = "C";
constexpr const char* kAreaPart = "A";
// The texts of a group: fish by sky, by water colour, by trip moon.
constexpr const char* kSkyFacet = "S";
constexpr const char* kColourFacet = "C";
constexpr const char* kMoonFacet = "M";

// Columns of DTL_TOTALS after the month's four.
enum TotalsColumn {
  kPart = 4,
  kGroup,
  kHour,
  kDetail,
  kEntries,
  kFish,
  kFirstDate,
  kLastDate,
  kSizeHundredths,
  kBiggest,
  kBiggestDate,
  kAirSum,
  kAirCount,
  kAirLow,
  kAirHigh,
  kWaterSum,
  kWaterCount,
  kWaterLow,
  kWaterHigh,
  kDepthSum,
  kDepthCount,
  kDepthLow,
  kDepthHigh,
  kPressureHundredths,
  kReadings,
  kTotalsColumns
};
enum TextsColumn { kTextGroup = 4, kTextHour, kFacet, kText, kTextFish };
enum BestColumn { kRecord = 4, kBestBiggest, kMoon, kWaterColor, kSky, kBestGroup, kColor, kBestHour, kDate, kTime, kCaught };

struct StoredRow {
  Table table;
  std::vector<KeptValue> values;
  auto operator<=>(const StoredRow&) const = default;
};

class RowWriter {
 public:
  RowWriter(std::vector<StoredRow>& rows, const std::string& form, int month, SummaryKind kind, const std::string& species)
      : rows_(rows), lead_{form, kindCode(kind), int64_t{month}, species} {}

  void totals(const char* part, const std::string& group, int hour, const std::string& detail, const SummaryRow& r,
              const SummaryConditions* c) {
    static const SummaryConditions kNone;
    const SummaryConditions& k = c != nullptr ? *c : kNone;
    add(Table::Totals, {std::string(part),
                        group,
                        int64_t{hour},
                        detail,
                        r.occurrences,
                        r.fish,
                        int64_t{r.firstDate},
                        int64_t{r.lastDate},
                        r.sizeHundredths,
                        r.biggest,
                        int64_t{r.biggestDate},
                        k.air.sum,
                        k.air.count,
                        k.air.low,
                        k.air.high,
                        k.water.sum,
                        k.water.count,
                        k.water.low,
                        k.water.high,
                        k.depth.sum,
                        k.depth.count,
                        k.depth.low,
                        k.depth.high,
                        k.pressureHundredths,
                        k.readings});
  }
  void texts(const std::string& group, int hour, const SummaryConditions& c) {
    for (const auto& [text, fish] : c.sky) add(Table::Texts, {group, int64_t{hour}, std::string(kSkyFacet), text, fish});
    for (const auto& [text, fish] : c.colour) add(Table::Texts, {group, int64_t{hour}, std::string(kColourFacet), text, fish});
    for (const auto& [moonAndSpecies, fish] : c.moonSpecies) {
      add(Table::Texts, {group, int64_t{hour}, std::string(kMoonFacet), moonAndSpecies.first, fish});
    }
  }
  void best(const SummaryEntry& e) {
    add(Table::Best,
        {e.record, e.biggest, e.moon, e.waterColor, e.sky, e.value, e.color, int64_t{e.hour}, int64_t{e.date}, int64_t{e.time}, e.caught});
  }

 private:
  void add(Table table, std::initializer_list<KeptValue> rest) {
    StoredRow row{table, {}};
    row.values.reserve(lead_.size() + rest.size());
    row.values.insert(row.values.end(), lead_.begin(), lead_.end());
    row.values.insert(row.values.end(), rest.begin(), rest.end());
    rows_.push_back(std::move(row));
  }
  std::vector<StoredRow>& rows_;
  std::vector<KeptValue> lead_;
};

// The rows of the tally of one species' catches of a month, of one kind.
void rowsOfTally(const std::string& form, int month, const std::string& species, const SummaryTally& tally, std::vector<StoredRow>& rows) {
  const Figures& f = tally.figures();
  RowWriter write(rows, form, month, f.kind, species);
  static const std::string kBlank;
  if (f.kind == SummaryKind::Time) {
    for (const auto& [hour, period] : f.hours) {
      write.totals(kGroupPart, kBlank, hour, kBlank, period.rows.at(kBlank), &period.conditions);
      write.texts(kBlank, hour, period.conditions);
    }
    for (const auto& [hourAndArea, row] : f.areasByHour)
      write.totals(kAreaPart, hourAndArea.second, hourAndArea.first, kBlank, row, nullptr);
  } else {
    for (const auto& [value, group] : f.values) {
      write.totals(kGroupPart, value, 0, kBlank, group.rows.at(species), &group.conditions);
      for (const auto& [colour, row] : group.colourRows) write.totals(kColourPart, value, 0, colour, row, nullptr);
      write.texts(value, 0, group.conditions);
    }
  }
  if (f.best) write.best(*f.best);
}

// ---------------------------------------------------------------------------------------
// A month's catches tallied: per species, one tally of each kind.

class MonthTallies {
 public:
  void add(const DtlLogFile& DTL, std::string_view moon) {
    fillSummaryEntry(DTL, moon, SummaryKind::Time, entry_);
    auto at = bySpecies_.find(entry_.species);
    if (at == bySpecies_.end()) {
      at = bySpecies_
               .emplace(entry_.species, std::array<SummaryTally, kKinds>{SummaryTally(kSummaryKinds[0]), SummaryTally(kSummaryKinds[1]),
                                                                         SummaryTally(kSummaryKinds[2]), SummaryTally(kSummaryKinds[3])})
               .first;
    }
    for (int k = 0; k < kKinds; ++k) {
      if (k > 0) setRankedValue(DTL, kSummaryKinds[k], entry_);
      at->second[static_cast<size_t>(k)].add(entry_);
    }
  }
  bool empty() const { return bySpecies_.empty(); }
  std::vector<StoredRow> rows(const std::string& form, int month) const {
    std::vector<StoredRow> rows;
    for (const auto& [species, tallies] : bySpecies_) {
      for (const SummaryTally& tally : tallies) rowsOfTally(form, month, species, tally, rows);
    }
    return rows;
  }

 private:
  SummaryEntry entry_;
  std::map<std::string, std::array<SummaryTally, kKinds>, std::less<>> bySpecies_;
};

std::string_view moonOn(const MoonsByDate& moons, int32_t date) {
  const auto found = moons.find(date);
  return found == moons.end() ? std::string_view() : std::string_view(found->second);
}

// Tallies the catches of the months `wanted` of a location with the moons given: in one pass
// over the location by its time key (which walks the file nearly front to back) when they are
// many, else month by month by a key that leads with the month. `done` gets each month.
Result tallyMonths(DtlLogFile& DTL, const std::string& form, const std::set<int>& wanted, const MoonsByDate& moons,
                   const std::function<Result(int month, const MonthTallies&)>& done) {
  if (wanted.empty()) return {};
  using F = DtlLogFile::F;
  const FieldValue location[] = {{F::LOCATION, form}};
  std::map<int, MonthTallies> months;
  for (const int month : wanted) months[month];
  auto passOver = [&](KeyRange& catches) -> Result {
    while (catches.next()) {
      const auto month = months.find(DTL.MONTH);
      if (month != months.end()) month->second.add(DTL, moonOn(moons, DTL.DATE.value()));
    }
    return catches.status().fault() ? catches.status() : Result();
  };
  if (wanted.size() > 2) {
    KeyRange catches(DTL, DTL.TIME_KEY, location, ReadOptions{.fields = fieldsTalliedByEveryKind()});
    if (Result read = passOver(catches); !read) return read;
  } else {
    for (const int month : wanted) {
      const ReadOptions reading{.fields = fieldsTalliedByEveryKind(), .within = RecordFile::NumberRange{month, month}};
      KeyRange catches(DTL, DTL.AREA_KEY, location, reading);
      if (Result read = passOver(catches); !read) return read;
    }
  }
  for (const auto& [month, tallies] : months) {
    if (Result handed = done(month, tallies); !handed) return handed;
  }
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

using Stamps = std::map<std::string, int64_t>;
Result stampsOf(RecordFile& file, const char* sql, Stamps& stamps) {
  return file.kept(sql, {}, [&](const KeptRow& row) {
    stamps.emplace(std::string(row.text(0)), row.integer(1));
    return true;
  });
}
std::optional<int64_t> stampOf(const Stamps& stamps, const std::string& form) {
  const auto found = stamps.find(form);
  return found == stamps.end() ? std::nullopt : std::optional<int64_t>(found->second);
}
constexpr const char* kHdrStamps = "SELECT LOCATION_KEYFORM, STAMP FROM @.HDR_MOON_STAMPS";
constexpr const char* kDtlStamps = "SELECT LOCATION_KEYFORM, STAMP FROM @.DTL_MOON_STAMPS";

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

// Makes a location's counted moons those of HDRLOG.DAT (whose stamp was read first, so that a
// trip written meanwhile leaves the stamps apart); the triggers mark the months of every trip
// whose moon this changes.
Result takeMoonsOf(DtlLogFile& DTL, HdrLogFile& HDR, const std::string& form, std::optional<int64_t> stamp) {
  MoonsByDate trips;
  MoonsByDate counted;
  if (Result read = readTripMoons(HDR, form, trips); !read) return read;
  if (Result read = countedMoons(DTL, form, counted); !read) return read;
  for (const int32_t date : changedMoons(trips, counted)) {
    const auto moon = trips.find(date);
    Result written = moon == trips.end()
                         ? DTL.kept("DELETE FROM @.DTL_TRIP_MOONS WHERE LOCATION_KEYFORM = ?1 AND DATE = ?2", {form, int64_t{date}})
                         : DTL.kept("INSERT INTO @.DTL_TRIP_MOONS VALUES(?1, ?2, ?3) ON CONFLICT DO UPDATE SET MOON = excluded.MOON",
                                    {form, int64_t{date}, moon->second});
    if (!written) return written;
  }
  return stamp ? DTL.kept("INSERT INTO @.DTL_MOON_STAMPS VALUES(?1, ?2) ON CONFLICT DO UPDATE SET STAMP = excluded.STAMP", {form, *stamp})
               : DTL.kept("DELETE FROM @.DTL_MOON_STAMPS WHERE LOCATION_KEYFORM = ?1", {form});
}

// ---------------------------------------------------------------------------------------
// Stored rows back into figures.

SummaryRow rowFrom(const KeptRow& r) {
  SummaryRow row;
  row.occurrences = r.integer(kEntries);
  row.fish = r.integer(kFish);
  row.firstDate = static_cast<DayNumber>(r.integer(kFirstDate));
  row.lastDate = static_cast<DayNumber>(r.integer(kLastDate));
  row.sizeHundredths = r.integer(kSizeHundredths);
  row.biggest = r.real(kBiggest);
  row.biggestDate = static_cast<DayNumber>(r.integer(kBiggestDate));
  return row;
}

SummaryConditions conditionsFrom(const KeptRow& r) {
  SummaryConditions c;
  c.air = {r.integer(kAirSum), r.integer(kAirCount), r.integer(kAirLow), r.integer(kAirHigh)};
  c.water = {r.integer(kWaterSum), r.integer(kWaterCount), r.integer(kWaterLow), r.integer(kWaterHigh)};
  c.depth = {r.integer(kDepthSum), r.integer(kDepthCount), r.integer(kDepthLow), r.integer(kDepthHigh)};
  c.pressureHundredths = r.integer(kPressureHundredths);
  c.readings = r.integer(kReadings);
  return c;
}

// One month's rows of one kind merged into the figures, the species in the set only.
Result mergeMonth(DtlLogFile& DTL, const std::string& form, int month, const std::function<bool(std::string_view)>& ofSpecies, Figures& f) {
  const KeptValue at[] = {form, kindCode(f.kind), int64_t{month}};
  const bool time = f.kind == SummaryKind::Time;
  auto groupOf = [&](const KeptRow& r, int groupColumn, int hourColumn) -> SummaryGroup& {
    return time ? f.hours[static_cast<int>(r.integer(hourColumn))] : f.values[std::string(r.text(groupColumn))];
  };
  Result read = DTL.kept(kKindRows[0], at, [&](const KeptRow& r) {
    const std::string_view species = r.text(3);
    if (!ofSpecies(species)) return true;
    const std::string_view part = r.text(kPart);
    const SummaryRow row = rowFrom(r);
    if (part == kGroupPart) {
      SummaryGroup& group = groupOf(r, kGroup, kHour);
      group.rows[time ? std::string() : std::string(species)].merge(row);
      group.conditions.merge(conditionsFrom(r));
      if (!time) group.fish += row.fish;
      if (f.entries == 0 || row.firstDate < f.from) f.from = row.firstDate;
      if (f.entries == 0 || row.lastDate > f.to) f.to = row.lastDate;
      f.entries += row.occurrences;
      f.species[std::string(species)].merge(row);
    } else if (part == kColourPart) {
      f.values[std::string(r.text(kGroup))].colourRows[std::string(r.text(kDetail))].merge(row);
    } else {
      f.areasByHour[{static_cast<int>(r.integer(kHour)), std::string(r.text(kGroup))}].merge(row);
    }
    return true;
  });
  if (!read) return read;
  read = DTL.kept(kKindRows[1], at, [&](const KeptRow& r) {
    const std::string_view species = r.text(3);
    if (!ofSpecies(species)) return true;
    SummaryConditions& c = groupOf(r, kTextGroup, kTextHour).conditions;
    const std::string_view facet = r.text(kFacet);
    const std::string text(r.text(kText));
    const int64_t fish = r.integer(kTextFish);
    if (facet == kSkyFacet) c.sky[text] += fish;
    if (facet == kColourFacet) c.colour[text] += fish;
    if (facet == kMoonFacet) c.moonSpecies[{text, std::string(species)}] += fish;
    return true;
  });
  if (!read) return read;
  return DTL.kept(kKindRows[2], at, [&](const KeptRow& r) {
    const std::string_view species = r.text(3);
    if (!ofSpecies(species)) return true;
    SummaryEntry e;
    e.species = species;
    e.record = r.integer(kRecord);
    e.biggest = r.real(kBestBiggest);
    e.moon = r.text(kMoon);
    e.waterColor = r.text(kWaterColor);
    e.sky = r.text(kSky);
    e.value = r.text(kBestGroup);
    e.color = r.text(kColor);
    e.hour = static_cast<int>(r.integer(kBestHour));
    e.date = static_cast<DayNumber>(r.integer(kDate));
    e.time = static_cast<TimeValue>(r.integer(kTime));
    e.caught = r.integer(kCaught);
    // Every stored best is a catch on file: its record decides between equals, not its arrival.
    if (!f.best || f.before(e, f.entries, *f.best, f.bestArrival)) {
      f.best = std::move(e);
      f.bestArrival = f.entries;
    }
    return true;
  });
}

// ---------------------------------------------------------------------------------------
// Settling.

Result storeMonth(DtlLogFile& DTL, const std::string& form, int month, const MonthTallies& tallies) {
  const KeptValue at[] = {form, int64_t{month}};
  for (const char* sql : kDeleteMonth) {
    if (Result deleted = DTL.kept(sql, at); !deleted) return deleted;
  }
  for (const StoredRow& row : tallies.rows(form, month)) {
    if (Result written = DTL.kept(kInserts[static_cast<int>(row.table)], row.values); !written) return written;
  }
  return tallies.empty() ? DTL.kept("DELETE FROM @.DTL_SLICES WHERE LOCATION_KEYFORM = ?1 AND MONTH = ?2", at)
                         : DTL.kept("UPDATE @.DTL_SLICES SET DIRTY = 0 WHERE LOCATION_KEYFORM = ?1 AND MONTH = ?2", at);
}

// The months of each location, stale or all.
Result monthsByLocation(DtlLogFile& DTL, bool staleOnly, std::map<std::string, std::set<int>>& months) {
  return DTL.kept(
      staleOnly ? "SELECT LOCATION_KEYFORM, MONTH FROM @.DTL_SLICES WHERE DIRTY <> 0" : "SELECT LOCATION_KEYFORM, MONTH FROM @.DTL_SLICES",
      {}, [&](const KeptRow& row) {
        months[std::string(row.text(0))].insert(static_cast<int>(row.integer(1)));
        return true;
      });
}

// The locations whose moon stamps differ, with HDRLOG.DAT's stamps.
Result movedMoons(DtlLogFile& DTL, HdrLogFile& HDR, Stamps& trips, std::set<std::string>& moved) {
  Stamps counted;
  if (Result read = stampsOf(HDR, kHdrStamps, trips); !read) return read;
  if (Result read = stampsOf(DTL, kDtlStamps, counted); !read) return read;
  for (const auto& [form, stamp] : trips) {
    if (stampOf(counted, form) != stamp) moved.insert(form);
  }
  for (const auto& [form, stamp] : counted) {
    if (!trips.contains(form)) moved.insert(form);
  }
  return {};
}

Result anythingToSettle(DtlLogFile& DTL, HdrLogFile& HDR, bool& anything) {
  Stamps trips;
  std::set<std::string> moved;
  if (Result read = movedMoons(DTL, HDR, trips, moved); !read) return read;
  anything = !moved.empty();
  if (anything) return {};
  return DTL.kept("SELECT 1 FROM @.DTL_SLICES WHERE DIRTY <> 0 LIMIT 1", {}, [&](const KeptRow&) {
    anything = true;
    return false;
  });
}

Result settleIn(DtlLogFile& DTL, HdrLogFile& HDR) {
  Stamps trips;
  std::set<std::string> moved;
  if (Result read = movedMoons(DTL, HDR, trips, moved); !read) return read;
  for (const std::string& form : moved) {
    if (Result taken = takeMoonsOf(DTL, HDR, form, stampOf(trips, form)); !taken) return taken;
  }
  std::map<std::string, std::set<int>> stale;
  if (Result read = monthsByLocation(DTL, true, stale); !read) return read;
  for (const auto& [form, months] : stale) {
    MoonsByDate moons;
    if (Result read = countedMoons(DTL, form, moons); !read) return read;
    Result worked = tallyMonths(DTL, form, months, moons,
                                [&](int month, const MonthTallies& tallies) { return storeMonth(DTL, form, month, tallies); });
    if (!worked) return worked;
  }
  return {};
}

}  // namespace

Result readTripMoons(HdrLogFile& HDR, std::string_view location, MoonsByDate& moons) {
  const FieldValue at[] = {{HdrLogFile::F::LOCATION, location}};
  const int fields[] = {HdrLogFile::F::DATE, HdrLogFile::F::MOON};
  KeyRange trips(HDR, HDR.LOCATION_KEY, at, ReadOptions{.fields = fields});
  while (trips.next()) moons.try_emplace(HDR.DATE.value(), HDR.MOON.clip());
  return trips.status().fault() ? trips.status() : Result();
}

namespace {

// Files not open, waiting for their keys to be rebuilt, or under a load (whose end, like the
// rebuild, marks every month stale) have no totals to use or settle now.
bool totalsUsable(const DtlLogFile& DTL, const HdrLogFile& HDR) {
  for (const RecordFile* file : {static_cast<const RecordFile*>(&DTL), static_cast<const RecordFile*>(&HDR)}) {
    if (!file->isOpen() || file->keysToRebuild() || file->loading()) return false;
  }
  return true;
}

}  // namespace

Result catchTotalsToSettle(DtlLogFile& DTL, HdrLogFile& HDR, bool& anything) {
  anything = false;
  if (!totalsUsable(DTL, HDR)) return {};
  return anythingToSettle(DTL, HDR, anything);
}

Result settleCatchTotals(DtlLogFile& DTL, HdrLogFile& HDR) {
  if (!totalsUsable(DTL, HDR)) return {};
  if (DTL.inTransaction()) return settleIn(DTL, HDR);
  bool anything = false;
  if (Result looked = anythingToSettle(DTL, HDR, anything); !looked || !anything) return looked;
  Transaction transaction({&DTL});
  if (!transaction.status()) return transaction.status();
  if (Result settled = settleIn(DTL, HDR); !settled) return settled;
  return transaction.commit();
}

Result rebuildCatchTotals(DtlLogFile& DTL, HdrLogFile& HDR) {
  std::optional<Transaction> own;
  if (!DTL.inTransaction()) {
    own.emplace(std::initializer_list<RecordFile*>{&DTL});
    if (!own->status()) return own->status();
  }
  for (const char* sql : {"DELETE FROM @.DTL_MOON_STAMPS", "DELETE FROM @.DTL_SLICES",
                          "INSERT INTO @.DTL_SLICES SELECT DISTINCT coalesce(LOCATION_KEYFORM, ''), coalesce(MONTH, 0), 1 FROM @.DTL"}) {
    if (Result done = DTL.kept(sql); !done) return done;
  }
  if (Result settled = settleIn(DTL, HDR); !settled) return settled;
  return own ? own->commit() : Result();
}

namespace {

// The set's months of a location, each stale or not.
using SetMonths = std::map<int, bool>;
Result monthsOfSet(DtlLogFile& DTL, const std::string& form, const TotalsQuery& query, SetMonths& months) {
  return DTL.kept("SELECT MONTH, DIRTY FROM @.DTL_SLICES WHERE LOCATION_KEYFORM = ?1", {form}, [&](const KeptRow& row) {
    const int month = static_cast<int>(row.integer(0));
    if (query.inMonths(month)) months[month] = row.integer(1) != 0;
    return true;
  });
}

// When the location's moons moved since the totals counted them: the months of the catches of
// every trip whose moon changed taken as stale (all of them past a few such trips), and the
// moons HDRLOG.DAT has now into `trips`.
Result markMovedMoons(DtlLogFile& DTL, HdrLogFile& HDR, const std::string& form, const TotalsQuery& query, SetMonths& months,
                      std::optional<MoonsByDate>& trips) {
  Stamps tripStamps;
  Stamps countedStamps;
  if (Result read = stampsOf(HDR, kHdrStamps, tripStamps); !read) return read;
  if (Result read = stampsOf(DTL, kDtlStamps, countedStamps); !read) return read;
  if (stampOf(tripStamps, form) == stampOf(countedStamps, form)) return {};
  trips.emplace();
  MoonsByDate counted;
  if (Result read = readTripMoons(HDR, query.location, *trips); !read) return read;
  if (Result read = countedMoons(DTL, form, counted); !read) return read;
  const std::vector<int32_t> changed = changedMoons(*trips, counted);
  if (changed.size() > kFewChangedTrips) {
    for (auto& [month, stale] : months) stale = true;
    return {};
  }
  using F = DtlLogFile::F;
  for (const int32_t date : changed) {
    const FieldValue trip[] = {{F::LOCATION, query.location}, {F::DATE, date}};
    const int fields[] = {F::MONTH};
    KeyRange catches(DTL, DTL.TIME_KEY, trip, ReadOptions{.fields = fields});
    while (catches.next()) {
      const auto month = months.find(DTL.MONTH);
      if (month != months.end()) month->second = true;
    }
    if (catches.status().fault()) return catches.status();
  }
  return {};
}

// The set's catches of the months `wanted` (every month of the set when none is given) tallied
// one by one, with the moons of `trips`.
void tallyFromCatches(DtlLogFile& DTL, const TotalsQuery& query, const std::optional<std::set<int>>& wanted, const MoonsByDate& trips,
                      size_t setMonths, SummaryTally& tally, TotalsRead& outcome) {
  using F = DtlLogFile::F;
  const FieldValue location[] = {{F::LOCATION, query.location}};
  SummaryEntry entry;
  auto passOver = [&](KeyRange& catches) {
    while (catches.next()) {
      const bool inSet = wanted ? wanted->contains(DTL.MONTH) : query.inMonths(DTL.MONTH);
      if (!inSet || !query.ofSpecies(DTL.SPECIES.clip())) continue;
      fillSummaryEntry(DTL, moonOn(trips, DTL.DATE.value()), query.kind, entry);
      tally.add(entry);
      if (++outcome.catchesRead % kCatchesBetweenLooks == 0 && query.stop && query.stop()) {
        outcome.stopped = true;
        return;
      }
    }
    if (catches.status().fault()) outcome.status = catches.status();
  };
  // Many months in one walk of the time key, which runs nearly front to back through the file
  // (catches are logged as they are caught); a few by a key that leads with the month.
  if (!wanted || wanted->size() * 3 > setMonths) {
    KeyRange catches(DTL, DTL.TIME_KEY, location, ReadOptions{.fields = fieldsTallied(query.kind)});
    passOver(catches);
    return;
  }
  for (const int month : *wanted) {
    const ReadOptions reading{.fields = fieldsTallied(query.kind), .within = RecordFile::NumberRange{month, month}};
    KeyRange catches(DTL, DTL.AREA_KEY, location, reading);
    passOver(catches);
    if (outcome.stopped || !outcome.status) return;
  }
}

}  // namespace

TotalsRead tallyFromTotals(DtlLogFile& DTL, HdrLogFile& HDR, const TotalsQuery& query, SummaryTally& tally) {
  TotalsRead outcome;
  std::optional<MoonsByDate> trips;
  auto readTrips = [&] {
    if (!trips) outcome.status = readTripMoons(HDR, query.location, trips.emplace());
    return outcome.status.ok();
  };
  // Without totals to trust, every catch is read.
  if (!totalsUsable(DTL, HDR)) {
    if (readTrips()) tallyFromCatches(DTL, query, std::nullopt, *trips, 12, tally, outcome);
    return outcome;
  }
  const std::string form = keyForm(query.location);
  SetMonths months;
  if (outcome.status = monthsOfSet(DTL, form, query, months); !outcome.status) return outcome;
  if (outcome.status = markMovedMoons(DTL, HDR, form, query, months, trips); !outcome.status) return outcome;

  std::set<int> stale;
  for (const auto& [month, isStale] : months) {
    if (isStale) {
      stale.insert(month);
      continue;
    }
    if (outcome.status = mergeMonth(DTL, form, month, query.ofSpecies, tally.figures()); !outcome.status) return outcome;
    ++outcome.monthsFromTotals;
  }
  outcome.monthsFromCatches = static_cast<int>(stale.size());
  if (!stale.empty() && readTrips()) tallyFromCatches(DTL, query, stale, *trips, months.size(), tally, outcome);
  return outcome;
}

Result checkCatchTotals(DtlLogFile& DTL, HdrLogFile& HDR, TotalsFaults& faults) {
  Stamps tripStamps;
  Stamps countedStamps;
  if (Result read = stampsOf(HDR, kHdrStamps, tripStamps); !read) return read;
  if (Result read = stampsOf(DTL, kDtlStamps, countedStamps); !read) return read;
  std::map<std::string, std::set<int>> all;
  std::map<std::string, std::set<int>> stale;
  if (Result read = monthsByLocation(DTL, false, all); !read) return read;
  if (Result read = monthsByLocation(DTL, true, stale); !read) return read;

  // Every month with catches has its row.
  std::set<std::pair<std::string, int>> withCatches;
  Result read = DTL.kept("SELECT DISTINCT coalesce(LOCATION_KEYFORM, ''), coalesce(MONTH, 0) FROM @.DTL", {}, [&](const KeptRow& row) {
    withCatches.emplace(std::string(row.text(0)), static_cast<int>(row.integer(1)));
    return true;
  });
  if (!read) return read;
  for (const auto& [form, month] : withCatches) {
    if (!all[form].contains(month)) faults.wrongMonths.push_back(form + " " + std::to_string(month));
  }

  for (const auto& [form, months] : all) {
    faults.months += static_cast<int64_t>(months.size());
    faults.stale += static_cast<int64_t>(stale[form].size());
    MoonsByDate counted;
    if (Result moons = countedMoons(DTL, form, counted); !moons) return moons;
    if (stampOf(tripStamps, form) == stampOf(countedStamps, form)) {
      MoonsByDate trips;
      if (Result moons = readTripMoons(HDR, form, trips); !moons) return moons;
      for (const int32_t date : changedMoons(trips, counted)) {
        faults.wrongMoons.push_back(form + " " + formatDate(date < 0 ? -date : date));
      }
    }
    std::set<int> upToDate;
    std::set_difference(months.begin(), months.end(), stale[form].begin(), stale[form].end(), std::inserter(upToDate, upToDate.end()));
    Result compared = tallyMonths(DTL, form, upToDate, counted, [&](int month, const MonthTallies& tallies) -> Result {
      std::vector<StoredRow> worked = tallies.rows(form, month);
      std::vector<StoredRow> kept;
      const KeptValue at[] = {form, int64_t{month}};
      for (int t = 0; t < 3; ++t) {
        Result rows = DTL.kept(kMonthRows[t], at, [&](const KeptRow& row) {
          StoredRow stored{static_cast<Table>(t), {}};
          const int columns = t == 0 ? kTotalsColumns : t == 1 ? kTextFish + 1 : kCaught + 1;
          for (int c = 0; c < columns; ++c) stored.values.push_back(row.value(c));
          kept.push_back(std::move(stored));
          return true;
        });
        if (!rows) return rows;
      }
      std::sort(worked.begin(), worked.end());
      std::sort(kept.begin(), kept.end());
      if (worked != kept) faults.wrongMonths.push_back(form + " " + std::to_string(month));
      return {};
    });
    if (!compared) return compared;
  }
  return {};
}

}  // namespace korv
