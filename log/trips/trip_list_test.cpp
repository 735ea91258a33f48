#include "common/values/text.h"
#include "log/log_test_fixture.h"
#include "log/procedures.h"

namespace korv::log {
namespace {

struct TripListTest : LogProgramTest {
  void SetUp() override {
    LogProgramTest::SetUp();
    const struct {
      const char* location;
      int year, month, day;
      const char* species;
    } trips[] = {{"Erie", 1994, 1, 11, "WAL"},   {"Erie", 1995, 7, 4, "SMB"},    {"Erie", 1993, 7, 20, "XXX"},
                 {"Mille Lacs", 1994, 1, 9, ""}, {"Mille Lacs", 1996, 8, 1, ""}, {"Green Bay", 1994, 5, 5, ""}};
    for (const auto& t : trips) {
      f.HDR.clear();
      f.HDR.LOCATION = t.location;
      const DayNumber day = dayNumber(t.year, t.month, t.day);
      f.HDR.DATE = -day;
      f.HDR.MONTH = t.month;
      f.HDR.BIGGEST = 21.5;
      f.HDR.BIGGEST_SPECIES = t.species;
      f.HDR.AIR_TEMP = 50;
      f.HDR.SKY = "Clear";
      f.HDR.WATER_TEMP = "48";
      f.HDR.WATER_COLOR = "Clear";
      ASSERT_TRUE(f.HDR.add());
    }
    f.FIS.clear();
    f.FIS.ABBREV = "WAL";
    f.FIS.DESCRIPTION = "Walleye";
    ASSERT_TRUE(f.FIS.add());
  }

  // The first column (date) and second (location) of the rows, the bar's row marked with "*".
  std::string page() {
    std::string shown;
    for (int row = 6; row <= 20; ++row) {
      const std::string date = rt.screen().text(row, 2, 8);
      if (trim(date).empty()) continue;
      if (!shown.empty()) shown += ",";
      shown += (rt.screen().at(row, 2).attr == colours(15, 1) ? "*" : "") + date + " " + std::string(trim(rt.screen().text(row, 11, 20)));
    }
    return shown;
  }
  void expectPage(const std::string& expected) {
    console.then([this, expected] { EXPECT_EQ(page(), expected); });
  }
};

TEST_F(TripListTest, ThreeOrdersEachWithItsLocator) {
  // By location (newest first within each), the largest fish's species described from the fish file.
  expectPage("*07/04/95 Erie,01/11/94 Erie,07/20/93 Erie,05/05/94 Green Bay,08/01/96 Mille Lacs,01/09/94 Mille Lacs");
  console.then([&] {
    EXPECT_EQ(rt.screen().text(3, 31, 20), center("by Location/Date", 20));
    EXPECT_EQ(trim(rt.screen().text(7, 65, 15)), "Walleye");
    EXPECT_EQ(trim(rt.screen().text(8, 65, 15)), "");  // XXX is not in the fish file
    EXPECT_EQ(trim(rt.screen().text(7, 58, 6)), "21.50");
  });
  console.type("mil");
  expectPage("07/04/95 Erie,01/11/94 Erie,07/20/93 Erie,05/05/94 Green Bay,*08/01/96 Mille Lacs,01/09/94 Mille Lacs");
  console.type("zz", 100);  // beyond the last location: the last trip
  expectPage("07/04/95 Erie,01/11/94 Erie,07/20/93 Erie,05/05/94 Green Bay,08/01/96 Mille Lacs,*01/09/94 Mille Lacs");

  console.press(key::F(3), 100);  // by date: newest first
  expectPage("*08/01/96 Mille Lacs,07/04/95 Erie,05/05/94 Green Bay,01/11/94 Erie,01/09/94 Mille Lacs,07/20/93 Erie");
  console.then([&] { EXPECT_EQ(rt.screen().text(4, 24, 8), "        "); });  // the locator starts empty
  console.type("01/11/9");                                                   // seven characters do not search
  expectPage("*08/01/96 Mille Lacs,07/04/95 Erie,05/05/94 Green Bay,01/11/94 Erie,01/09/94 Mille Lacs,07/20/93 Erie");
  console.type("4");
  expectPage("08/01/96 Mille Lacs,07/04/95 Erie,05/05/94 Green Bay,*01/11/94 Erie,01/09/94 Mille Lacs,07/20/93 Erie");
  console.press(key::Home, 100).type("070495");  // the digits alone, as the date fields take them
  expectPage("08/01/96 Mille Lacs,*07/04/95 Erie,05/05/94 Green Bay,01/11/94 Erie,01/09/94 Mille Lacs,07/20/93 Erie");

  console.press(key::F(2), 100);  // by month
  expectPage("*01/11/94 Erie,01/09/94 Mille Lacs,05/05/94 Green Bay,07/04/95 Erie,07/20/93 Erie,08/01/96 Mille Lacs");
  console.type("7");
  expectPage("01/11/94 Erie,01/09/94 Mille Lacs,05/05/94 Green Bay,*07/04/95 Erie,07/20/93 Erie,08/01/96 Mille Lacs");
  console.press(key::Backspace, 100);
  console.type("13", 100);  // past the last month: the last trip of the month order
  expectPage("01/11/94 Erie,01/09/94 Mille Lacs,05/05/94 Green Bay,07/04/95 Erie,07/20/93 Erie,*08/01/96 Mille Lacs");
  console.press(key::CtrlEsc, 100);
  TRPL_UPD_TBL(program);
  EXPECT_FALSE(console.exhausted());
}

TEST_F(TripListTest, ChangedDateShowsTheTripAtItsNewPlace) {
  console.press(key::F(3));                   // by date
  console.press(key::End).press(key::Enter);  // the oldest trip, 07/20/93 at Erie
  console.press(key::Enter).type("09/09/99").press(key::CtrlEnter).press(key::Enter);
  expectPage("*09/09/99 Erie,08/01/96 Mille Lacs,07/04/95 Erie,05/05/94 Green Bay,01/11/94 Erie,01/09/94 Mille Lacs");
  console.press(key::Esc, 100);
  TRPL_UPD_TBL(program);
  EXPECT_FALSE(console.exhausted());
}

// A location renamed through the look-up of a trip's form reaches the list at once, even when
// the form is then left without saving.
TEST_F(TripListTest, RenameFromTheLocationLookUpShowsInTheListAfterTheFormIsLeft) {
  for (const char* name : {"Erie", "Green Bay", "Mille Lacs"}) {
    f.LOC.clear();
    f.LOC.NAME = name;
    ASSERT_TRUE(f.LOC.add());
  }
  console.press(key::Enter);                  // the trip of 07/04/95 at Erie
  console.type("Nowhere").press(key::Enter);  // not on file: the look-up opens
  console.then([&] { EXPECT_TRUE(showing("AVAILABLE LOCATIONS")); });
  console.press(key::Home).press(key::F(2)).type("Lake Erie").press(key::CtrlEnter);  // Erie renamed
  console.press(key::Enter);                                                          // "Operation Complete"
  console.press(key::CtrlEnter);                                                      // page 2
  console.press(key::Esc);                                                            // nothing picked: the trip form closes
  expectPage(
      "*05/05/94 Green Bay,07/04/95 Lake Erie,01/11/94 Lake Erie,07/20/93 Lake Erie,08/01/96 Mille Lacs,"
      "01/09/94 Mille Lacs");
  console.press(key::Esc);
  TRPL_UPD_TBL(program);
  EXPECT_FALSE(console.exhausted());
}

}  // namespace
}  // namespace korv::log
