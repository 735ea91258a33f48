// crash_run LOG WORKDIR KILLS: kills korv KILLS times in all at random moments of the four
// writes, each on a fresh copy of LOG, and counts what it finds. Exit 1 when any log split.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "tests/e2e/crash_driver.h"

using korv::testing::CrashOperation;

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: crash_run LOG WORKDIR KILLS\n");
    return 2;
  }
  const std::filesystem::path log = argv[1];
  const std::filesystem::path work = argv[2];
  const int kills = std::atoi(argv[3]);
  const CrashOperation operations[] = {CrashOperation::LocationRename, CrashOperation::SpeciesRename, CrashOperation::TripMove,
                                       CrashOperation::TripDelete};
  // When each write runs here, as the files show it (their journal), so that the kills fall
  // across all of it: from the key to a little past the write's end.
  int start[4] = {};
  int end[4] = {};
  for (int op = 0; op < 4; ++op) {
    std::filesystem::remove_all(work);
    std::filesystem::copy(log, work);
    const auto outcome = korv::testing::crashDuring(KORV_BINARY, work, operations[op], -1);
    start[op] = std::max(outcome.writeStartMs, 0);
    end[op] = outcome.writeEndMs >= 0 ? outcome.writeEndMs : outcome.writeMs;
    std::printf("%s: %s, the files written from %d to %d ms after the key\n", korv::testing::nameOf(operations[op]),
                outcome.finished ? "finished" : "NOT FINISHED", outcome.writeStartMs, outcome.writeEndMs);
  }
  std::mt19937 random(2026);
  int tried = 0, finished = 0, split = 0, inside = 0;
  for (int i = 0; i < kills; ++i) {
    const int op = i % 4;
    // Mostly inside the write, some before it starts and some after it ends.
    const int reach = std::max(end[op] + std::max((end[op] - start[op]) / 4, 1), 1);
    const int delay = std::uniform_int_distribution<int>(std::max(start[op] * 3 / 4, 0), reach)(random);
    std::filesystem::remove_all(work);
    std::filesystem::copy(log, work);
    const auto outcome = korv::testing::crashDuring(KORV_BINARY, work, operations[op], delay);
    if (!outcome.reached) {
      std::printf("kill %d (%s): the write was not reached\n", i + 1, korv::testing::nameOf(operations[op]));
      continue;
    }
    ++tried;
    if (outcome.finished) ++finished;
    if (outcome.inTransaction) ++inside;
    if (!outcome.split.empty()) {
      ++split;
      std::printf("kill %d (%s after %d ms): %s\n", i + 1, korv::testing::nameOf(operations[op]), delay, outcome.split.c_str());
    }
  }
  std::printf("kills tried: %d (inside a write on the files: %d; the write seen finished before %d); logs split: %d\n", tried, inside,
              finished, split);
  return split == 0 && tried == kills ? 0 : 1;
}
