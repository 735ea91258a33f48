#include "common/fishing/largest_fish.h"

#include <gtest/gtest.h>

#include "common/records/transaction.h"
#include "common/values/dates.h"
#include "common/values/text.h"
#include "tests/support/temp_dir.h"

namespace korv {
namespace {

struct LargestFishTest : ::testing::Test {
  void SetUp() override {
    ASSERT_EQ(createDataFiles(dir.path()), "");
    for (RecordFile* file : files.all()) ASSERT_TRUE(file->open(dir.path()));
  }
  void addTrip(const char* location, int32_t day, double biggest = 0, const char* species = "") {
    files.HDR.clear();
    files.HDR.LOCATION = location;
    files.HDR.DATE.setDay(day);
    files.HDR.BIGGEST = biggest;
    files.HDR.BIGGEST_SPECIES = species;
    ASSERT_TRUE(files.HDR.add());
  }
  void addCatch(const char* location, int32_t day, int32_t time, const char* species, double biggest) {
    files.DTL.clear();
    files.DTL.LOCATION = location;
    files.DTL.DATE.setDay(day);
    files.DTL.TIME = time;
    files.DTL.SPECIES = species;
    files.DTL.CAUGHT = -1;
    files.DTL.BIGGEST = biggest;
    ASSERT_TRUE(files.DTL.add());
  }
  int64_t setEveryTrip() {
    int64_t corrected = -1;
    Transaction transaction{&files.HDR};
    EXPECT_TRUE(setLargestFishOfEveryTrip(files.HDR, files.DTL, corrected));
    EXPECT_TRUE(transaction.commit());
    return corrected;
  }
  korv::testing::TempDir dir;
  DataFiles files;
};

// Every trip's header gets what the catch screens would give it, one trip at a time.
TEST_F(LargestFishTest, EveryTripAsItsOwnCatchesGiveIt) {
  const int32_t day = dayNumber(2024, 5, 1);
  addTrip("Mjøsa", day, 40.25, "ØRR");  // as its catches have it
  addCatch("Mjøsa", day, 50001, "ØRR", 40.25);
  addCatch("MJØSA", day, 40001, "GJE", 11);
  addTrip("Lake Erie", day, 3, "PER");  // ties of size, the later time added first; a name in other letter case
  addCatch("lake erie", day, 90001, "WAL", 25.5);
  addCatch("Lake Erie", day, 30001, "PIK", 25.5);
  addCatch("LAKE ERIE", day, 30001, "MUS", 25.5);  // the same time: the one on file first
  addCatch("Lake Erie", day, 20001, "PER", 12);
  addTrip("Lake Erie", day + 1, 9, "WAL");  // no catches: none
  addTrip("Lake Erie", day + 2);            // catches of no size: none
  addCatch("Lake Erie", day + 2, 10001, "WAL", 0);
  EXPECT_EQ(setEveryTrip(), 2);
  files.HDR.clear();
  files.HDR.set(files.HDR.LOCATION_KEY);
  int trips = 0;
  while (files.HDR.next()) {
    ++trips;
    const std::string location(files.HDR.LOCATION.value());
    const int32_t date = files.HDR.DATE.value();
    const double biggest = files.HDR.BIGGEST;
    const std::string species(files.HDR.BIGGEST_SPECIES.clip());
    LargestFish fish;
    ASSERT_TRUE(largestFishOf(files.DTL, location, date, fish));
    EXPECT_DOUBLE_EQ(biggest, fish.size) << location << " " << date;
    EXPECT_EQ(species, clip(fish.species)) << location << " " << date;
    if (location == "Lake Erie" && date == -day) {
      EXPECT_EQ(species, "PIK");
    }
    if (date == -(day + 1) || date == -(day + 2)) {
      EXPECT_EQ(biggest, 0);
    }
  }
  EXPECT_EQ(trips, 4);
  EXPECT_EQ(setEveryTrip(), 0);  // all agree now
}

}  // namespace
}  // namespace korv
