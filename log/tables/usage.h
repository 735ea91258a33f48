// What in the log still uses a reference entry about to be deleted (a location, a species, an
// area, a method, tackle, a bait or colour): records keep the name they were given, so the
// user is told how many before the delete is confirmed.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "log/log_program.h"

namespace korv::log {

struct Use {
  RecordFile& file;
  std::vector<FieldValue> where;
  const char* one;   // "trip"
  const char* many;  // "trips"
};

// "3070 trips and 12 patterns use this location: they keep its name"; "" when none do.
std::string usedBy(LogProgram& program, std::initializer_list<Use> uses, std::string_view entry);

}  // namespace korv::log
