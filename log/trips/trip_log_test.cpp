#include <sqlite3.h>

#include <cmath>
#include <functional>
#include <tuple>

#include "common/fishing/clock_time.h"
#include "common/fishing/solunar.h"
#include "common/values/text.h"
#include "log/log_test_fixture.h"
#include "log/procedures.h"
#include "log/trips/propagation.h"

namespace korv::log {
namespace {

const DayNumber kJan11 = dayNumber(1994, 1, 11);
const DayNumber kJun02 = dayNumber(1994, 6, 2);
const DayNumber kJul04 = dayNumber(1995, 7, 4);

struct TripLogTest : LogProgramTest {
  void addLocation(const char* name, const char* loran = "L") {
    f.LOC.clear();
    f.LOC.NAME = name;
    f.LOC.LORAN_DISPLAY = loran;
    ASSERT_TRUE(f.LOC.add());
  }
  // A trip with `catches` catches, a remark and two patterns.
  void addTrip(const char* location, DayNumber day, int catches, const char* comment = "") {
    f.HDR.clear();
    f.HDR.LOCATION = location;
    f.HDR.DATE = -day;
    f.HDR.MONTH = monthOf(day);
    f.HDR.COMMENTS = comment;
    f.HDR.AIR_TEMP = 60;
    f.HDR.SKY = "Clear";
    f.HDR.WATER_TEMP = "55";
    f.HDR.WATER_COLOR = "Green";
    ASSERT_TRUE(f.HDR.add());
    for (int i = 0; i < catches; ++i) {
      f.DTL.clear();
      f.DTL.LOCATION = location;
      f.DTL.DATE = -day;
      f.DTL.TIME = timeValue(6 + i, 0);
      ASSERT_TRUE(f.DTL.add());
    }
    f.REM.clear();
    f.REM.LOCATION = location;
    f.REM.DATE = -day;
    ASSERT_TRUE(f.REM.add());
    for (const char* kind : {"P", "U"}) {
      f.PAT.clear();
      f.PAT.LOCATION = location;
      f.PAT.DATE = -day;
      f.PAT.PRODUCTIVE = kind;
      ASSERT_TRUE(f.PAT.add());
    }
  }
  // What a catch at Erie refers to: an area, a species, a method, tackle, a bait and its colour.
  void addReferences() {
    f.ARE.clear();
    f.ARE.LOCATION = "Erie";
    f.ARE.AREA = "Reef";
    ASSERT_TRUE(f.ARE.add());
    f.FIS.clear();
    f.FIS.ABBREV = "WAL";
    ASSERT_TRUE(f.FIS.add());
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
  }
  // "location/date" of every record of a file, in key order.
  std::vector<std::string> trips(RecordFile& file, KeyRef key, const StringField& location, const LongField* date) {
    std::vector<std::string> seen;
    file.set(key);
    while (file.next()) {
      seen.push_back(std::string(location.clip()) + (date ? "/" + formatDate(std::abs(date->value())) : ""));
    }
    return seen;
  }
  std::vector<std::string> catches() { return trips(f.DTL, f.DTL.TIME_KEY, f.DTL.LOCATION, &f.DTL.DATE); }
  std::vector<std::string> remarks() { return trips(f.REM, f.REM.LOCATION_KEY, f.REM.LOCATION, &f.REM.DATE); }
  std::vector<std::string> patterns() { return trips(f.PAT, f.PAT.LOCATION_KEY, f.PAT.LOCATION, &f.PAT.DATE); }
  std::vector<std::string> headers() { return trips(f.HDR, f.HDR.LOCATION_KEY, f.HDR.LOCATION, &f.HDR.DATE); }
  void readTrip(const char* location, DayNumber day) {
    f.HDR.clear();
    f.HDR.LOCATION = location;
    f.HDR.DATE = -day;
    ASSERT_TRUE(f.HDR.get(f.HDR.LOCATION_KEY));
  }
  // Runs SQL on a data file behind the program's back, as another tool would.
  void sql(const char* file, const std::string& statement) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir / file).c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    EXPECT_EQ(sqlite3_exec(db, statement.c_str(), nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
    sqlite3_free(message);
    sqlite3_close(db);
  }
  // Makes every rewrite of a catch at 8:00 fail, as a full disk or a crash would mid-way.
  void failRewritesOfTheThirdCatch() {
    sql("DTLLOG.DAT", "CREATE TRIGGER injected BEFORE UPDATE ON DTL WHEN OLD.TIME = " + std::to_string(timeValue(8, 0)) +
                          " BEGIN SELECT RAISE(ABORT, 'injected'); END");
  }
};

TEST_F(TripLogTest, RenamedLocationCarriesItsRecordsAndNotThoseOfALongerName) {
  addLocation("LAKE ERIE");
  addLocation("LAKE ERIE EAST");
  addTrip("LAKE ERIE", kJan11, 2);
  addTrip("Lake Erie", kJun02, 1);
  addTrip("LAKE ERIE EAST", kJan11, 1);
  for (const char* location : {"LAKE ERIE", "LAKE ERIE EAST"}) {
    f.ARE.clear();
    f.ARE.LOCATION = location;
    f.ARE.AREA = "Reef";
    ASSERT_TRUE(f.ARE.add());
    f.HOT.clear();
    f.HOT.LOCATION = location;
    f.HOT.NAME = "Motel";
    ASSERT_TRUE(f.HOT.add());
  }
  f.LOC.NAME = "LAKE ERIE";
  ASSERT_TRUE(f.LOC.get(f.LOC.NAME_KEY));
  console.type("Western Basin").press(key::CtrlEnter);  // page 1 written with the rename
  console.then([&] {
    EXPECT_TRUE(showing("LOCATION or DATE information"));
    EXPECT_TRUE(showing("DTLLOG"));
    EXPECT_TRUE(showing("Operation Complete"));
    // The total: 2 trips, 1 accommodation, 1 area, 2 remarks, 4 patterns and 3 catches.
    EXPECT_EQ(trim(rt.screen().text(13, 56, 6)), "13");
  });
  console.press(key::Enter).press(key::CtrlEnter);  // then page 2
  EXPECT_EQ(LOC_UPD_FRM(program, Request::Change), Answer::Done);

  EXPECT_EQ(headers(), (std::vector<std::string>{"LAKE ERIE EAST/01/11/94", "Western Basin/06/02/94", "Western Basin/01/11/94"}));
  EXPECT_EQ(catches(), (std::vector<std::string>{"LAKE ERIE EAST/01/11/94", "Western Basin/06/02/94", "Western Basin/01/11/94",
                                                 "Western Basin/01/11/94"}));
  EXPECT_EQ(remarks(), (std::vector<std::string>{"LAKE ERIE EAST/01/11/94", "Western Basin/06/02/94", "Western Basin/01/11/94"}));
  EXPECT_EQ(trips(f.ARE, f.ARE.LOCATION_KEY, f.ARE.LOCATION, nullptr), (std::vector<std::string>{"LAKE ERIE EAST", "Western Basin"}));
  EXPECT_EQ(trips(f.HOT, f.HOT.LOCATION_KEY, f.HOT.LOCATION, nullptr), (std::vector<std::string>{"LAKE ERIE EAST", "Western Basin"}));
}

TEST_F(TripLogTest, MovedTripTakesExactlyItsOwnRecords) {
  addLocation("Erie");
  addLocation("Mille Lacs");
  addTrip("Erie", kJan11, 3);
  addTrip("Mille Lacs", kJan11, 2);  // another trip on the same day
  addTrip("Erie", kJun02, 1);
  readTrip("Erie", kJan11);
  console.press(key::Enter).type("07/04/95").press(key::CtrlEnter);
  console.then([&] { EXPECT_TRUE(showing("Operation Complete")); }).press(key::Enter);  // moved with the rewrite
  EXPECT_EQ(TRIP_UPD_FRM(program, Request::Change), Answer::Done);

  EXPECT_EQ(headers(), (std::vector<std::string>{"Erie/07/04/95", "Erie/06/02/94", "Mille Lacs/01/11/94"}));
  EXPECT_EQ(catches(), (std::vector<std::string>{"Erie/07/04/95", "Erie/07/04/95", "Erie/07/04/95", "Erie/06/02/94", "Mille Lacs/01/11/94",
                                                 "Mille Lacs/01/11/94"}));
  EXPECT_EQ(remarks(), (std::vector<std::string>{"Erie/07/04/95", "Erie/06/02/94", "Mille Lacs/01/11/94"}));
  EXPECT_EQ(patterns().front(), "Erie/07/04/95");
  readTrip("Erie", kJul04);
  EXPECT_EQ(f.HDR.MONTH.value(), 7);
  EXPECT_EQ(f.HDR.SEASON.clip(), "SUMMER");
}

TEST_F(TripLogTest, CancellingAfterChangingTheDateMovesNothing) {
  addLocation("Erie");
  addTrip("Erie", kJan11, 2);
  readTrip("Erie", kJan11);
  console.press(key::Enter).type("07/04/95").press(key::Enter).press(key::CtrlEsc);
  EXPECT_EQ(TRIP_UPD_FRM(program, Request::Change), Answer::Left);
  EXPECT_EQ(headers(), std::vector<std::string>{"Erie/01/11/94"});
  EXPECT_EQ(catches(), (std::vector<std::string>{"Erie/01/11/94", "Erie/01/11/94"}));
}

TEST_F(TripLogTest, FailureInTheMiddleOfAMoveLeavesEveryFileAsItWas) {
  addLocation("Erie");
  addTrip("Erie", kJan11, 5);
  for (RecordFile* file : f.all()) file->close();
  failRewritesOfTheThirdCatch();
  for (RecordFile* file : f.all()) ASSERT_TRUE(file->open(dir.path()));
  readTrip("Erie", kJan11);
  console.press(key::Enter).type("07/04/95").press(key::CtrlEnter);
  console.then([&] { EXPECT_TRUE(showing("Program Stop ")); }).press(key::Enter);  // the failure is reported
  console.press(key::CtrlEsc);
  static_cast<void>(TRIP_UPD_FRM(program, Request::Change));
  EXPECT_EQ(headers(), std::vector<std::string>{"Erie/01/11/94"});
  EXPECT_EQ(catches(), std::vector<std::string>(5, "Erie/01/11/94"));
  EXPECT_EQ(remarks(), std::vector<std::string>{"Erie/01/11/94"});
  EXPECT_EQ(patterns(), std::vector<std::string>(2, "Erie/01/11/94"));
}

TEST_F(TripLogTest, DeletedTripTakesItsCatchesRemarkAndPatternsAndNothingMore) {
  addLocation("Erie");
  addTrip("Erie", kJun02, 5);
  addTrip("Erie", kJan11, 3);
  f.REM.clear();
  f.REM.LOCATION = "Erie";
  f.REM.DATE = -kJan11;
  ASSERT_TRUE(f.REM.get(f.REM.LOCATION_KEY));
  ASSERT_TRUE(f.REM.erase());  // the next trip has no remark of its own
  readTrip("Erie", kJun02);
  console.then([&] { EXPECT_TRUE(showing("Press ENTER to DELETE")); }).press('x').press(key::Enter);
  EXPECT_EQ(TRIP_UPD_FRM(program, Request::Delete), Answer::Done);
  EXPECT_EQ(rt.screen().beeps(), 1);
  EXPECT_EQ(headers(), std::vector<std::string>{"Erie/01/11/94"});
  EXPECT_EQ(catches(), std::vector<std::string>(3, "Erie/01/11/94"));
  EXPECT_EQ(remarks(), std::vector<std::string>{});
  EXPECT_EQ(patterns(), std::vector<std::string>(2, "Erie/01/11/94"));
}

TEST_F(TripLogTest, NewTripStartsWithTheLocationLookUpAndFillsMonthSeasonAndMoon) {
  addLocation("Erie", "T");
  addLocation("Mille Lacs");
  // Cancelling the look-up writes nothing.
  f.HDR.clear();
  console.then([&] { EXPECT_TRUE(showing("AVAILABLE LOCATIONS")); }).press(key::Esc);
  EXPECT_EQ(TRIP_UPD_FRM(program, Request::Add), Answer::Left);
  EXPECT_EQ(f.HDR.records(), 0);

  f.HDR.clear();
  f.LOC.clear();
  console.press(key::Enter);  // Erie, the first location
  console.press(key::Enter);  // a blank date is refused
  console.then([&] { EXPECT_TRUE(showing("A TRIP DATE IS REQUIRED")); });
  console.type("01/11/94").press(key::Enter);
  console.then([&] { EXPECT_TRUE(showing("WINTER")); });
  console.press(key::Enter);  // air temperature 0: the analysis warning
  console.then([&] { EXPECT_TRUE(showing("WARNING!")); });
  console.press(key::Esc);  // back to fill it in
  console.type("45").press(key::Enter);
  console.type("30.12").press(key::Enter).press(key::Enter).press(key::Enter);  // barometer, change, trend
  console.press(key::Enter).press(key::Enter).type("Overcast").press(key::Enter);
  console.press(key::Enter).type("38").press(key::Enter).press(key::Enter).press(key::Enter).press(key::Enter);
  console.type("Stained").press(key::Enter);
  console.type("14.1").press(key::Enter);  // refused with a beep
  console.then([&] { EXPECT_EQ(rt.screen().beeps(), 3); });
  console.press(key::Backspace).type("0").press(key::Enter);  // 14.0 is accepted
  for (int i = 0; i < 8; ++i) console.press(key::Enter);      // the solunar periods
  console.type("First ice").press(key::Enter);                // General Comments: written
  console.then([&] { EXPECT_EQ(f.HDR.records(), 1); });
  console.press(key::Enter);  // the confirmation stop
  EXPECT_EQ(TRIP_UPD_FRM(program, Request::Add), Answer::Done);

  readTrip("Erie", kJan11);
  EXPECT_EQ(f.HDR.MONTH.value(), 1);
  EXPECT_EQ(f.HDR.SEASON.clip(), "WINTER");
  EXPECT_EQ(f.HDR.MOON.clip(), "NM");
  EXPECT_EQ(f.HDR.LORAN_DISPLAY.clip(), "T");  // from the trip's own location
  EXPECT_DOUBLE_EQ(f.HDR.PH, 14.0);
  EXPECT_EQ(f.HDR.AIR_TEMP.scaled(), 45);
  EXPECT_EQ(f.HDR.COMMENTS.clip(), "First ice");
}

// The header is rewritten when General Comments is passed; at the confirmation stop F3, F4
// and F2 open the trip's remarks, patterns and catches, and the form goes on after each.
TEST_F(TripLogTest, KeysAtTheConfirmationStopOpenTheTripsRecords) {
  addLocation("Erie");
  addTrip("Erie", kJan11, 1);
  readTrip("Erie", kJan11);
  for (int field = 0; field < 25; ++field) console.press(key::Enter);  // through General Comments: rewritten
  console.then([&] { EXPECT_TRUE(showing("Select")); });
  console.press(key::F(3));
  console.then([&] { EXPECT_TRUE(showing("TRIP REMARKS")); }).press(key::CtrlEsc);
  console.press(key::F(4));
  console.then([&] { EXPECT_TRUE(showing("PATTERNS")); }).press(key::Esc);
  console.press(key::F(2));
  console.then([&] { EXPECT_TRUE(showing("LOCATION DETAIL")); }).press(key::Esc);
  console.then([&] { EXPECT_TRUE(showing("Select")); });
  console.press(key::Enter);
  EXPECT_EQ(TRIP_UPD_FRM(program, Request::Change), Answer::Done);
  EXPECT_FALSE(console.exhausted());
  EXPECT_TRUE(console.scriptDone());
}

// The month of a catch and the season of a pattern come from the trip's date: a trip moved
// from December to March is analysed as March, in spring.
TEST_F(TripLogTest, MovedTripsCatchesAndPatternsTakeTheNewMonthAndSeason) {
  addLocation("Erie");
  const DayNumber dec28 = dayNumber(1994, 12, 28);
  addTrip("Erie", dec28, 2);
  f.DTL.set(f.DTL.TIME_KEY);
  while (f.DTL.next()) {
    f.DTL.MONTH = 12;
    ASSERT_TRUE(f.DTL.put());
  }
  readTrip("Erie", dec28);
  console.press(key::Enter).type("03/25/95").press(key::CtrlEnter).press(key::Enter);  // "Operation Complete"
  static_cast<void>(TRIP_UPD_FRM(program, Request::Change));
  std::vector<int> months;
  f.DTL.set(f.DTL.TIME_KEY);
  while (f.DTL.next()) months.push_back(f.DTL.MONTH);
  EXPECT_EQ(months, (std::vector<int>{3, 3}));
  std::vector<std::string> seasons;
  f.PAT.set(f.PAT.LOCATION_KEY);
  while (f.PAT.next()) seasons.emplace_back(f.PAT.SEASON.clip());
  EXPECT_EQ(seasons, (std::vector<std::string>{"SPRING", "SPRING"}));
}

// One page of remarks per trip: a move onto a date whose remark is still on file (left by a
// trip deleted outside the program) is refused whole, and the user is told why, with the
// cursor on the date.
TEST_F(TripLogTest, MoveOntoARemarkOnFileIsRefusedWithTheReason) {
  addLocation("Erie");
  addTrip("Erie", kJan11, 1);
  addTrip("Erie", kJun02, 1);
  readTrip("Erie", kJun02);
  ASSERT_TRUE(f.HDR.erase());  // its remark, catch and patterns stay behind
  readTrip("Erie", kJan11);
  console.press(key::Enter).type("06/02/94").press(key::CtrlEnter);
  console.then([&] { EXPECT_TRUE(showing("has remarks too")); }).press(key::Enter);
  console.then([&] {
    EXPECT_TRUE(showing("BOTH TRIPS HAVE REMARKS"));
    EXPECT_EQ(rt.screen().cursorRow(), 6);  // the date
  });
  console.press(key::CtrlEsc);
  static_cast<void>(TRIP_UPD_FRM(program, Request::Change));
  EXPECT_EQ(headers(), (std::vector<std::string>{"Erie/01/11/94"}));
  EXPECT_EQ(remarks(), (std::vector<std::string>{"Erie/06/02/94", "Erie/01/11/94"}));
  EXPECT_EQ(catches(), (std::vector<std::string>{"Erie/06/02/94", "Erie/01/11/94"}));
}

// A location and date hold one trip: a new trip there, or a trip moved there by its date or
// by its location, is refused on the form with the reason, and nothing is written.
TEST_F(TripLogTest, ASecondTripAtALocationAndDateIsRefused) {
  struct Case {
    const char* name;
    Request request;
    const char* openLocation;  // the other trip, opened to change (none: a new trip)
    DayNumber openDay;
    bool toDate;  // the typed text goes into the date, else into the location
    const char* typed;
    std::vector<std::string> headersAfter;
  };
  const Case cases[] = {
      {"added", Request::Add, nullptr, 0, true, "01/11/94", {"Erie/01/11/94", "Mille Lacs/01/11/94"}},
      {"moved by date", Request::Change, "Erie", kJun02, true, "01/11/94", {"Erie/06/02/94", "Erie/01/11/94", "Mille Lacs/01/11/94"}},
      {"moved by location",
       Request::Change,
       "Mille Lacs",
       kJan11,
       false,
       "Erie",
       {"Erie/06/02/94", "Erie/01/11/94", "Mille Lacs/01/11/94"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (RecordFile* file : f.all()) {
      file->set();
      while (file->next()) ASSERT_TRUE(file->erase());
    }
    addLocation("Erie");
    addLocation("Mille Lacs");
    addTrip("Erie", kJan11, 2);
    addTrip("Mille Lacs", kJan11, 1);
    if (c.request == Request::Change) addTrip("Erie", kJun02, 1);
    f.HDR.clear();
    f.LOC.clear();
    if (c.openLocation != nullptr) readTrip(c.openLocation, c.openDay);
    const int64_t catches = f.DTL.records();
    if (c.request == Request::Add) console.press(key::Enter);  // Erie, from the location look-up
    if (c.request == Request::Change && c.toDate) console.press(key::Enter);
    console.type(c.typed).press(key::CtrlEnter);
    console.then([&] { EXPECT_TRUE(showing("is on file: change the date")); }).press(key::Enter);
    console.then([&] {
      EXPECT_TRUE(showing("TRIP ALREADY ON FILE"));
      EXPECT_EQ(rt.screen().cursorRow(), 6);  // the date
    });
    console.press(key::CtrlEsc);
    EXPECT_EQ(TRIP_UPD_FRM(program, c.request), Answer::Left);
    EXPECT_EQ(headers(), c.headersAfter);
    EXPECT_EQ(f.DTL.records(), catches);
    EXPECT_EQ(remarks().size(), c.headersAfter.size());
  }
}

// Logs from before one trip a day may hold two trips at one location and date: deleting one
// of them leaves the catches, remark and patterns to the other; the last takes them along.
TEST_F(TripLogTest, TwoTripsOfOneDayKeepTheirRecordsUntilTheLastIsDeleted) {
  addLocation("Erie");
  addTrip("Erie", kJan11, 2, "morning");
  f.HDR.clear();
  f.HDR.LOCATION = "Erie";
  f.HDR.DATE = -kJan11;
  f.HDR.COMMENTS = "evening";
  ASSERT_TRUE(f.HDR.add());
  for (const char* comment : {"morning", "evening"}) {
    f.HDR.set(f.HDR.LOCATION_KEY);
    while (f.HDR.next() && f.HDR.COMMENTS != comment) {
    }
    ASSERT_EQ(f.HDR.COMMENTS.clip(), comment);
    console.press(key::Enter);
    static_cast<void>(TRIP_UPD_FRM(program, Request::Delete));
    if (std::string_view(comment) == "morning") {
      EXPECT_EQ(headers(), std::vector<std::string>{"Erie/01/11/94"});
      EXPECT_EQ(catches().size(), 2u);
      EXPECT_EQ(remarks().size(), 1u);
      EXPECT_EQ(patterns().size(), 2u);
    }
  }
  EXPECT_EQ(headers(), std::vector<std::string>{});
  EXPECT_EQ(catches(), std::vector<std::string>{});
  EXPECT_EQ(remarks(), std::vector<std::string>{});
  EXPECT_EQ(patterns(), std::vector<std::string>{});
}

// Catches moved to another location take their areas along: the new location gets each area
// it lacks, with the waypoint and coordinates the old location gave it, and the user is told.
TEST_F(TripLogTest, ATripMovedToAnotherLocationTakesItsAreasAlong) {
  addLocation("Erie");
  addLocation("Mille Lacs");
  addTrip("Erie", kJan11, 3);
  const char* areaOf[] = {"Reef", "reef", "Flats"};  // one area in two spellings, and another
  int i = 0;
  f.DTL.set(f.DTL.TIME_KEY);
  while (f.DTL.next()) {
    f.DTL.AREA = areaOf[i++];
    ASSERT_TRUE(f.DTL.put());
  }
  struct Area {
    const char* location;
    const char* name;
    int waypoint;
  };
  for (const Area& a : {Area{"Erie", "Reef", 7}, Area{"Erie", "Flats", 9}, Area{"Mille Lacs", "Flats", 2}}) {
    f.ARE.clear();
    f.ARE.LOCATION = a.location;
    f.ARE.AREA = a.name;
    f.ARE.WAYPOINT = a.waypoint;
    f.ARE.COORD1 = "41 40.5N";
    ASSERT_TRUE(f.ARE.add());
  }
  readTrip("Erie", kJan11);
  console.type("Mille Lacs").press(key::CtrlEnter);
  console.then([&] { EXPECT_TRUE(showing("1 area added to the new location")); }).press(key::Enter);
  static_cast<void>(TRIP_UPD_FRM(program, Request::Change));
  std::vector<std::string> areas;
  f.ARE.set(f.ARE.LOCATION_KEY);
  while (f.ARE.next()) {
    areas.push_back(std::string(f.ARE.LOCATION.clip()) + "/" + std::string(f.ARE.AREA.clip()) + "/" +
                    std::to_string(f.ARE.WAYPOINT.value()) + "/" + std::string(f.ARE.COORD1.clip()));
  }
  EXPECT_EQ(areas, (std::vector<std::string>{"Erie/Flats/9/41 40.5N", "Erie/Reef/7/41 40.5N", "Mille Lacs/Flats/2/41 40.5N",
                                             "Mille Lacs/Reef/7/41 40.5N"}));
}

// F2, F3 and F4 pressed while the trip's date is changed on the form open the records of the
// trip as it is on file: cancelling the change afterwards leaves no record without its trip,
// and saving it takes them along.
TEST_F(TripLogTest, RecordsAddedWhileTheDateIsChangedBelongToTheTripOnFile) {
  struct Case {
    const char* name;
    KeyCode key;
    std::function<void()> add;  // keys that add one record in the screen the key opens
    RecordFile* file;
  };
  const Case cases[] = {
      {"a catch", key::F(2),
       [&] {
         console.type("16:40").press(key::Enter).type("Reef").press(key::Enter);
         for (int i = 0; i < 12; ++i) console.press(key::Enter);
         console.type("WAL").press(key::Enter).type("3").press(key::Enter).press(key::Enter).type("18").press(key::Enter);
         console.type("Trolling").press(key::Enter).press(key::Enter).type("Light").press(key::Enter).type("12").press(key::Enter);
         console.type("Jig").press(key::Enter).type("Pink").press(key::Enter).press(key::Enter);
         console.press(key::Esc);  // the catch list
       },
       &f.DTL},
      {"a remark", key::F(3), [&] { console.type("Windy").press(key::CtrlEnter); }, &f.REM},
      {"a pattern", key::F(4),
       [&] {
         console.type("WAL").press(key::Enter).type("Jig the breaks").press(key::Enter).press(key::Enter).press(key::Enter);
         console.press(key::Esc);  // the pattern list
       },
       &f.PAT},
  };
  for (const bool save : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (save ? ", saved" : ", cancelled"));
      for (RecordFile* file : f.all()) {
        file->set();
        while (file->next()) ASSERT_TRUE(file->erase());
      }
      addLocation("Erie");
      addReferences();
      addTrip("Erie", kJan11, 0);
      for (RecordFile* file : {static_cast<RecordFile*>(&f.REM), static_cast<RecordFile*>(&f.PAT)}) {
        file->set();
        while (file->next()) ASSERT_TRUE(file->erase());
      }
      readTrip("Erie", kJan11);
      console.press(key::Enter).type("06/02/94").press(key::Enter);  // the date changed, not yet saved
      console.press(c.key);
      c.add();
      console.then([&] { EXPECT_TRUE(showing("TRIP NOT YET MOVED: SAVE IT")); });
      if (save) {
        console.press(key::CtrlEnter);  // the whole form again: the header written, moved
        console.then([&] { EXPECT_TRUE(showing("Operation Complete")); }).press(key::Enter);
      } else {
        console.press(key::CtrlEsc);
      }
      static_cast<void>(TRIP_UPD_FRM(program, Request::Change));
      const std::string trip = save ? "Erie/06/02/94" : "Erie/01/11/94";
      EXPECT_EQ(headers(), std::vector<std::string>{trip});
      EXPECT_EQ(c.file->records(), 1);
      const std::vector<std::string> under = c.file == &f.DTL ? catches() : c.file == &f.REM ? remarks() : patterns();
      EXPECT_EQ(under, std::vector<std::string>{trip});
    }
  }
}

// The message line says what is wrong with a date, and what was done once the trip is saved.
TEST_F(TripLogTest, TheMessageLineSaysWhatHappened) {
  addLocation("Erie");
  f.HDR.clear();
  f.LOC.clear();
  console.press(key::Enter);  // Erie
  console.type("02/30/24").press(key::Enter);
  console.then([&] {
    EXPECT_TRUE(showing("NOT A VALID DATE"));
    EXPECT_FALSE(showing("A TRIP DATE IS REQUIRED"));
  });
  for (int i = 0; i < 8; ++i) console.press(key::Backspace);
  console.type("02/28/24").press(key::Enter);
  // Through every field to the confirmation stop: 23 fields, four warnings for items left blank.
  for (int i = 0; i < 23 + 4; ++i) console.press(key::Enter);
  console.then([&] {
    EXPECT_TRUE(showing("Select"));
    EXPECT_TRUE(showing("Record ADDED"));
    EXPECT_FALSE(showing("Record will be ADDED"));
  });
  console.press(key::Enter);
  static_cast<void>(TRIP_UPD_FRM(program, Request::Add));
  EXPECT_EQ(headers(), std::vector<std::string>{"Erie/02/28/24"});
}

// A year typed with four digits is the year stored; the field shows it as mm/dd/yy.
TEST_F(TripLogTest, FourDigitYearIsTakenAsTyped) {
  addLocation("Erie");
  addTrip("Erie", kJan11, 0);
  readTrip("Erie", kJan11);
  console.press(key::Enter);
  console.then([&] { EXPECT_EQ(rt.screen().text(6, 8, 8), "01/11/94"); });  // a full date shows whole as it is entered
  console.type("07/04/1995").press(key::Enter);
  console.then([&] { EXPECT_EQ(rt.screen().text(6, 8, 8), "07/04/95"); });
  console.press(key::CtrlEnter).press(key::Enter);  // "Operation Complete"
  static_cast<void>(TRIP_UPD_FRM(program, Request::Change));
  EXPECT_EQ(headers(), std::vector<std::string>{"Erie/07/04/95"});
  readTrip("Erie", kJul04);
  EXPECT_EQ(yearOf(-f.HDR.DATE), 1995);
}

// Solunar times left blank are worked out from the date and the mean position of the
// location's areas; a time typed stays, and a location without a position fills nothing.
TEST_F(TripLogTest, BlankSolunarTimesAreFilledFromTheDateAndTheLocationsAreas) {
  ::setenv("TZ", "UTC0", 1);  // the computer's clock; the lake has its own
  ::tzset();
  addLocation("Mille Lacs");
  f.LOC.NAME = "Mille Lacs";
  ASSERT_TRUE(f.LOC.get(f.LOC.NAME_KEY));
  f.LOC.TIME_ZONE = "America/Chicago";
  ASSERT_TRUE(f.LOC.put());
  addLocation("Erie", "T");
  for (const auto& [area, latitude, longitude] : {std::tuple{"Reef", "46 10N", "93 30W"}, {"Flats", "46.3", "-93.7"}}) {
    f.ARE.clear();
    f.ARE.LOCATION = "Mille Lacs";
    f.ARE.AREA = area;
    f.ARE.COORD1 = latitude;
    f.ARE.COORD2 = longitude;
    ASSERT_TRUE(f.ARE.add());
  }
  f.ARE.LOCATION = "Erie";  // time differences: no position
  f.ARE.COORD1 = "26512.3";
  f.ARE.COORD2 = "43987.1";
  ASSERT_TRUE(f.ARE.add());
  const DayNumber eclipse = dayNumber(2024, 4, 8);
  for (const char* location : {"Mille Lacs", "Erie"}) {
    addTrip(location, eclipse, 0);
    readTrip(location, eclipse);
    f.HDR.MINOR_LO = timeValue(5, 0);
    f.HDR.MINOR_LO_AMPM = "PM";
    console.press(key::Enter).press(key::Enter).press(key::CtrlEnter);
    static_cast<void>(TRIP_UPD_FRM(program, Request::Change));
  }

  const SolunarTimes expected = solunarTimes(eclipse, {46.25, -93.6}, *PlaceClock::of("America/Chicago"));
  readTrip("Mille Lacs", eclipse);
  FixedString<2> half;
  EXPECT_EQ(f.HDR.MAJOR_HI.value(), twelveHourTime(expected.majorHigh, half));
  EXPECT_EQ(f.HDR.MAJOR_HI_AMPM.clip(), "PM");
  EXPECT_EQ(f.HDR.MINOR_HI.value(), twelveHourTime(expected.minorHigh, half));
  EXPECT_EQ(f.HDR.MINOR_HI_AMPM.clip(), "AM");
  EXPECT_NE(f.HDR.MAJOR_LO.value(), 0);
  EXPECT_EQ(f.HDR.MINOR_LO.value(), timeValue(5, 0));  // as typed
  EXPECT_EQ(f.HDR.MINOR_LO_AMPM.clip(), "PM");
  readTrip("Erie", eclipse);
  EXPECT_EQ(f.HDR.MAJOR_HI.value(), 0);
  EXPECT_EQ(f.HDR.MINOR_HI.value(), 0);
  ::unsetenv("TZ");
  ::tzset();
}

// Ctrl+Enter's pass shows what the date filled in before the analysis warning asks about
// the next blank item.
TEST_F(TripLogTest, SeasonIsShownDuringTheWholeFormPass) {
  addLocation("Erie");
  f.HDR.clear();
  f.LOC.clear();
  console.press(key::Enter).type("01/11/94").press(key::CtrlEnter);
  console.then([&] {
    EXPECT_TRUE(showing("WARNING!"));
    EXPECT_EQ(rt.screen().text(6, 31, 6), "WINTER");
  });
  console.press(key::CtrlEsc).press(key::CtrlEsc);
  static_cast<void>(TRIP_UPD_FRM(program, Request::Add));
}

// A delete that failed inside its transaction leaves the trip in hand: the user simply tries
// again once the cause is gone.
TEST_F(TripLogTest, FailedDeleteCanBeTriedAgain) {
  addLocation("Erie");
  addTrip("Erie", kJan11, 3);
  for (RecordFile* file : f.all()) file->close();
  sql("DTLLOG.DAT",
      "CREATE TABLE failing(n); INSERT INTO failing VALUES(1); CREATE TRIGGER injected BEFORE DELETE ON DTL "
      "WHEN EXISTS (SELECT 1 FROM failing) BEGIN SELECT RAISE(ABORT, 'injected'); END");
  for (RecordFile* file : f.all()) ASSERT_TRUE(file->open(dir.path()));
  readTrip("Erie", kJan11);
  console.press(key::Enter);  // delete: the catches cannot go, so nothing goes
  console.then([&] {
    EXPECT_TRUE(showing("Program Stop "));
    sql("DTLLOG.DAT", "DELETE FROM failing");  // the cause is gone
  });
  console.press(key::Enter);  // go on: back at the delete stop
  console.press(key::Enter);  // and again
  EXPECT_EQ(TRIP_UPD_FRM(program, Request::Delete), Answer::Done);
  EXPECT_EQ(headers(), std::vector<std::string>{});
  EXPECT_EQ(catches(), std::vector<std::string>{});
  EXPECT_EQ(remarks(), std::vector<std::string>{});
}

}  // namespace
}  // namespace korv::log
