// Values the trip forms fill in themselves with the user: the catch time between its stored
// 24-hour form and the 12-hour form the catch form shows (asking when it could be either),
// and a trip's title.
#pragma once

#include <string>

#include "common/values/dates.h"
#include "log/log_program.h"

namespace korv::log {

// CVRT_TIME: converts between DTL:TIME (24-hour) and GLO:TIME/GLO:AMPM (12-hour), asking
// in the AM/PM window when a typed time could be either. False when that question was
// left without an answer (nothing changed).
// `request`: what the catch form is doing (a stored catch is shown when changing or deleting).
bool CVRT_TIME(LogProgram& program, Request request);

// A trip as its screens name it: "mm/dd/yy Location", centred in 40 characters.
std::string tripTitle(std::string_view location, int32_t date);

}  // namespace korv::log
