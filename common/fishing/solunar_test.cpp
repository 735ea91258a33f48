#include "common/fishing/solunar.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace korv {
namespace {

// The moon's place is known exactly at an eclipse: with the sun at a solar eclipse, opposite
// it at a lunar one. The instants and the sun's times come from published tables: NASA's
// eclipse circumstances (F. Espenak: the total solar eclipse of 2024 April 8, totality at
// Dallas at 13:40 CDT; the total lunar eclipse of 2022 November 8, greatest at 10:59 UT) and
// NOAA's solar calculator (at Dallas on 2024-04-08 sunrise 07:07 CDT and solar noon 13:29 CDT;
// at Greenwich on 2022-11-08 solar noon 11:44 UT).
struct SolunarTest : ::testing::Test {
  void TearDown() override { zone(nullptr); }
  static void zone(const char* tz) {
    tz ? ::setenv("TZ", tz, 1) : ::unsetenv("TZ");
    ::tzset();
  }
  static int minutes(TimeValue time) { return time == 0 ? -1 : (time - 1) / kHundredthsPerMinute; }
};

TEST_F(SolunarTest, AtASolarEclipseTheMoonTransitsAndRisesWithTheSun) {
  zone("CST6CDT,M3.2.0,M11.1.0");
  const SolunarTimes times = solunarTimes(dayNumber(2024, 4, 8), {32.78, -96.80});
  EXPECT_NEAR(minutes(times.majorHigh), 13 * 60 + 29, 10) << formatTime(times.majorHigh);
  EXPECT_NEAR(minutes(times.minorHigh), 7 * 60 + 7, 15) << formatTime(times.minorHigh);  // a little before: west of the sun
  EXPECT_LT(minutes(times.minorHigh), minutes(times.majorHigh));
  EXPECT_LT(minutes(times.majorHigh), minutes(times.minorLow));
  // the lower transit half a lunar day (12 h 25 min) before the upper
  EXPECT_NEAR(minutes(times.majorHigh) - minutes(times.majorLow), 12 * 60 + 25, 10);
}

TEST_F(SolunarTest, AtALunarEclipseTheMoonIsUnderfootAtNoonAndMissesAnOverheadTransit) {
  zone("UTC0");
  const SolunarTimes eclipse = solunarTimes(dayNumber(2022, 11, 8), {51.48, 0});
  EXPECT_NEAR(minutes(eclipse.majorLow), 11 * 60 + 44, 10) << formatTime(eclipse.majorLow);
  // The lunar day is 50 minutes longer than the solar one: the transit overhead falls just
  // before midnight on the 7th and just after it on the 9th; the 8th has none.
  EXPECT_EQ(eclipse.majorHigh, 0);
  EXPECT_GT(minutes(solunarTimes(dayNumber(2022, 11, 7), {51.48, 0}).majorHigh), 23 * 60);
  EXPECT_LT(minutes(solunarTimes(dayNumber(2022, 11, 9), {51.48, 0}).majorHigh), 60);
}

TEST_F(SolunarTest, ThePlacesClockAndAMoonThatNeverSets) {
  // The same instant on two clocks: an hour apart in summer at Dallas (CDT) and on UTC-6.
  const Position dallas{32.78, -96.80};
  zone("CST6CDT,M3.2.0,M11.1.0");
  const TimeValue summer = solunarTimes(dayNumber(2024, 4, 8), dallas).majorHigh;
  zone("CST6");
  EXPECT_EQ(minutes(solunarTimes(dayNumber(2024, 4, 8), dallas).majorHigh), minutes(summer) - 60);

  // Tromsø in January 2025, near the moon's major standstill: around the full moon of the
  // 13th it stays above the horizon all day, and still crosses both meridians.
  zone("CET-1CEST,M3.5.0,M10.5.0/3");
  const SolunarTimes polar = solunarTimes(dayNumber(2025, 1, 11), {69.65, 18.96});
  EXPECT_EQ(polar.minorHigh, 0);
  EXPECT_EQ(polar.minorLow, 0);
  EXPECT_NE(polar.majorHigh, 0);
  EXPECT_NE(polar.majorLow, 0);
}

}  // namespace
}  // namespace korv
