#include "common/report/report_delivery.h"

#include "common/ui/runtime.h"

namespace korv {

bool printReport(Runtime& rt, const Printer& printer, const Report& report, std::string_view kind) {
  int nearest = 0;
  const auto failure = report.sendTo(printer, kind, &nearest);
  if (!failure) {
    // A PC printer's code page lacks some letters: said, so that "Ørret" printed as "Orret" is no surprise.
    rt.flash(nearest == 0 ? std::string("Report printed")
                          : "Report printed; " + std::to_string(nearest) + " character" + (nearest == 1 ? "" : "s") +
                                " as the nearest the printer has");
    return true;
  }
  rt.notify("NOT PRINTED: " + failure.message());
  return false;
}

}  // namespace korv
