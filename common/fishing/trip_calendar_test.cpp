/*
 * Pins the moon's age, its phase code and the season to known dates, chosen mostly around the
 * points where the answer changes.
 */
#include "common/fishing/trip_calendar.h"

#include <gtest/gtest.h>

namespace korv {
namespace {

// Ages 13, 17 and 28 stand at the edge of a run in the phase table: the last FQ, the last FM and
// the first NM after LQ.
TEST(MoonPhase, AgesAndCodes) {
  struct Case {
    int year, month, day, age;
    const char* code;
  };
  // clang-format off
  const Case cases[] = {
      {1994, 1, 11, 29, "NM"}, {1994, 1, 27, 15, "FM"}, {2000, 1, 6, 1, "NM"},  {1993, 12, 31, 19, "LQ"},
      {1994, 1, 12, 1, "NM"},  // age 0 counts as 1
      {1994, 1, 25, 13, "FQ"}, {1994, 1, 28, 16, "FM"}, {1994, 1, 29, 17, "FM"}, {1994, 2, 9, 28, "NM"},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(formatDate(dayNumber(c.year, c.month, c.day)));
    EXPECT_EQ(moonAge(dayNumber(c.year, c.month, c.day)), c.age);
    EXPECT_EQ(MOON_PHASE(dayNumber(c.year, c.month, c.day)), c.code);
  }
}

TEST(Season, TheTwentyFirstOfTheLastMonthIsTheBoundary) {
  HdrLogFile HDR;
  struct Case {
    int month, day;
    const char* season;
  };
  // clang-format off
  const Case cases[] = {{3, 20, "WINTER"}, {3, 21, "SPRING"}, {12, 21, "WINTER"}, {12, 20, "FALL"},
                        {1, 11, "WINTER"}, {6, 20, "SPRING"}, {6, 21, "SUMMER"},  {9, 21, "FALL"},
                        {9, 1, "SUMMER"},  {11, 30, "FALL"},  {0, 0, ""}};
  // clang-format on
  for (const auto& c : cases) {
    HDR.MONTH = c.month;
    // The record holds the day number negated. Month 0 has no calendar day to convert, so the date
    // stays 0 and the season must come out blank.
    HDR.DATE = c.month == 0 ? 0 : -dayNumber(1994, c.month, c.day);
    EXPECT_EQ(SEASON_FUNC(HDR), c.season) << c.month << "/" << c.day;
  }
}

}  // namespace
}  // namespace korv
