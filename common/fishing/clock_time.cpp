/*
 * Shifts a time by twelve hours where the two clocks differ.
 */
#include "common/fishing/clock_time.h"

namespace korv {

// 0:30 becomes 12:30 AM, but a time of zero stays zero.
TimeValue twelveHourTime(TimeValue time, FixedString<2>& ampm) {
  if (time < kNoon) {
    ampm = "AM";
    return time > 0 && time < kOneOClock ? time + kTwelveHours : time;
  }
  ampm = "PM";
  return time >= kOneAfterNoon ? time - kTwelveHours : time;
}

TimeValue twentyFourHourTime(TimeValue time, std::string_view ampm, TimeValue unchanged) {
  // 12:30 AM goes back to 0:30, while 12:30 PM stays as it is.
  const bool twelveSomething = time > kTwelveHours && time < kOneAfterNoon;
  if (ampm == "AM") return twelveSomething ? time - kTwelveHours : time;
  if (ampm == "PM") return twelveSomething ? time : time + kTwelveHours;
  return unchanged;
}

}  // namespace korv
