// The trip results report of the trip GLO:LOCATION on GLO:DATE_ENTRY.
#pragma once

#include <functional>
#include <optional>

#include "common/report/report.h"
#include "log/log_program.h"

namespace korv::log {

// The report as it goes to the printer; nullopt when the location or the trip is not on
// file. `stopRequested` is asked after every catch and remark line: true ends the report
// there. The record buffers are as they were, afterwards.
std::optional<Report> buildTripReport(LogProgram& program, const std::function<bool()>& stopRequested);

}  // namespace korv::log
