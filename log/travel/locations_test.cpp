#include "common/values/picture.h"
#include "common/values/text.h"
#include "log/log_test_fixture.h"
#include "log/procedures.h"

namespace korv::log {
namespace {

struct LocationsTest : LogProgramTest {
  void addLocation(const char* name) {
    f.LOC.clear();
    f.LOC.NAME = name;
    ASSERT_TRUE(f.LOC.add());
  }
};

TEST_F(LocationsTest, TravelLogDoesNotDeleteAndEnterOpensTheAccommodations) {
  addLocation("Erie");
  addLocation("Mille Lacs");
  console.press(key::Down).press(key::Del);
  console.then([&] { EXPECT_EQ(rt.screen().beeps(), 1); });
  console.press(key::Enter);  // the accommodations of Mille Lacs
  console.then([&] { EXPECT_EQ(program.GLO.LOCATION.clip(), "Mille Lacs"); });
  console.press(key::Esc);
  LOC_TABLE(program);
  EXPECT_EQ(f.LOC.records(), 2);
}

TEST_F(LocationsTest, SecondPageFillsBlankSettingsAndRelabelsTheReadings) {
  addLocation("Erie");
  f.LOC.NAME = "Erie";
  ASSERT_TRUE(f.LOC.get(f.LOC.NAME_KEY));
  console.press(key::CtrlEnter);  // page 1 unchanged: on to page 2
  console.then([&] {
    EXPECT_TRUE(showing("EMERGENCY RADIO and LORAN INFORMATION"));
    EXPECT_TRUE(showing("Latitude "));
  });
  console.press(key::Enter).press(key::Enter).press(key::Right).press(key::Enter);  // CB, channel, Time Difference
  console.then([&] {
    EXPECT_TRUE(showing("     TD 1"));
    EXPECT_EQ(program.GLO.LORAN_DISPLAY.clip(), "T");
  });
  console.press(key::CtrlEnter);
  EXPECT_EQ(LOC_UPD_FRM(program, Request::Change), Answer::Done);
  ASSERT_TRUE(f.LOC.get(f.LOC.NAME_KEY));
  EXPECT_EQ(f.LOC.RADIO.str(), "C");
  EXPECT_EQ(f.LOC.CHANNEL.value(), 9);
  EXPECT_EQ(f.LOC.LORAN_DISPLAY.str(), "T");
  EXPECT_EQ(f.LOC.RESET_LORAN.str(), "N");
}

TEST_F(LocationsTest, CancelledSecondPageKeepsTheFirstOpenAndItRewrites) {
  f.LOC.clear();
  console.type("Kentucky Lake").press(key::CtrlEnter);  // added; page 2 opens
  console.press(key::CtrlEsc);                          // page 2 cancelled: back to page 1's stop
  console.then([&] {
    EXPECT_TRUE(showing("LOCATION  INFORMATION"));
    EXPECT_EQ(f.LOC.records(), 1);
  });
  console.press('x');  // the stop takes only Enter
  console.press(key::Enter).press(key::CtrlEnter);
  EXPECT_EQ(LOC_UPD_FRM(program, Request::Add), Answer::Done);
  EXPECT_EQ(rt.screen().beeps(), 1);
  EXPECT_EQ(f.LOC.records(), 1);
}

TEST_F(LocationsTest, LookUpCtrlEnterNamesTheLocationWithoutChoosingIt) {
  addLocation("Erie");
  console.press(key::CtrlEnter);
  EXPECT_EQ(FIND_LOC(program, Request::LookUp), Answer::Left);
  EXPECT_EQ(program.GLO.LOCATION.clip(), "Erie");
}

TEST_F(LocationsTest, AreasOfOneLocationLabelledByItsLoranDisplay) {
  for (auto [location, area] : {std::pair{"Erie", "Reef"}, {"Erie", "Reef"}, {"Mille Lacs", "Flats"}}) {
    f.ARE.clear();
    f.ARE.LOCATION = location;
    f.ARE.AREA = area;
    ASSERT_TRUE(f.ARE.add());
  }
  f.DTL.clear();
  f.DTL.LOCATION = "Erie";
  program.GLO.LORAN_DISPLAY = "T";
  console.then([&] {
    EXPECT_TRUE(showing("AVAILABLE AREAS"));
    EXPECT_FALSE(showing("Flats"));
  });
  console.press(key::F(2));
  console.then([&] { EXPECT_TRUE(showing("     TD 1")); });
  console.type("North Reef").press(key::CtrlEnter);
  console.press(key::Ins).type("Reef").press(key::CtrlEnter);  // a name may repeat
  console.press(key::Esc);
  EXPECT_EQ(AREA_TABLE(program, Request::None), Answer::Left);
  std::vector<std::string> areas;
  f.ARE.set(f.ARE.LOCATION_KEY);
  while (f.ARE.next()) areas.push_back(std::string(f.ARE.LOCATION.clip()) + "/" + std::string(f.ARE.AREA.clip()));
  EXPECT_EQ(areas, (std::vector<std::string>{"Erie/North Reef", "Erie/Reef", "Erie/Reef", "Mille Lacs/Flats"}));
  EXPECT_FALSE(console.exhausted());
}

// The phone takes digits into the places of its pattern as typed, refuses anything else, and
// stores exactly the number it shows; a number that does not fill the pattern is not taken.
TEST_F(LocationsTest, PhoneTakesTheDigitsAsTyped) {
  struct Case {
    const char* typed;
    double stored;
    int beeps;
  };
  const Case cases[] = {{"(555) 123-4567", 5551234567.0, 4},  // ( ) blank and - refused
                        {"1-800-555-1234", 1800555123.0, 4},  // 3 dashes refused, the last digit does not fit
                        {"555123456789", 5551234567.0, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    f.LOC.clear();
    const int beepsBefore = rt.screen().beeps();
    console.type(std::string("Lake ") + std::to_string(f.LOC.records())).press(key::Enter);
    for (int i = 0; i < 6; ++i) console.press(key::Enter);
    console.type(c.typed);
    console.then([&] { EXPECT_EQ(rt.screen().text(10, 18, 12), Picture::pattern("###-###-####").format(c.stored)); });
    console.press(key::CtrlEnter).press(key::CtrlEnter);  // page 1, then page 2
    EXPECT_EQ(LOC_UPD_FRM(program, Request::Add), Answer::Done);
    EXPECT_EQ(rt.screen().beeps() - beepsBefore, c.beeps);
    EXPECT_DOUBLE_EQ(f.LOC.PHONE, c.stored);
  }
  // A part of a number is not taken for another number: the field keeps the cursor.
  f.LOC.clear();
  console.type("Short Lake").press(key::Enter);
  for (int i = 0; i < 6; ++i) console.press(key::Enter);
  console.type("5551234").press(key::Enter);
  console.then([&] { EXPECT_EQ(rt.screen().cursorRow(), 10); });
  console.press(key::CtrlEsc);
  EXPECT_EQ(LOC_UPD_FRM(program, Request::Add), Answer::Left);
  EXPECT_EQ(f.LOC.records(), 3);
}

// A location must have a name: the trips, areas and accommodations hold it.
TEST_F(LocationsTest, BlankNameIsRefused) {
  f.LOC.clear();
  console.press(key::Enter);
  console.then([&] { EXPECT_TRUE(showing("A LOCATION NAME IS REQUIRED")); });
  console.press(key::CtrlEsc);
  EXPECT_EQ(LOC_UPD_FRM(program, Request::Add), Answer::Left);
  EXPECT_EQ(f.LOC.records(), 0);
}

// On an empty travel log, a location whose first page was saved stays in the list even when
// its second page and the form are left without finishing.
TEST_F(LocationsTest, TravelLogShowsALocationSavedBeforeTheFormWasLeft) {
  console.type("Kentucky Lake").press(key::CtrlEnter);  // the add form opens at once; page 1 saved
  console.press(key::Esc);                              // page 2 left
  console.press(key::CtrlEsc);                          // the form left
  console.then([&] {
    EXPECT_TRUE(showing("TRAVEL LOG LOCATIONS"));
    EXPECT_TRUE(showing("Kentucky Lake"));
  });
  console.press(key::Esc);
  LOC_TABLE(program);
  EXPECT_EQ(f.LOC.records(), 1);
  EXPECT_FALSE(console.exhausted());
}

}  // namespace
}  // namespace korv::log

namespace korv::log {
namespace {

// A location its trips use is not deleted by a slip of two keys: the angler is told what would
// be lost and what to do instead, and must type its name; one nothing uses goes as before.
TEST_F(LocationsTest, ALocationTripsUseIsDeletedOnlyWhenItsNameIsTyped) {
  addLocation("Erie");
  addLocation("Huron");
  for (const DayNumber day : {dayNumber(1994, 6, 2), dayNumber(1994, 6, 3)}) {
    f.HDR.clear();
    f.HDR.LOCATION = "Erie";
    f.HDR.DATE = -day;
    ASSERT_TRUE(f.HDR.add());
  }
  const auto deleteLocation = [&](const char* name) {
    f.LOC.NAME = name;
    EXPECT_TRUE(f.LOC.get(f.LOC.NAME_KEY));
    return LOC_UPD_FRM(program, Request::Delete);
  };
  console.then([&] {
    EXPECT_TRUE(showing("2 trips use this location"));
    EXPECT_TRUE(showing("change the location's name"));
    EXPECT_TRUE(showing("To delete it all the same, type its name:"));
  });
  console.type("Eri").press(key::Enter);  // not its name
  console.then([&] { EXPECT_TRUE(showing("To delete it all the same, type its name:")); });
  console.press(key::Esc);
  EXPECT_EQ(deleteLocation("Erie"), Answer::Left);  // left without completing
  EXPECT_EQ(f.LOC.records(), 2);

  console.type("eRiE").press(key::Enter);  // its name, letter case aside
  console.then([&] { EXPECT_TRUE(showing("Press ENTER to DELETE")); }).press(key::Enter);
  EXPECT_EQ(deleteLocation("Erie"), Answer::Done);
  EXPECT_EQ(f.LOC.records(), 1);

  console.then([&] { EXPECT_TRUE(showing("Press ENTER to DELETE")); }).press(key::Enter);  // nothing uses it: no question
  EXPECT_EQ(deleteLocation("Huron"), Answer::Done);
  EXPECT_EQ(f.LOC.records(), 0);
  EXPECT_FALSE(console.exhausted());
}

}  // namespace
}  // namespace korv::log

namespace korv::log {
namespace {

// Page 2 takes the location's time zone: a name the system knows is written as it names it;
// another opens the zone look-up, from which one is picked (or, left, the cursor stays).
TEST_F(LocationsTest, TheTimeZoneIsOneTheSystemKnows) {
  addLocation("Erie");
  f.LOC.NAME = "Erie";
  ASSERT_TRUE(f.LOC.get(f.LOC.NAME_KEY));
  const auto toTimeZone = [&] {
    for (int i = 0; i < 7; ++i) console.press(key::Enter);  // radio .. second coordinate
  };
  toTimeZone();
  console.type("america/detroit").press(key::CtrlEnter);
  EXPECT_EQ(LOC_SETLORAN(program, Request::Change), Answer::Done);
  ASSERT_TRUE(f.LOC.get(f.LOC.NAME_KEY));
  EXPECT_EQ(f.LOC.TIME_ZONE.clip(), "America/Detroit");

  toTimeZone();
  console.type("Pacific/Fij").press(key::Enter);
  console.then([&] { EXPECT_TRUE(showing("TIME ZONES")); });
  console.press(key::Enter);  // the zone at the bar (the first at or after the name typed), and the page written
  EXPECT_EQ(LOC_SETLORAN(program, Request::Change), Answer::Done);
  ASSERT_TRUE(f.LOC.get(f.LOC.NAME_KEY));
  EXPECT_EQ(f.LOC.TIME_ZONE.clip(), "Pacific/Fiji");

  toTimeZone();
  console.type("Nowhere").press(key::Enter);
  console.then([&] { EXPECT_TRUE(showing("TIME ZONES")); });
  console.press(key::Esc);  // nothing picked: back on the field, the page not written
  console.then([&] {
    EXPECT_FALSE(showing("TIME ZONES"));
    EXPECT_TRUE(showing("Nowhere"));
  });
  console.press(key::CtrlEsc);
  EXPECT_EQ(LOC_SETLORAN(program, Request::Change), Answer::Left);
  ASSERT_TRUE(f.LOC.get(f.LOC.NAME_KEY));
  EXPECT_EQ(f.LOC.TIME_ZONE.clip(), "Pacific/Fiji");
}

}  // namespace
}  // namespace korv::log
