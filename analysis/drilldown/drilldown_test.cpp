#include "analysis/analysis_test_fixture.h"
#include "analysis/procedures.h"

namespace korv::analysis {
namespace {

class DrillDownTest : public AnalysisProgramTest {
 protected:
  void SetUp() override {
    AnalysisProgramTest::SetUp();
    addLocation("Erie", "T");
    ASSERT_TRUE(f.LOC.get(f.LOC.NAME_KEY));
    program.GLO.LOCATION = "Erie";
    f.HDR.clear();
    f.HDR.LOCATION = "Erie";
    f.HDR.DATE = -day;
    f.HDR.MONTH = 6;
    f.HDR.SEASON = "SUMMER";
    f.HDR.SKY = "Overcast";
    f.HDR.MOON = "FQ";
    f.HDR.AIR_TEMP = 61;
    f.HDR.COMMENTS = "Cold front coming";
    ASSERT_TRUE(f.HDR.add());
    f.FIS.clear();
    f.FIS.ABBREV = "WAL";
    f.FIS.DESCRIPTION = "Walleye";
    ASSERT_TRUE(f.FIS.add());
    addCatch("Erie", day, 7 * kHundredthsPerHour + 1, "WAL", 3, "North Reef", 6.5);
    addCatch("Erie", day, 9 * kHundredthsPerHour + 1, "SMB", 1, "Weed Line", 2.5);
    f.DTL.SKY = "Sunny";
    ASSERT_TRUE(f.DTL.put());
    f.ARE.clear();
    f.ARE.LOCATION = "Erie";
    f.ARE.AREA = "North Reef";
    f.ARE.DETAIL = "Off the lighthouse";
    ASSERT_TRUE(f.ARE.add());
    program.GLO.TRIP_DATE = day;  // either sign will do
  }
  const DayNumber day = dayNumber(1994, 6, 2);
};

TEST_F(DrillDownTest, CatchWithItsTripAndNoRemarks) {
  f.DTL.clear();
  f.DTL.LOCATION = "Erie";
  f.DTL.DATE = -day;
  f.DTL.TIME = 7 * kHundredthsPerHour + 1;
  ASSERT_TRUE(f.DTL.get(f.DTL.TIME_KEY));
  console.then([&] {
    EXPECT_TRUE(showing("Walleye"));
    EXPECT_TRUE(showing("North Reef"));
    EXPECT_TRUE(showing("Off the lighthouse"));
    EXPECT_TRUE(showing("    TD 1 :"));  // the location shows time differences
    EXPECT_TRUE(showing("FQ"));
  });
  console.press(key::F(3));
  console.then([&] { EXPECT_TRUE(showing("NO REMARKS AVAILABLE")); });
  console.press(key::Enter);  // any key closes the notice; the window stays
  console.then([&] { EXPECT_TRUE(showing("Walleye")); });
  console.press(key::Enter);
  HDR_DTL_FRM(program);
  EXPECT_FALSE(showing("Walleye"));
}

TEST_F(DrillDownTest, LatitudeLabelsAndATripWithoutCatches) {
  f.LOC.LORAN_DISPLAY = "L";  // the location chosen shows latitude and longitude
  f.DTL.clear();
  f.DTL.LOCATION = "Erie";
  f.DTL.DATE = -day;
  f.DTL.TIME = 7 * kHundredthsPerHour + 1;
  ASSERT_TRUE(f.DTL.get(f.DTL.TIME_KEY));
  console.then([&] {
    EXPECT_TRUE(showing("Latitude :"));
    EXPECT_TRUE(showing("Longitude:"));
  });
  console.press(key::CtrlEsc);
  HDR_DTL_FRM(program);

  // Another trip, without catches: its list closes at once and the header stays.
  f.HDR.DATE = -(day + 1);
  ASSERT_TRUE(f.HDR.add());
  program.GLO.TRIP_DATE = -(day + 1);
  console.press(key::Enter);
  console.then([&] { EXPECT_FALSE(showing("AREAS")); });
  console.press(key::CtrlEsc);
  HDR_FORM(program);
}

TEST_F(DrillDownTest, TripHeaderListsItsCatchesAndShowsOne) {
  f.REM.clear();
  f.REM.LOCATION = "Erie";
  f.REM.DATE = -day;
  f.REM.REMARKS = "Walleye on the reef edges.";
  ASSERT_TRUE(f.REM.add());
  console.then([&] { EXPECT_TRUE(showing("Cold front coming")); });
  console.press(key::Enter);  // the stop: the trip's catches by time
  console.then([&] {
    EXPECT_TRUE(showing("AREAS"));
    EXPECT_TRUE(showing("07:00AM"));
    EXPECT_TRUE(showing("09:00AM"));
    EXPECT_FALSE(showing("Overcast"));  // the catch's own sky (blank) over the trip's
  });
  console.press(key::Down);
  console.then([&] { EXPECT_TRUE(showing("Sunny")); });  // the second catch's own sky
  console.press(key::Enter);
  console.then([&] {
    EXPECT_TRUE(showing("AREA DETAIL INFORMATION"));
    EXPECT_TRUE(showing("Weed Line"));
  });
  console.press(key::F(3));
  console.then([&] { EXPECT_TRUE(showing("Walleye on the reef edges.")); });
  console.press(key::Enter).press(key::Esc);  // the remarks, then the catch
  console.then([&] { EXPECT_TRUE(showing("AREAS")); });
  console.press(key::CtrlEsc);
  console.then([&] {
    EXPECT_FALSE(showing("AREAS"));
    EXPECT_TRUE(showing("Cold front coming"));
  });
  console.press(key::CtrlEsc);
  HDR_FORM(program);
}

// A species table that cannot be read is a fault, not a species without a description: the
// catch list stops with the file's name and the error.
TEST_F(DrillDownTest, AnUnreadableSpeciesTableStopsTheCatchList) {
  f.FIS.close();
  korv::testing::damagePage(dir / "FISH.DAT", 2);
  ASSERT_TRUE(f.FIS.open(dir.path()));
  console.press(key::Enter);  // the stop: the trip's catches
  console.then([&] { EXPECT_TRUE(showing("fish: ")); });
  console.press(key::Enter);  // go on: the list shows its catches, the description blank
  console.then([&] {
    EXPECT_FALSE(showing("Program Stop"));
    EXPECT_TRUE(showing("07:00AM"));
  });
  console.press(key::CtrlEsc).press(key::CtrlEsc);
  HDR_FORM(program);
}

}  // namespace
}  // namespace korv::analysis
