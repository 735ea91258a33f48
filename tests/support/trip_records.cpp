/*
 * Builds the trip in the caller's own record buffer and adds it from there.
 */
#include "tests/support/trip_records.h"

#include <gtest/gtest.h>

namespace korv::testing {

void addTrip(HdrLogFile& HDR, const char* location, DayNumber day, const char* moon) {
  HDR.clear();
  HDR.LOCATION = location;
  // Dates are stored negated: day 100 becomes -100.
  HDR.DATE = -day;
  HDR.MONTH = monthOf(day);
  HDR.MOON = moon;
  ASSERT_TRUE(HDR.add());
}

}  // namespace korv::testing
