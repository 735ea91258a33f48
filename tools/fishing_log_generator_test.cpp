#include "tools/fishing_log_generator.h"

#include <gtest/gtest.h>

#include "common/records/data_files.h"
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

}  // namespace
}  // namespace korv
