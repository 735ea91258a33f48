// What in the log still uses a reference entry about to be deleted (a location, a species, an
// area, a method, tackle, a bait or colour): records keep the name they were given, so the
// user is told how many before the delete is confirmed.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "common/fishing/text_links.h"
#include "log/log_program.h"

namespace korv::log {

// "3070 trips and 12 areas use this location: they keep its name"; "" when none do. The
// entry is given by the values of its key fields (`what`'s fields, in order).
std::string usedBy(LogProgram& program, Named what, std::initializer_list<FieldValue::Value> entry, std::string_view name);

}  // namespace korv::log
