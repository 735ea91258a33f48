// Record-layer and start-up benchmarks on generated fishing logs. Logs are generated once
// into $KORV_BENCH_DIR (default /tmp/korv-bench) and reused by later runs.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <string>

#include "common/records/data_files.h"
#include "tests/e2e/pty_terminal.h"
#include "tools/fishing_log_generator.h"

namespace korv {
namespace {

std::filesystem::path benchRoot() {
  const char* root = std::getenv("KORV_BENCH_DIR");
  return root != nullptr ? root : "/tmp/korv-bench";
}

// A data directory holding a log of `catches` catches, generated on first use.
std::filesystem::path logOf(int64_t catches) {
  const std::filesystem::path dir = benchRoot() / ("log-" + std::to_string(catches));
  if (std::filesystem::exists(dir / "complete")) return dir;
  std::filesystem::remove_all(dir);
  if (!createDataFiles(dir).empty()) std::abort();
  {
    DataFiles files;
    for (RecordFile* file : files.all()) {
      if (file->open(dir)) std::abort();
    }
    if (!generateFishingLog(files, {.catches = catches, .seed = 42}).empty()) std::abort();
  }
  std::ofstream(dir / "complete") << "ok\n";
  return dir;
}

void BM_OpenTwelveFiles(benchmark::State& state) {
  const auto dir = logOf(1000);
  for (auto _ : state) {
    DataFiles files;
    for (RecordFile* file : files.all()) {
      if (file->open(dir)) state.SkipWithError("open failed");
    }
  }
}
BENCHMARK(BM_OpenTwelveFiles)->Unit(benchmark::kMicrosecond);

// SET at a key value taken from a random catch, then a page of 15 NEXT: what a list does.
void BM_SetAndFifteenNext(benchmark::State& state) {
  const auto dir = logOf(state.range(0));
  DtlLogFile dtl;
  if (!dtl.open(dir)) return state.SkipWithError("open failed");
  std::vector<std::tuple<std::string, int, std::string, int>> starts;
  dtl.set();
  std::mt19937 rng(3);
  for (int i = 0; i < 256 && !dtl.next(); ++i) {
    starts.emplace_back(dtl.LOCATION.str(), dtl.MONTH.value(), dtl.AREA.str(), dtl.CAUGHT.value());
    dtl.skip(static_cast<int>(rng() % 50));
  }
  size_t i = 0;
  for (auto _ : state) {
    const auto& [location, month, area, caught] = starts[i++ % starts.size()];
    dtl.LOCATION = location;
    dtl.MONTH = month;
    dtl.AREA = area;
    dtl.CAUGHT = caught;
    dtl.setAt(dtl.AREA_KEY);
    for (int n = 0; n < 15; ++n) {
      if (dtl.next()) break;
    }
    benchmark::DoNotOptimize(dtl.record().bytes().data());
  }
  state.counters["records"] = static_cast<double>(dtl.records());
}
BENCHMARK(BM_SetAndFifteenNext)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

void BM_BuildDtlLogKeys(benchmark::State& state) {
  const auto source = logOf(state.range(0));
  const auto work = benchRoot() / "build-work";
  for (auto _ : state) {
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
BENCHMARK(BM_BuildDtlLogKeys)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

int64_t residentKilobytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string name;
  while (status >> name) {
    if (name == "VmRSS:") {
      int64_t kb = 0;
      status >> kb;
      return kb;
    }
    status.ignore(1 << 12, '\n');
  }
  return -1;
}

// korv started on the log, measured once its start-up screen is up.
void BM_KorvResidentMemoryAtStartup(benchmark::State& state) {
  const auto dir = logOf(state.range(0));
  std::filesystem::copy_file(std::filesystem::path(KORV_SOURCE_DIR) / "data" / "korv.hlp", dir / "korv.hlp",
                             std::filesystem::copy_options::overwrite_existing);
  int64_t kb = 0;
  for (auto _ : state) {
    testing::PtyTerminal terminal;
    terminal.start(KORV_BINARY, dir);
    if (!terminal.waitForText("The ZANDERMOOR", 30000)) state.SkipWithError("no start-up screen");
    kb = residentKilobytes(terminal.pid());
    terminal.send("q");
    terminal.waitForExit(5000);
  }
  state.counters["rss_kB"] = static_cast<double>(kb);
}
BENCHMARK(BM_KorvResidentMemoryAtStartup)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace korv

BENCHMARK_MAIN();
