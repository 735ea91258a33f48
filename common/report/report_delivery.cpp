#include "common/report/report_delivery.h"

#include "common/ui/runtime.h"

namespace korv {

bool printReport(Runtime& rt, const Printer& printer, const Report& report, std::string_view kind) {
  const auto failure = report.sendTo(printer, kind);
  if (!failure) {
    rt.flash("Report printed");
    return true;
  }
  rt.notify("NOT PRINTED: " + failure.message());
  return false;
}

}  // namespace korv
