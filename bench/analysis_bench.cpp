// The analysis program's heavy work, each beside a baseline that does the same work by other
// means in the same run: the summary of one location (in process, and in korvan in a
// terminal) against one aggregating SQL statement (run in a loop, and answering a key in a
// terminal); the viewer on a million-line report against head and grep -n -i; a best-of
// list's first page for a rare species against the same query.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "analysis/analysis_program.h"
#include "analysis/procedures.h"
#include "analysis/shell/text_viewer.h"
#include "bench/bench_logs.h"
#include "bench/charts_one_pass.h"
#include "bench/summary_baseline_sql.h"
#include "bench/summary_kept_totals.h"
#include "bench/summary_one_pass.h"
#include "common/records/key_form.h"
#include "tests/e2e/pty_terminal.h"

namespace korv::analysis {
namespace {

// No terminal: nothing is shown; a look at the keyboard finds nothing, a wait for a key gets
// the next of the keys given, then Esc.
class QuietConsole final : public Console {
 public:
  void render(const Screen&) override {}
  std::optional<KeyCode> readKey(int timeoutHundredths) override {
    if (timeoutHundredths == 0) return std::nullopt;
    if (next_ < keys_.size()) return keys_[next_++];
    return key::Esc;
  }
  void type(std::vector<KeyCode> keys) { keys_ = std::move(keys), next_ = 0; }
  void suspend() override {}
  void resume() override {}
  void shutdown() override {}

 private:
  std::vector<KeyCode> keys_;
  size_t next_ = 0;
};

struct Analysis {
  explicit Analysis(const std::filesystem::path& dir)
      : program(rt, dir, Printer(std::getenv("SUMMARY_OUT") ? std::getenv("SUMMARY_OUT") : ">>/dev/null")) {
    for (RecordFile* file : program.files.all()) {
      if (!file->open(dir)) std::abort();
    }
  }
  QuietConsole console;
  SystemClock clock;
  Runtime rt{console, clock};
  AnalysisProgram program;
};

// The log of a million catches, whose locations hold about 125,000 catches each.
const std::filesystem::path& bigLog() {
  static const std::filesystem::path dir = logOf(1'000'000);
  return dir;
}

std::string firstLine(const std::string& command) {
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) std::abort();
  char line[4096] = {};
  std::string result = std::fgets(line, sizeof line, pipe) != nullptr ? line : "";
  char rest[4096];
  while (std::fgets(rest, sizeof rest, pipe) != nullptr) {
  }
  ::pclose(pipe);
  return result;
}

std::string scalar(const std::filesystem::path& file, const std::string& sql) {
  return firstLine("sqlite3 '" + file.string() + "' \"" + sql + "\"");
}

// The location with the most catches in a log, and how many.
std::pair<std::string, int64_t> busiestLocation(const std::filesystem::path& log) {
  const std::string row = scalar(log / "DTLLOG.DAT", "SELECT LOCATION, COUNT(*) FROM DTL GROUP BY LOCATION ORDER BY 2 DESC LIMIT 1");
  const size_t bar = row.find('|');
  return {row.substr(0, bar), std::stoll(row.substr(bar + 1))};
}
std::pair<std::string, int64_t> busiestLocation() { return busiestLocation(bigLog()); }

// --- The summary of one location, every fish, every month, summary only.

// In process, the screen drawn to nowhere: the analysis's own cost.
void SummaryKorv(benchmark::State& state) {
  const auto log = logOf(state.range(0));
  const auto [location, catches] = busiestLocation(log);
  Analysis a(log);
  auto& GLO = a.program.GLO;
  GLO.LOCATION = location;
  GLO.FISH = "ALL";  // every fish and every month, as the analysis menu starts
  GLO.MONTH_TEXT = "ALL";
  GLO.START_MONTH = 0;
  GLO.END_MONTH = 0;
  for (auto _ : state) AREA_RPT(a.program, PrintMode::SummaryOnly, ReportOutput::Printer);
  state.counters["catches"] = static_cast<double>(catches);
}

// A figure of /proc/<pid>/status in kB ("VmHWM:", the peak resident memory).
int64_t statusKilobytes(pid_t pid, std::string_view field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string name;
  while (status >> name) {
    if (name == field) {
      int64_t kb = 0;
      status >> kb;
      return kb;
    }
    status.ignore(1 << 12, '\n');
  }
  return -1;
}

// Alt+S from a screen showing "AREA Analysis", timed until the summary's title shows; Esc
// and a quiet screen between rounds, untimed.
void summaryRounds(benchmark::State& state, testing::PtyTerminal& terminal, int64_t catches) {
  terminal.settle();
  for (auto _ : state) {
    terminal.send("\x1bs");
    if (!terminal.waitForText("S U M M A R Y", 120000)) return state.SkipWithError("no summary");
    state.PauseTiming();
    terminal.press("\x1b");
    if (!terminal.waitForText("AREA Analysis", 30000)) return state.SkipWithError("no way back");
    terminal.settle();
    state.ResumeTiming();
  }
  state.counters["catches"] = static_cast<double>(catches);
  state.counters["peak_rss_kB"] = static_cast<double>(statusKilobytes(terminal.pid(), "VmHWM:"));
}

// What a user feels: korvan in a terminal, the area list of the location open, Alt+S until
// the summary shows in the viewer.
void SummaryTerminalKorv(benchmark::State& state) {
  const auto log = logOf(state.range(0));
  const auto [location, catches] = busiestLocation(log);
  testing::PtyTerminal terminal;
  terminal.forgetPastRows();
  terminal.start(KORVAN_BINARY, log, {"KORV_PRINTER=>>/dev/null"});
  if (!terminal.waitForText("LOCATIONS for ANALYSIS", 30000)) return state.SkipWithError("no location list");
  terminal.press(location);
  terminal.press("\r");
  if (!terminal.waitForText("FISHING LOG ANALYSIS MENU", 30000)) return state.SkipWithError("no menu");
  terminal.press("a");
  if (!terminal.waitForText("AREA Analysis", 30000)) return state.SkipWithError("no area list");
  summaryRounds(state, terminal, catches);
}

// The best single pass plain SQLite makes over the same rows: one statement, the best index
// the file has, the columns the summary reads, aggregated by area and species as it goes.
void SummarySqlite(benchmark::State& state) {
  const auto log = logOf(state.range(0));
  const auto [location, catches] = busiestLocation(log);
  sqlite3* db = nullptr;
  if (sqlite3_open_v2((log / "DTLLOG.DAT").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) std::abort();
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, kSummaryBaselineSql, -1, &stmt, nullptr) != SQLITE_OK) std::abort();
  const std::string key = keyForm(location);
  for (auto _ : state) {
    sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_STATIC);
    while (sqlite3_step(stmt) == SQLITE_ROW) benchmark::DoNotOptimize(sqlite3_column_int64(stmt, 2));
    sqlite3_reset(stmt);
  }
  sqlite3_finalize(stmt);
  sqlite3_close_v2(db);
  state.counters["catches"] = static_cast<double>(catches);
}

// The strongest baseline: every figure of the summary in one pass over the same files, with
// plain SQLite and plain containers (summary_one_pass.h), in record or key order.
void SummaryOnePass(benchmark::State& state, CatchOrder order) {
  const auto log = logOf(state.range(0));
  const auto [location, catches] = busiestLocation(log);
  const std::string key = keyForm(location);
  OnePassSummary summary(log, order);
  for (auto _ : state) benchmark::DoNotOptimize(summary.run(key).checksum);
  state.counters["catches"] = static_cast<double>(catches);
}

// Beyond any pass over the catches: the same figures merged from the totals the log keeps of
// each month (summary_kept_totals.h), with plain SQLite and plain containers.
void SummaryKeptTotals(benchmark::State& state) {
  const auto log = logOf(state.range(0));
  const auto [location, catches] = busiestLocation(log);
  const std::string key = keyForm(location);
  KeptTotalsSummary summary(log);
  for (auto _ : state) benchmark::DoNotOptimize(summary.run(key).checksum);
  state.counters["catches"] = static_cast<double>(catches);
}

// The same statement paying the same round through a terminal: a program in a terminal
// like korvan's answers Alt+S by running it and drawing the first screenful of its rows.
// Beside korvan in a terminal, this shows what the analysis adds to what any program pays.
void SummaryTerminalSqlite(benchmark::State& state) {
  const auto log = logOf(state.range(0));
  const auto [location, catches] = busiestLocation(log);
  testing::PtyTerminal terminal;
  terminal.forgetPastRows();
  terminal.startWithArguments(SUMMARY_BASELINE_BINARY, log, {log.string(), keyForm(location)});
  if (!terminal.waitForText("AREA Analysis", 30000)) return state.SkipWithError("no screen");
  summaryRounds(state, terminal, catches);
}

// --- The viewer on a report of a million lines: the first screen, and a hit near the end.

std::filesystem::path bigReport() {
  const std::filesystem::path file = benchRoot() / "report-1000000.txt";
  if (std::filesystem::exists(file)) return file;
  std::ofstream out(file, std::ios::binary);
  for (int n = 1; n <= 1'000'000; ++n) {
    out << "   " << n % 97 << " Walleye              North Reef        " << (n == 999'990 ? "NEEDLE" : "reef  ")
        << "   06/02/94  07:15AM     2.50    3.40\r\n";
  }
  return file;
}

ViewBlock openBlock(const std::filesystem::path& file) {
  ViewBlock block = initialViewBlock();
  block.topRow = 1, block.leftCol = 1, block.rows = 23, block.cols = 80;
  block.textForeground = 0, block.textBackground = 7;
  setBlockText(block.fileName, file.string());
  block.command = view::kOpen;
  return block;
}

void ViewerFirstScreenKorv(benchmark::State& state) {
  const auto file = bigReport();
  Screen screen;
  for (auto _ : state) {
    TextViewer viewer;
    ViewBlock block = openBlock(file);
    if (viewer.call(block, screen)) return state.SkipWithError("open failed");
    benchmark::DoNotOptimize(screen.at(1, 1));
  }
}

void ViewerSearchNearTheEndKorv(benchmark::State& state) {
  const auto file = bigReport();
  Screen screen;
  TextViewer viewer;
  ViewBlock block = openBlock(file);
  if (viewer.call(block, screen)) return state.SkipWithError("open failed");
  setBlockText(block.searchText, "needle");
  for (auto _ : state) {
    block.currentLine = 1;
    block.command = view::kSearch;
    if (viewer.call(block, screen)) return state.SkipWithError("search failed");
    if (viewer.foundLine() != 999'990) return state.SkipWithError("not found");
  }
}

void ViewerHead(benchmark::State& state) {
  const auto file = bigReport();
  const std::string command = "head -n 23 '" + file.string() + "'";
  for (auto _ : state) benchmark::DoNotOptimize(firstLine(command));
}

void ViewerGrep(benchmark::State& state) {
  const auto file = bigReport();
  const std::string command = "grep -n -i needle '" + file.string() + "'";
  for (auto _ : state) benchmark::DoNotOptimize(firstLine(command));
}

// --- A best-of list's first page for the rarest species of a location.

std::pair<std::string, std::string> rareSpecies() {
  const auto [location, catches] = busiestLocation();
  const std::string species = scalar(bigLog() / "DTLLOG.DAT", "SELECT SPECIES FROM DTL WHERE LOCATION_KEYFORM = '" + keyForm(location) +
                                                                  "' GROUP BY SPECIES ORDER BY COUNT(*) LIMIT 1");
  return {location, species.substr(0, species.find('\n'))};
}

void RareSpeciesPageKorv(benchmark::State& state) {
  const auto [location, species] = rareSpecies();
  Analysis a(bigLog());
  auto& GLO = a.program.GLO;
  GLO.LOCATION = location;
  GLO.FISH = species;
  for (auto _ : state) BST_TIME_TBL(a.program);  // opens, fills its first page, and Esc closes it
}

void RareSpeciesPageSqlite(benchmark::State& state) {
  const auto [location, species] = rareSpecies();
  sqlite3* db = nullptr;
  if (sqlite3_open_v2((bigLog() / "DTLLOG.DAT").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) std::abort();
  sqlite3_stmt* stmt = nullptr;
  const char* sql =
      "SELECT * FROM DTL WHERE LOCATION_KEYFORM = ?1 AND UPPER(SPECIES) = UPPER(?2) "
      "ORDER BY LOCATION_KEYFORM, MONTH, TIME, CAUGHT LIMIT 17";
  if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) std::abort();
  const std::string key = keyForm(location);
  for (auto _ : state) {
    sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_text(stmt, 2, species.c_str(), -1, SQLITE_STATIC);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      for (int c = 0; c < sqlite3_column_count(stmt); ++c) benchmark::DoNotOptimize(sqlite3_column_text(stmt, c));
    }
    sqlite3_reset(stmt);
  }
  sqlite3_finalize(stmt);
  sqlite3_close_v2(db);
}

// --- The charts of the busiest location: every catch and trip tallied, the first chart drawn.

void ChartsKorv(benchmark::State& state) {
  const auto log = logOf(state.range(0));
  const auto [location, catches] = busiestLocation(log);
  Analysis a(log);
  a.program.GLO.LOCATION = location;
  a.program.GLO.FISH = "ALL";
  for (auto _ : state) {
    a.console.type({key::Esc});
    CHARTS(a.program);
  }
  state.counters["catches"] = static_cast<double>(catches);
}

// The strongest baseline: the same bars in one pass over the same files (charts_one_pass.h).
void ChartsOnePass(benchmark::State& state, CatchOrder order) {
  const auto log = logOf(state.range(0));
  const auto [location, catches] = busiestLocation(log);
  OnePassCharts charts(log, order);
  const std::string key = keyForm(location);
  for (auto _ : state) benchmark::DoNotOptimize(charts.run(key));
  state.counters["catches"] = static_cast<double>(catches);
}

// --- The outlook: of the busiest location, and across every location ("A").

void OutlookKorv(benchmark::State& state, std::vector<KeyCode> keys) {
  const auto log = logOf(state.range(0));
  const auto [location, catches] = busiestLocation(log);
  Analysis a(log);
  a.program.GLO.LOCATION = location;
  a.program.GLO.FISH = "ALL";
  for (auto _ : state) {
    a.console.type(keys);
    OUTLOOK(a.program);  // reads the history, rates 14 days, draws, and the keys end it
  }
  state.counters["catches"] = static_cast<double>(catches);
}

// The plain SQL the outlook's figures reproduce: every trip to the location with its fish
// (none for a trip without catches), counted by month and moon phase; the month and moon
// rates are sums of these cells. Over every location, the same by location.
constexpr const char* kOutlookOneSql =
    "SELECT h.MONTH, h.MOON, COUNT(*), SUM(COALESCE(c.fish, 0)) FROM h.HDR h "
    "LEFT JOIN (SELECT DATE, SUM(-CAUGHT) AS fish FROM DTL WHERE LOCATION_KEYFORM = ?1 GROUP BY DATE) c ON c.DATE = h.DATE "
    "WHERE h.LOCATION_KEYFORM = ?1 GROUP BY h.MONTH, h.MOON";
constexpr const char* kOutlookAllSql =
    "SELECT h.LOCATION_KEYFORM, h.MONTH, h.MOON, COUNT(*), SUM(COALESCE(c.fish, 0)) FROM h.HDR h "
    "LEFT JOIN (SELECT LOCATION_KEYFORM AS location, DATE, SUM(-CAUGHT) AS fish FROM DTL GROUP BY 1, 2) c "
    "ON c.location = h.LOCATION_KEYFORM AND c.DATE = h.DATE GROUP BY 1, 2, 3";

void OutlookSqlite(benchmark::State& state, const char* sql) {
  const auto log = logOf(state.range(0));
  const auto [location, catches] = busiestLocation(log);
  sqlite3* db = nullptr;
  if (sqlite3_open_v2((log / "DTLLOG.DAT").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) std::abort();
  const std::string attach = "ATTACH '" + (log / "HDRLOG.DAT").string() + "' AS h";
  if (sqlite3_exec(db, attach.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) std::abort();
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) std::abort();
  const std::string key = keyForm(location);
  for (auto _ : state) {
    if (sqlite3_bind_parameter_count(stmt) > 0) sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_STATIC);
    while (sqlite3_step(stmt) == SQLITE_ROW) benchmark::DoNotOptimize(sqlite3_column_int64(stmt, 2));
    sqlite3_reset(stmt);
  }
  sqlite3_finalize(stmt);
  sqlite3_close_v2(db);
  state.counters["catches"] = static_cast<double>(catches);
}

// Summary<catches in the log> and Charts<catches in the log>, each beside its baselines; the
// busiest location holds about an eighth of the catches. Registered in this order, before main.
struct LogSize {
  const char* name;
  int64_t catches;
  int iterations;          // 0: as many as the library likes
  int terminalIterations;  // the same in a terminal, where every round is an Alt+S
};
// The summaries read from the kept totals take milliseconds at every size: as many rounds as
// the library likes, on both sides of the pair, so that a round's first reads do not weigh.
constexpr int kRoundsOfTotals = 0;
constexpr LogSize kSummarySizes[] = {{"10K", 10'000, 0, 10}, {"100K", 100'000, 0, 5}, {"1M", 1'000'000, 3, 3}};
constexpr LogSize kChartSizes[] = {{"10K", 10'000, 0, 0}, {"100K", 100'000, 0, 0}, {"1M", 1'000'000, 3, 3}};
constexpr LogSize kOutlookSizes[] = {{"10K", 10'000, 0, 0}, {"100K", 100'000, 0, 0}, {"1M", 1'000'000, 0, 0}};
constexpr std::pair<const char*, CatchOrder> kOrders[] = {
    {"record", CatchOrder::Record}, {"key", CatchOrder::Key}, {"time", CatchOrder::Time}};

void sized(benchmark::internal::Benchmark* registered, const LogSize& size, int iterations) {
  registered->Arg(size.catches)->Unit(benchmark::kMillisecond);
  if (iterations > 0) registered->Iterations(iterations);
}

const bool kAnalysesRegistered = [] {
  for (const LogSize& size : kSummarySizes) {
    const std::string at = "Summary" + std::string(size.name) + "/";
    sized(benchmark::RegisterBenchmark((at + "korv").c_str(), SummaryKorv), size, kRoundsOfTotals);
    sized(benchmark::RegisterBenchmark((at + "korvan-terminal").c_str(), SummaryTerminalKorv), size, size.terminalIterations);
    sized(benchmark::RegisterBenchmark((at + "sqlite-statement").c_str(), SummarySqlite), size, size.iterations);
    for (const auto& [name, order] : kOrders) {
      const std::string onePass = at + "one-pass-" + name + "-order";
      sized(benchmark::RegisterBenchmark(onePass.c_str(), SummaryOnePass, order), size, size.iterations);
    }
    sized(benchmark::RegisterBenchmark((at + "kept-totals-plain").c_str(), SummaryKeptTotals), size, kRoundsOfTotals);
    sized(benchmark::RegisterBenchmark((at + "sqlite-terminal").c_str(), SummaryTerminalSqlite), size, size.terminalIterations);
  }
  for (const LogSize& size : kChartSizes) {
    const std::string at = "Charts" + std::string(size.name) + "/";
    sized(benchmark::RegisterBenchmark((at + "korv").c_str(), ChartsKorv), size, size.iterations);
    for (const auto& [name, order] : kOrders) {
      const std::string onePass = at + "one-pass-" + name + "-order";
      sized(benchmark::RegisterBenchmark(onePass.c_str(), ChartsOnePass, order), size, size.iterations);
    }
  }
  // Outlook<size>: of the busiest location; OutlookAllLocations<size>: across every one ("A").
  for (const LogSize& size : kOutlookSizes) {
    const std::string one = "Outlook" + std::string(size.name) + "/", all = "OutlookAllLocations" + std::string(size.name) + "/";
    sized(benchmark::RegisterBenchmark((one + "korv").c_str(), OutlookKorv, std::vector<KeyCode>{}), size, size.iterations);
    sized(benchmark::RegisterBenchmark((one + "sqlite").c_str(), OutlookSqlite, kOutlookOneSql), size, size.iterations);
    sized(benchmark::RegisterBenchmark((all + "korv").c_str(), OutlookKorv, std::vector<KeyCode>{'A'}), size, size.iterations);
    sized(benchmark::RegisterBenchmark((all + "sqlite").c_str(), OutlookSqlite, kOutlookAllSql), size, size.iterations);
  }
  return true;
}();

BENCHMARK(ViewerFirstScreenKorv)->Name("ViewerFirstScreen1M/korv")->Unit(benchmark::kMillisecond);
BENCHMARK(ViewerHead)->Name("ViewerFirstScreen1M/head")->Unit(benchmark::kMillisecond);
BENCHMARK(ViewerSearchNearTheEndKorv)->Name("ViewerSearchNearEnd1M/korv")->Unit(benchmark::kMillisecond);
BENCHMARK(ViewerGrep)->Name("ViewerSearchNearEnd1M/grep")->Unit(benchmark::kMillisecond);
BENCHMARK(RareSpeciesPageKorv)->Name("RareSpeciesFirstPage1M/korv")->Unit(benchmark::kMillisecond);
BENCHMARK(RareSpeciesPageSqlite)->Name("RareSpeciesFirstPage1M/sqlite")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korv::analysis

BENCHMARK_MAIN();
