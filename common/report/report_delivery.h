// Sending a finished report to the printer, telling the user on the screen when it could
// not be delivered.
#pragma once

#include "common/report/printer.h"
#include "common/report/report.h"

namespace korv {

class Runtime;

// True when the printer took the report; otherwise a message window says why.
bool printReport(Runtime& rt, const Printer& printer, const Report& report);

}  // namespace korv
