// The trip results report: the location's radio and LORAN notes, the trip's weather and
// water, every catch with how it was caught and the conditions that had changed since the
// trip began, and the trip's remarks; 55-line pages with the header on each.
#include "log/reports/trip_report.h"

#include <cmath>
#include <cstdlib>

#include "common/forms/file_faults.h"
#include "common/records/key_range.h"
#include "common/report/print_line.h"
#include "common/report/report_delivery.h"
#include "common/values/dates.h"
#include "common/values/picture.h"
#include "common/values/text.h"
#include "common/values/times.h"
#include "log/procedures.h"

namespace korv::log {
namespace {

constexpr int kPageLength = 55;
constexpr int kRemarkLines = 20;
constexpr int kRemarkWidth = 50;

std::string clipped(std::string_view text) { return std::string(clip(text)); }

// Builds one report from the records in the file buffers. write() finds the location and the trip
// and walks the catches; the section methods print whatever record is loaded at that moment, so
// each is right only after the matching find or next. stopRequested_ is a reference, so the
// caller's function must outlive the writer.
class TripReportWriter {
 public:
  TripReportWriter(LogProgram& program, const std::function<bool()>& stopRequested)
      : p_(program), f_(program.files), measures_(program.measures), stopRequested_(stopRequested) {}

  std::optional<Report> write();

 private:
  ReportSection header(int page) const;
  ReportSection locationSection() const;
  ReportSection weatherSection() const;
  ReportSection catchBlock() const;
  std::optional<ReportSection> waypointBlock() const;
  ReportSection conditionChanges() const;
  std::string label(bool first) const;

  LogProgram& p_;
  DataFiles& f_;
  const MeasureText& measures_;
  const std::function<bool()>& stopRequested_;
  // This and the two fields below are set at the start of write(), before the report opens,
  // because the report calls back to header() for its pages.
  std::string printed_;
  std::string location_;
  DayNumber day_ = 0;
};

ReportSection TripReportWriter::header(int page) const {
  return {PrintLine().at(1, printed_).at(32, "Trip Results Report").at(72, "Page").at(77, formatUnsigned(page, 3)), "",
          PrintLine().at(26, center(location_, 30)), PrintLine().at(37, formatDate(day_)), printRule()};
}

ReportSection TripReportWriter::locationSection() const {
  const auto& LOC = f_.LOC;
  // A blank or unknown code keeps this text. CB has an extra space after it so that both kinds of
  // radio show the channel in the same column.
  std::string radio = "Not Available";
  if (LOC.RADIO == "C") radio = "CB  on Channel " + formatUnsigned(LOC.CHANNEL, 2);
  if (LOC.RADIO == "V") radio = "VHF on Channel " + formatUnsigned(LOC.CHANNEL, 2);
  std::string loran;
  if (LOC.RESET_LORAN == "Y")
    loran = "Reset " + (LOC.RESET_LOCATION.empty() ? std::string("(No reset point)") : clipped(LOC.RESET_LOCATION));
  if (LOC.RESET_LORAN == "N") loran = "Do Not Reset";
  // Both stay empty when the display is neither L nor T, but their lines still print, so the
  // section is five lines long whatever is filled in.
  std::string first;
  std::string second;
  if (LOC.LORAN_DISPLAY == "L") {
    first = "Latitude : " + LOC.RESET_COORD1.str();
    second = "Longitude: " + LOC.RESET_COORD2.str();
  } else if (LOC.LORAN_DISPLAY == "T") {
    first = "      TD1: " + LOC.RESET_COORD1.str();
    second = "      TD2: " + LOC.RESET_COORD2.str();
  }
  return {"LOCATION INFORMATION:", PrintLine().at(7, "EMERGENCY RADIO:").at(24, fit(radio, 30)),
          PrintLine().at(17, "LORAN:").at(24, fit(loran, 50)), PrintLine().at(24, fit(first, 30)), PrintLine().at(24, fit(second, 30))};
}

ReportSection TripReportWriter::weatherSection() const {
  const auto& HDR = f_.HDR;
  // Five places and two brackets make 7, the width both calls ask for, so no blanks are added. A
  // width under 7 would go negative and become a huge count in the cast to size_t.
  auto change = [this](Quantity quantity, double value, int width) {
    return "(" + measures_.figure(quantity, value, 5, 2) + ")" + std::string(static_cast<size_t>(width - 7), ' ');
  };
  // Wind speed and water temperature are text fields and go through measures_.text; the numbers go
  // through measures_.figure, whose width has to end before the next column. The barometer's 5
  // places from column 60 end at 64, clear of the trend at 66.
  return {"WEATHER CONDITIONS:",
          PrintLine()
              .at(14, "AIR TEMP:")
              .at(24, measures_.figure(Quantity::Temperature, HDR.AIR_TEMP, 3, 0))
              .at(49, "BAROMETER:")
              .at(60, measures_.figure(Quantity::Pressure, HDR.BAROMETER, 5, 2))
              .at(66, HDR.BARO_TREND.str())
              .at(67, change(Quantity::Pressure, HDR.BARO_CHANGE, 7)),
          PrintLine().at(18, "SKY :").at(24, HDR.SKY.str()).at(54, "MOON:").at(60, HDR.MOON.str()),
          PrintLine()
              .at(8, "WIND DIRECTION:")
              .at(24, HDR.WIND_DIR.str())
              .at(28, "@")
              .at(30, measures_.text(Quantity::Speed, HDR.WIND_SPEED.str())),
          PrintLine()
              .at(12, "WATER TEMP:")
              .at(24, measures_.text(Quantity::Temperature, HDR.WATER_TEMP.str()))
              .at(53, "LEVEL:")
              .at(60, measures_.figure(Quantity::Depth, HDR.WATER_LEVEL, 6, 0))
              .at(67, HDR.LEVEL_TREND.str())
              .at(68, change(Quantity::Depth, HDR.LEVEL_CHANGE, 7)),
          PrintLine().at(17, "COLOR:").at(24, HDR.WATER_COLOR.str()).at(56, "pH:").at(60, formatUnsigned(HDR.PH, 4, 1)),
          "",
          PrintLine()
              .at(1, "SOLUNAR TIMES:    MAJOR HI")
              .at(30, formatTime(HDR.MAJOR_HI))
              .at(35, HDR.MAJOR_HI_AMPM.str())
              .at(49, "MINOR HI")
              .at(59, formatTime(HDR.MINOR_HI))
              .at(64, HDR.MINOR_HI_AMPM.str()),
          PrintLine()
              .at(19, "MAJOR LO")
              .at(30, formatTime(HDR.MAJOR_LO))
              .at(35, HDR.MAJOR_LO_AMPM.str())
              .at(49, "MINOR LO")
              .at(59, formatTime(HDR.MINOR_LO))
              .at(64, HDR.MINOR_LO_AMPM.str()),
          printRule()};
}

ReportSection TripReportWriter::catchBlock() const {
  const auto& DTL = f_.DTL;
  // Empty parts add neither text nor a blank: size 1/4, colour Red and bait Jig give "1/4 Red
  // Jig", and without the size "Red Jig".
  std::string bait;
  if (!DTL.BAIT_SIZE.empty()) bait += clipped(DTL.BAIT_SIZE) + " ";
  if (!DTL.BAIT_COLOR.empty()) bait += clipped(DTL.BAIT_COLOR) + " ";
  bait += clipped(DTL.BAIT);
  return {"",
          PrintLine().at(3, formatTime12(DTL.TIME)).at(14, formatUnsigned(DTL.CAUGHT, 3)).at(18, DTL.SPECIES.str()).at(35, DTL.AREA.str()),
          PrintLine().at(10, "CAUGHT BY:").at(21, DTL.METHOD.str()), PrintLine().at(14, "USING:").at(21, DTL.TACKLE.str()),
          PrintLine().at(17, "ON:").at(21, fit(bait, 60))};
}

std::string TripReportWriter::label(bool first) const {
  // Each answer is nine characters long and fills columns 34 to 42, up to the colon at 43. The
  // choice follows the trip header, where locationSection follows the location record.
  if (f_.HDR.LORAN_DISPLAY == "L") return first ? "Latitude " : "Longitude";
  if (f_.HDR.LORAN_DISPLAY == "T") return first ? "     TD 1" : "     TD 2";
  return std::string(9, ' ');
}

std::optional<ReportSection> TripReportWriter::waypointBlock() const {
  const auto& DTL = f_.DTL;
  // A first coordinate or a waypoint number is enough to print the block; a second coordinate by
  // itself is not.
  if (DTL.COORD1.empty() && DTL.WAYPOINT <= 0) return std::nullopt;
  return ReportSection{PrintLine()
                           .at(10, "Loran Waypoint:")
                           .at(26, formatUnsigned(DTL.WAYPOINT, 3))
                           .at(34, label(true))
                           .at(43, ":")
                           .at(45, DTL.COORD1.str()),
                       PrintLine().at(34, label(false)).at(43, ":").at(45, DTL.COORD2.str())};
}

// The conditions of the catch that differ from the trip's, two pairs to a line.
ReportSection TripReportWriter::conditionChanges() const {
  const auto& DTL = f_.DTL;
  const auto& HDR = f_.HDR;
  std::vector<std::pair<std::string, std::string>> pairs;
  // Texts are compared clipped, so trailing blanks do not count as a change.
  if (DTL.SKY.clip() != HDR.SKY.clip()) pairs.emplace_back("Sky:", DTL.SKY.str());
  if (DTL.AIR_TEMP.value() != HDR.AIR_TEMP.scaled())
    pairs.emplace_back("Air Temp:", measures_.figure(Quantity::Temperature, DTL.AIR_TEMP, 3, 0));
  if (DTL.BAROMETER.scaled() != HDR.BAROMETER.scaled())
    pairs.emplace_back("Barometer:", measures_.figure(Quantity::Pressure, DTL.BAROMETER, 7, 2));
  // Direction and speed are one condition: a change in either prints both.
  if (DTL.WIND_DIR.clip() != HDR.WIND_DIR.clip() || DTL.WIND_SPEED.clip() != HDR.WIND_SPEED.clip()) {
    pairs.emplace_back("Wind:", DTL.WIND_DIR.str() + "@" + measures_.text(Quantity::Speed, DTL.WIND_SPEED.str()));
  }
  if (DTL.WATER_COLOR.clip() != HDR.WATER_COLOR.clip()) pairs.emplace_back("Water Color:", DTL.WATER_COLOR.str());
  if (DTL.WATER_TEMP.clip() != HDR.WATER_TEMP.clip())
    pairs.emplace_back("Water Temp:", measures_.text(Quantity::Temperature, DTL.WATER_TEMP.str()));
  // A catch's pH left blank (0) is no reading, so no change.
  if (DTL.PH.scaled() != 0 && DTL.PH.scaled() != HDR.PH.scaled()) pairs.emplace_back("Water pH:", formatUnsigned(DTL.PH, 4, 1));
  ReportSection lines;
  if (pairs.empty()) return lines;
  lines.push_back("    Condition Changes:");
  // Four blanks, 15 characters of name, one blank and 20 of value make 40, so the second pair on a
  // line starts at column 41. The trim lets a figure with blanks in front start where the texts
  // do.
  auto half = [](const std::pair<std::string, std::string>& pair) {
    return "    " + fit(pair.first, 15) + " " + fit(trim(pair.second), 20);
  };
  // Seven pairs, the most there can be, give four lines with i at 0, 2, 4 and 6, the last pair
  // standing alone.
  for (size_t i = 0; i < pairs.size(); i += 2) {
    std::string line = half(pairs[i]);
    if (i + 1 < pairs.size()) line += half(pairs[i + 1]);
    lines.push_back(clipped(line));
  }
  return lines;
}

// Returns nothing unless both the location and the trip are on file. The trip's HDR record must
// stay in its buffer through the whole walk, because conditionChanges compares every catch with it
// and label() reads its display setting.
std::optional<Report> TripReportWriter::write() {
  auto& LOC = f_.LOC;
  auto& HDR = f_.HDR;
  auto& DTL = f_.DTL;
  auto& REM = f_.REM;
  const LogGlobals& GLO = p_.GLO;
  location_ = GLO.LOCATION.str();
  day_ = static_cast<DayNumber>(std::fabs(GLO.DATE_ENTRY));
  printed_ = formatDateLong(p_.rt.today());

  const Result location = LOC.find(LOC.NAME_KEY, {{LocationFile::F::NAME, location_}});
  if (!location) {
    // A true answer from noFault leaves the plain case of a name not on file, which gets a beep.
    if (noFault(p_.rt, LOC, location)) p_.rt.screen().beep();
    return std::nullopt;
  }
  const Result trip = HDR.find(HDR.DATE_KEY, {{HdrLogFile::F::DATE, -day_}, {HdrLogFile::F::LOCATION, location_}});
  if (!trip) {
    noFault(p_.rt, HDR, trip);
    return std::nullopt;  // no trip header: nothing printed, nothing said
  }

  Report report({.pageLength = kPageLength, .header = [this](int page) { return header(page); }});
  report.open();
  // A location with neither a radio nor a display setting skips the whole section, its reset note
  // included.
  if (!LOC.RADIO.empty() || !LOC.LORAN_DISPLAY.empty()) report.print(locationSection());
  report.print(weatherSection());
  report.print({"", "DETAIL AREAS:"});

  // Every catch of the trip, also two logged at the same time.
  bool stopped = false;
  const FieldValue thisTrip[] = {{DtlLogFile::F::LOCATION, location_}, {DtlLogFile::F::DATE, -day_}};
  {
    const KeepRecord keep(DTL);
    KeyRange catches(DTL, DTL.TIME_KEY, thisTrip);
    // The stop is tested before next(), so no further catch is read after it. It is asked for only
    // when all blocks of a catch are printed, so none is left half done.
    while (!stopped && catches.next()) {
      report.print(catchBlock());
      if (auto waypoint = waypointBlock()) report.print(*waypoint);
      if (ReportSection changes = conditionChanges(); !changes.empty()) report.print(changes);
      stopped = stopRequested_();
    }
    // A read fault counts as a stop: the remarks are left out, but the catches printed so far are
    // still returned.
    if (!noFault(p_.rt, DTL, catches.status())) stopped = true;
  }

  if (!stopped) {
    const Result remark = REM.find(REM.LOCATION_KEY, {{RemLogFile::F::LOCATION, location_}, {RemLogFile::F::DATE, -day_}});
    noFault(p_.rt, REM, remark);
    if (remark) {
      int last = 0;
      for (int n = 1; n <= kRemarkLines; ++n) {
        if (!clip(REM.REMARKS.line(n, kRemarkWidth)).empty()) last = n;
      }
      report.print({printRule(), PrintLine().at(1, "REMARKS:").at(10, REM.REMARKS.line(1, kRemarkWidth))});
      for (int n = 2; n <= last && !stopped; ++n) {
        report.print({PrintLine().at(10, REM.REMARKS.line(n, kRemarkWidth))});
        stopped = stopRequested_();
      }
    }
  }
  // A stopped report goes without this last blank line, but is closed and returned in the same
  // way.
  if (!stopped) report.print({""});
  report.close();
  return report;
}

}  // namespace

std::optional<Report> buildTripReport(LogProgram& program, const std::function<bool()>& stopRequested) {
  auto& f = program.files;
  // The writer loads other records into these four buffers. The keepers put the caller's records
  // back on every way out, also when there is no report.
  KeepRecord keepLocation(f.LOC);
  KeepRecord keepTrip(f.HDR);
  KeepRecord keepCatch(f.DTL);
  KeepRecord keepRemark(f.REM);
  return TripReportWriter(program, stopRequested).write();
}

void TRIP_RPT(LogProgram& program) {
  Runtime& rt = program.rt;
  // Ctrl+Esc stops after the current catch; what was printed stays printed.
  const auto stopRequested = [&rt] { return rt.stopKeyWaiting({key::CtrlEsc}); };
  // Without a location or trip on file there is no report and the printer is not touched.
  if (const std::optional<Report> report = buildTripReport(program, stopRequested))
    printReport(rt, program.printer, *report, "trip-report");
}

}  // namespace korv::log
