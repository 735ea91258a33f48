#include <sqlite3.h>
#include <algorithm>

#include <cmath>
#include <map>

#include "common/values/picture.h"
#include "common/values/text.h"
#include "log/log_test_fixture.h"
#include "log/procedures.h"
#include "log/trips/catch_fields.h"

namespace korv::log {
namespace {

const DayNumber kJun02 = dayNumber(1994, 6, 2);

struct CatchesTest : LogProgramTest {
  void SetUp() override {
    LogProgramTest::SetUp();
    f.LOC.clear();
    f.LOC.NAME = "Erie";
    f.LOC.LORAN_DISPLAY = "T";
    ASSERT_TRUE(f.LOC.add());
    for (const char* area : {"Reef", "Shoal"}) {
      f.ARE.clear();
      f.ARE.LOCATION = "Erie";
      f.ARE.AREA = area;
      f.ARE.DETAIL = std::string(area) + " off the point";
      f.ARE.WAYPOINT = 7;
      f.ARE.COORD1 = "41.6";
      f.ARE.COORD2 = "-82.9";
      ASSERT_TRUE(f.ARE.add());
    }
    for (auto [abbrev, name] : {std::pair{"WAL", "Walleye"}, std::pair{"PIKE", "Northern Pike"}}) {
      f.FIS.clear();
      f.FIS.ABBREV = abbrev;
      f.FIS.DESCRIPTION = name;
      ASSERT_TRUE(f.FIS.add());
    }
    f.MET.clear();
    f.MET.METHOD = "Trolling";
    ASSERT_TRUE(f.MET.add());
    f.TAC.clear();
    f.TAC.DESCRIPTION = "Light";
    ASSERT_TRUE(f.TAC.add());
    f.BAI.clear();
    f.BAI.TYPE = "Jig";
    ASSERT_TRUE(f.BAI.add());
    f.COL.clear();
    f.COL.BAIT = "Jig";
    f.COL.COLOR = "Pink";
    ASSERT_TRUE(f.COL.add());
    addTrip("Erie", kJun02);
  }

  void addTrip(const char* location, DayNumber day) {
    f.HDR.clear();
    f.HDR.LOCATION = location;
    f.HDR.DATE = -day;
    f.HDR.MONTH = monthOf(day);
    f.HDR.AIR_TEMP = 61;
    f.HDR.SKY = "Overcast";
    f.HDR.BAROMETER = 30.12;
    f.HDR.WIND_DIR = "SW";
    f.HDR.WIND_SPEED = "10";
    f.HDR.WATER_TEMP = "58";
    f.HDR.WATER_COLOR = "Stained";
    f.HDR.PH = 7.5;
    f.HDR.LORAN_DISPLAY = "T";
    ASSERT_TRUE(f.HDR.add());
  }
  void readTrip(const char* location, DayNumber day) {
    f.HDR.clear();
    f.HDR.LOCATION = location;
    f.HDR.DATE = -day;
    ASSERT_TRUE(f.HDR.get(f.HDR.LOCATION_KEY));
  }

  // Types one catch into the form, field by field: the values given, Enter through the rest.
  void typeCatch(std::map<CatchField, std::string> values) {
    for (int field = kTime; field < kCatchFields; ++field) {
      const auto it = values.find(static_cast<CatchField>(field));
      if (it != values.end()) console.type(it->second);
      console.press(key::Enter);
    }
  }
  // The form for a new catch of the trip in the HDRLOG buffer.
  Answer addCatch(bool offer = false) {
    f.DTL.clear();
    return TRIP_DTL_FRM(program, Request::Add, offer);
  }
  // A usual catch: a time past noon (nothing to ask), an area and reference values on file.
  std::map<CatchField, std::string> usual(const char* time, const char* caught, const char* biggest) {
    return {{kTime, time},         {kArea, "Reef"},    {kSpecies, "WAL"}, {kCaught, caught}, {kBiggest, biggest},
            {kMethod, "Trolling"}, {kTackle, "Light"}, {kDepth, "12"},    {kBait, "Jig"},    {kBaitColor, "Pink"}};
  }
  void largestFishIs(double size, const char* species) {
    readTrip("Erie", kJun02);
    EXPECT_DOUBLE_EQ(f.HDR.BIGGEST, size);
    EXPECT_EQ(f.HDR.BIGGEST_SPECIES.clip(), species);
  }
};

TEST_F(CatchesTest, NewCatchStartsFromTheTripsConditionsButNotItsPh) {
  readTrip("Erie", kJun02);
  console.then([&] {
    EXPECT_EQ(rt.screen().text(9, 19, 3), " 61");
    EXPECT_EQ(rt.screen().text(9, 31, 8), "Overcast");
    EXPECT_EQ(rt.screen().text(11, 67, 4), " 0.0");
    EXPECT_EQ(rt.screen().text(12, 25, 9), "     TD 1");  // the trip's LORAN display
    EXPECT_EQ(trim(rt.screen().text(3, 21, 40)), "06/02/94 Erie");
  });
  typeCatch(usual("15:15", "3", "20"));
  EXPECT_EQ(addCatch(), Answer::Done);
  f.DTL.set(f.DTL.TIME_KEY);
  ASSERT_TRUE(f.DTL.next());
  EXPECT_EQ(f.DTL.CAUGHT.value(), -3);
  EXPECT_EQ(f.DTL.TIME.value(), timeValue(15, 15));
  EXPECT_EQ(f.DTL.MONTH.value(), 6);
  EXPECT_EQ(f.DTL.AIR_TEMP.value(), 61);
  EXPECT_EQ(f.DTL.WATER_COLOR.clip(), "Stained");
  EXPECT_EQ(f.DTL.PH.scaled(), 0);
  EXPECT_DOUBLE_EQ(f.DTL.AVG_SIZE, 20.0);  // a biggest fish without an average gives the average
}

// An area typed as on file places the catch as picking it does: the area's waypoint and
// coordinates fill those left blank, and never replace what the angler typed.
TEST_F(CatchesTest, AnAreaOnFilePlacesTheCatchWhereItsOwnPlaceIsBlank) {
  struct Case {
    const char* name;
    int64_t waypoint;
    const char* coord1;
    int64_t expectedWaypoint;
    const char* expected1;
    const char* expected2;
  } cases[] = {{"all blank", 0, "", 7, "41.6", "-82.9"}, {"some typed", 12, "42.01", 12, "42.01", "-82.9"}};
  readTrip("Erie", kJun02);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    f.DTL.clear();
    f.DTL.LOCATION = "Erie";
    f.DTL.DATE = -kJun02;
    f.DTL.MONTH = 6;
    f.DTL.TIME = timeValue(15, 15);
    f.DTL.AREA = "reef";  // typed, in its own letter case
    f.DTL.SPECIES = "WAL";
    f.DTL.CAUGHT = -1;
    f.DTL.AVG_SIZE = 15;
    f.DTL.BIGGEST = 15;
    f.DTL.METHOD = "Trolling";
    f.DTL.TACKLE = "Light";
    f.DTL.DEPTH = 12;
    f.DTL.BAIT = "Jig";
    f.DTL.BAIT_COLOR = "Pink";
    f.DTL.WAYPOINT = c.waypoint;
    f.DTL.COORD1 = c.coord1;
    ASSERT_TRUE(f.DTL.add());
    console.press(key::Enter).press(key::Enter).press(key::CtrlEnter);  // past the time and the area, then written
    EXPECT_EQ(TRIP_DTL_FRM(program, Request::Change, false), Answer::Done);
    ASSERT_TRUE(f.DTL.get(f.DTL.pointer()));
    EXPECT_EQ(f.DTL.AREA.clip(), "Reef");
    EXPECT_EQ(f.DTL.WAYPOINT.value(), c.expectedWaypoint);
    EXPECT_EQ(f.DTL.COORD1.clip(), c.expected1);
    EXPECT_EQ(f.DTL.COORD2.clip(), c.expected2);
    ASSERT_TRUE(f.DTL.erase());
  }
  EXPECT_FALSE(console.exhausted());
}

// The sizes fill each other in, the number caught must be there, and a value not in its
// reference file opens that file's look-up; declining it keeps the cursor on the field.
TEST_F(CatchesTest, SizesCountsAndLookUps) {
  struct Case {
    const char* name;
    std::map<CatchField, std::string> typed;
    std::function<void()> script;  // keys after the last typed field
    Answer answer;
    std::function<void()> expect;  // of the catch written
  };
  readTrip("Erie", kJun02);
  const Case cases[] = {
      {"one fish of average 12.50 is the biggest",
       {{kTime, "15:15"}, {kArea, "Reef"}, {kSpecies, "WAL"}, {kCaught, "1"}, {kAvgSize, "12.50"}, {kBiggest, ""}},
       nullptr,
       Answer::Done,
       [&] { EXPECT_DOUBLE_EQ(f.DTL.BIGGEST, 12.5); }},
      {"no fish caught is refused",
       {{kTime, "15:15"}, {kArea, "Reef"}, {kSpecies, "WAL"}, {kCaught, "0"}},
       [&] {
         console.then([&] { EXPECT_EQ(rt.screen().cursorRow(), 16); });
         console.press(key::CtrlEsc);
       },
       Answer::Left,
       [] {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int beeps = rt.screen().beeps();
    std::map<CatchField, std::string> typed = usual("15:15", "2", "18");
    for (const auto& [field, value] : c.typed) typed[field] = value;
    if (c.script) {
      for (int field = kTime; field <= kCaught; ++field) {
        if (typed.count(static_cast<CatchField>(field))) console.type(typed[static_cast<CatchField>(field)]);
        console.press(key::Enter);
      }
      c.script();
    } else {
      typeCatch(typed);
    }
    EXPECT_EQ(addCatch(), c.answer);
    if (c.script) {
      EXPECT_EQ(rt.screen().beeps() - beeps, 1);
    }
    f.DTL.set(f.DTL.TIME_KEY);
    if (f.DTL.previous()) c.expect();
  }

  // Each reference field not on file: its look-up opens; Esc there returns to the field,
  // which then takes what was picked. An area picked there fills the LORAN readings.
  struct LookUp {
    CatchField field;
    const char* typed;
    const char* title;
    const char* stored;
  };
  const LookUp lookUps[] = {{kArea, "Nowhere", "AVAILABLE AREAS", "Shoal"}, {kSpecies, "XX", "AVAILABLE FISH", "WAL"},
                            {kMethod, "Drifting", "METHODS", "Trolling"},   {kTackle, "Heavy", "TACKLE", "Light"},
                            {kBait, "Spoon", "AVAILABLE BAITS", "Jig"},     {kBaitColor, "Blue", "COLOR CHART", "Pink"}};
  for (const LookUp& l : lookUps) {
    SCOPED_TRACE(l.title);
    std::map<CatchField, std::string> typed = usual("16:00", "2", "18");
    typed[l.field] = l.typed;
    for (int field = kTime; field < kCatchFields; ++field) {
      if (typed.count(static_cast<CatchField>(field))) console.type(typed[static_cast<CatchField>(field)]);
      console.press(key::Enter);
      if (field != l.field) continue;
      console.then([&] { EXPECT_TRUE(showing(l.title)); });
      console.press(key::Esc);  // nothing picked: back on the field
      console.then([&] { EXPECT_FALSE(showing(l.title)); });
      console.press(key::Enter);  // the look-up again: the last entry is picked
      console.press(key::End).press(key::Enter);
    }
    EXPECT_EQ(addCatch(), Answer::Done);
    f.DTL.set(f.DTL.TIME_KEY);
    ASSERT_TRUE(f.DTL.previous());
    const int fieldIndex = l.field == kArea      ? DtlLogFile::F::AREA
                           : l.field == kSpecies ? DtlLogFile::F::SPECIES
                           : l.field == kMethod  ? DtlLogFile::F::METHOD
                           : l.field == kTackle  ? DtlLogFile::F::TACKLE
                           : l.field == kBait    ? DtlLogFile::F::BAIT
                                                 : DtlLogFile::F::BAIT_COLOR;
    EXPECT_EQ(clip(f.DTL.record().text(fieldIndex)), l.stored);
    if (l.field == kArea) {
      EXPECT_EQ(f.DTL.WAYPOINT.value(), 7);
      EXPECT_EQ(f.DTL.COORD1.clip(), "41.6");
    }
  }
  EXPECT_FALSE(console.exhausted());
}

// An area typed on a catch and not on file: added from its look-up, it starts with the name
// typed, and the catch takes it.
TEST_F(CatchesTest, AnAreaAddedFromTheLookUpStartsWithTheNameTyped) {
  console.type("16:00").press(key::Enter).type("Nowhere").press(key::Enter);
  console.then([&] { EXPECT_TRUE(showing("AVAILABLE AREAS")); }).press(key::Ins);
  console.then([&] {
    EXPECT_TRUE(showing("AREA INFORMATION FORM"));
    EXPECT_TRUE(showing("Nowhere"));
  });
  console.press(key::CtrlEnter);  // the area added
  console.press(key::Enter);      // and picked from the list
  console.press(key::CtrlEsc);    // the catch itself is not wanted
  EXPECT_EQ(addCatch(), Answer::Left);
  f.ARE.set(f.ARE.LOCATION_KEY);
  std::vector<std::string> areas;
  while (f.ARE.next()) areas.emplace_back(f.ARE.AREA.clip());
  EXPECT_NE(std::find(areas.begin(), areas.end(), "Nowhere"), areas.end());
}

// Ctrl+D, offered once a catch was added, copies the last catch's conditions into the fields
// after the cursor (on the time, the time too) and goes to Species; after # Caught it is
// no longer offered.
TEST_F(CatchesTest, CtrlDCopiesTheConditionsAfterTheCursor) {
  readTrip("Erie", kJun02);
  std::map<CatchField, std::string> first = usual("15:15", "2", "18");
  first[kAreaDetail] = "Drop-off";
  first[kSky] = "Clear";
  first[kBarometer] = "29.80";
  first[kPh] = "8.1";
  first[kWaypoint] = "3";
  typeCatch(first);
  EXPECT_EQ(addCatch(), Answer::Done);
  ASSERT_EQ(f.DTL.records(), 1);

  struct Case {
    const char* name;
    int fieldsBefore;  // Enter pressed this many times before Ctrl+D
    bool copiesTime;
    const char* sky;
    const char* barometer;
    const char* area;
  };
  const Case cases[] = {{"on the time", 0, true, "Clear", "29.80", "Reef"},
                        {"on the sky", kSky, false, "Overcast", "29.80", ""},
                        {"after # Caught", kCaught + 1, false, "Overcast", "30.12", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int i = 0; i < c.fieldsBefore; ++i) {
      if (i == kTime) console.type("16:40");
      if (i == kArea) console.type("Shoal");
      if (i == kSpecies) console.type("WAL");
      if (i == kCaught) console.type("1");
      console.press(key::Enter);
    }
    console.press(key::ctrl('D'));
    console.then([&, c] {
      if (c.fieldsBefore < kCaught) {
        EXPECT_EQ(rt.screen().cursorRow(), 15);  // Species
      }
    });
    console.press(key::CtrlEsc);
    EXPECT_EQ(addCatch(true), Answer::Left);
    EXPECT_EQ(program.GLO.TIME == timeValue(3, 15), c.copiesTime);
    EXPECT_EQ(f.DTL.SKY.clip(), c.sky);
    EXPECT_EQ(Picture::number(5, 2).format(f.DTL.BAROMETER), c.barometer);
    if (c.fieldsBefore == 0) {
      EXPECT_EQ(f.DTL.AREA.clip(), c.area);
      EXPECT_EQ(f.DTL.AREA_DETAIL.clip(), "Drop-off");
      EXPECT_EQ(f.DTL.PH.scaled(), 81);
      EXPECT_EQ(f.DTL.WAYPOINT.value(), 3);
    }
  }
  EXPECT_EQ(f.DTL.records(), 1);
}

// The trip's largest fish is always the biggest catch on file, whatever is added, changed
// or deleted; a failure leaves the catch and the trip as they were.
TEST_F(CatchesTest, LargestFishFollowsTheCatchesInOneTransaction) {
  readTrip("Erie", kJun02);
  typeCatch(usual("13:10", "1", "18.5"));
  EXPECT_EQ(addCatch(), Answer::Done);
  readTrip("Erie", kJun02);
  std::map<CatchField, std::string> pike = usual("14:20", "1", "31");
  pike[kSpecies] = "PIKE";
  typeCatch(pike);
  EXPECT_EQ(addCatch(), Answer::Done);
  readTrip("Erie", kJun02);
  typeCatch(usual("15:30", "2", "22"));
  EXPECT_EQ(addCatch(), Answer::Done);
  largestFishIs(31, "PIKE");

  auto openCatchAt = [&](TimeValue time) {
    readTrip("Erie", kJun02);
    f.DTL.set(f.DTL.TIME_KEY);
    while (f.DTL.next() && f.DTL.TIME != time) {
    }
  };
  openCatchAt(timeValue(14, 20));
  console.press(key::Enter);
  EXPECT_EQ(TRIP_DTL_FRM(program, Request::Delete, false), Answer::Done);
  largestFishIs(22, "WAL");

  openCatchAt(timeValue(15, 30));
  for (int i = kTime; i < kBiggest; ++i) console.press(key::Enter);  // the time as shown asks nothing
  console.type("15").press(key::CtrlEnter);                          // the biggest lowered to 15
  EXPECT_EQ(TRIP_DTL_FRM(program, Request::Change, false), Answer::Done);
  largestFishIs(18.5, "WAL");

  // A header that cannot be rewritten: the catch's change goes back with it.
  for (RecordFile* file : f.all()) file->close();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir / "HDRLOG.DAT").c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "CREATE TRIGGER injected BEFORE UPDATE ON HDR BEGIN SELECT RAISE(ABORT, 'injected'); END", nullptr, nullptr,
                         nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  for (RecordFile* file : f.all()) ASSERT_TRUE(file->open(dir.path()));
  openCatchAt(timeValue(13, 10));
  console.press(key::Enter);
  console.then([&] { EXPECT_TRUE(showing("Program Stop ")); }).press(key::Enter);
  console.press(key::CtrlEsc);
  EXPECT_EQ(TRIP_DTL_FRM(program, Request::Delete, false), Answer::Left);
  EXPECT_EQ(f.DTL.records(), 2);
  largestFishIs(18.5, "WAL");
}

// A catch that leaves the trip's largest fish as it is leaves the trips' file alone: it is
// saved while another program holds that file for writing.
TEST_F(CatchesTest, ACatchThatKeepsTheLargestFishLeavesTheTripsFileAlone) {
  readTrip("Erie", kJun02);
  typeCatch(usual("13:10", "1", "18.5"));
  EXPECT_EQ(addCatch(), Answer::Done);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((dir / "HDRLOG.DAT").c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  readTrip("Erie", kJun02);
  typeCatch(usual("15:30", "2", "12"));
  EXPECT_EQ(addCatch(), Answer::Done);
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_EQ(f.DTL.records(), 2);
  largestFishIs(18.5, "WAL");
}

// The list holds the trip's catches only, in time order, and reads no further in either
// direction; a species not on file shows its code.
TEST_F(CatchesTest, ListShowsOnlyTheTripsCatches) {
  addTrip("Erie", dayNumber(1994, 6, 1));
  addTrip("Erie", dayNumber(1994, 6, 3));
  auto add = [&](DayNumber day, TimeValue time, const char* species, int caught) {
    f.DTL.clear();
    f.DTL.LOCATION = "Erie";
    f.DTL.DATE = -day;
    f.DTL.TIME = time;
    f.DTL.SPECIES = species;
    f.DTL.CAUGHT = -caught;
    ASSERT_TRUE(f.DTL.add());
  };
  add(dayNumber(1994, 6, 1), timeValue(18, 0), "WAL", 9);
  add(kJun02, timeValue(14, 5), "XX", 3);
  add(kJun02, timeValue(6, 30), "WAL", 2);
  add(dayNumber(1994, 6, 3), timeValue(5, 0), "WAL", 7);
  readTrip("Erie", kJun02);
  console.then([&] {
    EXPECT_EQ(trim(rt.screen().text(7, 21, 40)), "06/02/94 Erie");
    EXPECT_EQ(rt.screen().text(10, 2, 3), "  2");
    EXPECT_EQ(trim(rt.screen().text(10, 6, 20)), "Walleye");
    EXPECT_EQ(rt.screen().text(10, 58, 7), "06:30AM");
    EXPECT_EQ(rt.screen().text(11, 2, 3), "  3");
    EXPECT_EQ(rt.screen().text(11, 6, 20), "XX         (no desc)");
    EXPECT_EQ(rt.screen().text(11, 58, 7), "02:05PM");
    EXPECT_EQ(trim(rt.screen().text(12, 2, 30)), "");
  });
  console.press(key::Up).press(key::Down).press(key::Down).press(key::PgDn);
  console.then([&] { EXPECT_EQ(trim(rt.screen().text(12, 2, 30)), ""); });
  console.press(key::Esc);
  TRIP_DTL_TBL(program);
  EXPECT_FALSE(console.exhausted());
}

}  // namespace
}  // namespace korv::log
