// A catch's time is stored on the 24-hour clock and shown on the 12-hour clock with AM or
// PM: the two conversions, which the catch form and its time question share.
#pragma once

#include <string_view>

#include "common/values/fixed_string.h"
#include "common/values/times.h"

namespace korv {

inline constexpr TimeValue kOneOClock = 360001;      // 1:00
inline constexpr TimeValue kNoon = 4320001;          // 12:00
inline constexpr TimeValue kOneAfterNoon = 4680001;  // 13:00

// The 12-hour form of a 24-hour time: the time to show, and "AM" or "PM" into `ampm`.
TimeValue twelveHourTime(TimeValue time, FixedString<2>& ampm);

// The 24-hour time of a 12-hour time and its half of the day ("AM" or "PM"); `unchanged`
// for any other half.
TimeValue twentyFourHourTime(TimeValue time, std::string_view ampm, TimeValue unchanged);

}  // namespace korv
