// Times of day: hundredths of a second after midnight plus one; 0 means no time.
// 00:00 is 1, 12:00 is 4,320,001; 4,320,000 is twelve hours.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korv {

using TimeValue = int32_t;

inline constexpr TimeValue kHundredthsPerMinute = 6000;
inline constexpr TimeValue kHundredthsPerHour = 360000;
inline constexpr TimeValue kTwelveHours = 4320000;
inline constexpr TimeValue kDay = 8640000;

constexpr TimeValue timeValue(int hours, int minutes, int seconds = 0, int hundredths = 0) {
  return hours * kHundredthsPerHour + minutes * kHundredthsPerMinute + seconds * 100 + hundredths + 1;
}

struct ClockTime {
  int hours = 0;
  int minutes = 0;
  int seconds = 0;
};

// The hour of the day a time falls in, 1 to 24: hour h runs from (h-1):00:00.00 to
// (h-1):59:59.99, so 23:59:59.99 is in hour 24. No time counts as hour 1.
constexpr int hourOfDay(TimeValue time) {
  if (time <= 0) return 1;
  const int hour = (time - 1) / kHundredthsPerHour + 1;
  return hour > 24 ? 24 : hour;
}

// The hours, minutes and seconds of a time value (0:00:00 for no time).
ClockTime clockTime(TimeValue time);

// hh:mm on the 24-hour clock; five blanks for no time.
std::string formatTime(TimeValue time);

// Reads hh:mm (or h:mm, hhmm). Blank gives 0; an impossible time gives nullopt.
std::optional<TimeValue> parseTime(std::string_view text);

// hh:mmAM / hh:mmPM, 7 characters, as the status line shows it; seven blanks for no time.
std::string formatTime12(TimeValue time);

}  // namespace korv
