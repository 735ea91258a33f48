// Benchmarks in pairs: <Work>/korv does the work through the record layer and the program,
// <Work>/sqlite does the same work in plain SQL on the same files, in the same run, so that
// each ratio comes out of one run (the JSON output pairs them by name). Logs are generated
// once into $KORV_BENCH_DIR (default /tmp/korv-bench) and reused by later runs.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <string>

#include "bench/bench_logs.h"
#include "common/fishing/catch_totals.h"
#include "common/records/data_files.h"
#include "common/records/key_form.h"
#include "common/records/transaction.h"
#include "common/values/dates.h"
#include "log/trips/trip_search.h"
#include "tests/e2e/pty_terminal.h"
#include "tools/fishing_log_generator.h"

namespace korv {
namespace {

// A copy of a log to change (renames), made once per run.
std::filesystem::path workCopyOf(int64_t catches) {
  // Named by size alone, so every writing benchmark of that size shares one directory and finds
  // there what the earlier ones left.
  const std::filesystem::path dir = benchRoot() / ("work-" + std::to_string(catches));
  static std::map<int64_t, bool> made;
  // Looking up a size for the first time inserts false, so the first call in a process deletes
  // what an earlier process left and copies the log afresh. Later calls hand back the same
  // directory with its changes kept.
  if (!made[catches]) {
    std::filesystem::remove_all(dir);
    std::filesystem::copy(logOf(catches), dir);
    made[catches] = true;
  }
  return dir;
}

// The twelve files of a work copy open, with the catch totals brought up to date before the
// timing starts: the plain baselines write the same copy and leave them stale.
bool openSettled(DataFiles& files, const std::filesystem::path& dir) {
  // Every file has to be open before the totals are settled, as settling works on the catches and
  // the trips together. A file that will not open ends the set-up, and the caller reports it.
  for (RecordFile* file : files.all()) {
    if (!file->open(dir)) return false;
  }
  return settleCatchTotals(files.DTL, files.HDR).ok();
}

// A plain connection to one data file, as any SQLite program would open it.
struct Plain {
  explicit Plain(const std::filesystem::path& file) {
    // Opened without SQLITE_OPEN_CREATE, so a wrong path aborts here instead of timing statements
    // against a new, empty database.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) std::abort();
    // The setting belongs to this connection and reaches the main database only. A benchmark that
    // attaches more files has to set it for each of them, or their commits may sync less than this
    // one's.
    sqlite3_exec(db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
  }
  ~Plain() { sqlite3_close_v2(db); }
  // The caller owns the statement and finalizes it. The SQL is printed with SQLite's message
  // before the abort, since several statements are pieced together at run time.
  sqlite3_stmt* prepare(const std::string& sql) const {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
      std::fprintf(stderr, "%s\n%s\n", sql.c_str(), sqlite3_errmsg(db));
      std::abort();
    }
    return stmt;
  }
  void exec(const std::string& sql) const {
    char* message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
      std::fprintf(stderr, "%s\n%s\n", sql.c_str(), message ? message : "");
      std::abort();
    }
  }
  // Open to the benchmarks because they ask sqlite3_changes for the count of rows after an update.
  sqlite3* db = nullptr;
};

// Reads every column of the row, as a program that uses the values must.
void readRow(sqlite3_stmt* stmt) {
  // Whatever is not text is fetched as an integer, so a real is converted and a NULL reads as 0;
  // only the cost of the fetch matters. DoNotOptimize keeps the compiler from dropping fetches
  // whose results go nowhere.
  for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
    if (sqlite3_column_type(stmt, c) == SQLITE_TEXT) {
      benchmark::DoNotOptimize(sqlite3_column_text(stmt, c));
    } else {
      benchmark::DoNotOptimize(sqlite3_column_int64(stmt, c));
    }
  }
}

// --- Page fill: SET on DTL:AREA_KEY at the key of a catch, then 15 NEXT (what a list does).

struct AreaStart {
  // The four values that place a record in the area key, in the order the SQL of the plain side
  // compares them: location, month, area, caught.
  std::string location;
  int month;
  std::string area;
  int caught;
};

// Picks at most 256 catches as starting points. Both sides of the pair call this on the same log
// and so page from the same places.
std::vector<AreaStart> areaStarts(const std::filesystem::path& dir) {
  DtlLogFile dtl;
  if (!dtl.open(dir)) std::abort();
  std::vector<AreaStart> starts;
  // A fixed seed gives the same skips on every run. A skip is 0 to 49 records, so starts lie about
  // 25 records apart: 256 of them span some 6,500 catches, and a log of 1,000 ends the loop after
  // about 40.
  std::mt19937 rng(3);
  dtl.set();
  for (int i = 0; i < 256 && dtl.next(); ++i) {
    starts.push_back({dtl.LOCATION.str(), dtl.MONTH.value(), dtl.AREA.str(), dtl.CAUGHT.value()});
    if (!dtl.skip(static_cast<int>(rng() % 50))) break;
  }
  return starts;
}

// Opening the file and choosing the starts happen before the loop and are not timed. Each
// iteration fills one page, going round the list of starts.
void PageFillKorv(benchmark::State& state) {
  const auto dir = logOf(state.range(0));
  const std::vector<AreaStart> starts = areaStarts(dir);
  DtlLogFile dtl;
  if (!dtl.open(dir)) return state.SkipWithError("open failed");
  size_t i = 0;
  for (auto _ : state) {
    const AreaStart& start = starts[i++ % starts.size()];
    // The four key fields are filled in first because setAt takes its position from what the
    // record holds at that moment.
    dtl.LOCATION = start.location;
    dtl.MONTH = start.month;
    dtl.AREA = start.area;
    dtl.CAUGHT = start.caught;
    dtl.setAt(dtl.AREA_KEY);
    for (int n = 0; n < 15; ++n) {
      if (!dtl.next()) break;
    }
    dtl.endScan();
    benchmark::DoNotOptimize(dtl.record().bytes().data());
  }
}

// Fills the same pages as PageFillKorv from the same starts, with the statement prepared once
// outside the timing.
void PageFillSqlite(benchmark::State& state) {
  const auto dir = logOf(state.range(0));
  const std::vector<AreaStart> starts = areaStarts(dir);
  Plain plain(dir / "DTLLOG.DAT");
  // The row comparison goes column by column: from (lake, 6, area, 3) it accepts a higher catch in
  // that area, then later areas of month 6, then month 7, then later locations. Separate >= tests
  // on each column would wrongly drop month 7 with an earlier area. The rowid settles the order of
  // equal keys.
  sqlite3_stmt* page = plain.prepare(
      "SELECT rowid, * FROM DTL WHERE (LOCATION_KEYFORM, MONTH, AREA_KEYFORM, CAUGHT) >= (?1, ?2, ?3, ?4) "
      "ORDER BY LOCATION_KEYFORM, MONTH, AREA_KEYFORM, CAUGHT, rowid LIMIT 15");
  size_t i = 0;
  for (auto _ : state) {
    const AreaStart& start = starts[i++ % starts.size()];
    // The columns compared hold key forms, not the text as typed, so the start is converted first.
    // The conversion is part of the timed work.
    const std::string location = keyForm(start.location);
    const std::string area = keyForm(start.area);
    // SQLITE_STATIC makes no copy, so both strings must live until the last step of this page.
    // They do, being locals of the same iteration.
    sqlite3_bind_text(page, 1, location.data(), static_cast<int>(location.size()), SQLITE_STATIC);
    sqlite3_bind_int(page, 2, start.month);
    sqlite3_bind_text(page, 3, area.data(), static_cast<int>(area.size()), SQLITE_STATIC);
    sqlite3_bind_int(page, 4, start.caught);
    while (sqlite3_step(page) == SQLITE_ROW) readRow(page);
    // A statement that has been stepped refuses new bindings until it is reset, so the next page
    // depends on this.
    sqlite3_reset(page);
  }
  sqlite3_finalize(page);
}

// Arg is the size of the log and arrives as state.range(0). The same two functions serve the small
// and the large log, which shows how the cost of a page grows with the file.
BENCHMARK(PageFillKorv)->Name("PageFill1K/korv")->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(PageFillSqlite)->Name("PageFill1K/sqlite")->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(PageFillKorv)->Name("PageFill1M/korv")->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(PageFillSqlite)->Name("PageFill1M/sqlite")->Arg(1000000)->Unit(benchmark::kMicrosecond);

// --- Trip-list page: 15 trips by HDR:LOCATION_KEY from a trip, each with its largest fish's
// species looked up in the fish file (what the previous-trips list shows).

std::vector<std::pair<std::string, int>> tripStarts(const std::filesystem::path& dir) {
  // Works as areaStarts does, with skips of 0 to 19, so up to 256 starts spread over roughly the
  // first 2,700 trips.
  HdrLogFile hdr;
  if (!hdr.open(dir)) std::abort();
  std::vector<std::pair<std::string, int>> starts;
  std::mt19937 rng(5);
  hdr.set();
  for (int i = 0; i < 256 && hdr.next(); ++i) {
    // The date is kept as stored, so it can go back into the record or into a binding unchanged.
    starts.emplace_back(hdr.LOCATION.str(), hdr.DATE.value());
    if (!hdr.skip(static_cast<int>(rng() % 20))) break;
  }
  return starts;
}

// One iteration is a page of trips plus one look-up in the fish file for each trip, the pattern of
// a list that shows a value from another file.
void TripListPageKorv(benchmark::State& state) {
  const auto dir = logOf(state.range(0));
  const auto starts = tripStarts(dir);
  HdrLogFile hdr;
  FishFile fis;
  if (!hdr.open(dir) || !fis.open(dir)) return state.SkipWithError("open failed");
  size_t i = 0;
  for (auto _ : state) {
    const auto& [location, date] = starts[i++ % starts.size()];
    hdr.LOCATION = location;
    hdr.DATE = date;
    hdr.setAt(hdr.LOCATION_KEY);
    // The count is tested before next(), so a full page stops at 15 without reading a sixteenth
    // trip.
    for (int n = 0; n < 15 && hdr.next(); ++n) {
      KeepRecord keep(fis);
      fis.clear();
      fis.ABBREV = hdr.BIGGEST_SPECIES.value();
      // A code with no record in the fish file still costs its look-up, but there is no
      // description to read.
      if (fis.get(fis.ABBREV_KEY)) benchmark::DoNotOptimize(fis.DESCRIPTION.value().data());
    }
    hdr.endScan();
  }
}

void TripListPageSqlite(benchmark::State& state) {
  const auto dir = logOf(state.range(0));
  const auto starts = tripStarts(dir);
  Plain trips(dir / "HDRLOG.DAT");
  Plain fish(dir / "FISH.DAT");
  // Trips from the start onwards by location, then by stored date. Stored dates are negated day
  // numbers, so ascending order runs from the newest trip to the oldest.
  sqlite3_stmt* page =
      trips.prepare("SELECT rowid, * FROM HDR WHERE (LOCATION_KEYFORM, DATE) >= (?1, ?2) ORDER BY LOCATION_KEYFORM, DATE, rowid LIMIT 15");
  sqlite3_stmt* species = fish.prepare("SELECT rowid, * FROM FIS WHERE ABBREV_KEYFORM = ?1 LIMIT 1");
  size_t i = 0;
  for (auto _ : state) {
    const auto& [location, date] = starts[i++ % starts.size()];
    const std::string form = keyForm(location);
    sqlite3_bind_text(page, 1, form.data(), static_cast<int>(form.size()), SQLITE_STATIC);
    sqlite3_bind_int(page, 2, date);
    while (sqlite3_step(page) == SQLITE_ROW) {
      readRow(page);
      // Column 0 is the rowid, so 30 is the thirtieth column of HDR itself. It has to be the
      // largest fish's species code to match the look-up in TripListPageKorv; a field added before
      // it in the layout shifts the number.
      const std::string code = keyForm(reinterpret_cast<const char*>(sqlite3_column_text(page, 30)));
      // The code lives for one row only, so SQLite is told to take its own copy.
      sqlite3_bind_text(species, 1, code.data(), static_cast<int>(code.size()), SQLITE_TRANSIENT);
      if (sqlite3_step(species) == SQLITE_ROW) readRow(species);
      // Has to come before the next trip binds its code to the same statement.
      sqlite3_reset(species);
    }
    sqlite3_reset(page);
  }
  sqlite3_finalize(page);
  sqlite3_finalize(species);
}

BENCHMARK(TripListPageKorv)->Name("TripListPage1M/korv")->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(TripListPageSqlite)->Name("TripListPage1M/sqlite")->Arg(1000000)->Unit(benchmark::kMicrosecond);

// --- Renames: a species that about a tenth of the catches hold, and a location, renamed
// back and forth in every file that holds them, in one transaction per rename.

std::string speciesOfATenth(const std::filesystem::path& dir) {
  // Picks the species whose share of the catches is nearest to 0.1. With 500, 120 and 380 catches
  // of 1,000 the distances are 0.4, 0.02 and 0.28, and the second wins.
  Plain plain(dir / "DTLLOG.DAT");
  sqlite3_stmt* counts = plain.prepare("SELECT SPECIES, COUNT(*) FROM DTL GROUP BY SPECIES");
  std::vector<std::pair<std::string, int64_t>> all;
  int64_t sum = 0;
  while (sqlite3_step(counts) == SQLITE_ROW) {
    all.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(counts, 0)), sqlite3_column_int64(counts, 1));
    sum += all.back().second;
  }
  sqlite3_finalize(counts);
  std::string best;
  // No share can be further than 0.9 from a tenth, so the first species always beats this start. A
  // tie keeps the earlier one, and a log with no catches gives an empty code.
  double closest = 1;
  for (const auto& [code, count] : all) {
    const double share = static_cast<double>(count) / static_cast<double>(sum);
    if (std::abs(share - 0.1) < closest) {
      closest = std::abs(share - 0.1);
      best = code;
    }
  }
  return best;
}

// Each iteration renames in one direction and the next renames back, so each of them finds records
// to change.
void SpeciesRenameKorv(benchmark::State& state) {
  const auto dir = workCopyOf(state.range(0));
  DataFiles files;
  if (!openSettled(files, dir)) return state.SkipWithError("open failed");
  std::string from = speciesOfATenth(dir);
  std::string to = "RENAMED";
  int64_t changed = 0;
  for (auto _ : state) {
    Transaction tx({&files.HDR, &files.DTL, &files.PAT});
    // The code stands in three files under two field names: the largest fish of a trip, the
    // catches and the patterns. They change in one transaction, so no commit leaves a trip naming
    // a species its catches no longer hold.
    for (auto [file, field] : {std::pair<RecordFile*, int>{&files.HDR, HdrLogFile::F::BIGGEST_SPECIES},
                               {&files.DTL, DtlLogFile::F::SPECIES},
                               {&files.PAT, PatternsFile::F::SPECIES}}) {
      const FieldValue where[] = {{field, from}};
      const FieldValue set[] = {{field, to}};
      RewriteCounts counts;
      if (!file->rewriteWhere(where, set, &counts)) state.SkipWithError("rename failed");
      changed += counts.changed;
    }
    if (!tx.commit()) state.SkipWithError("commit failed");
    std::swap(from, to);
  }
  // Averaged over the iterations, this is the number of records one rename changed. Comparing it
  // with the other side's figure shows whether both did the same work.
  state.counters["records"] = benchmark::Counter(static_cast<double>(changed), benchmark::Counter::kAvgIterations);
}

void SpeciesRenameSqlite(benchmark::State& state) {
  const auto dir = workCopyOf(state.range(0));
  Plain plain(dir / "HDRLOG.DAT");
  plain.exec("ATTACH '" + (dir / "DTLLOG.DAT").string() + "' AS d; ATTACH '" + (dir / "PATTERNS.DAT").string() +
             "' AS p;"
             "PRAGMA d.synchronous = FULL; PRAGMA p.synchronous = FULL");
  std::string from = speciesOfATenth(dir);
  std::string to = "RENAMED";
  int64_t changed = 0;
  for (auto _ : state) {
    // IMMEDIATE takes the write locks at the start, so a lock held elsewhere shows here and not
    // halfway through the updates.
    plain.exec("BEGIN IMMEDIATE");
    for (const char* update : {"UPDATE main.HDR SET BIGGEST_SPECIES = ?1 WHERE BIGGEST_SPECIES = ?2",
                               "UPDATE d.DTL SET SPECIES = ?1 WHERE SPECIES = ?2", "UPDATE p.PAT SET SPECIES = ?1 WHERE SPECIES = ?2"}) {
      // Prepared afresh for each rename, so parsing and planning are in the time, though small
      // beside an update of about a tenth of the catches.
      sqlite3_stmt* stmt = plain.prepare(update);
      sqlite3_bind_text(stmt, 1, to.c_str(), -1, SQLITE_STATIC);
      sqlite3_bind_text(stmt, 2, from.c_str(), -1, SQLITE_STATIC);
      if (sqlite3_step(stmt) != SQLITE_DONE) state.SkipWithError("update failed");
      // Counts the rows of the latest finished statement only, so it is read before the next
      // update runs.
      changed += sqlite3_changes(plain.db);
      sqlite3_finalize(stmt);
    }
    plain.exec("COMMIT");
    std::swap(from, to);
  }
  state.counters["records"] = benchmark::Counter(static_cast<double>(changed), benchmark::Counter::kAvgIterations);
}

// An even number of iterations ends with the old code back in place. The next benchmark on this
// work copy then finds the same species near a tenth; an odd number would leave RENAMED in the
// files.
BENCHMARK(SpeciesRenameKorv)->Name("SpeciesRename1M/korv")->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(SpeciesRenameSqlite)->Name("SpeciesRename1M/sqlite")->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(4);

// The second name serves twice, as the table inside the file and as the name the file is attached
// under, which is why the updates read HDR.HDR or DTL.DTL.
constexpr const char* kLocationFiles[][2] = {{"HDRLOG.DAT", "HDR"}, {"HOTELS.DAT", "HOT"},   {"AREAS.DAT", "ARE"},
                                             {"REMLOG.DAT", "REM"}, {"PATTERNS.DAT", "PAT"}, {"DTLLOG.DAT", "DTL"}};

void LocationRenameKorv(benchmark::State& state) {
  const auto dir = workCopyOf(state.range(0));
  DataFiles files;
  if (!openSettled(files, dir)) return state.SkipWithError("open failed");
  // The old name must be one the log holds, or the renames match nothing and the records counter
  // shows 0.
  std::string from = "Lake Erie";
  std::string to = "Western Basin";
  const std::pair<RecordFile*, int> holders[] = {{&files.HDR, HdrLogFile::F::LOCATION},   {&files.HOT, HotelsFile::F::LOCATION},
                                                 {&files.ARE, AreasFile::F::LOCATION},    {&files.REM, RemLogFile::F::LOCATION},
                                                 {&files.PAT, PatternsFile::F::LOCATION}, {&files.DTL, DtlLogFile::F::LOCATION}};
  int64_t changed = 0;
  for (auto _ : state) {
    // The transaction takes in the location file as well, though the loop rewrites only the six
    // files in holders. The plain side has the same shape, with LOCATION.DAT as its main database.
    Transaction tx({&files.LOC, &files.HDR, &files.HOT, &files.ARE, &files.REM, &files.PAT, &files.DTL});
    for (auto [file, field] : holders) {
      const FieldValue where[] = {{field, from}};
      const FieldValue set[] = {{field, to}};
      RewriteCounts counts;
      if (!file->rewriteWhere(where, set, &counts)) state.SkipWithError("rename failed");
      changed += counts.changed;
    }
    if (!tx.commit()) state.SkipWithError("commit failed");
    std::swap(from, to);
  }
  state.counters["records"] = benchmark::Counter(static_cast<double>(changed), benchmark::Counter::kAvgIterations);
}

void LocationRenameSqlite(benchmark::State& state) {
  const auto dir = workCopyOf(state.range(0));
  Plain plain(dir / "LOCATION.DAT");
  for (const auto& [file, prefix] : kLocationFiles) {
    plain.exec("ATTACH '" + (dir / file).string() + "' AS " + prefix + "; PRAGMA " + prefix + ".synchronous = FULL");
  }
  std::string from = "Lake Erie";
  std::string to = "Western Basin";
  int64_t changed = 0;
  for (auto _ : state) {
    plain.exec("BEGIN IMMEDIATE");
    // The names trade places after every commit, so their key forms are worked out again for each
    // rename.
    const std::string fromForm = keyForm(from);
    const std::string toForm = keyForm(to);
    for (const auto& [file, prefix] : kLocationFiles) {
      // Text and key form change together. Rows are found by the key form, so one left behind
      // would keep them under the old name for every later look-up.
      sqlite3_stmt* stmt = plain.prepare(std::string("UPDATE ") + prefix + "." + prefix +
                                         " SET LOCATION = ?1, LOCATION_KEYFORM = ?2 WHERE LOCATION_KEYFORM = ?3");
      // The strings are bound without a copy. That holds because the statement is finalized before
      // the names are swapped.
      sqlite3_bind_text(stmt, 1, to.c_str(), -1, SQLITE_STATIC);
      sqlite3_bind_text(stmt, 2, toForm.c_str(), -1, SQLITE_STATIC);
      sqlite3_bind_text(stmt, 3, fromForm.c_str(), -1, SQLITE_STATIC);
      if (sqlite3_step(stmt) != SQLITE_DONE) state.SkipWithError("update failed");
      changed += sqlite3_changes(plain.db);
      sqlite3_finalize(stmt);
    }
    plain.exec("COMMIT");
    std::swap(from, to);
  }
  state.counters["records"] = benchmark::Counter(static_cast<double>(changed), benchmark::Counter::kAvgIterations);
}

// --- Writes the catch totals follow: a catch added to the busiest location's last trip, and
// that trip moved with its catches to another day and back, each in one transaction as the
// catch and trip forms write them; plain SQLite does the same writes on the same files.

struct LastTrip {
  std::string location;
  // The negated day number: day 80000 is stored as -80000, so a later day is a smaller number.
  // With no catches in the log this stays 0, as does the rowid.
  int64_t date = 0;  // as stored
  int64_t catchRowid = 0;
};

LastTrip lastTripOfTheBusiest(const std::filesystem::path& dir) {
  Plain plain(dir / "DTLLOG.DAT");
  // The inner query finds the key form with the most catches. The outer one groups that location's
  // catches by date and takes the smallest stored date, which is the latest day: of -80000 and
  // -80010 it takes -80010. MAX(rowid) then gives one catch of that trip to copy.
  sqlite3_stmt* busiest = plain.prepare(
      "SELECT LOCATION, MIN(DATE), MAX(rowid) FROM DTL WHERE LOCATION_KEYFORM = (SELECT LOCATION_KEYFORM FROM DTL GROUP BY 1 "
      "ORDER BY COUNT(*) DESC LIMIT 1) GROUP BY DATE ORDER BY DATE LIMIT 1");
  LastTrip trip;
  if (sqlite3_step(busiest) == SQLITE_ROW) {
    trip.location = reinterpret_cast<const char*>(sqlite3_column_text(busiest, 0));
    trip.date = sqlite3_column_int64(busiest, 1);
    trip.catchRowid = sqlite3_column_int64(busiest, 2);
  }
  sqlite3_finalize(busiest);
  return trip;
}

void CatchAddKorv(benchmark::State& state) {
  const auto dir = workCopyOf(state.range(0));
  DataFiles files;
  if (!openSettled(files, dir)) return state.SkipWithError("open failed");
  const LastTrip trip = lastTripOfTheBusiest(dir);
  if (!files.DTL.get(trip.catchRowid)) return state.SkipWithError("no catch");
  // Copied out of the record, because the loop clears and refills that same buffer.
  const std::string image(files.DTL.record().bytes());
  for (auto _ : state) {
    Transaction tx({&files.DTL, &files.HDR});
    files.DTL.clear();
    // Every iteration adds another catch with the same bytes. Nothing removes them, so the work
    // copy grows by one catch per iteration on either side of the pair.
    files.DTL.record().setBytes(image);
    if (!files.DTL.add()) state.SkipWithError("add failed");
    if (!tx.commit()) state.SkipWithError("commit failed");
  }
}

void CatchAddSqlite(benchmark::State& state) {
  const auto dir = workCopyOf(state.range(0));
  Plain plain(dir / "DTLLOG.DAT");
  const LastTrip trip = lastTripOfTheBusiest(dir);
  // The star does not include the rowid, so each copy gets a new one, and the key-form columns
  // come along without being worked out again.
  sqlite3_stmt* copy = plain.prepare("INSERT INTO DTL SELECT * FROM DTL WHERE rowid = ?1");
  for (auto _ : state) {
    plain.exec("BEGIN IMMEDIATE");
    sqlite3_bind_int64(copy, 1, trip.catchRowid);
    if (sqlite3_step(copy) != SQLITE_DONE) state.SkipWithError("insert failed");
    sqlite3_reset(copy);
    plain.exec("COMMIT");
  }
  sqlite3_finalize(copy);
}

BENCHMARK(CatchAddKorv)->Name("CatchAdd1M/korv")->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(CatchAddSqlite)->Name("CatchAdd1M/sqlite")->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(20);

// Ten years on and back: each move takes the trip out of one month and into another.
constexpr int64_t kMoveDays = 3653;

void TripMoveKorv(benchmark::State& state) {
  const auto dir = workCopyOf(state.range(0));
  DataFiles files;
  if (!openSettled(files, dir)) return state.SkipWithError("open failed");
  const LastTrip trip = lastTripOfTheBusiest(dir);
  int64_t from = trip.date;
  // Subtracting moves the trip forward, because the stored date is negated: -80000 becomes -83653,
  // which is day 83653.
  int64_t to = trip.date - kMoveDays;
  using H = HdrLogFile::F;
  using D = DtlLogFile::F;
  for (auto _ : state) {
    Transaction tx({&files.HDR, &files.DTL});
    // The trip is found under the date it has now, and put() then writes the changed fields back
    // to that record.
    if (!files.HDR.find(files.HDR.LOCATION_KEY, {{H::LOCATION, trip.location}, {H::DATE, from}})) state.SkipWithError("no trip");
    // Turns the stored date back into a day number, which is what monthOf takes.
    const DayNumber day = static_cast<DayNumber>(-to);
    files.HDR.DATE = static_cast<int32_t>(to);
    files.HDR.MONTH = monthOf(day);
    if (!files.HDR.put()) state.SkipWithError("put failed");
    const FieldValue where[] = {{D::LOCATION, trip.location}, {D::DATE, from}};
    // The month is stored beside the date and is part of the area key, so both are set together. A
    // date changed alone would leave the catches listed under their old month.
    const FieldValue set[] = {{D::DATE, to}, {D::MONTH, monthOf(day)}};
    if (!files.DTL.rewriteWhere(where, set)) state.SkipWithError("move failed");
    if (!tx.commit()) state.SkipWithError("commit failed");
    std::swap(from, to);
  }
}

void TripMoveSqlite(benchmark::State& state) {
  const auto dir = workCopyOf(state.range(0));
  Plain plain(dir / "HDRLOG.DAT");
  plain.exec("ATTACH '" + (dir / "DTLLOG.DAT").string() + "' AS d; PRAGMA d.synchronous = FULL");
  const LastTrip trip = lastTripOfTheBusiest(dir);
  // Worked out once, since a move changes the date and the location stays the same.
  const std::string form = keyForm(trip.location);
  int64_t from = trip.date;
  int64_t to = trip.date - kMoveDays;
  for (auto _ : state) {
    plain.exec("BEGIN IMMEDIATE");
    const int month = monthOf(static_cast<DayNumber>(-to));
    // One set of four bindings fits both statements: new date, new month, location, old date. The
    // trip and its catches must get the same new date, because that and the location are what tie
    // them together.
    for (const char* update : {"UPDATE main.HDR SET DATE = ?1, MONTH = ?2 WHERE LOCATION_KEYFORM = ?3 AND DATE = ?4",
                               "UPDATE d.DTL SET DATE = ?1, MONTH = ?2 WHERE LOCATION_KEYFORM = ?3 AND DATE = ?4"}) {
      sqlite3_stmt* stmt = plain.prepare(update);
      sqlite3_bind_int64(stmt, 1, to);
      sqlite3_bind_int(stmt, 2, month);
      sqlite3_bind_text(stmt, 3, form.c_str(), -1, SQLITE_STATIC);
      sqlite3_bind_int64(stmt, 4, from);
      if (sqlite3_step(stmt) != SQLITE_DONE) state.SkipWithError("update failed");
      sqlite3_finalize(stmt);
    }
    plain.exec("COMMIT");
    std::swap(from, to);
  }
}

// Ten moves are five there and five back, so the trip ends on its own day and the plain side,
// which looks it up again, starts from the same one.
BENCHMARK(TripMoveKorv)->Name("TripMove1M/korv")->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(TripMoveSqlite)->Name("TripMove1M/sqlite")->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(10);

// --- The catch totals of the whole log worked out again from its catches (a repair, or the
// start after a rebuild of the keys): what a rename that touches every month pays at most.
void TotalsRebuildKorv(benchmark::State& state) {
  // The totals are settled before the timing, so what earlier plain writes left stale is not paid
  // for in the first iteration.
  const auto dir = workCopyOf(state.range(0));
  DataFiles files;
  if (!openSettled(files, dir)) return state.SkipWithError("open failed");
  for (auto _ : state) {
    if (!rebuildCatchTotals(files.DTL, files.HDR)) state.SkipWithError("rebuild failed");
  }
}
BENCHMARK(TotalsRebuildKorv)->Name("TotalsRebuild1M/korv")->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2);

// Benchmarks run in the order they are registered, so this pair comes after the catch and trip
// pairs and works on a log that holds their added catches.
BENCHMARK(LocationRenameKorv)->Name("LocationRename1M/korv")->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(LocationRenameSqlite)->Name("LocationRename1M/sqlite")->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(4);

// --- Start-up to the main menu: korv in a terminal, against a program that opens the twelve
// databases (reading their schemas) and draws one ncurses screen.

void StartupKorv(benchmark::State& state) {
  // The program runs in a process of its own, so its start-up shows in the wall time. The CPU time
  // covers the benchmark's own thread only.
  const auto dir = logOf(state.range(0));
  for (auto _ : state) {
    testing::PtyTerminal terminal;
    terminal.forgetPastRows();
    terminal.start(KORV_BINARY, dir);
    if (!terminal.waitForText("MAIN MENU", 30000)) state.SkipWithError("no main menu");
    // Quitting is kept out of the time, yet it has to finish within the iteration so that the next
    // start does not overlap with this one.
    state.PauseTiming();
    terminal.send("q");
    terminal.waitForExit(5000);
    state.ResumeTiming();
  }
}

void StartupSqlite(benchmark::State& state) {
  const auto dir = logOf(state.range(0));
  for (auto _ : state) {
    testing::PtyTerminal terminal;
    terminal.forgetPastRows();
    terminal.start(STARTUP_BASELINE_BINARY, dir);
    // Waits for the same text as StartupKorv, so both clocks stop at the same point on the screen.
    if (!terminal.waitForText("MAIN MENU", 30000)) state.SkipWithError("no screen");
    state.PauseTiming();
    terminal.send("q");
    terminal.waitForExit(5000);
    state.ResumeTiming();
  }
}

BENCHMARK(StartupKorv)->Name("Startup1M/korv")->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(StartupSqlite)->Name("Startup1M/sqlite")->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(20);

// --- Writing a log: the catches of a generated log written into empty files, through the
// record layer (large transactions) and through plain INSERTs in one transaction.

std::vector<std::string> catchImages(int64_t catches) {
  // Loads every catch as raw record bytes before any timing, so neither side of the pair is
  // charged for reading the source log.
  DtlLogFile dtl;
  if (!dtl.open(logOf(catches))) std::abort();
  std::vector<std::string> images;
  dtl.set();
  while (dtl.next()) images.emplace_back(dtl.record().bytes());
  return images;
}

std::filesystem::path emptyLog() {
  // Both sides empty and remake this one directory. Each iteration's files and connections are
  // locals of the loop body, so they are closed before the next call deletes it.
  const auto dir = benchRoot() / "empty-work";
  std::filesystem::remove_all(dir);
  if (createDataFiles(dir)) std::abort();
  return dir;
}

void BulkLoadKorv(benchmark::State& state) {
  const auto images = catchImages(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    const auto dir = emptyLog();
    DtlLogFile dtl;
    if (!dtl.open(dir)) state.SkipWithError("open failed");
    state.ResumeTiming();
    // One transaction spans all the catches. A commit for each would mostly measure syncing to
    // disk.
    Transaction tx({&dtl});
    for (const std::string& image : images) {
      dtl.record().setBytes(image);
      if (!dtl.add()) state.SkipWithError("add failed");
    }
    if (!tx.commit()) state.SkipWithError("commit failed");
  }
}

void BulkLoadSqlite(benchmark::State& state) {
  const auto images = catchImages(state.range(0));
  DtlLogFile reader;  // only to turn the images into column values
  for (auto _ : state) {
    state.PauseTiming();
    const auto dir = emptyLog();
    state.ResumeTiming();
    Plain plain(dir / "DTLLOG.DAT");
    std::string columns;
    std::string marks;
    const Layout& layout = reader.layout();
    std::vector<int> text;
    // Builds the two lists in step, a mark for each column: fields A and B give "A, B" and "?, ?".
    for (size_t i = 0; i < layout.fields.size(); ++i) {
      columns += (i ? ", " : "") + std::string(layout.fields[i].name);
      marks += i ? ", ?" : "?";
    }
    // The key forms are columns of the table but not fields of the layout, so they are named by
    // hand. Their order here must match the order of the fields in the loop that binds them.
    columns += ", LOCATION_KEYFORM, AREA_KEYFORM, METHOD_KEYFORM, BAIT_KEYFORM";
    marks += ", ?, ?, ?, ?";
    plain.exec("BEGIN IMMEDIATE");
    sqlite3_stmt* insert = plain.prepare("INSERT INTO DTL(" + columns + ") VALUES(" + marks + ")");
    for (const std::string& image : images) {
      reader.record().setBytes(image);
      const RecordBuffer& r = reader.record();
      for (int i = 0; i < r.fieldCount(); ++i) {
        if (r.field(i).isText()) {
          const std::string_view value = r.text(i);
          // Text fields are padded with blanks, which are cut before binding: "Perch" in a field
          // of 8 ends at index 4 and binds 5 bytes. In an all-blank field the search returns npos,
          // and adding 1 wraps it to 0, an empty text.
          sqlite3_bind_text(insert, i + 1, value.data(), static_cast<int>(value.find_last_not_of(' ') + 1), SQLITE_TRANSIENT);
        } else if (r.field(i).type == FieldType::Real || r.field(i).decimals > 0) {
          // Fields with decimals take this path even when their type is not Real, so that the
          // fraction is kept; the rest go in as integers.
          sqlite3_bind_double(insert, i + 1, r.number(i));
        } else {
          sqlite3_bind_int64(insert, i + 1, r.integer(i));
        }
      }
      // Fields count from 0 and parameters from 1, so n fields fill 1 to n and the first key form
      // goes to n + 1.
      int column = r.fieldCount() + 1;
      for (int field : {DtlLogFile::F::LOCATION, DtlLogFile::F::AREA, DtlLogFile::F::METHOD, DtlLogFile::F::BAIT}) {
        const std::string form = keyForm(r.text(field));
        sqlite3_bind_text(insert, column++, form.data(), static_cast<int>(form.size()), SQLITE_TRANSIENT);
      }
      if (sqlite3_step(insert) != SQLITE_DONE) state.SkipWithError("insert failed");
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    plain.exec("COMMIT");
  }
}

BENCHMARK(BulkLoadKorv)->Name("BulkLoad100K/korv")->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BulkLoadSqlite)->Name("BulkLoad100K/sqlite")->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

// --- Alone: rebuilding the catches' keys, and korv's memory with the large log.

void BM_BuildDtlLogKeys(benchmark::State& state) {
  const auto source = logOf(state.range(0));
  const auto work = benchRoot() / "build-work";
  for (auto _ : state) {
    // Each build starts from a fresh copy, so no iteration works on keys that an earlier one has
    // just rebuilt. The copying and opening are not timed.
    state.PauseTiming();
    std::filesystem::remove_all(work);
    std::filesystem::copy(source, work);
    DtlLogFile dtl;
    if (!dtl.open(work)) state.SkipWithError("open failed");
    state.ResumeTiming();
    if (!dtl.build()) state.SkipWithError("build failed");
  }
  std::filesystem::remove_all(work);
}
BENCHMARK(BM_BuildDtlLogKeys)->Name("BuildDtlLogKeys100K/korv")->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Reads the Linux process status word by word: a line "VmRSS: 12345 kB" gives 12345. A process
// that has gone, or a status without that line, gives -1.
int64_t residentKilobytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string name;
  while (status >> name) {
    if (name == "VmRSS:") {
      int64_t kb = 0;
      status >> kb;
      return kb;
    }
    // Drops the rest of the line, so that the next word read is again a name and not a value.
    status.ignore(1 << 12, '\n');
  }
  return -1;
}

// korv on the large log, measured at its main menu and after a page of each list.
void BM_KorvResidentMemory(benchmark::State& state) {
  const auto dir = logOf(state.range(0));
  int64_t atStart = 0;
  int64_t afterLists = 0;
  for (auto _ : state) {
    testing::PtyTerminal terminal;
    terminal.forgetPastRows();
    terminal.start(KORV_BINARY, dir);
    if (!terminal.waitForText("MAIN MENU", 30000)) state.SkipWithError("no main menu");
    atStart = residentKilobytes(terminal.pid());
    terminal.press("f");
    terminal.press("\x1b[6~\x1b[6~\x1b[5;5~");  // pages of trips, then the end of the log
    // Enter, then F2 in the form xterm sends it.
    terminal.press("\r\x1bOQ");                 // a trip and its catches
    afterLists = residentKilobytes(terminal.pid());
    terminal.press("\x1b");
    // Ctrl+Esc in xterm's long form for modified keys, where the 5 stands for Ctrl and the last 27
    // is the code of Esc.
    terminal.press("\x1b[27;5;27~");
    terminal.press("\x1b");
    terminal.send("q");
    terminal.waitForExit(5000);
  }
  state.counters["rss_start_kB"] = static_cast<double>(atStart);
  state.counters["rss_lists_kB"] = static_cast<double>(afterLists);
}
BENCHMARK(BM_KorvResidentMemory)->Name("ResidentMemory1M/korv")->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

// --- Alt+F: the trips whose words hold a text, newest first; what the first page of the
// results needs. korv: the search into its scratch file and the page read from it. Plain
// SQLite: one statement over the full-text indexes of the four files (FTS5), the trips on
// file, sorted, the first page with the words found.

constexpr const char* kSearchTexts[] = {"east ramp", "muskie"};  // many trips; none

// The second argument picks the text: 0 is the one with many trips, 1 the one with none, which
// shows the cost of a search that fills no page.
void TripSearchKorv(benchmark::State& state) {
  const auto dir = logOf(state.range(0));
  const char* text = kSearchTexts[state.range(1)];
  DataFiles files;
  // Only the four files whose words are searched are opened; they are the same four the plain side
  // reads.
  if (!files.HDR.open(dir) || !files.REM.open(dir) || !files.PAT.open(dir) || !files.DTL.open(dir))
    return state.SkipWithError("open failed");
  int64_t trips = 0;
  for (auto _ : state) {
    // A new scratch file for every search, so making it and filling it are part of the time.
    FoundTripsFile found;
    if (!found.openScratch()) return state.SkipWithError("scratch failed");
    log::TripSearch search;
    if (log::findTripsContaining(files, found, text, search).fault()) return state.SkipWithError("search failed");
    trips = search.trips;
    found.set(found.DATE_KEY);
    // Reads a page of 15, as the LIMIT of the plain statement does, and cuts each line down to the
    // words around the match, the counterpart of snippet() there.
    for (int n = 0; n < 15 && found.next(); ++n) benchmark::DoNotOptimize(log::wordsAround(found.LINE.value(), 50));
  }
  state.counters["trips"] = static_cast<double>(trips);
}

void TripSearchSqlite(benchmark::State& state) {
  const auto dir = logOf(state.range(0));
  const char* text = kSearchTexts[state.range(1)];
  Plain remarks(dir / "REMLOG.DAT");
  remarks.exec("ATTACH '" + (dir / "HDRLOG.DAT").string() + "' AS h");
  remarks.exec("ATTACH '" + (dir / "PATTERNS.DAT").string() + "' AS p");
  remarks.exec("ATTACH '" + (dir / "DTLLOG.DAT").string() + "' AS d");
  // Each branch tags its rows with a kind. When a query has a single min(), SQLite takes the bare
  // columns from the row that holds it, so a trip found in its remarks (1) and its catches (4)
  // shows the words of the remark. Grouping by date and location key leaves one row per trip,
  // EXISTS drops words whose trip is not on file, and ascending stored dates put the newest first.
  sqlite3_stmt* page = remarks.prepare(
      "SELECT DATE, LOCATION, min(kind), words FROM ("
      " SELECT r.DATE, r.LOCATION, r.LOCATION_KEYFORM k, 1 kind, snippet(REM_WORDS, 0, '[', ']', '...', 8) words"
      "  FROM main.REM_WORDS(?1) JOIN main.REM r ON r.rowid = REM_WORDS.rowid"
      " UNION ALL SELECT t.DATE, t.LOCATION, t.LOCATION_KEYFORM, 2, snippet(HDR_WORDS, 0, '[', ']', '...', 8)"
      "  FROM h.HDR_WORDS(?1) JOIN h.HDR t ON t.rowid = HDR_WORDS.rowid"
      " UNION ALL SELECT x.DATE, x.LOCATION, x.LOCATION_KEYFORM, 3, snippet(PAT_WORDS, 0, '[', ']', '...', 8)"
      "  FROM p.PAT_WORDS(?1) JOIN p.PAT x ON x.rowid = PAT_WORDS.rowid"
      " UNION ALL SELECT c.DATE, c.LOCATION, c.LOCATION_KEYFORM, 4, snippet(DTL_WORDS, 0, '[', ']', '...', 8)"
      "  FROM d.DTL_WORDS(?1) JOIN d.DTL c ON c.rowid = DTL_WORDS.rowid) f"
      " WHERE EXISTS (SELECT 1 FROM h.HDR t WHERE t.LOCATION_KEYFORM = f.k AND t.DATE = f.DATE)"
      " GROUP BY DATE, k ORDER BY DATE, k LIMIT 15");
  // The quotes make the text a phrase and the star makes its last word a prefix, so "east ramp"*
  // also finds "east ramps".
  const std::string query = std::string("\"") + text + "\"*";
  for (auto _ : state) {
    sqlite3_bind_text(page, 1, query.data(), static_cast<int>(query.size()), SQLITE_STATIC);
    while (sqlite3_step(page) == SQLITE_ROW) readRow(page);
    sqlite3_reset(page);
  }
  sqlite3_finalize(page);
}

// Args passes two numbers, the size of the log and the index into kSearchTexts, so each side runs
// once per text.
BENCHMARK(TripSearchKorv)->Name("TripSearch1M/korv")->Args({1000000, 0})->Args({1000000, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(TripSearchSqlite)->Name("TripSearch1M/sqlite")->Args({1000000, 0})->Args({1000000, 1})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korv

BENCHMARK_MAIN();
