/*
 * Exercises the GPX import end to end and its two text helpers on their own. The fixture builds a
 * small log in a temporary directory and has gpsbabel write the waypoint file, so the reader meets
 * a real program's GPX. The import tests then call importGpxAreas and read the areas back from
 * disk through areas(), which shows both what was written and that a refused import wrote nothing.
 * The last test needs no log and passes literals to coordinateText and readGpxWaypoints.
 */
#include "tools/gpx_areas.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "common/fishing/coordinates.h"
#include "common/records/data_files.h"
#include "common/values/cp437.h"
#include "tests/support/temp_dir.h"

namespace korv {
namespace {

int run(const std::string& command) { return std::system(command.c_str()); }

struct GpxAreasTest : ::testing::Test {
  void SetUp() override {
    ASSERT_EQ(createDataFiles(log), "");
    DataFiles f;
    ASSERT_TRUE(f.LOC.open(log));
    ASSERT_TRUE(f.ARE.open(log));
    // "L" lets Lake Erie take latitude and longitude; "T" makes the import refuse Lake Ontario
    // over its LORAN time differences.
    for (const auto& [name, display] : {std::pair{"Lake Erie", "L"}, std::pair{"Lake Ontario", "T"}}) {
      f.LOC.clear();
      f.LOC.NAME = name;
      f.LOC.LORAN_DISPLAY = display;
      ASSERT_TRUE(f.LOC.add());
    }
    // Capitals make this clash with the file's "North Reef" only when letter case is ignored. With
    // COORD1 alone it has no full position, so areas() shows it as "NORTH REEF||".
    f.ARE.clear();
    f.ARE.LOCATION = "Lake Erie";
    f.ARE.AREA = "NORTH REEF";
    f.ARE.COORD1 = "41 40.5N";
    ASSERT_TRUE(f.ARE.add());
    // The spots as a GPS program keeps them, written to GPX by gpsbabel.
    std::ofstream(dir / "spots.csv") << "name,lat,lon,desc\n"
                                        "North Reef,41.675,-82.82,Rocky hump in 18 ft\n"
                                        "Gull & Island,41.6500,-82.683300,Gulls on the rocks\n"
                                        "Baie des Dor\xC3\xA9,46.123456,-179.654321,Weed line\n"
                                        "West Bar,-33.5,151.25,\n"
                                        "gull & island,41.7,-82.7,the same name again\n";
    // The stream above is a temporary, closed at the end of its statement, so the CSV is complete
    // on disk before gpsbabel reads it.
    ASSERT_EQ(run("gpsbabel -i unicsv -f '" + (dir / "spots.csv").string() + "' -o gpx -F '" + gpx.string() + "'"), 0);
  }
  // Gives the areas of every location as "name|detail|position", in key order, which the expected
  // lists rely on. The position stays empty unless both coordinates read.
  std::vector<std::string> areas() {
    AreasFile ARE;
    LocationFile LOC;
    EXPECT_TRUE(ARE.open(log));
    std::vector<std::string> out;
    ARE.set(ARE.LOCATION_KEY);
    while (ARE.next()) {
      const PositionReading read = readPosition(ARE.COORD1, ARE.COORD2, "L");
      char position[64] = "";
      if (read.kind == PositionReading::Read)
        std::snprintf(position, sizeof position, "%.5f %.5f", read.position.latitude, read.position.longitude);
      out.push_back(std::string(ARE.AREA.clip()) + "|" + std::string(ARE.DETAIL.clip()) + "|" + position);
    }
    return out;
  }

  // Must stay ahead of the two paths, whose initializers use it.
  korv::testing::TempDir dir;
  std::filesystem::path log = dir.path() / "log";
  std::filesystem::path gpx = dir.path() / "spots.gpx";
};

// Each waypoint becomes an area of the location with its name, position and description; a
// name on file (letter case aside) is left as it is and listed. The positions read back by the
// areas' own coordinate reader are the waypoints'.
TEST_F(GpxAreasTest, WaypointsBecomeTheLocationsAreas) {
  GpxAreasSummary summary;
  ASSERT_EQ(importGpxAreas(gpx, "lake erie", log, summary), "");
  EXPECT_EQ(summary.added, 3);
  // The second name clashes with a waypoint added earlier in the same import, not with an area on
  // file beforehand.
  EXPECT_EQ(summary.alreadyOnFile, (std::vector<std::string>{"North Reef", "gull & island"}));
  EXPECT_EQ(areas(), (std::vector<std::string>{"Baie des Dor\xC3\xA9|Weed line|46.12346 -179.65432",
                                               "Gull & Island|Gulls on the rocks|41.65000 -82.68330", "NORTH REEF||",
                                               "West Bar|West Bar|-33.50000 151.25000"}));
}

// Nothing is written when the location cannot take the areas, or the file cannot be read.
TEST_F(GpxAreasTest, AllOrNothing) {
  GpxAreasSummary summary;
  EXPECT_NE(importGpxAreas(gpx, "Lake Huron", log, summary).message().find("no location named Lake Huron"), std::string::npos);
  EXPECT_NE(importGpxAreas(gpx, "Lake Ontario", log, summary).message().find("LORAN time differences"), std::string::npos);
  // Waypoint A is good and comes first, so an import that wrote as it read would leave two areas
  // instead of one.
  std::ofstream(dir / "bad.gpx")
      << "<gpx><wpt lat=\"41.5\" lon=\"-82.5\"><name>A</name></wpt><wpt lat=\"x\" lon=\"1\"><name>B</name></wpt></gpx>";
  EXPECT_EQ(importGpxAreas(dir / "bad.gpx", "Lake Erie", log, summary).message(),
            (dir / "bad.gpx").string() + ": waypoint 2 (B) has no position that can be read");
  EXPECT_NE(importGpxAreas(dir / "none.gpx", "Lake Erie", log, summary).message().find("No such file"), std::string::npos);
  EXPECT_EQ(areas().size(), 1u);
}

TEST(GpxWaypointsTest, CoordinatesFitTheirTenCharacters) {
  struct Case {
    double degrees;
    const char* text;
  } cases[] = {{41.675, "41.675000"}, {-82.6833, "-82.683300"}, {-179.654321, "-179.65432"}, {0, "0.000000"}, {151.25, "151.250000"}};
  for (const Case& c : cases) {
    EXPECT_EQ(coordinateText(c.degrees), c.text);
    // Longitude serves every case because 151.25 and -179.654321 lie outside the latitude range.
    // Rounding to five decimals loses at most 0.000005, within the tolerance.
    EXPECT_NEAR(*readCoordinate(coordinateText(c.degrees), Axis::Longitude), c.degrees, 1e-5);
  }
  std::vector<GpxWaypoint> points;
  // Covers single-quoted attributes with lon first, markup kept literally in CDATA, <cmt> standing
  // in for an absent <desc>, a numeric character reference and a self-closed waypoint.
  ASSERT_EQ(readGpxWaypoints(
                "<wpt lon='1.5' lat='2.5'><name><![CDATA[A <b> & C]]></name><cmt>x &#233; y</cmt></wpt><wpt lat=\"3\" lon=\"4\"/>", points),
            "");
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[0].name, "A <b> & C");
  EXPECT_EQ(points[0].description, "x \xC3\xA9 y");
  EXPECT_DOUBLE_EQ(points[0].latitude, 2.5);
  EXPECT_DOUBLE_EQ(points[1].longitude, 4);
}

}  // namespace
}  // namespace korv
