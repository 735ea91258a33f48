#include "common/fishing/location_position.h"

#include <gtest/gtest.h>

#include <cmath>

#include "common/records/data_files.h"
#include "tests/support/temp_dir.h"

namespace korv {
namespace {

// The mean of places on the sphere: a lake straddling the 180th meridian lies on it, not at
// Greenwich; places near a pole or on one meridian come out where an angler would put them.
TEST(LocationPositionTest, TheMeanOfPlacesIsTakenOnTheSphere) {
  struct Case {
    const char* name;
    std::vector<Position> places;
    double latitude, longitude;
  } cases[] = {
      {"one place", {{41.6, -82.9}}, 41.6, -82.9},
      {"either side of the 180th meridian (Fiji)", {{-17.0, 179.5}, {-17.0, -179.5}}, -17.0, 180.0},
      {"the Aleutians", {{52.0, 178.0}, {52.0, -176.0}}, 52.04, -179.0},
      {"a small lake", {{45.0, -75.0}, {45.2, -75.2}}, 45.1, -75.1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<Position> mean = meanPosition(c.places);
    ASSERT_TRUE(mean);
    EXPECT_NEAR(mean->latitude, c.latitude, 0.01);
    EXPECT_NEAR(std::remainder(mean->longitude - c.longitude, 360.0), 0, 0.01);
  }
  EXPECT_FALSE(meanPosition({}));
  const Position opposite[] = {{0, 0}, {0, 180}};
  EXPECT_FALSE(meanPosition(opposite));  // no direction to speak of
}

// A fault of the areas' keys is the answer, not "no position".
TEST(LocationPositionTest, AFaultIsNoMissingPosition) {
  korv::testing::TempDir dir;
  dir.createDataFiles();
  DataFiles f;
  ASSERT_TRUE(f.LOC.open(dir.path()));
  ASSERT_TRUE(f.ARE.open(dir.path()));
  f.LOC.NAME = "Taveuni";
  ASSERT_TRUE(f.LOC.add());
  for (const char* longitude : {"179.5E", "179.5W"}) {
    f.ARE.clear();
    f.ARE.LOCATION = "Taveuni";
    f.ARE.AREA = longitude;
    f.ARE.COORD1 = "17S";
    f.ARE.COORD2 = longitude;
    ASSERT_TRUE(f.ARE.add());
  }
  std::optional<Position> at;
  ASSERT_TRUE(locationPosition(f.LOC, f.ARE, "TAVEUNI", at));
  ASSERT_TRUE(at);
  EXPECT_NEAR(std::abs(at->longitude), 180, 1e-6);

  korv::testing::damageKeys(dir / "AREAS.DAT");
  const Result damaged = locationPosition(f.LOC, f.ARE, "Taveuni", at);
  EXPECT_TRUE(damaged.fault()) << damaged.message();
  EXPECT_EQ(damaged.where(), "AREAS.DAT");
}

}  // namespace
}  // namespace korv
