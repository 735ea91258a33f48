// Trips for tests to build logs from, added through the record layer.
#pragma once

#include "common/records/layouts.h"
#include "common/values/dates.h"

namespace korv::testing {

// A trip of `location` on `day` under `moon` (its month set, the rest blank); a failure to add
// it is a test failure.
void addTrip(HdrLogFile& HDR, const char* location, DayNumber day, const char* moon);

}  // namespace korv::testing
