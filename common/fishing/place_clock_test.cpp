#include "common/fishing/place_clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace korv {
namespace {

// The computer's own clock (TZ) and the same zone named read every hour alike, the days the
// clock is set forward or back included: the two paths share no code (the C library against
// the zone database), so each checks the other.
TEST(PlaceClockTest, TheComputersClockReadsAsTheSameZoneNamed) {
  struct Case {
    const char* zone;
    DayNumber from;  // a week around a change of the clock
  } cases[] = {
      {"America/New_York", dayNumber(2024, 3, 7)},     // forward at 02:00
      {"America/New_York", dayNumber(2024, 11, 1)},    // back at 02:00
      {"Europe/Dublin", dayNumber(2024, 10, 24)},      // a "negative" summer time in the database
      {"Australia/Lord_Howe", dayNumber(2024, 4, 3)},  // half an hour back
      {"America/Sao_Paulo", dayNumber(2018, 11, 1)},   // forward at midnight: no 00:00 that day
      {"Asia/Kathmandu", dayNumber(2024, 6, 1)},       // no change, 5:45 ahead
  };
  const char* saved = std::getenv("TZ");
  const std::string before = saved ? saved : "";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zone);
    ::setenv("TZ", c.zone, 1);
    ::tzset();
    const std::optional<PlaceClock> named = PlaceClock::of(c.zone);
    ASSERT_TRUE(named);
    const PlaceClock computer;
    for (DayNumber day = c.from; day < c.from + 7; ++day) {
      EXPECT_EQ(computer.midnight(day), named->midnight(day)) << formatDate(day);
      for (int hour = 0; hour < 24; ++hour) {
        EXPECT_EQ(computer.offsetMinutes(day, hour), named->offsetMinutes(day, hour)) << formatDate(day) << " " << hour;
      }
    }
  }
  saved ? ::setenv("TZ", before.c_str(), 1) : ::unsetenv("TZ");
  ::tzset();
}

}  // namespace
}  // namespace korv
