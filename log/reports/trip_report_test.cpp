/*
 * Builds trip results reports from records written through the fixture's log files and checks the
 * printed bytes, mostly against golden files. A case calls location() first, then trip(), then
 * catchAt() for each catch, and report() puts the location and day into GLO before it calls
 * buildTripReport. Catches start from the same conditions as the trip, so a condition change in
 * the print comes from what a case varies. The last case reaches the report through the trip form
 * and reads the job back from a file.
 */
#include "log/reports/trip_report.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "log/log_test_fixture.h"
#include "log/procedures.h"
#include "tests/support/golden.h"

namespace korv::log {
namespace {

// Records hold the day negated, so a later day is the smaller number, while GLO.DATE_ENTRY takes
// it as it is. A record written with plain kJun02 would not be the trip that report() asks for.
const DayNumber kJun02 = dayNumber(1994, 6, 2);

void expectGolden(const std::string& bytes, const std::string& name) { testing::expectGolden(bytes, "log/reports/testdata/" + name); }

struct TripReportTest : LogProgramTest {
  // The reset coordinates are filled in whatever the arguments, so even the plain location has
  // them on file. ASSERT_TRUE leaves only this helper: if the add fails the test is marked failed,
  // but the case that called it runs on.
  void location(const char* name, const char* radio, int channel, const char* reset, const char* display, const char* resetPoint = "") {
    f.LOC.clear();
    f.LOC.NAME = name;
    f.LOC.RADIO = radio;
    f.LOC.CHANNEL = channel;
    f.LOC.RESET_LORAN = reset;
    f.LOC.LORAN_DISPLAY = display;
    f.LOC.RESET_LOCATION = resetPoint;
    f.LOC.RESET_COORD1 = "41.512";
    f.LOC.RESET_COORD2 = "-82.934";
    ASSERT_TRUE(f.LOC.add());
  }
  // The weather and water values here are the baseline that catchAt() repeats. Change one in both
  // places, or catches that should match the trip will differ from it and alter the golden files.
  void trip(const char* name, const char* display) {
    f.HDR.clear();
    f.HDR.LOCATION = name;
    f.HDR.DATE = -kJun02;
    f.HDR.MONTH = 6;
    f.HDR.SEASON = "SPRING";
    f.HDR.AIR_TEMP = 61;
    f.HDR.SKY = "Overcast";
    f.HDR.BAROMETER = 30.12;
    f.HDR.BARO_TREND = "F";
    f.HDR.BARO_CHANGE = 0.08;
    f.HDR.WIND_DIR = "SW";
    f.HDR.WIND_SPEED = "10";
    f.HDR.WATER_TEMP = "58";
    f.HDR.WATER_LEVEL = 571;
    f.HDR.LEVEL_TREND = "R";
    f.HDR.LEVEL_CHANGE = 0.5;
    f.HDR.WATER_COLOR = "Stained";
    f.HDR.PH = 7.5;
    // These times are on a twelve-hour clock with the half of the day in a field of its own: 6:35
    // with "PM" is 18:35. Catch times differ, being on the 24-hour clock, so 13:00 there prints as
    // 01:00PM.
    f.HDR.MAJOR_HI = timeValue(6, 10);
    f.HDR.MAJOR_HI_AMPM = "AM";
    f.HDR.MINOR_HI = timeValue(12, 25);
    f.HDR.MINOR_HI_AMPM = "PM";
    f.HDR.MAJOR_LO = timeValue(6, 35);
    f.HDR.MAJOR_LO_AMPM = "PM";
    f.HDR.MINOR_LO = timeValue(11, 50);
    f.HDR.MINOR_LO_AMPM = "PM";
    f.HDR.MOON = "FQ";
    f.HDR.LORAN_DISPLAY = display;
    ASSERT_TRUE(f.HDR.add());
  }
  // A catch in the trip's own conditions; `vary` changes what differs.
  void catchAt(const char* name, TimeValue time, int caught, const std::function<void(DtlLogFile&)>& vary = nullptr) {
    auto& DTL = f.DTL;
    DTL.clear();
    DTL.LOCATION = name;
    DTL.DATE = -kJun02;
    DTL.MONTH = 6;
    DTL.TIME = time;
    DTL.SPECIES = "WAL";
    // The count is stored negated like the date, so 12 caught is -12 and bigger catches are the
    // smaller numbers.
    DTL.CAUGHT = -caught;
    DTL.AREA = "North Reef";
    DTL.METHOD = "Trolling";
    DTL.TACKLE = "Light spinning";
    DTL.BAIT = "Jig";
    DTL.BAIT_COLOR = "Chartreuse";
    DTL.BAIT_SIZE = "1/4 oz";
    DTL.AIR_TEMP = 61;
    DTL.SKY = "Overcast";
    DTL.BAROMETER = 30.12;
    DTL.WIND_DIR = "SW";
    DTL.WIND_SPEED = "10";
    DTL.WATER_TEMP = "58";
    DTL.WATER_COLOR = "Stained";
    DTL.PH = 7.5;
    // Runs after the defaults and before the add, so a case can replace or blank any field. The
    // default nullptr makes an empty function, which would throw if called, hence the test.
    if (vary) vary(DTL);
    ASSERT_TRUE(DTL.add());
  }
  // The text "(nothing)" stands for nullopt, which keeps a report that was not built apart from
  // one that came out empty and lets cases compare plain strings. The default `stop` never ends
  // the report.
  std::string report(
      const char* name, const std::function<bool()>& stop = [] { return false; }) {
    program.GLO.LOCATION = name;
    program.GLO.DATE_ENTRY = kJun02;
    const std::optional<Report> built = buildTripReport(program, stop);
    return built ? built->bytes() : std::string("(nothing)");
  }
};

TEST_F(TripReportTest, LocationWithoutRadioOrLoranPrintsNoLocationSection) {
  location("Mille Lacs", "", 0, "", "");
  trip("Mille Lacs", "");
  catchAt("Mille Lacs", timeValue(7, 45), 2);
  expectGolden(report("Mille Lacs"), "trip_plain.txt");
}

// CB on channel 9, a reset with no reset point, the waypoint block, condition changes of one,
// two and three pairs, two catches at one time (both printed), remarks with blank lines.
TEST_F(TripReportTest, RadioLoranWaypointsConditionChangesAndRemarks) {
  location("Lake Erie", "C", 9, "Y", "L");
  trip("Lake Erie", "L");
  catchAt("Lake Erie", timeValue(6, 30), 3, [](DtlLogFile& d) {
    d.SKY = "Clear";
    d.WAYPOINT = 12;
    d.COORD1 = "41.601";
    d.COORD2 = "-82.846";
  });
  catchAt("Lake Erie", timeValue(6, 30), 1, [](DtlLogFile& d) {
    d.AIR_TEMP = 64;
    d.BAROMETER = 30.05;
  });
  // Four condition fields differ here, the wind's direction and speed belonging together, which
  // makes this the catch with three pairs. The bait size is blanked to cover a missing detail of
  // the catch; the trip has no such value to compare with.
  catchAt("Lake Erie", timeValue(14, 5), 12, [](DtlLogFile& d) {
    d.WIND_DIR = "W";
    d.WIND_SPEED = "15";
    d.WATER_COLOR = "Green";
    d.PH = 8.1;
    d.BAIT_SIZE = "";
  });
  f.REM.clear();
  f.REM.LOCATION = "Lake Erie";
  f.REM.DATE = -kJun02;
  f.REM.REMARKS.setLine(1, 50, "Walleye on the reef edges at first light.");
  f.REM.REMARKS.setLine(4, 50, "Wind shifted west after noon.");
  f.REM.REMARKS.setLine(5, 50, "Bigger fish deeper.");
  ASSERT_TRUE(f.REM.add());
  expectGolden(report("Lake Erie"), "trip_full.txt");
}

// A catch whose pH was left blank has no pH reading: it is no change from the trip's.
TEST_F(TripReportTest, ABlankPhIsNoConditionChange) {
  location("Mille Lacs", "", 0, "", "");
  trip("Mille Lacs", "");
  catchAt("Mille Lacs", timeValue(7, 45), 2, [](DtlLogFile& d) { d.PH = 0; });
  catchAt("Mille Lacs", timeValue(8, 45), 1, [](DtlLogFile& d) { d.PH = 8.1; });
  const std::string printed = report("Mille Lacs");
  // Without a rule for blanks the first catch would print its zero as 0.0. The search for 8.1 uses
  // the same label and spacing, so it also shows that the search for 0.0 is looking for the right
  // text.
  EXPECT_EQ(printed.find("Water pH:       0.0"), std::string::npos);
  EXPECT_NE(printed.find("Water pH:       8.1"), std::string::npos);
  size_t changes = 0;
  // Each search starts one past the last hit, or it would find the same heading for ever. One
  // heading for two catches means the 7:45 catch got none at all, not merely no pH line.
  for (size_t at = printed.find("Condition Changes:"); at != std::string::npos; at = printed.find("Condition Changes:", at + 1)) ++changes;
  EXPECT_EQ(changes, 1u);
}

// VHF, no reset, time differences as LORAN labels, and enough catches for a second page
// with the page header again.
TEST_F(TripReportTest, LongTripRunsOntoASecondPageWithItsHeader) {
  location("Kentucky Lake", "V", 16, "N", "T");
  trip("Kentucky Lake", "T");
  // Catches run hourly from 6:00 to 14:00 with 1 to 9 caught, so each block in the golden file can
  // be told from the others.
  for (int i = 0; i < 9; ++i) {
    catchAt("Kentucky Lake", timeValue(6 + i, 0), i + 1, [i](DtlLogFile& d) {
      d.WAYPOINT = static_cast<int64_t>(i + 1);
      d.COORD1 = "43981.2";
      d.COORD2 = "27840.5";
    });
  }
  const std::string bytes = report("Kentucky Lake");
  EXPECT_NE(bytes.find("Page   2"), std::string::npos);
  expectGolden(bytes, "trip_two_pages.txt");
}

TEST_F(TripReportTest, MissingLocationBeepsAndMissingTripSaysNothing) {
  EXPECT_EQ(report("Nowhere"), "(nothing)");
  EXPECT_EQ(rt.screen().beeps(), 1);
  location("Erie", "", 0, "", "");
  EXPECT_EQ(report("Erie"), "(nothing)");
  // The beep count runs on through the case, so still 1 here means that the missing trip added no
  // beep to the one for the missing location.
  EXPECT_EQ(rt.screen().beeps(), 1);
}

// Ctrl+Esc while printing stops after the catch being printed; what was printed stays.
TEST_F(TripReportTest, StopRequestedEndsAfterTheCurrentCatch) {
  location("Erie", "", 0, "", "");
  trip("Erie", "");
  for (int i = 0; i < 3; ++i) catchAt("Erie", timeValue(13 + i, 0), 1);
  int asked = 0;
  // The question comes after each catch: false after 13:00, true after 14:00. The 02:00PM catch is
  // therefore already printed and the 03:00PM one is never reached.
  const std::string bytes = report("Erie", [&] { return ++asked == 2; });
  EXPECT_NE(bytes.find("02:00PM"), std::string::npos);
  EXPECT_EQ(bytes.find("03:00PM"), std::string::npos);
}

// Through the trip form: Alt+P prints to the printer setting; the record buffers are kept.
TEST_F(TripReportTest, AltPOnTheTripFormPrintsThroughThePrinterSetting) {
  location("Erie", "", 0, "", "");
  trip("Erie", "");
  catchAt("Erie", timeValue(13, 0), 4);
  const std::filesystem::path printed = dir / "printed.txt";
  program.printer = Printer(">>" + printed.string());
  f.HDR.clear();
  f.HDR.LOCATION = "Erie";
  f.HDR.DATE = -kJun02;
  // The form changes the record in the buffer, so the trip must be read in first; the three lines
  // above only set up the key.
  ASSERT_TRUE(f.HDR.get(f.HDR.LOCATION_KEY));
  // The number of presses follows the stops on the trip form and has to change with them.
  for (int field = 0; field < 25; ++field) console.press(key::Enter);  // to the confirmation stop
  console.press(key::alt('P')).press(key::Enter, 10);
  static_cast<void>(TRIP_UPD_FRM(program, Request::Change));
  std::ifstream in(printed, std::ios::binary);
  std::ostringstream job;
  job << in.rdbuf();
  EXPECT_NE(job.str().find("Trip Results Report"), std::string::npos);
  EXPECT_NE(job.str().find("01:00PM"), std::string::npos);
  // Printing reads records through these same buffers, so this checks that the trip being edited
  // was put back.
  EXPECT_EQ(f.HDR.LOCATION.clip(), "Erie");
  EXPECT_TRUE(console.scriptDone());
}

}  // namespace
}  // namespace korv::log
