// The look-up of time zones the location form opens: the system's zone list, found by the
// first letters typed, the zone picked with Enter.
#pragma once

#include <optional>
#include <string>

#include "log/log_program.h"

namespace korv::log {

// The zone chosen, starting near `typed`; nullopt when the user leaves without one.
std::optional<std::string> lookUpZone(LogProgram& program, const std::string& typed);

}  // namespace korv::log
