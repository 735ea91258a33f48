/*
 * Reads the system clocks and turns them into day numbers, times of day and ticks. startingAt()
 * reduces a typed moment to a fixed offset from real time, and now() adds that offset before
 * converting to local time. ticks() uses the monotonic clock without the offset, so neither a
 * shifted start nor a change of the system time disturbs a timeout.
 */
#include "common/values/clock.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace korv {
namespace {

LocalDateTime fromTm(const std::tm& tm, long hundredths) {
  return {dayNumber(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday),
          timeValue(tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(hundredths))};
}

}  // namespace

std::optional<SystemClock> SystemClock::startingAt(std::string_view start) {
  std::tm tm{};
  int seconds = 0;
  const std::string text(start);
  const int fields =
      std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d", &tm.tm_year, &tm.tm_mon, &tm.tm_mday, &tm.tm_hour, &tm.tm_min, &seconds);
  // Five fields are enough, because the seconds may be left out and then stay 0.
  if (fields < 5 || !isValidDate(tm.tm_year, tm.tm_mon, tm.tm_mday) || tm.tm_hour > 23 || tm.tm_min > 59 || seconds > 59) {
    return std::nullopt;
  }
  tm.tm_sec = seconds;
  tm.tm_year -= 1900;
  tm.tm_mon -= 1;
  // A negative value makes mktime work out whether daylight saving applies; the 0 from tm{} would
  // assert standard time.
  tm.tm_isdst = -1;
  const std::time_t target = std::mktime(&tm);
  if (target == static_cast<std::time_t>(-1)) return std::nullopt;
  return SystemClock(static_cast<int64_t>(target) - static_cast<int64_t>(std::time(nullptr)));
}

SystemClock SystemClock::fromEnvironment() {
  if (const char* start = std::getenv("KORV_CLOCK"); start != nullptr && *start != '\0') {
    if (auto shifted = startingAt(start)) return *shifted;
  }
  return SystemClock();
}

LocalDateTime SystemClock::now() const {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  const std::time_t seconds = ts.tv_sec + offsetSeconds_;
  std::tm tm{};
  localtime_r(&seconds, &tm);
  return fromTm(tm, ts.tv_nsec / 10000000);
}

int64_t SystemClock::ticks() const {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 100 + ts.tv_nsec / 10000000;
}

LocalDateTime ManualClock::now() const {
  // Times of day count from 1, so the 1 comes off before dividing and goes back afterwards. One
  // hundredth past a time of kDay gives total == kDay: the next day, time 1.
  const int64_t total = static_cast<int64_t>(start_.time - 1) + elapsed_;
  return {start_.day + static_cast<DayNumber>(total / kDay), static_cast<TimeValue>(total % kDay) + 1};
}

}  // namespace korv
