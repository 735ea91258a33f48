#include "tools/log_gpx.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>
#include <fstream>

#include "common/records/data_files.h"
#include "common/values/dates.h"
#include "common/values/times.h"
#include "tests/support/temp_dir.h"

namespace korv {
namespace {

using korv::testing::contentsOf;

std::string run(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char chunk[4096];
  while (size_t n = std::fread(chunk, 1, sizeof chunk, pipe)) out.append(chunk, n);
  ::pclose(pipe);
  return out;
}

// Two locations: one whose receiver shows latitude/longitude, one with LORAN time
// differences; areas and catches typed in the different forms, blank and wrong.
struct LogGpxTest : ::testing::Test {
  void SetUp() override {
    useZone("UTC0");
    ASSERT_EQ(createDataFiles(log), "");
    for (RecordFile* file : f.all()) ASSERT_TRUE(file->open(log));
    addLocation("Lake Erie", "L");
    addLocation("Lake Ontario", "T");
    addArea("Lake Erie", "North Reef", "41 40.5N", "82 49.2W");
    addArea("Lake Erie", "Gull & Island", "41.6500", "-82.6833");
    addArea("Lake Erie", "Somewhere", "41.6x", "-82.7");
    addArea("Lake Erie", "Unmarked", "", "");
    addArea("Lake Ontario", "The Bar", "16123.4", "59876.2");
    addTrip("Lake Erie", dayNumber(2024, 7, 4), "L");
    addCatch("Lake Erie", dayNumber(2024, 7, 4), timeValue(7, 30), "WAL", 3,
             "41°"
             "38'24\"N",
             "82°"
             "50'24\"W");
    addCatch("Lake Erie", dayNumber(2024, 7, 4), timeValue(9, 0), "YP", 12, "", "");
    addCatch("Lake Erie", dayNumber(2024, 7, 4), timeValue(10, 0), "YP", 1, "91.0", "-82.7");
    addTrip("Lake Ontario", dayNumber(2024, 1, 15), "T");
    addCatch("Lake Ontario", dayNumber(2024, 1, 15), timeValue(8, 15), "WAL", 1, "16123.4", "59876.2");
    f.FIS.clear();
    f.FIS.ABBREV = "WAL";
    f.FIS.DESCRIPTION = "Walleye";
    ASSERT_TRUE(f.FIS.add());
  }
  void TearDown() override {
    ::unsetenv("TZ");
    ::tzset();
  }
  static void useZone(const char* zone) {
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  void addLocation(const char* name, const char* display) {
    f.LOC.clear();
    f.LOC.NAME = name;
    f.LOC.LORAN_DISPLAY = display;
    ASSERT_TRUE(f.LOC.add());
  }
  void addArea(const char* location, const char* area, const char* first, const char* second) {
    f.ARE.clear();
    f.ARE.LOCATION = location;
    f.ARE.AREA = area;
    f.ARE.COORD1 = first;
    f.ARE.COORD2 = second;
    ASSERT_TRUE(f.ARE.add());
  }
  void addTrip(const char* location, DayNumber day, const char* display) {
    f.HDR.clear();
    f.HDR.LOCATION = location;
    f.HDR.DATE = -day;
    f.HDR.LORAN_DISPLAY = display;
    ASSERT_TRUE(f.HDR.add());
  }
  void addCatch(const char* location, DayNumber day, TimeValue time, const char* species, int caught, const char* first,
                const char* second) {
    f.DTL.clear();
    f.DTL.LOCATION = location;
    f.DTL.DATE = -day;
    f.DTL.TIME = time;
    f.DTL.SPECIES = species;
    f.DTL.CAUGHT = -caught;
    f.DTL.COORD1 = first;
    f.DTL.COORD2 = second;
    ASSERT_TRUE(f.DTL.add());
  }

  korv::testing::TempDir dir;
  std::filesystem::path log = dir.path() / "log";
  std::filesystem::path gpx = dir.path() / "catches.gpx";
  DataFiles f;
};

TEST_F(LogGpxTest, AGpxReaderFindsEveryPlacedWaypointWhereItWasTyped) {
  GpxSummary summary;
  ASSERT_EQ(writeGpx(log, gpx, "", &summary), "");
  EXPECT_EQ(summary.areas, 2);
  EXPECT_EQ(summary.catchesOwn, 1);
  EXPECT_EQ(summary.catchesAtArea, 0);
  EXPECT_EQ(summary.areasLeftOut.timeDifferences, 1);  // the LORAN area and catch
  EXPECT_EQ(summary.catchesLeftOut.timeDifferences, 1);
  EXPECT_EQ(summary.areasLeftOut.unreadable, 1);    // "41.6x"
  EXPECT_EQ(summary.catchesLeftOut.unreadable, 1);  // latitude 91
  EXPECT_EQ(summary.areasLeftOut.noPosition, 1);    // Unmarked
  EXPECT_EQ(summary.catchesLeftOut.noPosition, 1);  // the 9:00 perch, at no area
  ASSERT_EQ(summary.firstUnreadable.size(), 2u);
  EXPECT_NE(summary.firstUnreadable[0].find("AREAS.DAT: Lake Erie / Somewhere"), std::string::npos);
  EXPECT_NE(summary.firstUnreadable[1].find("DTLLOG.DAT: Lake Erie 07/04/24 10:00 YP"), std::string::npos);

  // gpsbabel reads the file back: each waypoint's position, name, description and time.
  const std::string read = run("TZ=UTC gpsbabel -i gpx -f '" + gpx.string() + "' -o unicsv -F - 2>&1");
  EXPECT_EQ(read,
            "No,Latitude,Longitude,Name,Description,Date,Time\r\n"
            "1,41.650000,-82.683300,\"Gull & Island\",\"Lake Erie\",,\r\n"
            "2,41.675000,-82.820000,\"North Reef\",\"Lake Erie\",,\r\n"
            "3,41.640000,-82.840000,\"Walleye x3\",\"3 Walleye on 07/04/24 at 07:30; Lake Erie\",2024/07/04,07:30:00\r\n")
      << contentsOf(gpx);
}

// Sizes on the map in the angler's units: the log's own figures, or centimetres named.
TEST_F(LogGpxTest, SizesInTheChosenUnits) {
  addCatch("Lake Erie", dayNumber(2024, 7, 6), timeValue(7, 0), "WAL", 2, "41.5", "-82.5");
  f.DTL.AVG_SIZE = 25.39;
  f.DTL.BIGGEST = 27.75;
  ASSERT_TRUE(f.DTL.put());
  GpxSummary summary;
  ASSERT_EQ(writeGpx(log, gpx, "Lake Erie", &summary, nullptr, Units::Metric), "");
  const std::string read = run("TZ=UTC gpsbabel -i gpx -f '" + gpx.string() + "' -o unicsv -F - 2>&1");
  EXPECT_NE(read.find("\"2 Walleye on 07/06/24 at 07:00; average size 64.5 cm; biggest 70.5 cm; Lake Erie\""), std::string::npos) << read;
  ASSERT_EQ(writeGpx(log, gpx, "Lake Erie", &summary), "");
  EXPECT_NE(contentsOf(gpx).find("average size 25.39; biggest 27.75"), std::string::npos);
}

// Names in any alphabet reach the map as they were typed: gpsbabel reads them back.
TEST_F(LogGpxTest, NamesInAnyAlphabetReadBackAsTyped) {
  addLocation("Øyeren", "L");
  addArea("Øyeren", "Szczupak łowisko", "59.8N", "11.2E");
  addTrip("Øyeren", dayNumber(2024, 6, 2), "L");
  addCatch("Øyeren", dayNumber(2024, 6, 2), timeValue(6, 0), "ŠTI", 2, "59.81N", "11.21E");
  f.FIS.clear();
  f.FIS.ABBREV = "šti";  // the species list's case need not be the catch's
  f.FIS.DESCRIPTION = "Štika obecná";
  ASSERT_TRUE(f.FIS.add());
  ASSERT_EQ(writeGpx(log, gpx, "øyeren", nullptr), "");
  const std::string read = run("TZ=UTC gpsbabel -i gpx -f '" + gpx.string() + "' -o unicsv -F - 2>&1");
  EXPECT_NE(read.find("\"Szczupak łowisko\",\"Øyeren\""), std::string::npos) << read;
  EXPECT_NE(read.find("\"Štika obecná x2\",\"2 Štika obecná on 06/02/24 at 06:00; Øyeren\""), std::string::npos) << read;
}

// A catch with no position of its own is put where its area is (area named in any letter
// case), and says so; one at an area without a position, or with a date no calendar has,
// is counted as it is. Every catch placed reaches the map.
TEST_F(LogGpxTest, ACatchWithoutItsOwnPositionTakesItsAreas) {
  const DayNumber day = dayNumber(2024, 7, 5);
  addTrip("Lake Erie", day, "L");
  for (const char* area : {"north reef", "Unmarked", "Gull & Island"}) {
    addCatch("Lake Erie", day, timeValue(6, 0), "WAL", 2, "", "");
    f.DTL.AREA = area;
    ASSERT_TRUE(f.DTL.put());
  }
  addCatch("Lake Erie", day, timeValue(6, 5), "WAL", 1, "41.5", "-82.5");  // its own place wins
  f.DTL.AREA = "North Reef";
  ASSERT_TRUE(f.DTL.put());
  addCatch("Lake Erie", 0, timeValue(6, 10), "WAL", 1, "41.1", "-82.1");  // a date only an edited file holds
  f.DTL.DATE = 0;
  ASSERT_TRUE(f.DTL.put());

  GpxSummary summary;
  ASSERT_EQ(writeGpx(log, gpx, "Lake Erie", &summary), "");
  EXPECT_EQ(summary.catchesOwn, 3);
  EXPECT_EQ(summary.catchesAtArea, 2);
  EXPECT_EQ(summary.catchesLeftOut.noPosition, 2);  // at Unmarked, and the perch at no area
  const std::string read = run("TZ=UTC gpsbabel -i gpx -f '" + gpx.string() + "' -o unicsv -F - 2>&1");
  EXPECT_NE(read.find("41.675000,-82.820000,\"Walleye x2\",\"2 Walleye on 07/05/24 at 06:00; Lake Erie, north reef; position of area "
                      "North Reef\",2024/07/05,06:00:00"),
            std::string::npos)
      << read;
  EXPECT_NE(read.find("41.650000,-82.683300,\"Walleye x2\",\"2 Walleye on 07/05/24 at 06:00; Lake Erie, Gull & Island; position of area "
                      "Gull & Island\""),
            std::string::npos)
      << read;
  EXPECT_NE(read.find("41.500000,-82.500000,\"Walleye\",\"1 Walleye on 07/05/24 at 06:05; Lake Erie, North Reef\""), std::string::npos)
      << read;
  EXPECT_NE(read.find("41.100000,-82.100000,\"Walleye\",\"1 Walleye at 06:10; Lake Erie\",,"), std::string::npos) << read;
  EXPECT_EQ(contentsOf(gpx).find("0000-"), std::string::npos);
}

// A data file that cannot be read stops the file with its fault: never a map with places
// silently missing.
TEST_F(LogGpxTest, AFaultOfADataFileStopsTheFile) {
  for (RecordFile* file : f.all()) file->close();
  // The whole log's trips are read front to back, without their key: damaged keys of
  // HDRLOG.DAT stop only a location's file, whose trips are found by it.
  const struct {
    const char* name;
    bool stopsTheWholeLog;
  } cases[] = {{"LOCATION.DAT", true}, {"HDRLOG.DAT", false}, {"FISH.DAT", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path copy = dir.path() / (std::string("log-") + c.name);
    std::filesystem::copy(log, copy);
    korv::testing::damageKeys(copy / c.name);
    GpxSummary summary;
    std::filesystem::remove(gpx);
    const Problem whole = writeGpx(copy, gpx, "", &summary);
    EXPECT_EQ(whole.message().find(c.name) != std::string::npos, c.stopsTheWholeLog) << whole.message();
    EXPECT_EQ(std::filesystem::exists(gpx), !c.stopsTheWholeLog);
    std::filesystem::remove(gpx);
    const Problem one = writeGpx(copy, gpx, "Lake Erie", &summary);  // not "no location named"
    EXPECT_NE(one.message().find(c.name), std::string::npos) << one.message();
    EXPECT_FALSE(std::filesystem::exists(gpx));
  }
}

TEST_F(LogGpxTest, OneLocationOnlyAndTheCatchTimeInTheSystemsZone) {
  useZone("EST5EDT,M3.2.0,M11.1.0");
  GpxSummary summary;
  ASSERT_EQ(writeGpx(log, gpx, "lake ONTARIO", &summary), "");
  EXPECT_EQ(summary.areas + summary.catches(), 0);
  EXPECT_EQ(summary.areasLeftOut.timeDifferences + summary.catchesLeftOut.timeDifferences, 2);
  EXPECT_EQ(summary.unreadable(), 0);
  ASSERT_EQ(writeGpx(log, gpx, "Lake Erie", &summary), "");
  EXPECT_NE(contentsOf(gpx).find("<time>2024-07-04T07:30:00-04:00</time>"), std::string::npos);  // summer time

  EXPECT_EQ(writeGpx(log, dir.path() / "none.gpx", "Lake Huron", &summary), "no location named Lake Huron in LOCATION.DAT");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "none.gpx"));
  EXPECT_TRUE(writeGpx(log, dir.path() / "no-such-folder" / "x.gpx", "", &summary));
}

// Each location's catches carry its own clock's offset (its time zone; the computer's for a
// location without one), whatever the computer's zone; gpsbabel reads the instants back.
TEST_F(LogGpxTest, EachLocationsTimesOnItsOwnClock) {
  f.LOC.NAME = "Lake Erie";
  ASSERT_TRUE(f.LOC.get(f.LOC.NAME_KEY));
  f.LOC.TIME_ZONE = "America/New_York";
  ASSERT_TRUE(f.LOC.put());
  f.LOC.clear();
  f.LOC.NAME = "Lake Taupo";
  f.LOC.LORAN_DISPLAY = "L";
  f.LOC.TIME_ZONE = "Pacific/Auckland";
  ASSERT_TRUE(f.LOC.add());
  addTrip("Lake Taupo", dayNumber(2024, 7, 4), "L");
  addCatch("Lake Taupo", dayNumber(2024, 7, 4), timeValue(7, 0), "WAL", 1, "38 45S", "176 5E");
  useZone("UTC0");
  GpxSummary summary;
  ASSERT_EQ(writeGpx(log, gpx, "", &summary), "");
  const std::string text = contentsOf(gpx);
  EXPECT_NE(text.find("<time>2024-07-04T07:30:00-04:00</time>"), std::string::npos) << text;
  EXPECT_NE(text.find("<time>2024-07-04T07:00:00+12:00</time>"), std::string::npos) << text;
  const std::string read = run("TZ=UTC gpsbabel -i gpx -f '" + gpx.string() + "' -o unicsv -F - 2>&1");
  EXPECT_NE(read.find("2024/07/04,11:30:00"), std::string::npos) << read;
  EXPECT_NE(read.find("2024/07/03,19:00:00"), std::string::npos) << read;
}

// The file is put in place as every file of ours is (one routine): a link planted where the
// old staging name was, or standing at the destination, is never written through; a FIFO or a
// device at the destination is refused at once.
TEST_F(LogGpxTest, TheFileNeverWritesThroughWhatStandsInItsPlace) {
  for (RecordFile* file : f.all()) file->close();
  const std::filesystem::path precious = dir.path() / "precious.txt";
  std::ofstream(precious) << "keep me";
  ASSERT_EQ(::symlink(precious.c_str(), (gpx.string() + ".new").c_str()), 0);
  GpxSummary summary;
  ASSERT_EQ(writeGpx(log, gpx, "", &summary), "");
  const std::filesystem::path linked = dir.path() / "linked.gpx";
  ASSERT_EQ(::symlink(precious.c_str(), linked.c_str()), 0);
  ASSERT_EQ(writeGpx(log, linked, "", &summary), "");
  EXPECT_FALSE(std::filesystem::is_symlink(linked));
  EXPECT_EQ(contentsOf(precious), "keep me");
  const std::filesystem::path fifo = dir.path() / "fifo.gpx";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_NE(writeGpx(log, fifo, "", &summary).message().find("a FIFO"), std::string::npos);
  EXPECT_NE(writeGpx(log, "/dev/null", "", &summary).message().find("a device"), std::string::npos);
}

}  // namespace
}  // namespace korv
