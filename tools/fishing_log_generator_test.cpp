#include "tools/fishing_log_generator.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "common/fishing/trip_calendar.h"
#include "common/records/data_files.h"
#include "common/records/schema.h"
#include "common/values/text.h"
#include "tests/support/temp_dir.h"

namespace korv {
namespace {

TEST(FishingLogGenerator, WritesATripLogWhoseRecordsHangTogether) {
  testing::TempDir dir;
  ASSERT_EQ(createDataFiles(dir.path()), "");
  DataFiles files;
  for (RecordFile* file : files.all()) ASSERT_TRUE(file->open(dir.path()));
  ASSERT_EQ(generateFishingLog(files, {.catches = 400, .seed = 7}), "");
  EXPECT_GE(files.DTL.records(), 400);
  EXPECT_GT(files.HDR.records(), 50);
  EXPECT_GT(files.COL.records(), 20);

  // Every catch belongs to a trip, a known location, area, species and bait colour.
  files.DTL.set(files.DTL.TIME_KEY);
  int checked = 0;
  while (files.DTL.next()) {
    files.HDR.LOCATION = files.DTL.LOCATION.value();
    files.HDR.DATE = files.DTL.DATE.value();
    ASSERT_TRUE(files.HDR.get(files.HDR.LOCATION_KEY));
    EXPECT_GE(files.HDR.BIGGEST.value(), files.DTL.BIGGEST.value());
    EXPECT_EQ(files.HDR.MONTH.value(), files.DTL.MONTH.value());
    files.LOC.NAME = files.DTL.LOCATION.value();
    EXPECT_TRUE(files.LOC.get(files.LOC.NAME_KEY));
    files.ARE.LOCATION = files.DTL.LOCATION.value();
    files.ARE.AREA = files.DTL.AREA.value();
    EXPECT_TRUE(files.ARE.get(files.ARE.LOCATION_KEY));
    files.FIS.ABBREV = files.DTL.SPECIES.value();
    EXPECT_TRUE(files.FIS.get(files.FIS.ABBREV_KEY));
    files.COL.BAIT = files.DTL.BAIT.value();
    files.COL.COLOR = files.DTL.BAIT_COLOR.value();
    EXPECT_TRUE(files.COL.get(files.COL.BAIT_KEY)) << files.DTL.BAIT.clip() << "/" << files.DTL.BAIT_COLOR.clip();
    EXPECT_LT(files.DTL.CAUGHT.value(), 0);
    ++checked;
  }
  EXPECT_EQ(checked, files.DTL.records());
}

TEST(FishingLogGenerator, CreatingFilesKeepsExistingOnes) {
  testing::TempDir dir;
  dir.write("FISH.DAT", "not mine to overwrite");
  ASSERT_EQ(createDataFiles(dir.path()), "");
  FishFile fish;
  EXPECT_EQ(fish.open(dir.path()).code(), ErrorCode::InvalidDataFile);
  MethodsFile methods;
  EXPECT_TRUE(methods.open(dir.path()));
}

// The trips carry the season and moon the program itself would give their dates (leaving
// the date field of a trip changes nothing), and none lies after the day it was made.
TEST(FishingLogGenerator, TripsAgreeWithTheProgramsOwnRulesAndLieInThePast) {
  testing::TempDir dir;
  ASSERT_EQ(createDataFiles(dir.path()), "");
  DataFiles files;
  for (RecordFile* file : files.all()) ASSERT_TRUE(file->open(dir.path()));
  const DayNumber today = dayNumber(2026, 3, 1);
  ASSERT_EQ(generateFishingLog(files, {.catches = 2000, .seed = 11, .today = today}), "");
  files.HDR.set(files.HDR.DATE_KEY);
  int trips = 0;
  while (files.HDR.next()) {
    const DayNumber day = -files.HDR.DATE;
    EXPECT_LE(day, today);
    EXPECT_EQ(files.HDR.SEASON.clip(), SEASON_FUNC(files.HDR)) << formatDate(day);
    EXPECT_EQ(files.HDR.MOON.clip(), MOON_PHASE(day)) << formatDate(day);
    ++trips;
  }
  EXPECT_GT(trips, 300);
}

// Output of the sqlite3 shell for some SQL on a file; empty when the shell is not there.
std::string shell(const std::filesystem::path& file, const std::string& sql) {
  const std::string command = "sqlite3 -batch '" + file.string() + "' \"" + sql + "\" 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return {};
  std::string out;
  char buffer[512];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  ::pclose(pipe);
  return out;
}

// Every data file answers a plain sqlite3 shell, which knows nothing of this program: the
// integrity check, a count, and a search by a key field (by its key form or as typed).
TEST(DataFiles, EveryFileWorksInThePlainSqliteShell) {
  if (std::system("command -v sqlite3 >/dev/null 2>&1") != 0) GTEST_SKIP() << "no sqlite3 shell here";
  testing::TempDir dir;
  ASSERT_EQ(createDataFiles(dir.path()), "");
  DataFiles files;
  for (RecordFile* file : files.all()) ASSERT_TRUE(file->open(dir.path()));
  ASSERT_EQ(generateFishingLog(files, {.catches = 300, .seed = 5}), "");
  for (RecordFile* file : files.all()) {
    const Layout& layout = file->layout();
    SCOPED_TRACE(layout.fileName);
    // The first record's first key field, to search for.
    file->set(KeyRef{0});
    ASSERT_TRUE(file->next());
    const FieldDesc& field = layout.fields[static_cast<size_t>(layout.keys[0].components[0])];
    ASSERT_TRUE(field.isText());
    const std::string value(clip(file->record().text(layout.keys[0].components[0])));
    const std::string table(layout.prefix);
    const std::filesystem::path path = dir / std::string(layout.fileName);
    EXPECT_EQ(shell(path, "PRAGMA integrity_check"), "ok\n");
    EXPECT_EQ(shell(path, "SELECT COUNT(*) FROM " + table), std::to_string(file->records()) + "\n");
    const std::string byKey =
        shell(path, "SELECT COUNT(*) > 0 FROM " + table + " WHERE " + schema::keyFormColumn(field) + " = upper('" + value + "')");
    EXPECT_EQ(byKey, "1\n");
    EXPECT_EQ(shell(path, "SELECT COUNT(*) > 0 FROM " + table + " WHERE " + std::string(field.name) + " = '" + value + "'"), "1\n");
  }
}

}  // namespace
}  // namespace korv
