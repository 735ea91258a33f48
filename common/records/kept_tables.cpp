#include "common/records/kept_tables.h"

#include "common/records/sqlite_statement.h"

namespace korv::schema {
namespace {

// The catch fields the totals are worked out from: a change of any other (the tackle, the
// detail text) leaves them as they are.
constexpr const char* kTalliedColumns[] = {"LOCATION_KEYFORM", "MONTH",    "DATE",      "AREA",       "TIME",        "SPECIES",
                                           "CAUGHT",           "AVG_SIZE", "METHOD",    "DEPTH",      "BAIT",        "BAIT_COLOR",
                                           "AIR_TEMP",         "SKY",      "BAROMETER", "WATER_TEMP", "WATER_COLOR", "BIGGEST"};

// The location's key form and the month of the catch `row` ("new", "old" or a table's name),
// as DTL_SLICES keys them.
std::string locationOf(std::string_view row) { return "coalesce(" + std::string(row) + ".\"LOCATION_KEYFORM\", '')"; }
std::string monthOf(std::string_view row) { return "coalesce(" + std::string(row) + ".\"MONTH\", 0)"; }
std::string sliceOf(std::string_view row) { return locationOf(row) + ", " + monthOf(row); }

// Marks the month of the catch `row` stale.
std::string markSlice(std::string_view row) {
  return "INSERT INTO \"DTL_SLICES\" VALUES(" + sliceOf(row) + ", 1, 0) ON CONFLICT DO UPDATE SET DIRTY = 1 WHERE DIRTY <> 1; ";
}

// A catch added: its month up to date but for the catches listed in DTL_ADDED, as long as
// the list is short; past kMostAdded the month is stale.
constexpr int kMostAdded = 256;
std::string noteAdded() {
  const std::string slice = sliceOf("new");
  return "INSERT INTO \"DTL_SLICES\" VALUES(" + slice +
         ", 2, 1) ON CONFLICT DO UPDATE SET DIRTY = CASE WHEN DIRTY = 1 OR ADDED >= " + std::to_string(kMostAdded) +
         " THEN 1 ELSE 2 END, ADDED = ADDED + 1; INSERT INTO \"DTL_ADDED\" SELECT " + slice +
         ", new.rowid WHERE (SELECT DIRTY FROM \"DTL_SLICES\" WHERE LOCATION_KEYFORM = " + locationOf("new") +
         " AND MONTH = " + monthOf("new") + ") = 2 ON CONFLICT DO NOTHING; ";
}

// Marks stale the months of the catches of the trip `row` of DTL_TRIP_MOONS that the totals
// count: not those listed as added to a month only added to, which are counted when it is
// settled, under the moon their trip has then. A location whose months are all stale already
// (a log just loaded) is not read at all.
std::string markTripSlices(std::string_view row) {
  const std::string r(row);
  return "INSERT INTO \"DTL_SLICES\" SELECT DISTINCT " + sliceOf("d") + ", 1, 0 FROM \"DTL\" d WHERE d.\"LOCATION_KEYFORM\" = " + r +
         ".LOCATION_KEYFORM AND d.\"DATE\" = " + r + ".DATE AND EXISTS (SELECT 1 FROM \"DTL_SLICES\" WHERE LOCATION_KEYFORM = " + r +
         ".LOCATION_KEYFORM AND DIRTY <> 1) AND NOT EXISTS (SELECT 1 FROM \"DTL_ADDED\" a JOIN \"DTL_SLICES\" s USING (LOCATION_KEYFORM, "
         "MONTH) "
         "WHERE a.LOCATION_KEYFORM = d.\"LOCATION_KEYFORM\" AND a.MONTH = d.\"MONTH\" AND a.RECORD = d.rowid AND s.DIRTY = 2) "
         "ON CONFLICT DO UPDATE SET DIRTY = 1 WHERE DIRTY <> 1; ";
}

// The moons' stamp of a location: a number that moves with every change of its trips'
// moons, starting at random (ORIGIN) so that another run of stamps does not pass for this one.
constexpr const char* kRandomStamp = "abs(random() % 281474976710656)";

// Moves the moon stamp of the location of the trip `row` ("new" or "old") and lists the
// trip's date as changed at the stamp it moved to.
std::string stampMoons(std::string_view row) {
  const std::string r(row);
  const std::string location = "coalesce(" + r + ".\"LOCATION_KEYFORM\", '')";
  return "INSERT INTO \"HDR_MOON_STAMPS\" VALUES(" + location + ", " + kRandomStamp +
         ", -1) ON CONFLICT DO UPDATE SET STAMP = STAMP + 1; "
         "UPDATE \"HDR_MOON_STAMPS\" SET ORIGIN = STAMP WHERE LOCATION_KEYFORM = " + location + " AND ORIGIN = -1; "
         "INSERT INTO \"HDR_MOON_CHANGES\" SELECT LOCATION_KEYFORM, coalesce(" + r + ".\"DATE\", 0), STAMP FROM \"HDR_MOON_STAMPS\" "
         "WHERE LOCATION_KEYFORM = " + location + " ON CONFLICT DO UPDATE SET STAMP = excluded.STAMP; ";
}

KeptPart trigger(const std::string& name, const std::string& event, const std::string& body) {
  return {KeptPart::Trigger, name, "CREATE TRIGGER " + quoteIdentifier(name) + " " + event + " BEGIN " + body + "END"};
}

std::vector<KeptPart> catchTotals() {
  std::string tallied;
  for (const char* column : kTalliedColumns) tallied += (tallied.empty() ? "" : ", ") + quoteIdentifier(column);
  const std::string slice = "LOCATION_KEYFORM TEXT NOT NULL, KIND TEXT NOT NULL, MONTH INTEGER NOT NULL, SPECIES TEXT NOT NULL, ";
  return {
      {KeptPart::Table, "DTL_SLICES",
       "CREATE TABLE \"DTL_SLICES\"(LOCATION_KEYFORM TEXT NOT NULL, MONTH INTEGER NOT NULL, DIRTY INTEGER NOT NULL, "
       "ADDED INTEGER NOT NULL, PRIMARY KEY(LOCATION_KEYFORM, MONTH)) WITHOUT ROWID"},
      {KeptPart::Table, "DTL_ADDED",
       "CREATE TABLE \"DTL_ADDED\"(LOCATION_KEYFORM TEXT NOT NULL, MONTH INTEGER NOT NULL, RECORD INTEGER NOT NULL, "
       "PRIMARY KEY(LOCATION_KEYFORM, MONTH, RECORD)) WITHOUT ROWID"},
      {KeptPart::Table, "DTL_TOTALS",
       "CREATE TABLE \"DTL_TOTALS\"(" + slice +
           "PART TEXT NOT NULL, GRP TEXT NOT NULL, HOUR INTEGER NOT NULL, DETAIL TEXT NOT NULL, "
           "ENTRIES INTEGER NOT NULL, FISH INTEGER NOT NULL, FIRST_DATE INTEGER NOT NULL, LAST_DATE INTEGER NOT NULL, "
           "SIZE_HUNDREDTHS INTEGER NOT NULL, BIGGEST REAL NOT NULL, BIGGEST_DATE INTEGER NOT NULL, "
           "AIR_SUM INTEGER NOT NULL, AIR_COUNT INTEGER NOT NULL, AIR_LOW INTEGER NOT NULL, AIR_HIGH INTEGER NOT NULL, "
           "WATER_SUM INTEGER NOT NULL, WATER_COUNT INTEGER NOT NULL, WATER_LOW INTEGER NOT NULL, WATER_HIGH INTEGER NOT NULL, "
           "DEPTH_SUM INTEGER NOT NULL, DEPTH_COUNT INTEGER NOT NULL, DEPTH_LOW INTEGER NOT NULL, DEPTH_HIGH INTEGER NOT NULL, "
           "PRESSURE_HUNDREDTHS INTEGER NOT NULL, READINGS INTEGER NOT NULL, "
           "PRIMARY KEY(LOCATION_KEYFORM, KIND, MONTH, SPECIES, PART, GRP, HOUR, DETAIL)) WITHOUT ROWID"},
      {KeptPart::Table, "DTL_TOTAL_TEXTS",
       "CREATE TABLE \"DTL_TOTAL_TEXTS\"(" + slice +
           "GRP TEXT NOT NULL, HOUR INTEGER NOT NULL, FACET TEXT NOT NULL, TEXT TEXT NOT NULL, FISH INTEGER NOT NULL, "
           "PRIMARY KEY(LOCATION_KEYFORM, KIND, MONTH, SPECIES, GRP, HOUR, FACET, TEXT)) WITHOUT ROWID"},
      {KeptPart::Table, "DTL_TOTAL_BEST",
       "CREATE TABLE \"DTL_TOTAL_BEST\"(" + slice +
           "RECORD INTEGER NOT NULL, BIGGEST REAL NOT NULL, MOON TEXT NOT NULL, WATER_COLOR TEXT NOT NULL, SKY TEXT NOT NULL, "
           "GRP TEXT NOT NULL, COLOR TEXT NOT NULL, HOUR INTEGER NOT NULL, DATE INTEGER NOT NULL, TIME INTEGER NOT NULL, "
           "CAUGHT INTEGER NOT NULL, PRIMARY KEY(LOCATION_KEYFORM, KIND, MONTH, SPECIES)) WITHOUT ROWID"},
      {KeptPart::Table, "DTL_TRIP_MOONS",
       "CREATE TABLE \"DTL_TRIP_MOONS\"(LOCATION_KEYFORM TEXT NOT NULL, DATE INTEGER NOT NULL, MOON TEXT NOT NULL, "
       "PRIMARY KEY(LOCATION_KEYFORM, DATE)) WITHOUT ROWID"},
      {KeptPart::Table, "DTL_MOON_STAMPS",
       "CREATE TABLE \"DTL_MOON_STAMPS\"(LOCATION_KEYFORM TEXT NOT NULL PRIMARY KEY, STAMP INTEGER NOT NULL) WITHOUT ROWID"},
      trigger("DTL_SLICES:ADD", "AFTER INSERT ON \"DTL\"", noteAdded()),
      trigger("DTL_SLICES:DELETE", "AFTER DELETE ON \"DTL\"", markSlice("old")),
      // A catch changed leaves its month stale; one moved to another month is added to that one.
      trigger("DTL_SLICES:CHANGE", "AFTER UPDATE OF " + tallied + " ON \"DTL\"", markSlice("old") + noteAdded()),
      trigger("DTL_TRIP_MOONS:ADD", "AFTER INSERT ON \"DTL_TRIP_MOONS\"", markTripSlices("new")),
      trigger("DTL_TRIP_MOONS:DELETE", "AFTER DELETE ON \"DTL_TRIP_MOONS\"", markTripSlices("old")),
      trigger("DTL_TRIP_MOONS:CHANGE", "AFTER UPDATE ON \"DTL_TRIP_MOONS\"", markTripSlices("old") + markTripSlices("new")),
  };
}

std::vector<KeptPart> moonStamps() {
  return {
      {KeptPart::Table, "HDR_MOON_STAMPS",
       "CREATE TABLE \"HDR_MOON_STAMPS\"(LOCATION_KEYFORM TEXT NOT NULL PRIMARY KEY, STAMP INTEGER NOT NULL, ORIGIN INTEGER NOT NULL) "
       "WITHOUT ROWID"},
      {KeptPart::Table, "HDR_MOON_CHANGES",
       "CREATE TABLE \"HDR_MOON_CHANGES\"(LOCATION_KEYFORM TEXT NOT NULL, DATE INTEGER NOT NULL, STAMP INTEGER NOT NULL, "
       "PRIMARY KEY(LOCATION_KEYFORM, DATE)) WITHOUT ROWID"},
      {KeptPart::Index, "HDR_MOON_CHANGES:STAMP",
       "CREATE INDEX \"HDR_MOON_CHANGES:STAMP\" ON \"HDR_MOON_CHANGES\"(LOCATION_KEYFORM, STAMP)"},
      trigger("HDR_MOON_STAMPS:ADD", "AFTER INSERT ON \"HDR\"", stampMoons("new")),
      trigger("HDR_MOON_STAMPS:DELETE", "AFTER DELETE ON \"HDR\"", stampMoons("old")),
      trigger("HDR_MOON_STAMPS:CHANGE", "AFTER UPDATE OF \"LOCATION_KEYFORM\", \"DATE\", \"MOON\" ON \"HDR\"",
              stampMoons("old") + stampMoons("new")),
  };
}

}  // namespace

std::vector<KeptPart> keptSchema(const Layout& layout) {
  if (layout.prefix == "DTL") return catchTotals();
  if (layout.prefix == "HDR") return moonStamps();
  return {};
}

std::string createKept(const Layout& layout) {
  std::string sql;
  for (const KeptPart& part : keptSchema(layout)) sql += part.sql + ";";
  return sql;
}

std::string dropKept(const Layout& layout) {
  std::string sql;
  const auto parts = keptSchema(layout);
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
    const char* verb = it->kind == KeptPart::Table   ? "DROP TABLE IF EXISTS "
                       : it->kind == KeptPart::Index ? "DROP INDEX IF EXISTS "
                                                     : "DROP TRIGGER IF EXISTS ";
    sql += verb + quoteIdentifier(it->name) + ";";
  }
  return sql;
}

std::string dropKeptTriggers(const Layout& layout) {
  std::string sql;
  for (const KeptPart& part : keptSchema(layout)) {
    if (part.kind == KeptPart::Trigger) sql += "DROP TRIGGER IF EXISTS " + quoteIdentifier(part.name) + ";";
  }
  return sql;
}

std::string fillKept(const Layout& layout) {
  if (layout.prefix == "DTL") {
    return markEveryMonthStale("") + ";";
  }
  if (layout.prefix == "HDR") {
    // A fresh run of stamps for every location; no trip listed as changed since.
    return "INSERT INTO \"HDR_MOON_STAMPS\" SELECT LOCATION_KEYFORM, " + std::string(kRandomStamp) +
           ", 0 FROM (SELECT DISTINCT coalesce(\"LOCATION_KEYFORM\", '') AS LOCATION_KEYFORM FROM \"HDR\"); "
           "UPDATE \"HDR_MOON_STAMPS\" SET ORIGIN = STAMP;";
  }
  return {};
}

std::string markEveryMonthStale(std::string_view schema) {
  const std::string in(schema);
  return "INSERT INTO " + in + "\"DTL_SLICES\" SELECT DISTINCT " + sliceOf(in + "\"DTL\"") + ", 1, 0 FROM " + in + "\"DTL\"";
}

}  // namespace korv::schema
