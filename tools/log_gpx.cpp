#include "tools/log_gpx.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <utility>

#include "common/fishing/coordinates.h"
#include "common/fishing/location_position.h"
#include "common/fishing/place_clock.h"
#include "common/fishing/species_description.h"
#include "common/records/data_files.h"
#include "common/records/key_form.h"
#include "common/records/key_range.h"
#include "common/values/dates.h"
#include "common/values/file_replacement.h"
#include "common/values/measure_text.h"
#include "common/values/text.h"
#include "common/values/times.h"
#include "common/values/utf8.h"

namespace korv {
namespace fs = std::filesystem;
namespace {

// Text of the log as XML character data.
std::string xmlText(std::string_view logText) {
  const std::string_view text = clip(logText);
  if (text.find_first_of("&<>\"") == std::string_view::npos) return std::string(text);  // most texts: nothing to escape
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// The offset from UTC, in minutes, of a place's clock in the hour starting at `hour` of `day`:
// asked once an hour of a day, as a log's catches come day by day.
class ZoneOffsets {
 public:
  explicit ZoneOffsets(PlaceClock clock) : clock_(std::move(clock)) {}
  long minutes(DayNumber day, int hour) {
    if (day == day_ && hour == hour_) return minutes_;
    day_ = day;
    hour_ = hour;
    minutes_ = clock_.offsetMinutes(day, hour);
    return minutes_;
  }

 private:
  PlaceClock clock_;
  DayNumber day_ = -1;
  int hour_ = -1;
  long minutes_ = 0;
};

// xsd:dateTime of a catch's day and time of day, local, with its offset from UTC.
std::string isoTime(ZoneOffsets& zone, DayNumber day, TimeValue time) {
  const CivilDate date = civilDate(day);
  const ClockTime clock = clockTime(time);
  const long offset = zone.minutes(day, clock.hours);
  std::string text;
  text.reserve(25);
  appendZeroPadded(text, date.year, 4);
  text += '-';
  appendZeroPadded(text, date.month, 2);
  text += '-';
  appendZeroPadded(text, date.day, 2);
  text += 'T';
  appendZeroPadded(text, clock.hours, 2);
  text += ':';
  appendZeroPadded(text, clock.minutes, 2);
  text += ':';
  appendZeroPadded(text, clock.seconds, 2);
  text += offset < 0 ? '-' : '+';
  appendZeroPadded(text, std::labs(offset) / 60, 2);
  text += ':';
  appendZeroPadded(text, std::labs(offset) % 60, 2);
  return text;
}

// The day of a trip's stored date (negated), when it is one a calendar has: an edited file
// can hold 0, a positive number or a day past the year 9999, which get no date or time.
std::optional<DayNumber> tripDay(int32_t storedDate) {
  if (storedDate >= 0 || storedDate == std::numeric_limits<int32_t>::min()) return std::nullopt;
  const DayNumber day = -storedDate;
  return civilDate(day).year <= 9999 ? std::optional<DayNumber>(day) : std::nullopt;
}

// A figure with `decimals` places, written as printf's %.Nf writes it.
void appendFixed(std::string& out, double value, int decimals) {
  char text[64];
  const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
  out.append(text, written.ptr);
}

std::string number(double value) {
  std::string text;
  appendFixed(text, value, 2);
  return text;
}

std::string waypoint(const Position& at, const std::string& time, const std::string& name, const std::string& description,
                     const char* type) {
  std::string out = "  <wpt lat=\"";
  appendFixed(out, at.latitude, 6);
  out += "\" lon=\"";
  appendFixed(out, at.longitude, 6);
  out += "\">";
  if (!time.empty()) out += "<time>" + time + "</time>";
  out += "<name>" + name + "</name><desc>" + description + "</desc><type>" + type + "</type></wpt>\n";
  return out;
}

// A position a catch can fall back on: its area's, with the area's name as filed.
struct AreaPlace {
  Position position;
  std::string area;
};

class GpxWriter {
 public:
  GpxWriter(DataFiles& files, FileReplacement& out, GpxSummary& summary, const std::function<bool()>& keepGoing, Units units)
      : f_(files), out_(out), summary_(summary), keepGoing_(keepGoing), units_(units) {}

  Result writeAreas(std::string_view location);
  Result writeCatches(std::string_view location);

 private:
  // The receiver display of a location (areas) or of a trip (catches), and a species' name,
  // each looked up once; a fault of the file is the result.
  Result locationDisplay(const std::string& location, std::string& display);
  // The receiver display of every trip the catches can name that has one, read in one pass
  // before them (a look-up per trip would cost a keyed fetch each).
  Result readTripDisplays(std::string_view location);
  const std::string& tripDisplay(const std::string& locationKeyForm, int32_t date) const;
  Result speciesName(const std::string& abbreviation, std::string& name);
  // Counts a record that names no position among `leftOut`; true when it names one. The
  // record is described (for the list of unreadable ones) only when it is needed.
  bool placed(const PositionReading& reading, GpxLeftOut& leftOut, const std::function<std::string()>& record);
  const AreaPlace* areaPlace(std::string_view location, std::string_view area) const;
  // A fish's size as the description tells it: the log's own figure, or centimetres named,
  // as the screens show them.
  std::string size(double inches) const {
    if (units_ == Units::Imperial) return number(inches);
    return std::string(trim(MeasureText(units_).figure(Quantity::Length, inches, 10, 2))) + " cm";
  }

  DataFiles& f_;
  FileReplacement& out_;
  GpxSummary& summary_;
  const std::function<bool()>& keepGoing_;
  Units units_;
  int64_t read_ = 0;
  std::map<std::string, std::string> locationDisplays_;
  std::map<std::pair<std::string, int32_t>, std::string> tripDisplays_;  // by the location's key form and the date
  std::map<std::string, std::string> species_;
  std::map<std::pair<std::string, std::string>, AreaPlace> areaPlaces_;  // by the key forms of location and area
  // Each location's clock (its time zone, else the computer's), by name; a zone the system
  // does not know (an edited file) is the computer's.
  Result zoneOf(const std::string& location, ZoneOffsets*& zone);
  std::map<std::string, ZoneOffsets> zones_;
};

Result GpxWriter::locationDisplay(const std::string& location, std::string& display) {
  auto [at, added] = locationDisplays_.try_emplace(location);
  if (added) {
    const Result found = f_.LOC.find(f_.LOC.NAME_KEY, {{f_.LOC.NAME.index(), location}});
    if (found.fault()) return found;
    if (found) at->second = f_.LOC.LORAN_DISPLAY.clip();
  }
  display = at->second;
  return {};
}

Result GpxWriter::readTripDisplays(std::string_view location) {
  HdrLogFile& HDR = f_.HDR;
  using F = HdrLogFile::F;
  static constexpr int kRead[] = {F::LOCATION, F::DATE, F::LORAN_DISPLAY};
  const FieldValue start[] = {{F::LOCATION, location}};
  // The whole log is read front to back; of equal keys the first record is kept either way.
  const auto order = location.empty() ? RecordFile::RowOrder::Record : RecordFile::RowOrder::Fastest;
  KeyRange trips(HDR, HDR.LOCATION_KEY, location.empty() ? std::span<const FieldValue>() : start,
                 ReadOptions{.fields = kRead, .order = order});
  RunKeyForm place;
  while (trips.next()) {
    if (HDR.LORAN_DISPLAY.empty()) continue;
    // The first of equal keys, as a keyed look-up finds it.
    tripDisplays_.try_emplace({place.of(HDR.LOCATION.clip()), static_cast<int32_t>(HDR.DATE)}, HDR.LORAN_DISPLAY.clip());
  }
  return trips.status();
}

const std::string& GpxWriter::tripDisplay(const std::string& locationKeyForm, int32_t date) const {
  static const std::string kNone;
  const auto at = tripDisplays_.find({locationKeyForm, date});
  return at == tripDisplays_.end() ? kNone : at->second;
}

Result GpxWriter::zoneOf(const std::string& location, ZoneOffsets*& zone) {
  auto at = zones_.find(location);
  if (at == zones_.end()) {
    std::optional<PlaceClock> clock;
    if (const Result read = locationClock(f_.LOC, location, clock); read.fault()) return read;
    at = zones_.emplace(location, ZoneOffsets(clock.value_or(PlaceClock()))).first;
  }
  zone = &at->second;
  return {};
}

Result GpxWriter::speciesName(const std::string& abbreviation, std::string& name) {
  auto [at, added] = species_.try_emplace(abbreviation);
  if (added) {
    std::string description;
    if (const Result found = speciesDescription(f_.FIS, abbreviation, description); found.fault()) return found;
    at->second = description.empty() ? abbreviation : description;  // a species not on file is named by its code
  }
  name = at->second;
  return {};
}

bool GpxWriter::placed(const PositionReading& reading, GpxLeftOut& leftOut, const std::function<std::string()>& record) {
  switch (reading.kind) {
    case PositionReading::Read: return true;
    case PositionReading::Blank: ++leftOut.noPosition; break;
    case PositionReading::TimeDifference: ++leftOut.timeDifferences; break;
    case PositionReading::Unreadable:
      ++leftOut.unreadable;
      if (summary_.firstUnreadable.size() < kUnreadableListed) summary_.firstUnreadable.push_back(record());
      break;
  }
  return false;
}

const AreaPlace* GpxWriter::areaPlace(std::string_view location, std::string_view area) const {
  const auto at = areaPlaces_.find({keyForm(location), keyForm(area)});
  return at == areaPlaces_.end() ? nullptr : &at->second;
}

Result GpxWriter::writeAreas(std::string_view location) {
  AreasFile& ARE = f_.ARE;
  const FieldValue start[] = {{ARE.LOCATION.index(), location}};
  KeyRange areas(ARE, ARE.LOCATION_KEY, location.empty() ? std::span<const FieldValue>() : start, location.empty() ? 0 : 1);
  while (areas.next()) {
    const std::string place(ARE.LOCATION.clip());
    const std::string area(ARE.AREA.clip());
    std::string display;
    if (const Result read = locationDisplay(place, display); read.fault()) return read;
    const PositionReading reading = readPosition(ARE.COORD1, ARE.COORD2, display);
    const auto record = [&] {
      return std::string("AREAS.DAT: " + place + " / " + area + ": \"" + std::string(ARE.COORD1.clip()) + "\" \"" +
                         std::string(ARE.COORD2.clip()) + "\"");
    };
    if (!placed(reading, summary_.areasLeftOut, record)) continue;
    areaPlaces_[{keyForm(place), keyForm(area)}] = {reading.position, area};
    std::string description = xmlText(place);
    if (!ARE.DETAIL.empty()) description += ". " + xmlText(ARE.DETAIL);
    out_.write(waypoint(reading.position, "", xmlText(area), description, "Area"));
    ++summary_.areas;
  }
  return areas.status();
}

Result GpxWriter::writeCatches(std::string_view location) {
  DtlLogFile& DTL = f_.DTL;
  using F = DtlLogFile::F;
  const FieldValue start[] = {{F::LOCATION, location}};
  // Only the fields a waypoint tells, read by one statement.
  static constexpr int kWritten[] = {F::LOCATION, F::DATE,     F::TIME,    F::COORD1, F::COORD2, F::AREA,       F::SPECIES,
                                     F::CAUGHT,   F::AVG_SIZE, F::BIGGEST, F::METHOD, F::BAIT,   F::BAIT_COLOR, F::BAIT_SIZE};
  if (const Result read = readTripDisplays(location); read.fault()) return read;
  KeyRange catches(DTL, DTL.TIME_KEY, location.empty() ? std::span<const FieldValue>() : start, ReadOptions{.fields = kWritten});
  RunKeyForm places;
  while (catches.next()) {
    if (keepGoing_ && ++read_ % 4096 == 0 && !keepGoing_()) return Result(ErrorCode::FileSystemError).because("interrupted");
    const std::string& placeKeyForm = places.of(DTL.LOCATION.clip());
    const std::string& place = places.text();
    const int32_t date = DTL.DATE;
    const std::optional<DayNumber> day = tripDay(date);
    PositionReading reading = readPosition(DTL.COORD1, DTL.COORD2, tripDisplay(placeKeyForm, date));
    const AreaPlace* area = reading.kind == PositionReading::Blank ? areaPlace(place, DTL.AREA.clip()) : nullptr;
    if (area) reading = {PositionReading::Read, area->position};
    const auto record = [&] {
      const std::string when = (day ? formatDate(*day) : "(no date)") + (DTL.TIME > 0 ? " " + formatTime(DTL.TIME) : "");
      return std::string("DTLLOG.DAT: " + place + " " + when + " " + std::string(DTL.SPECIES.clip()) + ": \"" +
                         std::string(DTL.COORD1.clip()) + "\" \"" + std::string(DTL.COORD2.clip()) + "\"");
    };
    if (!placed(reading, summary_.catchesLeftOut, record)) continue;
    std::string species;
    if (const Result read = speciesName(std::string(DTL.SPECIES.clip()), species); read.fault()) return read;
    const int64_t caught = DTL.CAUGHT.fish();
    std::string description = std::to_string(caught) + " " + xmlText(species);
    if (day) description += " on " + formatDate(*day);
    if (DTL.TIME > 0) description += " at " + formatTime(DTL.TIME);
    if (DTL.AVG_SIZE.value() > 0) description += "; average size " + size(DTL.AVG_SIZE);
    if (DTL.BIGGEST.value() > 0) description += "; biggest " + size(DTL.BIGGEST);
    if (!DTL.METHOD.empty()) description += "; method " + xmlText(DTL.METHOD);
    if (!DTL.BAIT.empty()) {
      description += "; bait " + xmlText(DTL.BAIT);
      if (!DTL.BAIT_COLOR.empty()) description += " " + xmlText(DTL.BAIT_COLOR);
      if (!DTL.BAIT_SIZE.empty()) description += " " + xmlText(DTL.BAIT_SIZE);
    }
    description += "; " + xmlText(place);
    if (!DTL.AREA.empty()) description += ", " + xmlText(DTL.AREA);
    if (area) description += "; position of area " + xmlText(area->area);
    const std::string name = xmlText(species) + (caught > 1 ? " x" + std::to_string(caught) : "");
    const bool timed = day && DTL.TIME > 0 && DTL.TIME <= kDay;
    std::string time;
    if (timed) {
      ZoneOffsets* zone = nullptr;
      if (const Result read = zoneOf(place, zone); read.fault()) return read;
      time = isoTime(*zone, *day, DTL.TIME);
    }
    out_.write(waypoint(reading.position, time, name, description, "Catch"));
    ++(area ? summary_.catchesAtArea : summary_.catchesOwn);
  }
  return catches.status();
}

}  // namespace

Problem writeGpx(const fs::path& dataDirectory, const fs::path& out, std::string_view location, GpxSummary* summary,
                 const std::function<bool()>& keepGoing, Units units) {
  DataFiles files;
  for (RecordFile* file : {static_cast<RecordFile*>(&files.LOC), static_cast<RecordFile*>(&files.HDR), static_cast<RecordFile*>(&files.DTL),
                           static_cast<RecordFile*>(&files.FIS), static_cast<RecordFile*>(&files.ARE)}) {
    if (const Result opened = file->open(dataDirectory); !opened) return Problem::of(opened);
  }
  const std::string wanted = utf8::composed(location);
  if (!wanted.empty()) {
    const Result found = files.LOC.find(files.LOC.NAME_KEY, {{files.LOC.NAME.index(), wanted}});
    if (found.fault()) return Problem::of(found);
    if (!found) return Problem("no location named " + std::string(location) + " in LOCATION.DAT");
  }
  GpxSummary counted;
  const ReadingStretch reading({&files.LOC, &files.HDR, &files.DTL, &files.FIS, &files.ARE});  // one read lock each
  OrProblem<FileReplacement> file = FileReplacement::begin(out);
  if (!file) return file.problem();
  file->write(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<gpx version=\"1.1\" creator=\"korvdata\" xmlns=\"http://www.topografix.com/GPX/1/1\"\n"
      "     xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"\n"
      "     xsi:schemaLocation=\"http://www.topografix.com/GPX/1/1 http://www.topografix.com/GPX/1/1/gpx.xsd\">\n");
  GpxWriter writer(files, *file, counted, keepGoing, units);
  Result read = writer.writeAreas(wanted);
  if (!read.fault()) read = writer.writeCatches(wanted);
  if (read.fault()) return Problem::of(read);  // the file is left as it was
  file->write("</gpx>\n");
  if (Problem written = file->commit()) return written;
  if (summary) *summary = std::move(counted);
  return {};
}

}  // namespace korv
