// The trip header form: one trip's place, date and conditions. It fills in month, season
// and moon itself, writes the header when General Comments is left, and opens the trip's
// catches, remarks and patterns. A trip moved to another location or date takes its
// records along in the same transaction as the header; a deleted trip takes them with it.
#include <algorithm>
#include <cmath>
#include <memory>

#include "common/fishing/clock_time.h"
#include "common/fishing/location_position.h"
#include "common/fishing/solunar.h"
#include "common/fishing/text_links.h"
#include "common/fishing/trip_calendar.h"
#include "common/forms/field_presets.h"
#include "common/forms/file_faults.h"
#include "common/forms/form_screen.h"
#include "common/forms/measure_binding.h"
#include "common/records/key_form.h"
#include "common/values/text.h"
#include "log/procedures.h"
#include "log/trips/propagation.h"
#include "log/trips/trip_values.h"

namespace korv::log {
namespace {

enum Field {
  kLocation,
  kDate,
  kAirTemp,
  kBarometer,
  kBaroChange,
  kBaroTrend,
  kWindDir,
  kWindSpeed,
  kSky,
  kMoon,
  kWaterTemp,
  kWaterLevel,
  kLevelChange,
  kLevelTrend,
  kWaterColor,
  kPh,
  kMajorHi,
  kMajorHiAmPm,
  kMinorHi,
  kMinorHiAmPm,
  kMajorLo,
  kMajorLoAmPm,
  kMinorLo,
  kMinorLoAmPm,
  kComments,
  kConfirm,
  kSeason,
};

constexpr Attr kInside = colours(11, 1);

std::vector<ScreenText> tripTexts() {
  const std::string enter = kEnterGlyph;
  return {{1, 31, "TRIP INFORMATION FORM"},
          {4, 22, "Location"},
          {6, 2, "*"},
          {6, 3, "Date"},
          {6, 23, "Season"},
          {8, 2, "."},
          {8, 3, "Air Temperature"},
          {8, 31, "Barometer"},
          {8, 49, "Change"},
          {9, 3, "Wind Direction"},
          {9, 24, "  Velocity"},
          {10, 2, "."},
          {10, 3, "Sky"},
          {10, 30, "*"},
          {10, 31, "Moon"},
          {12, 2, "."},
          {12, 3, "Water "},
          {12, 10, "Temperature"},
          {12, 31, "Level"},
          {12, 49, "Change"},
          {13, 15, "."},
          {13, 16, "Color"},
          {13, 49, "pH "},
          {15, 3, "Solunar Major-Hi"},
          {15, 37, "Minor-Hi"},
          {16, 11, "Major-Lo"},
          {16, 37, "Minor-Lo"},
          {18, 3, "General Comments  "},
          {20, 3, "* = Required   .= Analysis Warning If Blank"},
          keyHint(22, 12, enter, "= Update"),
          keyHint(22, 27, "<F2>", "= Detail"),
          keyHint(22, 45, "<F3>", "= Remarks"),
          keyHint(22, 63, "<F4>", "= Patterns"),
          keyHint(23, 7, "<Alt-P>", "= Print Report"),
          {23, 31, "<Ctl+"},
          {23, 36, enter},
          {23, 38, ">"},
          {23, 39, "="},
          {23, 41, "Quick Update"},
          keyHint(23, 58, "<Ctl+Esc>", "= Cancel")};
}

// One visit of the form.
class TripForm {
 public:
  TripForm(LogProgram& program, Request request) : p_(program), HDR_(program.files.HDR), GLO_(program.GLO), opened_(request) {}

  Answer run();

 private:
  FormLayout layout();
  void open(FormScreen& form);
  Check leaveLocation(FormScreen& form);
  Check leaveDate();
  void fillSolunarTimes(DayNumber day);
  Check inRange(double value, double high);
  Check analysisItem(bool blank);
  void key(FormScreen& form, KeyCode k);
  void openRecordsOnFile(KeyCode k);
  Result alsoWrite();
  void afterWrite();
  void remarksClash(FormScreen& form);
  bool movesOrAdds() const;
  bool anotherTripThatDay();
  void tripClash();
  void rememberFiled() {
    filedLocation_ = HDR_.LOCATION.str();
    filedDate_ = HDR_.DATE;
  }

  Request request() const { return form_->request(); }  // what the form is to do now

  LogProgram& p_;
  HdrLogFile& HDR_;
  LogGlobals& GLO_;
  const Request opened_;
  FormScreen* form_ = nullptr;  // while it runs
  std::string openedLocation_;
  int32_t openedDate_ = 0;
  // The location and date the header has on file: where its records are found.
  std::string filedLocation_;
  int32_t filedDate_ = 0;
  std::unique_ptr<FIX_DETAIL> propagation_;
  bool tripClashed_ = false;  // the write was refused: another trip has this location and date
};

FormLayout TripForm::layout() {
  RecordBuffer& r = HDR_.record();
  using F = HdrLogFile::F;
  const std::vector<std::string> trend = {"Steady", "Falling", "Rising"};
  const std::vector<std::string> halves = {"AM", "PM"};
  FormLayout l{
      .window = {.row = 1, .col = 1, .rows = 24, .cols = 80, .inside = kInside, .frameAttr = kInside, .shadow = false},
      .texts = tripTexts(),
      .rules = {21},
      .ruleAttr = kInside,
      .messageRow = 2,
      .messageCol = 26,
      .messageAttr = colours(11 + 16, 1),
      .fields =
          {
              textEntry(kLocation, 4, 31, 30, bindRecordField(r, F::LOCATION)),
              dateEntry(kDate, 6, 8, bindNumber(GLO_.DATE_ENTRY, Picture::date())),
              numberEntry(kAirTemp, 8, 19, 3, bindMeasure(r, F::AIR_TEMP, Picture::number(3), p_.measures), ".:-/"),
              numberEntry(kBarometer, 8, 41, 5, bindMeasure(r, F::BAROMETER, Picture::number(5, 2), p_.measures), ".:-/"),
              numberEntry(kBaroChange, 8, 56, 5, bindMeasure(r, F::BARO_CHANGE, Picture::number(5, 2), p_.measures), ".:-/"),
              choiceField(kBaroTrend, 1, bindRecordField(r, F::BARO_TREND), trend, {{8, 66}, {9, 66}, {10, 66}}),
              textEntry(kWindDir, 9, 19, 3, bindRecordField(r, F::WIND_DIR)),
              textEntry(kWindSpeed, 9, 36, 2, bindMeasure(r, F::WIND_SPEED, Picture::number(2), p_.measures)),
              textEntry(kSky, 10, 7, 20, bindRecordField(r, F::SKY)),
              choiceField(kMoon, 2, bindRecordField(r, F::MOON), {"F", "N", "FQ", "LQ"}, {{10, 40}, {10, 42}, {10, 44}, {10, 47}}),
              textEntry(kWaterTemp, 12, 22, 2, bindMeasure(r, F::WATER_TEMP, Picture::number(2), p_.measures)),
              numberEntry(kWaterLevel, 12, 37, 5, bindMeasure(r, F::WATER_LEVEL, Picture::number(5), p_.measures), ".:-/"),
              numberEntry(kLevelChange, 12, 56, 5, bindMeasure(r, F::LEVEL_CHANGE, Picture::number(5, 2), p_.measures), ".:-/"),
              choiceField(kLevelTrend, 1, bindRecordField(r, F::LEVEL_TREND), trend, {{12, 66}, {13, 66}, {14, 66}}),
              textEntry(kWaterColor, 13, 22, 20, bindRecordField(r, F::WATER_COLOR)),
              numberEntry(kPh, 13, 52, 4, bindRecordField(r, F::PH, Picture::number(4, 1)), ".:-/"),
              numberEntry(kMajorHi, 15, 20, 5, bindRecordField(r, F::MAJOR_HI, Picture::time()), ".:-/"),
              choiceField(kMajorHiAmPm, 2, bindRecordField(r, F::MAJOR_HI_AMPM), halves, {{15, 29}, {15, 32}}),
              numberEntry(kMinorHi, 15, 46, 5, bindRecordField(r, F::MINOR_HI, Picture::time()), ".:-/"),
              choiceField(kMinorHiAmPm, 2, bindRecordField(r, F::MINOR_HI_AMPM), halves, {{15, 55}, {15, 58}}),
              numberEntry(kMajorLo, 16, 20, 5, bindRecordField(r, F::MAJOR_LO, Picture::time()), ".:-/"),
              choiceField(kMajorLoAmPm, 2, bindRecordField(r, F::MAJOR_LO_AMPM), halves, {{16, 29}, {16, 32}}),
              numberEntry(kMinorLo, 16, 46, 5, bindRecordField(r, F::MINOR_LO, Picture::time()), ".:-/"),
              choiceField(kMinorLoAmPm, 2, bindRecordField(r, F::MINOR_LO_AMPM), halves, {{16, 55}, {16, 58}}),
              textEntry(kComments, 18, 22, 25, bindRecordField(r, F::COMMENTS)),
              {.id = kConfirm, .kind = FieldKind::Stop, .row = 22, .col = 3, .attr = colours(11 + 16, 1), .prompt = "Select ►"},
              {.id = kSeason, .kind = FieldKind::Display, .row = 6, .col = 31, .width = 10, .binding = bindText(GLO_.SEASON)},
          },
      .deleteRow = 22,
      .deleteCol = 10,
      .helpTopic = "tripfrm",
  };
  l.field(kLocation).reachable = [](FormScreen& form) { return form.request() != Request::Add; };
  l.field(kLocation).check = [this](FormScreen& form) { return leaveLocation(form); };
  l.field(kDate).check = [this](FormScreen&) { return leaveDate(); };
  l.field(kAirTemp).check = [this](FormScreen&) {
    if (inRange(HDR_.AIR_TEMP, 999) == Check::Stay) return Check::Stay;
    return analysisItem(HDR_.AIR_TEMP.scaled() == 0);
  };
  l.field(kBarometer).check = [this](FormScreen&) { return inRange(HDR_.BAROMETER, 99.99); };
  l.field(kBaroChange).check = [this](FormScreen&) { return inRange(HDR_.BARO_CHANGE, 99.99); };
  l.field(kSky).check = [this](FormScreen&) { return analysisItem(HDR_.SKY.empty()); };
  l.field(kWaterTemp).check = [this](FormScreen&) { return analysisItem(HDR_.WATER_TEMP.empty()); };
  l.field(kWaterLevel).check = [this](FormScreen&) { return inRange(HDR_.WATER_LEVEL, 99999); };
  l.field(kLevelChange).check = [this](FormScreen&) { return inRange(HDR_.LEVEL_CHANGE, 99.99); };
  l.field(kWaterColor).check = [this](FormScreen&) { return analysisItem(HDR_.WATER_COLOR.empty()); };
  l.field(kPh).check = [this](FormScreen&) { return inRange(HDR_.PH, 14.0); };
  l.field(kConfirm).check = [](FormScreen& form) {
    form.setRequest(Request::None);  // F2, F3, F4 and Alt+P now work on a trip that is on file
    return Check::Ok;
  };
  return l;
}

void TripForm::open(FormScreen& form) {
  if (form.request() != Request::Add) {
    GLO_.LOCATION = HDR_.LOCATION.value();
    GLO_.DATE_ENTRY = HDR_.DATE.day();
    GLO_.SEASON = HDR_.SEASON.value();
    openedLocation_ = HDR_.LOCATION.str();
    openedDate_ = HDR_.DATE;
    rememberFiled();
    return;
  }
  // A new trip starts with its location, picked from the locations on file.
  if (FIND_LOC(p_, Request::LookUp) == Answer::Left) {
    form.cancel();
    return;
  }
  GLO_.DATE_ENTRY = 0;
  GLO_.SEASON = "";
  HDR_.LOCATION = p_.files.LOC.NAME.value();
  HDR_.LORAN_DISPLAY = p_.files.LOC.LORAN_DISPLAY.value();
  GLO_.LOCATION = HDR_.LOCATION.value();
}

// A changed location must be one on file; the look-up opens when it is not.
Check TripForm::leaveLocation(FormScreen& form) {
  const std::string& known = filedLocation_.empty() ? openedLocation_ : filedLocation_;
  if (form.request() == Request::Add || HDR_.LOCATION == known) return Check::Ok;
  auto& LOC = p_.files.LOC;
  LOC.NAME = HDR_.LOCATION.value();
  const Result onFile = LOC.get(LOC.NAME_KEY);
  if (!noFault(p_.rt, LOC, onFile)) {
    form.cancel();
    return Check::Stay;
  }
  if (!onFile && FIND_LOC(p_, Request::LookUp) == Answer::Left) {
    form.cancel();
    return Check::Stay;
  }
  HDR_.LOCATION = LOC.NAME.value();  // as spelled on file
  HDR_.LORAN_DISPLAY = LOC.LORAN_DISPLAY.value();
  return Check::Ok;
}

Check TripForm::leaveDate() {
  if (GLO_.DATE_ENTRY <= 0) {
    GLO_.MESSAGE = "A TRIP DATE IS REQUIRED";
    p_.rt.screen().beep();
    return Check::Stay;
  }
  const auto day = static_cast<DayNumber>(std::abs(GLO_.DATE_ENTRY));  // the date as typed
  HDR_.DATE.setDay(day);
  HDR_.MONTH = monthOf(day);
  GLO_.SEASON = SEASON_FUNC(HDR_);
  HDR_.SEASON = GLO_.SEASON.str();
  if (request() == Request::Add && filedLocation_.empty()) HDR_.MOON = MOON_PHASE(day);
  if (anotherTripThatDay()) {
    p_.rt.screen().beep();
    tripClash();
    return Check::Stay;
  }
  fillSolunarTimes(day);
  return Check::Ok;
}

// The solunar times left blank, worked out from the date and the location's position (where
// its areas give one); a time typed is kept.
void TripForm::fillSolunarTimes(DayNumber day) {
  using F = HdrLogFile::F;
  struct Slot {
    int time, half;
    TimeValue SolunarTimes::*centre;
  };
  constexpr Slot kSlots[] = {{F::MAJOR_HI, F::MAJOR_HI_AMPM, &SolunarTimes::majorHigh},
                             {F::MINOR_HI, F::MINOR_HI_AMPM, &SolunarTimes::minorHigh},
                             {F::MAJOR_LO, F::MAJOR_LO_AMPM, &SolunarTimes::majorLow},
                             {F::MINOR_LO, F::MINOR_LO_AMPM, &SolunarTimes::minorLow}};
  RecordBuffer& r = HDR_.record();
  const auto typed = [&r](const Slot& slot) { return r.integer(slot.time) != 0; };
  if (std::all_of(std::begin(kSlots), std::end(kSlots), typed)) return;
  std::optional<Position> at;
  if (const Result placed = locationPosition(p_.files.LOC, p_.files.ARE, HDR_.LOCATION.value(), at); placed.fault()) {
    stopForFault(p_.rt, placed);
    return;
  }
  if (!at) return;
  std::optional<PlaceClock> clock;  // the location's own
  if (const Result read = locationClock(p_.files.LOC, HDR_.LOCATION.value(), clock); read.fault()) {
    stopForFault(p_.rt, read);
    return;
  }
  if (!clock) return;
  const SolunarTimes times = solunarTimes(day, *at, *clock);
  for (const Slot& slot : kSlots) {
    if (typed(slot) || times.*slot.centre == 0) continue;
    FixedString<2> half;
    r.setInteger(slot.time, twelveHourTime(times.*slot.centre, half));
    r.setText(slot.half, half.str());
  }
}

// The header in hand is a new trip, or one moving to another location or date.
bool TripForm::movesOrAdds() const {
  if (filedLocation_.empty()) return true;
  return keyForm(HDR_.LOCATION.value()) != keyForm(filedLocation_) || HDR_.DATE.value() != filedDate_;
}

// A location and date hold one trip: its catches, remark and patterns are found by them, so
// a second trip there would share them, and lose them with the first delete. Trips already on
// file together (logs from before) keep working as long as neither moves onto the other.
bool TripForm::anotherTripThatDay() { return movesOrAdds() && HDR_.duplicate(HDR_.LOCATION_KEY); }

void TripForm::tripClash() {
  GLO_.MESSAGE = "TRIP ALREADY ON FILE";
  p_.rt.notify("A trip at this location on this date is on file: change the date");
}

Check TripForm::inRange(double value, double high) {
  if (value >= 0 && value <= high + 1e-9) return Check::Ok;
  p_.rt.screen().beep();
  return Check::Stay;
}

// An item the analysis relies on left blank: the warning, and back to it if the user says so.
Check TripForm::analysisItem(bool blank) {
  if (!blank) return Check::Ok;
  return goesBackToBlankItem(p_) ? Check::Stay : Check::Ok;
}

void TripForm::key(FormScreen& form, KeyCode k) {
  if (form.request() == Request::Add) return;  // not while a new trip is not yet on file
  if (k == key::alt('P')) {
    GLO_.LOCATION = HDR_.LOCATION.value();
    GLO_.DATE_ENTRY = HDR_.DATE.day();
    TRIP_RPT(p_);
  } else {
    openRecordsOnFile(k);
  }
  if (k == key::F(2)) form.setRequest(Request::Change);  // after the catches, the header is rewritten when passed again
  form.moveTo(kConfirm);
}

// F2, F3 and F4 open the catches, remark and patterns of the trip as it is on file, even
// while its location or date is being changed on the form: what is added there belongs to
// the trip on file, and goes along when the changed header is written.
void TripForm::openRecordsOnFile(KeyCode k) {
  const double typedEntry = GLO_.DATE_ENTRY;
  {
    KeepRecord typed(HDR_);  // the header as typed comes back afterwards
    if (!foundOrStop(p_.rt, HDR_, HDR_.get(HDR_.pointer()))) return;
    GLO_.LOCATION = HDR_.LOCATION.value();
    GLO_.DATE_ENTRY = HDR_.DATE.day();
    if (k == key::F(2)) TRIP_DTL_TBL(p_);
    if (k == key::F(3)) TRIP_REM_FRM(p_);
    if (k == key::F(4)) PATT_TBL(p_);
  }
  GLO_.DATE_ENTRY = typedEntry;
  if (movesOrAdds()) GLO_.MESSAGE = "TRIP NOT YET MOVED: SAVE IT";
}

// Inside the header's transaction: a deleted trip's records go, a moved trip's follow it.
Result TripForm::alsoWrite() {
  tripClashed_ = false;
  if (request() == Request::Delete) {
    // Of two trips that share a location and date (logs from before one trip a day), the
    // records go with the last of them.
    if (HDR_.duplicate(HDR_.LOCATION_KEY)) return {};
    if (Result result = PURGE_DTL(p_); !result) return result;
    return PURGE_REM(p_);
  }
  if (!movesOrAdds()) return {};
  if (HDR_.duplicate(HDR_.LOCATION_KEY)) {  // written, and another trip has its place: undone
    tripClashed_ = true;
    return ErrorCode::DuplicateKey;
  }
  if (request() != Request::Change || filedLocation_.empty()) return {};
  propagation_ = std::make_unique<FIX_DETAIL>(p_);
  Result result = propagation_->moveTrip(filedLocation_, filedDate_, HDR_);
  if (!result) propagation_.reset();
  return result;
}

// A trip has one page of remarks: moving a trip with remarks onto the location and date of
// another trip with remarks is refused whole (the only unique key of the trip files).
void TripForm::remarksClash(FormScreen& form) {
  if (tripClashed_) {
    tripClash();
    form.moveTo(kDate);
    return;
  }
  GLO_.MESSAGE = "BOTH TRIPS HAVE REMARKS";
  p_.rt.notify("The trip you move onto has remarks too: merge or delete one, then move again");
  form.moveTo(HDR_.DATE.value() != filedDate_ ? kDate : kLocation);
}

void TripForm::afterWrite() {
  if (propagation_) {
    propagation_->waitForCompletion();
    propagation_.reset();
  }
  rememberFiled();
}

Answer TripForm::run() {
  const FormLayout l = layout();
  FormBehaviour behaviour{
      .file = &HDR_,
      .writeAfterField = kComments,
      // A move carries the trip's records and may add the catches' areas to the new location.
      .writesWith =
          [this] {
            std::vector<RecordFile*> files = filesCarrying(p_.files, Named::Trip);
            files.push_back(&p_.files.ARE);
            return files;
          }(),
      .keyField = kLocation,
      .alerted = {key::F(2), key::F(3), key::F(4), key::alt('P')},
      .onOpen = [this](FormScreen& form) { open(form); },
      .onKey = [this](FormScreen& form, KeyCode k) { key(form, k); },
      .alsoWrite = [this](FormScreen&) { return alsoWrite(); },
      .afterWrite = [this](FormScreen&) { afterWrite(); },
      .onDuplicate = [this](FormScreen& form) { remarksClash(form); },
  };
  FormScreen form(p_.rt, GLO_, opened_, l, std::move(behaviour));
  form_ = &form;
  return form.run();
}

}  // namespace

Answer TRIP_UPD_FRM(LogProgram& program, Request request) { return TripForm(program, request).run(); }

}  // namespace korv::log
