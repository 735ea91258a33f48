// The sheets printed for the boat: the location sheet of the location named in the location
// buffer with its accommodations, and the blank trip forms.
#pragma once

#include <functional>

#include "common/report/report.h"
#include "log/log_program.h"

namespace korv::log {

// The report as it goes to the printer. `stopRequested` is asked after the location and after
// every accommodation: true ends the report there. The record buffers are as they were.
Report buildLocationReport(LogProgram& program, const std::function<bool()>& stopRequested);

// The blank trip forms: the trip page and `detailPages` detail pages, each ended by a form feed.
Report buildBlankForms(int detailPages);

}  // namespace korv::log
