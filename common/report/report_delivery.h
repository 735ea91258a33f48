// Sending a finished report to the printer, telling the user on the screen when it could
// not be delivered.
#pragma once

#include "common/report/printer.h"
#include "common/report/report.h"

#include <string_view>

namespace korv {

class Runtime;

// True when the printer took the report ("Report printed" shows a moment); otherwise a
// message window says why.
// `kind` names the report where the printer keeps one file a report (a PDF directory).
bool printReport(Runtime& rt, const Printer& printer, const Report& report, std::string_view kind);

}  // namespace korv
