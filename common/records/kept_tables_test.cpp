#include "common/records/kept_tables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/records/data_files.h"
#include "common/records/schema.h"
#include "common/values/dates.h"
#include "tests/support/shell_sql.h"
#include "tests/support/temp_dir.h"
#include "tests/support/trip_records.h"

namespace korv {
namespace {

using testing::shellRows;
using testing::shellRun;
using testing::TempDir;

class KeptTablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.createDataFiles();
    for (RecordFile* file : files.all()) ASSERT_TRUE(file->open(dir.path())) << file->fileName();
  }

  void addCatch(const char* location, DayNumber day, const char* species) {
    auto& DTL = files.DTL;
    DTL.clear();
    DTL.LOCATION = location;
    DTL.DATE = -day;
    DTL.MONTH = monthOf(day);
    DTL.SPECIES = species;
    DTL.CAUGHT = -2;
    ASSERT_TRUE(DTL.add());
  }
  void addTrip(const char* location, DayNumber day, const char* moon) { testing::addTrip(files.HDR, location, day, moon); }
  // The months marked, as "location key form|month|mark" (1 stale, 2 only added to).
  std::vector<std::string> staleMonths() {
    return shellRows(dir / "DTLLOG.DAT", "SELECT LOCATION_KEYFORM, MONTH, DIRTY FROM DTL_SLICES WHERE DIRTY ORDER BY 1, 2");
  }
  void settleEveryMonth() { shellRun(dir / "DTLLOG.DAT", "UPDATE DTL_SLICES SET DIRTY = 0, ADDED = 0; DELETE FROM DTL_ADDED"); }
  std::string stampOf(const char* location) {
    const auto rows =
        shellRows(dir / "HDRLOG.DAT", "SELECT STAMP FROM HDR_MOON_STAMPS WHERE LOCATION_KEYFORM = '" + std::string(location) + "'");
    return rows.empty() ? "(none)" : rows.front();
  }
  // The dates of a location's trips listed as changed after `stamp`.
  std::vector<std::string> changedAfter(const char* location, const std::string& stamp) {
    return shellRows(dir / "HDRLOG.DAT", "SELECT DATE FROM HDR_MOON_CHANGES WHERE LOCATION_KEYFORM = '" + std::string(location) +
                                             "' AND STAMP > " + stamp + " ORDER BY DATE");
  }

  TempDir dir;
  DataFiles files;
  const DayNumber june2 = dayNumber(1994, 6, 2);
  const DayNumber july9 = dayNumber(1994, 7, 9);
};

// Whoever writes, a catch added marks its month as added to (the catch listed), a change of
// what the totals count marks the month it leaves stale and the month it comes to added to; a
// change of anything else marks nothing.
TEST_F(KeptTablesTest, AWriteOfWhatTheTotalsCountMarksItsMonths) {
  addCatch("Erie", june2, "WAL");
  addCatch("Erie", july9, "WAL");
  addCatch("Huron", june2, "SMB");
  EXPECT_EQ(staleMonths(), (std::vector<std::string>{"ERIE|6|2", "ERIE|7|2", "HURON|6|2"}));
  EXPECT_EQ(shellRows(dir / "DTLLOG.DAT", "SELECT count(*) FROM DTL_ADDED JOIN DTL ON RECORD = DTL.rowid"), std::vector<std::string>{"3"});
  auto& DTL = files.DTL;
  struct Case {
    const char* name;
    std::function<void()> write;
    std::vector<std::string> stale;
  };
  const Case cases[] = {
      {"the tackle changed",
       [&] {
         ASSERT_TRUE(DTL.find(DTL.TIME_KEY, {{DtlLogFile::F::LOCATION, "Erie"}, {DtlLogFile::F::DATE, -june2}}));
         DTL.TACKLE = "Planer boards";
         ASSERT_TRUE(DTL.put());
       },
       {}},
      {"the fish caught changed",
       [&] {
         ASSERT_TRUE(DTL.find(DTL.TIME_KEY, {{DtlLogFile::F::LOCATION, "Erie"}, {DtlLogFile::F::DATE, -june2}}));
         DTL.CAUGHT = -5;
         ASSERT_TRUE(DTL.put());
       },
       {"ERIE|6|1"}},
      {"moved to another month",
       [&] {
         ASSERT_TRUE(DTL.find(DTL.TIME_KEY, {{DtlLogFile::F::LOCATION, "Erie"}, {DtlLogFile::F::DATE, -june2}}));
         DTL.DATE = -july9;
         DTL.MONTH = 7;
         ASSERT_TRUE(DTL.put());
       },
       {"ERIE|6|1", "ERIE|7|2"}},
      {"deleted",
       [&] {
         ASSERT_TRUE(DTL.find(DTL.TIME_KEY, {{DtlLogFile::F::LOCATION, "Huron"}, {DtlLogFile::F::DATE, -june2}}));
         ASSERT_TRUE(DTL.erase());
       },
       {"HURON|6|1"}},
      {"a species renamed everywhere",
       [&] {
         ASSERT_TRUE(DTL.rewriteWhere(std::vector<FieldValue>{{DtlLogFile::F::SPECIES, "wal"}},
                                      std::vector<FieldValue>{{DtlLogFile::F::SPECIES, "WALLEYE"}}));
       },
       {"ERIE|7|1"}},
      {"a location renamed",
       [&] {
         ASSERT_TRUE(DTL.rewriteWhere(std::vector<FieldValue>{{DtlLogFile::F::LOCATION, "Erie"}},
                                      std::vector<FieldValue>{{DtlLogFile::F::LOCATION, "Lake Erie"}}));
       },
       {"ERIE|7|1", "LAKE ERIE|7|2"}},
      {"the sky set from the sqlite3 shell", [&] { shellRun(dir / "DTLLOG.DAT", "UPDATE DTL SET SKY = 'Rain'"); }, {"LAKE ERIE|7|1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settleEveryMonth();
    c.write();
    EXPECT_EQ(staleMonths(), c.stale);
  }
}

// The moon the totals counted a trip's catches under, changed, marks the months of its
// catches and no others.
TEST_F(KeptTablesTest, ATripsMoonMarksTheMonthsOfItsCatches) {
  addCatch("Erie", june2, "WAL");
  addCatch("Erie", june2, "SMB");
  addCatch("Erie", july9, "WAL");
  const std::string erie = shellRows(dir / "DTLLOG.DAT", "SELECT DISTINCT LOCATION_KEYFORM FROM DTL").front();
  const std::string june2Trip = "'" + erie + "', " + std::to_string(-june2);
  for (const std::string& change : std::vector<std::string>{"INSERT INTO DTL_TRIP_MOONS VALUES(" + june2Trip + ", 'FM')",
                                                            "UPDATE DTL_TRIP_MOONS SET MOON = 'NM'", "DELETE FROM DTL_TRIP_MOONS"}) {
    SCOPED_TRACE(change);
    settleEveryMonth();
    shellRun(dir / "DTLLOG.DAT", change);
    EXPECT_EQ(staleMonths(), std::vector<std::string>{"ERIE|6|1"});
  }
}

// A location's moon stamp changes with every trip added, moved or deleted and with every
// moon changed, whoever writes, and the dates of those trips are listed at the stamps they
// brought; a trip's other fields leave both.
TEST_F(KeptTablesTest, TheMoonStampFollowsTheTripsAndTheirMoons) {
  EXPECT_EQ(stampOf("ERIE"), "(none)");
  addTrip("Erie", june2, "FQ");
  auto& HDR = files.HDR;
  std::string stamp = stampOf("ERIE");
  struct Case {
    const char* name;
    std::function<void()> write;
    bool changes;
    std::vector<DayNumber> listed;
  };
  auto findJune2 = [&] { ASSERT_TRUE(HDR.find(HDR.LOCATION_KEY, {{HdrLogFile::F::LOCATION, "Erie"}, {HdrLogFile::F::DATE, -june2}})); };
  const Case cases[] = {
      {"another trip", [&] { addTrip("Erie", july9, "NM"); }, true, {july9}},
      {"the comments",
       [&] {
         findJune2();
         HDR.COMMENTS = "Windy";
         ASSERT_TRUE(HDR.put());
       },
       false,
       {}},
      {"the moon",
       [&] {
         findJune2();
         HDR.MOON = "F";
         ASSERT_TRUE(HDR.put());
       },
       true,
       {june2}},
      {"the moon from the sqlite3 shell", [&] { shellRun(dir / "HDRLOG.DAT", "UPDATE HDR SET MOON = 'LQ'"); }, true, {july9, june2}},
      {"a trip deleted",
       [&] {
         findJune2();
         ASSERT_TRUE(HDR.erase());
       },
       true,
       {june2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.write();
    EXPECT_EQ(stampOf("ERIE") != stamp, c.changes);
    std::vector<std::string> listed;  // dates as stored: negated, so the latest first
    for (const DayNumber day : c.listed) listed.push_back(std::to_string(-day));
    EXPECT_EQ(changedAfter("ERIE", stamp), listed);
    stamp = stampOf("ERIE");
  }
  addTrip("Huron", june2, "FQ");
  EXPECT_NE(stampOf("HURON"), stampOf("ERIE"));  // each starts at random
}

// A file whose kept tables are missing or changed asks for its keys to be rebuilt, which makes
// them afresh: every month of the catches stale, every location's moons a new run of stamps
// with no trip listed as changed in it.
TEST_F(KeptTablesTest, TheRebuildMakesThemAfresh) {
  addCatch("Erie", june2, "WAL");
  addCatch("Huron", july9, "WAL");
  addTrip("Erie", june2, "FQ");
  settleEveryMonth();
  const std::string erieStamp = stampOf("ERIE");
  files.closeAll();
  shellRun(dir / "DTLLOG.DAT", "DROP TABLE DTL_TOTALS");
  shellRun(dir / "HDRLOG.DAT", "DROP TRIGGER \"HDR_MOON_STAMPS:CHANGE\"");
  for (RecordFile* file : {static_cast<RecordFile*>(&files.DTL), static_cast<RecordFile*>(&files.HDR)}) {
    SCOPED_TRACE(file->fileName());
    EXPECT_EQ(file->open(dir.path()).code(), ErrorCode::KeyFileMustBeRebuilt);
    ASSERT_TRUE(file->build());
    file->close();
    EXPECT_TRUE(file->open(dir.path()));
  }
  EXPECT_EQ(staleMonths(), (std::vector<std::string>{"ERIE|6|1", "HURON|7|1"}));
  EXPECT_EQ(shellRows(dir / "DTLLOG.DAT", "SELECT count(*) FROM DTL_TOTALS"), std::vector<std::string>{"0"});
  EXPECT_NE(stampOf("ERIE"), erieStamp);
  EXPECT_EQ(shellRows(dir / "HDRLOG.DAT", "SELECT count(*) FROM HDR_MOON_CHANGES"), std::vector<std::string>{"0"});
  EXPECT_EQ(shellRows(dir / "HDRLOG.DAT", "SELECT STAMP = ORIGIN FROM HDR_MOON_STAMPS"), std::vector<std::string>{"1"});
}

}  // namespace
}  // namespace korv
