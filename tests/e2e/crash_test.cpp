// A few kills of each write in the test command; scripts/crash-test runs hundreds.
#include <gtest/gtest.h>

#include "common/records/data_files.h"
#include "tests/e2e/crash_driver.h"
#include "tests/support/temp_dir.h"
#include "tools/fishing_log_generator.h"

namespace korv::testing {
namespace {

const std::filesystem::path kKorv = KORV_BINARY;

struct CrashTest : ::testing::TestWithParam<CrashOperation> {
  static void SetUpTestSuite() {
    pristine = new TempDir;
    pristine->createDataFiles();
    DataFiles files;
    for (RecordFile* file : files.all()) ASSERT_TRUE(file->open(pristine->path()));
    ASSERT_EQ(generateFishingLog(files, {.catches = 3000, .seed = 11}), "");
  }
  static void TearDownTestSuite() {
    delete pristine;
    pristine = nullptr;
  }
  // A fresh copy of the log for each kill.
  std::filesystem::path copy() {
    const std::filesystem::path target = work.path() / ("log-" + std::to_string(++copies));
    std::filesystem::copy(pristine->path(), target);
    return target;
  }
  static inline TempDir* pristine = nullptr;
  TempDir work;
  int copies = 0;
};

TEST_P(CrashTest, AKillAtAnyMomentLeavesTheLogWhole) {
  // Early, half way and late in the write, then once let to finish.
  for (int delay : {0, 15, 60, -1}) {
    SCOPED_TRACE(delay);
    const CrashOutcome outcome = crashDuring(kKorv, copy(), GetParam(), delay);
    ASSERT_TRUE(outcome.reached) << outcome.split;
    EXPECT_EQ(outcome.split, "");
    if (delay < 0) {
      EXPECT_TRUE(outcome.finished);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Writes, CrashTest,
                         ::testing::Values(CrashOperation::LocationRename, CrashOperation::SpeciesRename, CrashOperation::TripMove,
                                           CrashOperation::TripDelete),
                         [](const auto& test) {
                           std::string name = nameOf(test.param);
                           for (char& c : name) c = c == ' ' ? '_' : c;
                           return name;
                         });

}  // namespace
}  // namespace korv::testing
