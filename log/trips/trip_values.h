// Values the trip forms fill in themselves: the moon phase and season of a trip date, and
// the catch time between its stored 24-hour form and the 12-hour form the catch form shows.
#pragma once

#include <string>

#include "common/runtime/dates.h"
#include "log/log_program.h"

namespace korv::log {

// MOON_PHASE: "NM", "FQ", "FM" or "LQ" for a (positive) day number.
std::string MOON_PHASE(DayNumber day);
// The moon's age (1 to 29) behind MOON_PHASE.
int moonAge(DayNumber day);

// SEASON_FUNC: the season of the trip in the HDRLOG buffer (HDR:MONTH and the day of
// |HDR:DATE|); blank when the month is not 1 to 12.
std::string SEASON_FUNC(const HdrLogFile& HDR);

// CVRT_TIME: converts between DTL:TIME (24-hour) and GLO:TIME/GLO:AMPM (12-hour), asking
// in the AM/PM window when a typed time could be either. False when that question was
// left without an answer (nothing changed).
bool CVRT_TIME(LogProgram& program);

// The 12-hour form of a 24-hour time: the time to show, and "AM" or "PM" into `ampm`.
TimeValue twelveHourTime(TimeValue time, FixedString<2>& ampm);

// A trip as its screens name it: "mm/dd/yy Location", centred in 40 characters.
std::string tripTitle(std::string_view location, int32_t date);

}  // namespace korv::log
