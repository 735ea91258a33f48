/*
 * Turns tallies into rows of the three totals tables, and such rows back into the figures of a
 * tally. A tally of one species is laid out as rows that lead with location, kind, month and
 * species; reading takes the same columns by position and merges them, whether the row comes
 * straight from the database or from a stored copy. Writing compares the rows held before with the
 * rows wanted now and touches only those that differ. The column enums, the key names, the SQL and
 * the row writer all rest on one column order, so a change to one needs the others changed with
 * it.
 */
#include "common/fishing/catch_totals_rows.h"

#include <algorithm>
#include <array>

namespace korv::totals {
namespace {

using KeptRow = RecordFile::KeptRow;
using Figures = SummaryTally::Figures;

// Where a row of DTL_TOTALS stands: a value ranked (an hour for the time analysis), a bait's
// colour, an hour's area.
constexpr std::string_view kGroupPart = "G";
constexpr std::string_view kColourPart = "C";
constexpr std::string_view kAreaPart = "A";
// The texts of a group: fish by sky, by water colour, by trip moon.
constexpr std::string_view kSkyFacet = "S";
// The same letter as the colour part, without a clash: parts stand in DTL_TOTALS and facets in
// DTL_TOTAL_TEXTS.
constexpr std::string_view kColourFacet = "C";
constexpr std::string_view kMoonFacet = "M";

// The columns: the four every row leads with, then each table's own.
enum LeadColumn { kLocation, kKind, kMonth, kSpecies, kLead };
// These are positions in a SELECT * and in the unnamed VALUES list alike. The four lead columns
// take 0 to 3, so kPart is 4, and the 25 values RowWriter::totals adds make up the 29 of
// kTotalsColumns.
enum TotalsColumn {
  kPart = kLead,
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
enum TextsColumn { kTextGroup = kLead, kTextHour, kFacet, kText, kTextFish, kTextsColumns };
enum BestColumn {
  kRecord = kLead,
  kBestBiggest,
  kMoon,
  kWaterColor,
  kSky,
  kBestGroup,
  kColor,
  kBestHour,
  kDate,
  kTime,
  kCaught,
  kBestColumns
};
// Indexed by the Table value, as are kKeyColumns, kNames and kKeyNames, so all four keep the order
// totals, texts, best.
constexpr int kColumns[] = {kTotalsColumns, kTextsColumns, kBestColumns};
// The columns of each table's primary key (a row is told from the others by them).
constexpr int kKeyColumns[] = {kDetail + 1, kText + 1, kSpecies + 1};

constexpr const char* kNames[] = {"DTL_TOTALS", "DTL_TOTAL_TEXTS", "DTL_TOTAL_BEST"};
constexpr const char* kKeyNames[][8] = {
    {"LOCATION_KEYFORM", "KIND", "MONTH", "SPECIES", "PART", "GRP", "HOUR", "DETAIL"},
    {"LOCATION_KEYFORM", "KIND", "MONTH", "SPECIES", "GRP", "HOUR", "FACET", "TEXT"},
    {"LOCATION_KEYFORM", "KIND", "MONTH", "SPECIES"},
};

// Joins `count` pieces, the joiner only between them: from 1, three pieces and a comma give "?1,
// ?2, ?3".
std::string numbered(int from, int count, std::string_view joiner, const std::function<std::string(int)>& each) {
  std::string sql;
  for (int i = 0; i < count; ++i) sql += (i > 0 ? std::string(joiner) : "") + each(from + i);
  return sql;
}
std::string replaceSqlOf(int table) {
  return "INSERT OR REPLACE INTO @." + std::string(kNames[table]) + " VALUES(" +
         numbered(1, kColumns[table], ", ", [](int i) { return "?" + std::to_string(i); }) + ")";
}
// " WHERE" and the row's key, its columns bound in order.
std::string keyWhereOf(int table) {
  return " WHERE " + numbered(0, kKeyColumns[table], " AND ",
                              [table](int i) { return std::string(kKeyNames[table][i]) + " = ?" + std::to_string(i + 1); });
}
std::string deleteSqlOf(int table) { return "DELETE FROM @." + std::string(kNames[table]) + keyWhereOf(table); }
std::string rowSqlOf(int table) { return "SELECT * FROM @." + std::string(kNames[table]) + keyWhereOf(table); }
// KIND comes before MONTH in the key, so naming the kinds lets a key search narrow by month as
// well. A kind whose code is not in the list would be written but not read back here.
std::string monthRowsSqlOf(int table, bool oneSpecies) {
  return "SELECT * FROM @." + std::string(kNames[table]) + " WHERE LOCATION_KEYFORM = ?1 AND KIND IN ('T', 'A', 'M', 'B') AND MONTH = ?2" +
         (oneSpecies ? " AND SPECIES = ?3" : "");
}

// The statements of each table, made once.
struct TableSql {
  std::string replace, remove, row, month, monthOfSpecies, ofKind;
};
const TableSql& sqlOf(Table t) {
  static const std::array<TableSql, 3> kSql = [] {
    std::array<TableSql, 3> all;
    for (int table = 0; table < 3; ++table) {
      all[static_cast<size_t>(table)] = {replaceSqlOf(table),           deleteSqlOf(table),
                                         rowSqlOf(table),               monthRowsSqlOf(table, false),
                                         monthRowsSqlOf(table, true),
                                         "SELECT * FROM @." + std::string(kNames[table]) + " WHERE LOCATION_KEYFORM = ?1 AND KIND = ?2"};
    }
    return all;
  }();
  return kSql[static_cast<size_t>(t)];
}

// The enum's value is itself the letter stored in KIND; kindOf turns it back the same way.
std::string kindCode(SummaryKind kind) { return std::string(1, static_cast<char>(kind)); }

// A stored row read as a KeptRow is: by column.
class StoredRowView {
 public:
  explicit StoredRowView(const StoredRow& row) : values_(row.values) {}
  // A number held as the other numeric type is converted, a fraction being cut off here. A text in
  // a numeric column makes std::get throw.
  int64_t integer(int c) const {
    const KeptValue& v = values_[static_cast<size_t>(c)];
    return std::holds_alternative<int64_t>(v) ? std::get<int64_t>(v) : static_cast<int64_t>(std::get<double>(v));
  }
  double real(int c) const {
    const KeptValue& v = values_[static_cast<size_t>(c)];
    return std::holds_alternative<double>(v) ? std::get<double>(v) : static_cast<double>(std::get<int64_t>(v));
  }
  // The view points into the stored row, so it is good only while that row lives unchanged.
  std::string_view text(int c) const { return std::get<std::string>(values_[static_cast<size_t>(c)]); }

 private:
  const std::vector<KeptValue>& values_;
};

// Holds the lead columns of one location, kind, month and species and puts them before the values
// of each row. It appends to the caller's rows, which have to outlive it.
class RowWriter {
 public:
  RowWriter(StoredRows& rows, const std::string& form, int month, SummaryKind kind, const std::string& species)
      : rows_(rows), lead_{form, kindCode(kind), int64_t{month}, species} {}

  // Without conditions (colour and area rows) the condition columns get the values of an empty
  // SummaryConditions, so the row still fills every column.
  void totals(std::string_view part, const std::string& group, int hour, const std::string& detail, const SummaryRow& r,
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
    // Only the moon is written from the pair, since the species is already a lead column. That
    // holds for a tally of one species; with two, rows of the same key would arise. mergeTexts
    // puts the pair together again.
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
  StoredRows& rows_;
  std::vector<KeptValue> lead_;
};

template <typename Row>
SummaryRow rowFrom(const Row& r) {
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

template <typename Row>
SummaryConditions conditionsFrom(const Row& r) {
  SummaryConditions c;
  c.air = {r.integer(kAirSum), r.integer(kAirCount), r.integer(kAirLow), r.integer(kAirHigh)};
  c.water = {r.integer(kWaterSum), r.integer(kWaterCount), r.integer(kWaterLow), r.integer(kWaterHigh)};
  c.depth = {r.integer(kDepthSum), r.integer(kDepthCount), r.integer(kDepthLow), r.integer(kDepthHigh)};
  c.pressureHundredths = r.integer(kPressureHundredths);
  c.readings = r.integer(kReadings);
  return c;
}

// The time analysis finds its group by hour and ignores the group text, which is stored blank; the
// other kinds go by the ranked value and store hour 0.
template <typename Row>
SummaryGroup& groupOf(const Row& r, int groupColumn, int hourColumn, Figures& f) {
  if (f.kind == SummaryKind::Time) return f.hours[static_cast<int>(r.integer(hourColumn))];
  return figureOf(f.values, r.text(groupColumn));
}

// Only group rows raise the entries, the dates and the species' figures, because colour and area
// rows count the same catches a second time. The date range is tested before the entries are
// raised, since no entries means from and to hold nothing yet: a first row of days 100 to 120 sets
// both, and a second of 90 to 110 moves only from, to 90.
template <typename Row>
void mergeTotals(const Row& r, std::string_view species, Figures& f) {
  const bool time = f.kind == SummaryKind::Time;
  const std::string_view part = r.text(kPart);
  const SummaryRow row = rowFrom(r);
  if (part == kGroupPart) {
    SummaryGroup& group = groupOf(r, kGroup, kHour, f);
    // The time analysis keeps one row per hour under a blank name, the others a row per species.
    // rowsOfTally looks the rows up by these same names.
    figureOf(group.rows, time ? std::string_view() : species).merge(row);
    group.conditions.merge(conditionsFrom(r));
    if (!time) group.fish += row.fish;
    if (f.entries == 0 || row.firstDate < f.from) f.from = row.firstDate;
    if (f.entries == 0 || row.lastDate > f.to) f.to = row.lastDate;
    f.entries += row.occurrences;
    figureOf(f.species, species).merge(row);
  } else if (part == kColourPart) {
    figureOf(figureOf(f.values, r.text(kGroup)).colourRows, r.text(kDetail)).merge(row);
  } else {
    // In an area row the group column carries the area, not a ranked value.
    f.areasByHour[{static_cast<int>(r.integer(kHour)), std::string(r.text(kGroup))}].merge(row);
  }
}

template <typename Row>
void mergeTexts(const Row& r, std::string_view species, Figures& f) {
  SummaryConditions& c = groupOf(r, kTextGroup, kTextHour, f).conditions;
  const std::string_view facet = r.text(kFacet);
  const std::string_view text = r.text(kText);
  const int64_t fish = r.integer(kTextFish);
  if (facet == kSkyFacet) figureOf(c.sky, text) += fish;
  if (facet == kColourFacet) figureOf(c.colour, text) += fish;
  if (facet == kMoonFacet) figureOf(c.moonSpecies, TextPairOrder::Views{text, species}) += fish;
}

// The species is taken from the lead columns, and the ranked value from kBestGroup. The stored
// best replaces the one held only if it comes before it, so the best of several months or species
// comes out whichever row is read first.
template <typename Row>
void mergeBest(const Row& r, std::string_view species, Figures& f) {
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
}

// Serves database rows and stored copies alike, as both answer integer, real and text by column. A
// species filtered out adds nothing to any figure.
template <typename Row>
void mergeRow(Table table, const Row& r, const SpeciesFilter& ofSpecies, Figures& f) {
  const std::string_view species = r.text(kSpecies);
  if (!ofSpecies(species)) return;
  switch (table) {
    case Table::Totals: mergeTotals(r, species, f); break;
    case Table::Texts: mergeTexts(r, species, f); break;
    case Table::Best: mergeBest(r, species, f); break;
  }
}

// All columns are taken, not just the key, because writeChanges tells changed rows from unchanged
// ones by comparing them whole.
std::vector<KeptValue> columnsOf(const KeptRow& row, Table table) {
  std::vector<KeptValue> values;
  const int count = kColumns[static_cast<int>(table)];
  values.reserve(static_cast<size_t>(count));
  for (int c = 0; c < count; ++c) values.push_back(row.value(c));
  return values;
}

bool sameKey(const StoredRow& a, const StoredRow& b) {
  if (a.table != b.table) return false;
  const int key = kKeyColumns[static_cast<int>(a.table)];
  return std::equal(a.values.begin(), a.values.begin() + key, b.values.begin());
}

}  // namespace

const std::string& speciesOf(const StoredRow& row) { return std::get<std::string>(row.values[kSpecies]); }
SummaryKind kindOf(const StoredRow& row) { return static_cast<SummaryKind>(std::get<std::string>(row.values[kKind]).front()); }

// Expects a tally of this one species: at() throws if a group has no row under the species, or
// under the blank name for the time analysis. A value caught in two colours gives one group row,
// two colour rows and its texts. An empty tally gives no rows, as it has no groups and no best.
void rowsOfTally(const std::string& form, int month, const std::string& species, const SummaryTally& tally, StoredRows& rows) {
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

void mergeStoredRow(const StoredRow& row, const SpeciesFilter& ofSpecies, Figures& f) {
  mergeRow(row.table, StoredRowView(row), ofSpecies, f);
}

// Without a species the whole month is read, in all kinds. Rows are added to those already in
// `rows`, and a failure part way leaves the ones read so far.
Result readMonthRows(DtlLogFile& DTL, const std::string& form, int month, const std::string* species, StoredRows& rows) {
  std::vector<KeptValue> at{form, int64_t{month}};
  if (species != nullptr) at.emplace_back(*species);
  for (const Table table : kTables) {
    Result read = DTL.kept(species != nullptr ? sqlOf(table).monthOfSpecies : sqlOf(table).month, at, [&](const KeptRow& row) {
      rows.push_back({table, columnsOf(row, table)});
      return true;
    });
    if (!read) return read;
  }
  return {};
}

// Only the key columns of each given row are bound, so its other values do not matter. A key with
// no row in the table adds nothing.
Result readRowsAt(DtlLogFile& DTL, const StoredRows& keys, StoredRows& rows) {
  for (const StoredRow& key : keys) {
    const int count = kKeyColumns[static_cast<int>(key.table)];
    const std::span<const KeptValue> at(key.values.data(), static_cast<size_t>(count));
    Result read = DTL.kept(sqlOf(key.table).row, at, [&](const KeptRow& row) {
      rows.push_back({key.table, columnsOf(row, key.table)});
      return true;
    });
    if (!read) return read;
  }
  return {};
}

// Each table is read once for the location and kind, and the months are picked out here, so the
// number of months does not change the number of statements. Rows go straight into the figures,
// which are added to and not cleared first.
Result mergeMonths(DtlLogFile& DTL, const std::string& form, const std::set<int>& months, const SpeciesFilter& ofSpecies, Figures& f) {
  if (months.empty()) return {};
  const KeptValue at[] = {form, kindCode(f.kind)};
  for (const Table table : kTables) {
    Result read = DTL.kept(sqlOf(table).ofKind, at, [&](const KeptRow& row) {
      if (months.contains(static_cast<int>(row.integer(kMonth)))) mergeRow(table, row, ofSpecies, f);
      return true;
    });
    if (!read) return read;
  }
  return {};
}

// A row equal in both lists is left alone. If a key had 3 fish and now has 5, the old row is in
// `gone` and the new one in `added`; the delete is skipped and the replace overwrites it. Only a
// key that has vanished is deleted. `before` has to hold what the tables hold for these keys,
// since a stored row missing from both lists stays. A failure returns at once, with the earlier
// changes already made.
Result writeChanges(DtlLogFile& DTL, StoredRows before, StoredRows now) {
  std::sort(before.begin(), before.end());
  std::sort(now.begin(), now.end());
  StoredRows gone;
  StoredRows added;
  std::set_difference(before.begin(), before.end(), now.begin(), now.end(), std::back_inserter(gone));
  std::set_difference(now.begin(), now.end(), before.begin(), before.end(), std::back_inserter(added));
  for (const StoredRow& row : gone) {
    // A row whose key stays is rewritten below (the rows of a key sort together, after the key alone).
    const int key = kKeyColumns[static_cast<int>(row.table)];
    const StoredRow keyOnly{row.table, std::vector<KeptValue>(row.values.begin(), row.values.begin() + key)};
    // A shorter list of values sorts before a longer one that starts with it, so the search lands
    // on the row of this key if there is one.
    const auto next = std::lower_bound(added.begin(), added.end(), keyOnly);
    if (next != added.end() && sameKey(*next, row)) continue;
    if (Result deleted = DTL.kept(sqlOf(row.table).remove, keyOnly.values); !deleted) return deleted;
  }
  for (const StoredRow& row : added) {
    if (Result written = DTL.kept(sqlOf(row.table).replace, row.values); !written) return written;
  }
  return {};
}

}  // namespace korv::totals
