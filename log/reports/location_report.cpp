// The location sheet to take on a trip: the location's address, travel notes, emergency
// radio and LORAN settings, then every place to stay there; 63-line pages with the header
// on each.
#include "log/reports/boat_sheets.h"

#include "common/forms/file_faults.h"
#include "common/records/key_range.h"
#include "common/report/print_line.h"
#include "common/report/report_delivery.h"
#include "common/values/dates.h"
#include "common/values/picture.h"
#include "common/values/text.h"
#include "log/procedures.h"

namespace korv::log {
namespace {

constexpr int kPageLength = 63;
constexpr char kPrintedPhone[] = "(###)###-####";

std::string phone(double number) { return Picture::pattern(kPrintedPhone).format(number); }

// Rates end at the sheet's columns 70 and 80; ###.## so that a rate of 100 or more is not
// lost to an overflow mark (rates go up to 999.99).
std::string rate(double value) { return formatUnsigned(value, 6, 2); }

std::string radioName(std::string_view radio) { return radio == "C" ? "CB" : radio == "V" ? "VHF" : ""; }

ReportSection locationSection(const LocationFile& LOC) {
  const std::string display(LOC.LORAN_DISPLAY.clip());
  const std::string reset(LOC.RESET_LORAN.clip());
  const std::string resetText = reset == "Y" ? "Yes" : reset == "N" ? "No " : "";
  std::string resetPoint;
  if (reset == "Y") resetPoint = LOC.RESET_LOCATION.empty() ? "(Not Specified)" : " @ " + std::string(LOC.RESET_LOCATION.clip());
  const char* label1 = display == "L" ? "Latitude :" : display == "T" ? "      TD1:" : "N/A";
  const char* label2 = display == "L" ? "Longitude:" : display == "T" ? "      TD2:" : "N/A";
  const char* displayName = display == "L" ? "Latitude/Longitude" : display == "T" ? "Time Difference" : "Not Specified";
  return {PrintLine().at(1, "Mailing Address:").at(18, LOC.ADDRESS1.str()).at(39, LOC.ADDRESS2.str()),
          PrintLine().at(18, LOC.CITY.str()).at(39, LOC.STATE.str()).at(42, LOC.ZIP.str()), PrintLine().at(18, phone(LOC.PHONE)), "",
          PrintLine().at(1, "Contact Person:").at(18, LOC.CONTACT_PERSON.str()), "",
          PrintLine().at(1, "Travel Information:    Time").at(29, formatTime(LOC.TRAVEL_TIME)), PrintLine().at(10, LOC.TRAVEL_INFO1.str()),
          PrintLine().at(10, LOC.TRAVEL_INFO2.str()), PrintLine().at(1, "Additional Notes:"), PrintLine().at(10, LOC.NOTES1.str()),
          PrintLine().at(10, LOC.NOTES2.str()),
          PrintLine()
              .at(1, "Emergency Radio  :")
              .at(21, fit(radioName(LOC.RADIO.clip()), 3))
              .at(28, "Channel:")
              .at(37, formatUnsigned(LOC.CHANNEL, 2)),
          "", PrintLine().at(33, "LORAN INFORMATION"), PrintLine().at(1, "Display:").at(11, fit(displayName, 20)),
          PrintLine().at(1, "Reset  :").at(11, fit(resetText, 3)).at(18, fit(resetPoint, 35)),
          PrintLine().at(22, fit(label1, 10)).at(33, LOC.RESET_COORD1.str()),
          PrintLine().at(22, fit(label2, 10)).at(33, LOC.RESET_COORD2.str()), "", PrintLine().at(1, "Accommodations:"),
          // Each heading over its column: the name at 5, the telephone at 42, the two rates ending at 80.
          PrintLine().at(5, "Name/Address").at(42, "Telephone").at(66, ".... Rates ....")};
}

ReportSection accommodationBlock(const HotelsFile& HOT) {
  const std::string contact = HOT.CONTACT.empty() ? "No Contact Person" : std::string(HOT.CONTACT.clip());
  return {"", PrintLine().at(5, HOT.NAME.str()).at(42, phone(HOT.PHONE)).at(65, rate(HOT.BEST_RATE)).at(75, rate(HOT.OTHER_RATE)),
          PrintLine().at(10, HOT.ADDRESS.str()),
          PrintLine().at(10, fit(std::string(HOT.CITY.clip()) + ", " + HOT.STATE.str() + " " + HOT.ZIP.str(), 35)),
          PrintLine().at(10, fit("(" + contact + ")", 22))};
}

}  // namespace

Report buildLocationReport(LogProgram& program, const std::function<bool()>& stopRequested) {
  auto& LOC = program.files.LOC;
  auto& HOT = program.files.HOT;
  KeepRecord keepLocation(LOC);
  KeepRecord keepStay(HOT);
  // The location as it is on file. A name not on file (a location being added) prints the
  // buffer as it stands, never the next location's details under this name.
  const std::string name = LOC.NAME.str();
  const RecordFile::SavedState inHand = LOC.saveState();
  const Result found = LOC.get(LOC.NAME_KEY);
  noFault(program.rt, LOC, found);
  if (!found) LOC.restoreState(inHand);
  const std::string printed = formatDateLong(program.rt.today());
  Report report({.pageLength = kPageLength, .header = [&printed, &name](int page) {
                   return ReportSection{
                       PrintLine().at(1, printed).at(31, "Location Information").at(72, "Page").at(77, formatUnsigned(page, 3)),
                       PrintLine().at(26, center(clip(name), 30)), ""};
                 }});
  report.open();
  report.print(locationSection(LOC));
  if (stopRequested()) {
    report.close();
    return report;
  }
  const FieldValue ofLocation[] = {{HotelsFile::F::LOCATION, name}};
  bool stopped = false;
  {
    const KeepRecord keep(HOT);
    KeyRange places(HOT, HOT.LOCATION_KEY, ofLocation);
    while (!stopped && places.next()) {
      report.print(accommodationBlock(HOT));
      stopped = stopRequested();
    }
    noFault(program.rt, HOT, places.status());
  }
  if (!stopped) report.eject();
  report.close();
  return report;
}

void LOC_RPT(LogProgram& program) {
  Runtime& rt = program.rt;
  const Report report = buildLocationReport(program, [&rt] { return rt.stopKeyWaiting({key::CtrlEsc}); });
  printReport(rt, program.printer, report, "location-report");
}

}  // namespace korv::log
