#include "common/fishing/solunar.h"
#include "common/fishing/sun_times.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// The moon's four events at five places on ten dates, each in the place's own zone, against
// an independent ephemeris. The table was computed once with PyEphem 4.1.4 (Debian's
// python3-ephem) by scripts/solunar-reference: the topocentric moon, rise and set of its
// upper limb with the standard refraction (34' at the horizon), transits over and under the
// meridian, each the first of its kind in the local day, to the nearest minute of the local
// clock (-1: none that day; 0 or 1440: within a minute outside the day, which we may or may
// not count in it). Every time must agree to within a minute.
TEST_F(SolunarTest, EveryEventWithinAMinuteOfAnIndependentEphemeris) {
  struct Place {
    const char* name;
    double latitude, longitude;
    const char* zone;
    CivilDate date;
    int minutes[4];  // upper transit, moonrise, lower transit, moonset
  };
  const Place table[] = {
      {"Lake Erie", 41.51, -82.94, "America/New_York", {1995, 6, 2}, {1016, 585, 273, 1440}},
      {"Lake Erie", 41.51, -82.94, "America/New_York", {2022, 11, 8}, {4, 1047, 747, 440}},
      {"Lake Erie", 41.51, -82.94, "America/New_York", {2024, 1, 15}, {1000, 648, 255, 1364}},
      {"Lake Erie", 41.51, -82.94, "America/New_York", {2024, 4, 8}, {811, 418, 65, 1219}},
      {"Lake Erie", 41.51, -82.94, "America/New_York", {2024, 7, 4}, {748, 257, -1, 1241}},
      {"Lake Erie", 41.51, -82.94, "America/New_York", {2025, 3, 30}, {882, 465, 135, 1314}},
      {"Lake Erie", 41.51, -82.94, "America/New_York", {2025, 10, 26}, {1040, 786, 294, 1294}},
      {"Lake Erie", 41.51, -82.94, "America/New_York", {2026, 2, 14}, {632, 365, 1378, 904}},
      {"Lake Erie", 41.51, -82.94, "America/New_York", {2026, 8, 21}, {1245, 989, 500, 15}},
      {"Lake Erie", 41.51, -82.94, "America/New_York", {2026, 12, 18}, {1184, 777, 441, 94}},
      {"Stockholm archipelago", 59.33, 18.07, "Europe/Stockholm", {1995, 6, 2}, {959, 465, 216, 1439}},
      {"Stockholm archipelago", 59.33, 18.07, "Europe/Stockholm", {2022, 11, 8}, {1434, 930, 690, 436}},
      {"Stockholm archipelago", 59.33, 18.07, "Europe/Stockholm", {2024, 1, 15}, {942, 621, 197, 1286}},
      {"Stockholm archipelago", 59.33, 18.07, "Europe/Stockholm", {2024, 4, 8}, {753, 356, 7, 1179}},
      {"Stockholm archipelago", 59.33, 18.07, "Europe/Stockholm", {2024, 7, 4}, {687, 60, 1437, 1332}},
      {"Stockholm archipelago", 59.33, 18.07, "Europe/Stockholm", {2025, 3, 30}, {823, 382, 16, 1298}},
      {"Stockholm archipelago", 59.33, 18.07, "Europe/Stockholm", {2025, 10, 26}, {921, 824, 175, 1019}},
      {"Stockholm archipelago", 59.33, 18.07, "Europe/Stockholm", {2026, 2, 14}, {574, 437, 1319, 718}},
      {"Stockholm archipelago", 59.33, 18.07, "Europe/Stockholm", {2026, 8, 21}, {1187, 1074, 441, 1297}},
      {"Stockholm archipelago", 59.33, 18.07, "Europe/Stockholm", {2026, 12, 18}, {1127, 701, 384, 48}},
      {"Lake Taupo", -38.78, 176.08, "Pacific/Auckland", {1995, 6, 2}, {906, 594, 163, 1222}},
      {"Lake Taupo", -38.78, 176.08, "Pacific/Auckland", {2022, 11, 8}, {15, 1185, 758, 341}},
      {"Lake Taupo", -38.78, 176.08, "Pacific/Auckland", {2024, 1, 15}, {1008, 601, 263, 1402}},
      {"Lake Taupo", -38.78, 176.08, "Pacific/Auckland", {2024, 4, 8}, {698, 328, -1, 1056}},
      {"Lake Taupo", -38.78, 176.08, "Pacific/Auckland", {2024, 7, 4}, {629, 357, 1379, 899}},
      {"Lake Taupo", -38.78, 176.08, "Pacific/Auckland", {2025, 3, 30}, {828, 479, 82, 1165}},
      {"Lake Taupo", -38.78, 176.08, "Pacific/Auckland", {2025, 10, 26}, {986, 509, 241, -1}},
      {"Lake Taupo", -38.78, 176.08, "Pacific/Auckland", {2026, 2, 14}, {639, 163, 1385, 1109}},
      {"Lake Taupo", -38.78, 176.08, "Pacific/Auckland", {2026, 8, 21}, {1132, 662, 387, 109}},
      {"Lake Taupo", -38.78, 176.08, "Pacific/Auckland", {2026, 12, 18}, {1195, 842, 453, 74}},
      {"Lake Victoria", 0.31, 32.58, "Africa/Kampala", {1995, 6, 2}, {959, 587, 216, 1330}},
      {"Lake Victoria", 0.31, 32.58, "Africa/Kampala", {2022, 11, 8}, {7, 1122, 750, 378}},
      {"Lake Victoria", 0.31, 32.58, "Africa/Kampala", {2024, 1, 15}, {1002, 630, 257, 1374}},
      {"Lake Victoria", 0.31, 32.58, "Africa/Kampala", {2024, 4, 8}, {753, 380, 7, 1125}},
      {"Lake Victoria", 0.31, 32.58, "Africa/Kampala", {2024, 7, 4}, {687, 312, 1436, 1062}},
      {"Lake Victoria", 0.31, 32.58, "Africa/Kampala", {2025, 3, 30}, {823, 450, 76, 1196}},
      {"Lake Victoria", 0.31, 32.58, "Africa/Kampala", {2025, 10, 26}, {981, 609, 235, 1353}},
      {"Lake Victoria", 0.31, 32.58, "Africa/Kampala", {2026, 2, 14}, {634, 262, 1379, 1005}},
      {"Lake Victoria", 0.31, 32.58, "Africa/Kampala", {2026, 8, 21}, {1187, 815, 441, 67}},
      {"Lake Victoria", 0.31, 32.58, "Africa/Kampala", {2026, 12, 18}, {1187, 816, 444, 73}},
      {"Fiji, Taveuni", -16.80, -179.95, "Pacific/Fiji", {1995, 6, 2}, {890, 541, 147, 1241}},
      {"Fiji, Taveuni", -16.80, -179.95, "Pacific/Fiji", {2022, 11, 8}, {1425, 1074, 681, 293}},
      {"Fiji, Taveuni", -16.80, -179.95, "Pacific/Fiji", {2024, 1, 15}, {932, 547, 186, 1312}},
      {"Fiji, Taveuni", -16.80, -179.95, "Pacific/Fiji", {2024, 4, 8}, {682, 310, 1427, 1049}},
      {"Fiji, Taveuni", -16.80, -179.95, "Pacific/Fiji", {2024, 7, 4}, {613, 276, 1362, 949}},
      {"Fiji, Taveuni", -16.80, -179.95, "Pacific/Fiji", {2025, 3, 30}, {751, 387, 5, 1110}},
      {"Fiji, Taveuni", -16.80, -179.95, "Pacific/Fiji", {2025, 10, 26}, {910, 499, 164, 1321}},
      {"Fiji, Taveuni", -16.80, -179.95, "Pacific/Fiji", {2026, 2, 14}, {562, 152, 1308, 971}},
      {"Fiji, Taveuni", -16.80, -179.95, "Pacific/Fiji", {2026, 8, 21}, {1116, 707, 371, 32}},
      {"Fiji, Taveuni", -16.80, -179.95, "Pacific/Fiji", {2026, 12, 18}, {1118, 754, 376, 2}},
  };
  zone("UTC0");
  int compared = 0;
  for (const Place& p : table) {
    SCOPED_TRACE(::testing::Message() << p.name << " " << p.date.year << "-" << p.date.month << "-" << p.date.day);
    // Each place on its own clock, named, while the computer's stays on UTC.
    const std::optional<PlaceClock> clock = PlaceClock::of(p.zone);
    ASSERT_TRUE(clock);
    const SolunarTimes times = solunarTimes(dayNumber(p.date.year, p.date.month, p.date.day), {p.latitude, p.longitude}, *clock);
    const TimeValue ours[] = {times.majorHigh, times.minorHigh, times.majorLow, times.minorLow};
    for (int event = 0; event < 4; ++event) {
      const int expected = p.minutes[event];
      if (ours[event] == 0) {
        EXPECT_TRUE(expected == -1 || expected == 0 || expected == 1440) << "event " << event << ": none, against " << expected;
        continue;
      }
      EXPECT_NE(expected, -1) << "event " << event << ": " << formatTime(ours[event]);
      EXPECT_NEAR(minutes(ours[event]), expected, 1) << "event " << event << ": " << formatTime(ours[event]);
      ++compared;
    }
  }
  EXPECT_GE(compared, 196);
}

// Sunrise and sunset at the same places and dates, on each place's clock, against the same
// ephemeris (scripts/solunar-reference --sun: the sun's upper limb at the horizon with the
// standard refraction of 34'), all within a minute.
TEST_F(SolunarTest, SunriseAndSunsetWithinAMinuteOfAnIndependentEphemeris) {
  struct Place {
    const char* name;
    double latitude, longitude;
    const char* zone;
    CivilDate date;
    int minutes[2];  // sunrise, sunset
  };
  const Place table[] = {
      {"Lake Erie", 41.51, -82.94, "America/New_York", {1995, 6, 2}, {360, 1260}},
      {"Lake Erie", 41.51, -82.94, "America/New_York", {2022, 11, 8}, {432, 1038}},
      {"Lake Erie", 41.51, -82.94, "America/New_York", {2024, 1, 15}, {476, 1046}},
      {"Lake Erie", 41.51, -82.94, "America/New_York", {2024, 4, 8}, {422, 1205}},
      {"Lake Erie", 41.51, -82.94, "America/New_York", {2024, 7, 4}, {364, 1269}},
      {"Lake Erie", 41.51, -82.94, "America/New_York", {2025, 3, 30}, {438, 1195}},
      {"Lake Erie", 41.51, -82.94, "America/New_York", {2025, 10, 26}, {477, 1114}},
      {"Lake Erie", 41.51, -82.94, "America/New_York", {2026, 2, 14}, {448, 1084}},
      {"Lake Erie", 41.51, -82.94, "America/New_York", {2026, 8, 21}, {407, 1222}},
      {"Lake Erie", 41.51, -82.94, "America/New_York", {2026, 12, 18}, {473, 1024}},
      {"Stockholm archipelago", 59.33, 18.07, "Europe/Stockholm", {1995, 6, 2}, {223, 1309}},
      {"Stockholm archipelago", 59.33, 18.07, "Europe/Stockholm", {2022, 11, 8}, {444, 938}},
      {"Stockholm archipelago", 59.33, 18.07, "Europe/Stockholm", {2024, 1, 15}, {511, 923}},
      {"Stockholm archipelago", 59.33, 18.07, "Europe/Stockholm", {2024, 4, 8}, {352, 1188}},
      {"Stockholm archipelago", 59.33, 18.07, "Europe/Stockholm", {2024, 7, 4}, {221, 1323}},
      {"Stockholm archipelago", 59.33, 18.07, "Europe/Stockholm", {2025, 3, 30}, {380, 1166}},
      {"Stockholm archipelago", 59.33, 18.07, "Europe/Stockholm", {2025, 10, 26}, {413, 970}},
      {"Stockholm archipelago", 59.33, 18.07, "Europe/Stockholm", {2026, 2, 14}, {446, 998}},
      {"Stockholm archipelago", 59.33, 18.07, "Europe/Stockholm", {2026, 8, 21}, {319, 1221}},
      {"Stockholm archipelago", 59.33, 18.07, "Europe/Stockholm", {2026, 12, 18}, {521, 887}},
      {"Lake Taupo", -38.78, 176.08, "Pacific/Auckland", {1995, 6, 2}, {445, 1022}},
      {"Lake Taupo", -38.78, 176.08, "Pacific/Auckland", {2022, 11, 8}, {360, 1199}},
      {"Lake Taupo", -38.78, 176.08, "Pacific/Auckland", {2024, 1, 15}, {367, 1242}},
      {"Lake Taupo", -38.78, 176.08, "Pacific/Auckland", {2024, 4, 8}, {397, 1078}},
      {"Lake Taupo", -38.78, 176.08, "Pacific/Auckland", {2024, 7, 4}, {454, 1026}},
      {"Lake Taupo", -38.78, 176.08, "Pacific/Auckland", {2025, 3, 30}, {448, 1152}},
      {"Lake Taupo", -38.78, 176.08, "Pacific/Auckland", {2025, 10, 26}, {375, 1185}},
      {"Lake Taupo", -38.78, 176.08, "Pacific/Auckland", {2026, 2, 14}, {402, 1217}},
      {"Lake Taupo", -38.78, 176.08, "Pacific/Auckland", {2026, 8, 21}, {415, 1064}},
      {"Lake Taupo", -38.78, 176.08, "Pacific/Auckland", {2026, 12, 18}, {346, 1239}},
      {"Lake Victoria", 0.31, 32.58, "Africa/Kampala", {1995, 6, 2}, {403, 1132}},
      {"Lake Victoria", 0.31, 32.58, "Africa/Kampala", {2022, 11, 8}, {390, 1117}},
      {"Lake Victoria", 0.31, 32.58, "Africa/Kampala", {2024, 1, 15}, {416, 1142}},
      {"Lake Victoria", 0.31, 32.58, "Africa/Kampala", {2024, 4, 8}, {408, 1135}},
      {"Lake Victoria", 0.31, 32.58, "Africa/Kampala", {2024, 7, 4}, {410, 1138}},
      {"Lake Victoria", 0.31, 32.58, "Africa/Kampala", {2025, 3, 30}, {411, 1137}},
      {"Lake Victoria", 0.31, 32.58, "Africa/Kampala", {2025, 10, 26}, {391, 1117}},
      {"Lake Victoria", 0.31, 32.58, "Africa/Kampala", {2026, 2, 14}, {421, 1147}},
      {"Lake Victoria", 0.31, 32.58, "Africa/Kampala", {2026, 8, 21}, {409, 1136}},
      {"Lake Victoria", 0.31, 32.58, "Africa/Kampala", {2026, 12, 18}, {403, 1129}},
      {"Fiji, Taveuni", -16.80, -179.95, "Pacific/Fiji", {1995, 6, 2}, {382, 1053}},
      {"Fiji, Taveuni", -16.80, -179.95, "Pacific/Fiji", {2022, 11, 8}, {319, 1088}},
      {"Fiji, Taveuni", -16.80, -179.95, "Pacific/Fiji", {2024, 1, 15}, {338, 1120}},
      {"Fiji, Taveuni", -16.80, -179.95, "Pacific/Fiji", {2024, 4, 8}, {367, 1076}},
      {"Fiji, Taveuni", -16.80, -179.95, "Pacific/Fiji", {2024, 7, 4}, {390, 1059}},
      {"Fiji, Taveuni", -16.80, -179.95, "Pacific/Fiji", {2025, 3, 30}, {365, 1083}},
      {"Fiji, Taveuni", -16.80, -179.95, "Pacific/Fiji", {2025, 10, 26}, {325, 1083}},
      {"Fiji, Taveuni", -16.80, -179.95, "Pacific/Fiji", {2026, 2, 14}, {354, 1113}},
      {"Fiji, Taveuni", -16.80, -179.95, "Pacific/Fiji", {2026, 8, 21}, {375, 1072}},
      {"Fiji, Taveuni", -16.80, -179.95, "Pacific/Fiji", {2026, 12, 18}, {322, 1110}},
  };
  zone("UTC0");
  for (const Place& p : table) {
    SCOPED_TRACE(::testing::Message() << p.name << " " << p.date.year << "-" << p.date.month << "-" << p.date.day);
    const SunTimes sun = sunTimes(dayNumber(p.date.year, p.date.month, p.date.day), {p.latitude, p.longitude}, *PlaceClock::of(p.zone));
    EXPECT_NEAR(minutes(sun.rise), p.minutes[0], 1) << formatTime(sun.rise);
    EXPECT_NEAR(minutes(sun.set), p.minutes[1], 1) << formatTime(sun.set);
  }
}

// A zone is named as the database has it, letter case aside; an unknown one is no clock.
TEST_F(SolunarTest, APlacesClockIsNamedByItsZone) {
  zone("UTC0");
  EXPECT_EQ(PlaceClock::of("america/chicago")->name(), "America/Chicago");
  EXPECT_EQ(PlaceClock::of("  ")->name(), "");  // the computer's own
  EXPECT_FALSE(PlaceClock::of("Mars/Olympus_Mons"));
  const PlaceClock chicago = *PlaceClock::of("America/Chicago");
  EXPECT_EQ(chicago.offsetMinutes(dayNumber(2024, 7, 4), 12), -300);  // summer time
  EXPECT_EQ(chicago.offsetMinutes(dayNumber(2024, 1, 4), 12), -360);
  EXPECT_EQ(chicago.minuteOf(chicago.midnight(dayNumber(2024, 3, 10)) + 3 * 3600), timeValue(4, 0));  // the hour that sprang forward
  const std::vector<std::string> zones = zoneNames();
  EXPECT_NE(std::find(zones.begin(), zones.end(), "Pacific/Fiji"), zones.end());
}

// An event in the last half minute of the day is rounded within the day, not to its start.
TEST_F(SolunarTest, AnEventIsRoundedToItsMinuteWithinItsDay) {
  zone("UTC0");
  const std::time_t midnight = 1735689600;  // 2025-01-01 00:00 UTC
  EXPECT_EQ(localMinute(midnight + 12 * 3600 + 29), timeValue(12, 0));
  EXPECT_EQ(localMinute(midnight + 12 * 3600 + 30), timeValue(12, 1));
  EXPECT_EQ(localMinute(midnight + 86400 - 20), timeValue(23, 59));
  EXPECT_EQ(localMinute(midnight), timeValue(0, 0));
}

// Places of the moon and the sun remembered across days and places (as the outlook of every
// location keeps them) give every time as worked out afresh.
TEST_F(SolunarTest, RememberedPlacesGiveTheSameTimes) {
  zone("CST6CDT,M3.2.0,M11.1.0");
  BodyPlaces moon = moonPlaces();
  BodyPlaces sun = sunPlaces();
  for (const Position& at : {Position{32.78, -96.80}, Position{44.5, -73.3}}) {
    for (DayNumber day = dayNumber(2024, 3, 8); day < dayNumber(2024, 3, 12); ++day) {  // across the clocks' change
      const SolunarTimes shared = solunarTimes(day, at, PlaceClock(), moon), fresh = solunarTimes(day, at);
      EXPECT_EQ(shared.majorHigh, fresh.majorHigh);
      EXPECT_EQ(shared.minorHigh, fresh.minorHigh);
      EXPECT_EQ(shared.majorLow, fresh.majorLow);
      EXPECT_EQ(shared.minorLow, fresh.minorLow);
      const SunTimes sharedSun = sunTimes(day, at, PlaceClock(), sun), freshSun = sunTimes(day, at);
      EXPECT_EQ(sharedSun.rise, freshSun.rise);
      EXPECT_EQ(sharedSun.set, freshSun.set);
    }
  }
}

}  // namespace
}  // namespace korv
