#include "tools/log_check.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "common/records/data_files.h"
#include "tests/support/shell_sql.h"
#include "tests/support/temp_dir.h"
#include "tools/fishing_log_generator.h"

namespace korv {
namespace {

bool found(const CheckReport& report, std::string_view text) {
  for (const CheckFinding& f : report.findings) {
    if (f.what.find(text) != std::string::npos) return true;
  }
  return false;
}

struct LogCheckTest : ::testing::Test {
  void SetUp() override {
    ASSERT_EQ(createDataFiles(dir.path()), "");
    DataFiles files;
    for (RecordFile* file : files.all()) ASSERT_TRUE(file->open(dir.path()));
    ASSERT_EQ(generateFishingLog(files, {.catches = 200, .seed = 3}), "");
  }
  void sql(const char* file, const std::string& statement) { korv::testing::shellRun(dir.path() / file, statement); }
  korv::testing::TempDir dir;
};

TEST_F(LogCheckTest, AGeneratedLogIsWhole) {
  const CheckReport report = checkLog(dir.path());
  for (const CheckFinding& f : report.findings) ADD_FAILURE() << f.what;
  EXPECT_EQ(report.files.size(), 12u);
}

TEST_F(LogCheckTest, FindsWhatIsWrongAndRepairsWhatItCan) {
  // A trip header gone, a trip's largest fish wrong, a location, a species, a method, tackle
  // and a colour unknown.
  sql("HDRLOG.DAT", "DELETE FROM HDR WHERE rowid = (SELECT MIN(rowid) FROM HDR)");
  sql("HDRLOG.DAT", "UPDATE HDR SET BIGGEST = BIGGEST + 5 WHERE rowid = (SELECT MAX(rowid) FROM HDR)");
  sql("DTLLOG.DAT",
      "UPDATE DTL SET SPECIES = 'ZAN', METHOD = 'Dapping', METHOD_KEYFORM = 'DAPPING', BAIT_COLOR = 'Plaid', "
      "TACKLE = 'Cane pole' WHERE rowid = (SELECT MAX(rowid) FROM DTL)");
  sql("LOCATION.DAT", "DELETE FROM LOC WHERE rowid = (SELECT MIN(rowid) FROM LOC)");
  const CheckReport report = checkLog(dir.path());
  EXPECT_TRUE(found(report, "whose trip is missing"));
  EXPECT_TRUE(found(report, "1 trip whose largest fish disagrees with the catches"));
  EXPECT_TRUE(found(report, "1 species used in the log but not in its table (first: ZAN)"));
  EXPECT_TRUE(found(report, "1 method used in the log but not in its table (first: Dapping)"));
  EXPECT_TRUE(found(report, "1 tackle used in the log but not in its table (first: Cane pole)"));
  EXPECT_TRUE(found(report, "1 location used in the log but not in its table (first: "));
  EXPECT_TRUE(found(report, " Plaid)"));  // the bait colour, after its bait type
  for (const CheckFinding& f : report.findings) {
    // korv allows those; and the catch totals of a month changed behind its back wait for korv.
    const bool allowed = f.what.find("not in its table") != std::string::npos || f.what.find("out of date") != std::string::npos;
    EXPECT_EQ(f.information, allowed) << f.what;
  }
  EXPECT_TRUE(found(report, "1 location month of "));
  EXPECT_TRUE(found(report, " whose catch totals are out of date"));
  EXPECT_TRUE(found(report, "not in its table (first:"));
  EXPECT_FALSE(found(report, "could not be checked"));
  EXPECT_EQ(repairPlan(report).size(), 1u);

  ASSERT_EQ(repairLog(dir.path()), "");
  const CheckReport after = checkLog(dir.path());
  EXPECT_FALSE(found(after, "largest fish"));
  EXPECT_TRUE(found(after, "whose trip is missing"));  // not for the checker to invent a trip
}

// One trip a place and day, and the largest fish of each from its catches: whatever the seed,
// the size, or how crowded the years are, a generated log passes the check.
TEST(GeneratedLogs, PassTheCheck) {
  struct Case {
    int64_t catches;
    uint32_t seed;
    int firstYear;
  };
  for (const Case& c : {Case{50, 1, 1988}, Case{3000, 42, 1988}, Case{3000, 7, 2025}, Case{20000, 9, 2026}}) {
    SCOPED_TRACE(std::to_string(c.catches) + " catches, seed " + std::to_string(c.seed) + ", from " + std::to_string(c.firstYear));
    korv::testing::TempDir dir;
    ASSERT_EQ(createDataFiles(dir.path()), "");
    {
      DataFiles files;
      for (RecordFile* file : files.all()) ASSERT_TRUE(file->open(dir.path()));
      ASSERT_EQ(generateFishingLog(files, {.catches = c.catches, .seed = c.seed, .firstYear = c.firstYear}), "");
      EXPECT_GE(files.DTL.records(), c.catches);
    }
    for (const CheckFinding& f : checkLog(dir.path()).findings) ADD_FAILURE() << f.what;
  }
}

// Rows written with the sqlite3 shell: an INSERT leaves the key form empty, an UPDATE of a key
// field keeps the old one. The check names each by file and field (and nothing else about
// the names), the repair recomputes them.
TEST_F(LogCheckTest, KeyFormsOutOfStepWithTheirValuesAreFoundAndRecomputed) {
  sql("FISH.DAT", "INSERT INTO FIS (ABBREV, DESCRIPTION) VALUES ('ZAN', 'Zander')");
  sql("FISH.DAT", "UPDATE FIS SET ABBREV = 'WALL' WHERE ABBREV = 'WAL'");
  sql("DTLLOG.DAT", "UPDATE DTL SET AREA = 'Nowhere' WHERE rowid = 1");
  CheckReport report = checkLog(dir.path());
  EXPECT_TRUE(found(report, "FISH.DAT: 2 records whose ABBREV key form is out of step with its value"));
  EXPECT_TRUE(found(report, "DTLLOG.DAT: 1 record whose AREA key form is out of step"));
  EXPECT_FALSE(found(report, "not in its table"));
  EXPECT_EQ(repairPlan(report).size(), 2u);
  ASSERT_EQ(repairLog(dir.path()), "");
  report = checkLog(dir.path());
  EXPECT_FALSE(found(report, "key form"));
  EXPECT_TRUE(found(report, "species used in the log but not in its table (first: WAL)"));  // renamed behind the log's back
  FishFile fish;
  ASSERT_TRUE(fish.open(dir.path()));
  fish.ABBREV = "zan";
  EXPECT_TRUE(fish.get(fish.ABBREV_KEY));
}

// The words' index out of step with the records (emptied, or a row changed past it) is
// found and made again from the records.
TEST_F(LogCheckTest, TheWordsIndexOutOfStepIsFoundAndRebuilt) {
  sql("REMLOG.DAT", "DELETE FROM REM_WORDS WHERE rowid IN (SELECT rowid FROM REM_WORDS LIMIT 2)");
  sql("HDRLOG.DAT", "DROP TRIGGER \"HDR_WORDS:CHANGE\"; UPDATE HDR SET COMMENTS = 'Smallmouth galore' WHERE rowid = 1");
  CheckReport report = checkLog(dir.path());
  EXPECT_TRUE(found(report, "REMLOG.DAT: 2 records whose words the full-text keys hold wrongly"));
  EXPECT_TRUE(found(report, "HDRLOG.DAT: its keys need rebuilding"));  // the trigger is part of its keys
  ASSERT_EQ(repairLog(dir.path()), "");
  report = checkLog(dir.path());
  EXPECT_FALSE(found(report, "full-text")) << report.findings.front().what;
  EXPECT_EQ(report.problems(), 0u);
}

// Catch totals that disagree with the catches while their marks say they agree (written past
// the triggers), and a trip's moon counted wrongly: found, and worked out again by the repair.
TEST_F(LogCheckTest, CatchTotalsOutOfStepWithTheCatchesAreFoundAndWorkedOutAgain) {
  sql("DTLLOG.DAT",
      "UPDATE DTL_TOTALS SET FISH = FISH - 1 WHERE (LOCATION_KEYFORM, MONTH) = "
      "(SELECT LOCATION_KEYFORM, MONTH FROM DTL_SLICES ORDER BY 1, 2 LIMIT 1)");
  sql("DTLLOG.DAT",
      "DROP TRIGGER \"DTL_TRIP_MOONS:CHANGE\"; UPDATE DTL_TRIP_MOONS SET MOON = 'XX' WHERE DATE = (SELECT MIN(DATE) FROM DTL_TRIP_MOONS)");
  CheckReport report = checkLog(dir.path());
  EXPECT_TRUE(found(report, "DTLLOG.DAT: its keys need rebuilding"));  // the trigger is part of the file's kept tables
  ASSERT_EQ(repairLog(dir.path()), "");
  EXPECT_EQ(checkLog(dir.path()).problems(), 0u);

  sql("DTLLOG.DAT",
      "UPDATE DTL_TOTALS SET FISH = FISH - 1 WHERE (LOCATION_KEYFORM, MONTH) = "
      "(SELECT LOCATION_KEYFORM, MONTH FROM DTL_SLICES ORDER BY 1, 2 LIMIT 1)");
  sql("DTLLOG.DAT", "INSERT INTO DTL_TRIP_MOONS SELECT LOCATION_KEYFORM, DATE - 100000, 'NM' FROM DTL_TRIP_MOONS LIMIT 1");
  sql("DTLLOG.DAT", "UPDATE DTL_SLICES SET DIRTY = 0");  // the marks the moon made, undone
  report = checkLog(dir.path());
  EXPECT_TRUE(found(report, " whose catch totals disagree with the catches (first: "));
  EXPECT_TRUE(found(report, "1 trip whose moon the catch totals count wrongly"));
  EXPECT_EQ(repairPlan(report).size(), 2u);
  ASSERT_EQ(repairLog(dir.path()), "");
  report = checkLog(dir.path());
  EXPECT_EQ(report.problems(), 0u);
  EXPECT_FALSE(found(report, "catch totals"));
}

// Logs from before one trip a day may hold two trips at one location and date.
TEST_F(LogCheckTest, TwoTripsAtOneLocationAndDateAreReported) {
  sql("HDRLOG.DAT", "INSERT INTO HDR SELECT * FROM HDR WHERE rowid = (SELECT MIN(rowid) FROM HDR)");
  const CheckReport report = checkLog(dir.path());
  EXPECT_TRUE(found(report, "1 location and date holding more than one trip, which share their catches"));
  EXPECT_TRUE(repairPlan(report).empty());
}

TEST_F(LogCheckTest, DamagedAndOldFiles) {
  // A file of the first schema: its keys need rebuilding, and the repair rebuilds them.
  sql("FISH.DAT", "DROP INDEX \"FIS:ABBREV_KEY\"");
  CheckReport report = checkLog(dir.path());
  EXPECT_TRUE(found(report, "FISH.DAT: its keys need rebuilding"));
  EXPECT_TRUE(found(report, "consistency is not checked"));
  ASSERT_EQ(repairLog(dir.path()), "");
  EXPECT_TRUE(checkLog(dir.path()).findings.empty());

  // A file that is not a data file at all, and one that is missing.
  std::ofstream(dir.path() / "BAIT.DAT", std::ios::binary) << std::string(4096, 'x');
  std::filesystem::remove(dir.path() / "COLORS.DAT");
  report = checkLog(dir.path());
  EXPECT_TRUE(found(report, "BAIT.DAT is damaged"));
  EXPECT_TRUE(found(report, "COLORS.DAT is missing"));
  EXPECT_EQ(repairLog(dir.path()).message().substr(0, 9), "BAIT.DAT:");  // not something a repair can mend
}

// A write of the catches cut short (the program gone in the middle of its transaction) leaves
// its journal: the check says so and plays nothing back, whichever of its looks read the file.
TEST_F(LogCheckTest, AWriteCutShortIsReportedAndLeftToKorv) {
  const std::filesystem::path catches = dir.path() / "DTLLOG.DAT";
  const pid_t writer = ::fork();
  if (writer == 0) {
    sqlite3* db = nullptr;
    sqlite3_open(catches.c_str(), &db);
    // A cache of one page: the changed pages reach the file before the commit that never comes.
    sqlite3_exec(db, "PRAGMA cache_size = 1; BEGIN; UPDATE DTL SET CAUGHT = CAUGHT + 1;", nullptr, nullptr, nullptr);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(writer, &status, 0), writer);
  const std::filesystem::path journal = dir.path() / "DTLLOG.DAT-journal";
  ASSERT_TRUE(std::filesystem::exists(journal));
  const auto journalSize = std::filesystem::file_size(journal);

  const CheckReport report = checkLog(dir.path());
  EXPECT_TRUE(found(report, "DTLLOG.DAT: a write cut short is waiting to be undone"));
  EXPECT_TRUE(found(report, "consistency is not checked"));
  ASSERT_TRUE(std::filesystem::exists(journal));
  EXPECT_EQ(std::filesystem::file_size(journal), journalSize);
}

}  // namespace
}  // namespace korv
