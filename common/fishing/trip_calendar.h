// What a trip's date says by itself: the moon's phase that day and the season it falls in.
// The trip form fills them in and the generator writes them as the form would.
#pragma once

#include <string>

#include "common/records/layouts.h"
#include "common/values/dates.h"

namespace korv {

// MOON_PHASE: "NM", "FQ", "FM" or "LQ" for a (positive) day number.
std::string MOON_PHASE(DayNumber day);
// The moon's age (1 to 29) behind MOON_PHASE.
int moonAge(DayNumber day);

// The season of a day of a month: each turns on the 21st of its last month (March, June,
// September, December); blank when the month is not 1 to 12.
std::string seasonOf(int month, int dayOfMonth);
// SEASON_FUNC: the season of the trip in the HDRLOG buffer (HDR:MONTH and the day of |HDR:DATE|).
std::string SEASON_FUNC(const HdrLogFile& HDR);

}  // namespace korv
