/*
 * Checks the reading of single coordinates against a table of texts, then of field pairs by the
 * kind they yield. The table sets a text and an axis beside the expected degrees, where nullopt
 * stands for a refusal; the pair test covers the four kinds.
 */
#include "common/fishing/coordinates.h"

#include <gtest/gtest.h>

namespace korv {
namespace {

TEST(Coordinates, TheFormsAnglersType) {
  struct Case {
    const char* text;
    Axis axis;
    std::optional<double> degrees;
  };
  // The 41.61 cases are one latitude written differently: 36.6 minutes are 36.6 / 60 = 0.61, and
  // 36 minutes 36 seconds are 0.6 + 0.01.
  const Case cases[] = {
      {"41.6123", Axis::Latitude, 41.6123},
      {"-82.9", Axis::Longitude, -82.9},
      {"+41.5", Axis::Latitude, 41.5},
      {"41.6123N", Axis::Latitude, 41.6123},
      {"n41.6123", Axis::Latitude, 41.6123},
      {"82.91 W", Axis::Longitude, -82.91},
      {"S 33.5", Axis::Latitude, -33.5},
      {"151.2E", Axis::Longitude, 151.2},
      {"41 36.6N", Axis::Latitude, 41.61},
      {"41°"
       "36.6'N",
       Axis::Latitude, 41.61},
      {"41:36.6", Axis::Latitude, 41.61},
      {"41 36 36N", Axis::Latitude, 41.61},
      {"82°"
       "54'36\"W",
       Axis::Longitude, -82.91},
      {"  41.5  ", Axis::Latitude, 41.5},
      {"", Axis::Latitude, std::nullopt},
      {"   ", Axis::Latitude, std::nullopt},
      {"41.6N", Axis::Longitude, std::nullopt},  // a latitude's letter on a longitude
      {"-41.6N", Axis::Latitude, std::nullopt},  // a sign and a letter
      {"91", Axis::Latitude, std::nullopt},      // beyond the pole
      {"180.5", Axis::Longitude, std::nullopt},
      {"41 60.0", Axis::Latitude, std::nullopt},  // sixty minutes
      {"41.5 30", Axis::Latitude, std::nullopt},  // a fraction before the minutes
      {"41 30 20 10", Axis::Latitude, std::nullopt},
      {"41..5", Axis::Latitude, std::nullopt},
      {"4l.5", Axis::Latitude, std::nullopt},
      {"N", Axis::Latitude, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<double> read = readCoordinate(c.text, c.axis);
    // Ends the test at the first mismatch, so checking one optional below is enough to dereference
    // both.
    ASSERT_EQ(read.has_value(), c.degrees.has_value());
    if (read) {
      EXPECT_NEAR(*read, *c.degrees, 1e-9);
    }
  }
}

TEST(Coordinates, APairIsReadAfterTheReceiversDisplay) {
  EXPECT_EQ(readPosition("", " ", "L").kind, PositionReading::Blank);
  // The display is looked at before the numbers, so even readable degrees count as time
  // differences.
  EXPECT_EQ(readPosition("41.5", "-82.9", "T").kind, PositionReading::TimeDifference);
  EXPECT_EQ(readPosition("41.5", "", "L").kind, PositionReading::Unreadable);
  // Without T such figures are tried as degrees, and 26512.3 is past the latitude limit of 90.
  EXPECT_EQ(readPosition("26512.3", "43987.1", "L").kind, PositionReading::Unreadable);
  const PositionReading read = readPosition("41 30N", "82 54W", "");  // blank display reads as L
  ASSERT_EQ(read.kind, PositionReading::Read);
  EXPECT_DOUBLE_EQ(read.position.latitude, 41.5);
  EXPECT_DOUBLE_EQ(read.position.longitude, -82.9);
}

}  // namespace
}  // namespace korv
