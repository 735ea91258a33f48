#include "tools/log_gpx.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sstream>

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
             "41\xF8"
             "38'24\"N",
             "82\xF8"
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
  EXPECT_EQ(summary.catches, 1);
  EXPECT_EQ(summary.timeDifferences, 2);  // the LORAN area and catch
  EXPECT_EQ(summary.unreadable, 2);       // "41.6x" and latitude 91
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

TEST_F(LogGpxTest, OneLocationOnlyAndTheCatchTimeInTheSystemsZone) {
  useZone("EST5EDT,M3.2.0,M11.1.0");
  GpxSummary summary;
  ASSERT_EQ(writeGpx(log, gpx, "lake ONTARIO", &summary), "");
  EXPECT_EQ(summary.areas + summary.catches, 0);
  EXPECT_EQ(summary.timeDifferences, 2);
  EXPECT_EQ(summary.unreadable, 0);
  ASSERT_EQ(writeGpx(log, gpx, "Lake Erie", &summary), "");
  EXPECT_NE(contentsOf(gpx).find("<time>2024-07-04T07:30:00-04:00</time>"), std::string::npos);  // summer time

  EXPECT_EQ(writeGpx(log, dir.path() / "none.gpx", "Lake Huron", &summary), "no location named Lake Huron in LOCATION.DAT");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "none.gpx"));
  EXPECT_TRUE(writeGpx(log, dir.path() / "no-such-folder" / "x.gpx", "", &summary));
}

}  // namespace
}  // namespace korv
