// A trip's catches: the list of the trip's details in time order and the form of one catch,
// with its look-ups into the reference files, the 12-hour time, sizes worked out from each
// other, Ctrl+D for the conditions of the catch added last, and the trip's largest fish
// kept equal to the biggest catch on file, in the same transaction as the catch.
#include <cmath>
#include <cstdlib>

#include "common/fishing/clock_time.h"
#include "common/fishing/largest_fish.h"
#include "common/fishing/species_description.h"
#include "common/forms/field_presets.h"
#include "common/forms/file_faults.h"
#include "common/forms/form_screen.h"
#include "common/forms/list_screen.h"
#include "common/forms/measure_binding.h"
#include "common/records/key_range.h"
#include "common/values/text.h"
#include "common/values/utf8.h"
#include "log/procedures.h"
#include "log/trips/catch_fields.h"
#include "log/trips/propagation.h"
#include "log/trips/reference_lookup.h"
#include "log/trips/trip_values.h"

namespace korv::log {
namespace {

constexpr Attr kBand = colours(0, 7);

// The species column: its description, or its code marked as not on file.
std::string speciesDescription(LogProgram& program, std::string_view species) {
  auto& FIS = program.files.FIS;
  KeepRecord keep(FIS);
  std::string description;
  return foundOrStop(program.rt, FIS, korv::speciesDescription(FIS, species, description)) ? description : fit(species, 10) + " (no desc)";
}

ListLayout catchListLayout(LogProgram& program) {
  const std::string enter = kEnterGlyph;
  std::string headings = std::string(78, ' ');
  std::string headings2 = std::string(78, ' ');
  auto place = [](std::string& band, int col, std::string_view text) { overwrite(band, col - 1, text); };
  place(headings, 67, "Ave.");
  place(headings, 74, "Big");
  place(headings2, 3, "No. and Fish");
  place(headings2, 27, "Area");
  place(headings2, 58, "Time");
  place(headings2, 66, " Fish");
  place(headings2, 74, "Fish");
  return {
      .window = {.row = 5, .col = 1, .rows = 19, .cols = 80, .inside = colours(15, 4), .frameAttr = colours(15, 4)},
      .texts = {{2, 34, "LOCATION DETAIL"},
                {4, 2, headings, kBand},
                {5, 2, headings2, kBand},
                keyHint(17, 9, enter, "= Select"),
                keyHint(17, 25, "<Ins>", "= Add"),
                keyHint(17, 41, "<Del>", "= Delete"),
                keyHint(17, 59, "<Ctl+Esc>", "= Quit")},
      .firstRow = 6,
      .rows = 11,
      .columns = {computed<DtlLogFile>(2, [](DtlLogFile& d) { return Picture::number(3).format(d.CAUGHT.fish()); }),
                  computed<DtlLogFile>(6, [&program](DtlLogFile& d) { return fit(speciesDescription(program, d.SPECIES.value()), 20); }),
                  {DtlLogFile::F::AREA, Picture::text(30), 27},
                  computed<DtlLogFile>(58, [](DtlLogFile& d) { return formatTime12(d.TIME); }),
                  measureColumn(DtlLogFile::F::AVG_SIZE, Picture::number(6, 2), 66, program.measures),
                  measureColumn(DtlLogFile::F::BIGGEST, Picture::number(6, 2), 73, program.measures)},
      .barCol = 2,
      .barWidth = 78,
      .rowAttr = kBand,
      .helpTopic = "trpdtltb",
  };
}

// The conditions Ctrl+D copies, in field order.
constexpr struct {
  CatchField field;
  int dtl;
} kConditions[] = {{kTime, DtlLogFile::F::TIME},
                   {kArea, DtlLogFile::F::AREA},
                   {kAreaDetail, DtlLogFile::F::AREA_DETAIL},
                   {kAirTemp, DtlLogFile::F::AIR_TEMP},
                   {kSky, DtlLogFile::F::SKY},
                   {kBarometer, DtlLogFile::F::BAROMETER},
                   {kWindDir, DtlLogFile::F::WIND_DIR},
                   {kWindSpeed, DtlLogFile::F::WIND_SPEED},
                   {kWaterTemp, DtlLogFile::F::WATER_TEMP},
                   {kWaterColor, DtlLogFile::F::WATER_COLOR},
                   {kPh, DtlLogFile::F::PH},
                   {kWaypoint, DtlLogFile::F::WAYPOINT},
                   {kCoord1, DtlLogFile::F::COORD1},
                   {kCoord2, DtlLogFile::F::COORD2}};

// The catch form's numbers take a decimal point and a time's colon.
FormField number(int id, int row, int col, int width, FieldBinding binding) {
  return numberEntry(id, row, col, width, std::move(binding), ".:");
}

// One visit of the catch form.
class CatchForm {
 public:
  CatchForm(LogProgram& program, Request request, bool offer)
      : p_(program), DTL_(program.files.DTL), HDR_(program.files.HDR), GLO_(program.GLO), request_(request), offer_(offer) {}

  Answer run();

 private:
  FormLayout layout();
  void open();
  void drawTexts(FormScreen& form);
  Check leaveTime();
  Check leaveArea();
  void readArea();
  Check leaveReference(RecordFile& file, KeyRef key, std::initializer_list<FieldValue> keyValues,
                       const std::function<Answer(Request)>& list, StringField& field, const StringField& onFile);
  Check leaveCaught();
  Check leaveAvgSize();
  Check leaveBiggest();
  Check leaveDepth();
  bool offering() const { return offer_ && request_ == Request::Add; }
  void duplicateConditions(FormScreen& form);
  Result keepLargestFish();
  void remember();

  LogProgram& p_;
  DtlLogFile& DTL_;
  HdrLogFile& HDR_;
  LogGlobals& GLO_;
  const Request request_;  // the form writes once, at its end: the request holds throughout
  bool offer_;
  std::string areaDescription_;
  std::string speciesDescription_;
  TimeValue convertedTime_ = 0;  // the time on the form as last converted: passing it asks nothing
};

FormLayout CatchForm::layout() {
  RecordBuffer& r = DTL_.record();
  using F = DtlLogFile::F;
  const Attr inside = colours(15, 1);
  // clang-format off
  FormLayout l{
      .window = {.row = 1, .col = 1, .rows = 24, .cols = 80, .inside = inside, .frameAttr = inside, .shadow = false},
      .texts = {{1, 29, "TRIP DETAIL INFORMATION"},
                {5, 3, "*"},          {5, 4, "Time"},           {5, 22, "*"},          {5, 23, "Area:"},
                {7, 15, "Addl. Detail:"}, {9, 10, "Air Temp"},  {9, 27, "Sky"},        {9, 54, "   Barometer"},
                {10, 4, "Wind Direction"}, {10, 27, p_.measures.label(Quantity::Speed)},      {11, 8, "Water Temp"}, {11, 25, "Color "},
                {11, 59, "     pH"},  {12, 4, "Loran Waypoint"}, {12, 34, ":"},        {13, 34, ":"},
                {15, 3, "*"},         {15, 4, "Species"},       {16, 3, "*"},          {16, 4, "# Caught"},
                {16, 28, "Ave. Size"}, {16, 51, "Biggest Fish "}, {18, 3, "*"},        {18, 4, "Method"},
                {18, 48, " Trolling Speed"}, {19, 4, "Tackle"}, {19, 57, "*"},         {19, 58, "Depth"},
                {20, 3, "*"},         {20, 4, "Bait"},          {20, 9, "or Lure"},    {20, 44, "*"},
                {20, 45, "Color"},    {22, 6, "Size"},
                {23, 2, std::string(78, ' '), colours(0, 7)},
                {23, 3, "* =", colours(0, 7)}, {23, 7, "Required", colours(0, 7)},
                {23, 62, "<Ctl+Esc>= ", colours(0, 7)}, {23, 73, "Cancel", colours(0, 7)}},
      .rules = {14},
      .ruleAttr = inside,
      .messageRow = 2,
      .messageCol = 26,
      .messageAttr = colours(15 + 16, 1),
      .fields =
          {
              {.id = kTime, .row = 5, .col = 9, .width = 5, .binding = bindInteger(GLO_.TIME, Picture::time()),
               .digitsOnly = true, .allowed = ":"},
              textEntry(kArea, 5, 29, 30, bindRecordField(r, F::AREA)),
              textEntry(kAreaDetail, 7, 29, 50, bindRecordField(r, F::AREA_DETAIL)),
              number(kAirTemp, 9, 19, 3, bindMeasure(r, F::AIR_TEMP, Picture::number(3), p_.measures)),
              textEntry(kSky, 9, 31, 20, bindRecordField(r, F::SKY)),
              number(kBarometer, 9, 67, 5, bindMeasure(r, F::BAROMETER, Picture::number(5, 2), p_.measures)),
              textEntry(kWindDir, 10, 19, 3, bindRecordField(r, F::WIND_DIR)),
              textEntry(kWindSpeed, 10, 31, 2, bindMeasure(r, F::WIND_SPEED, Picture::number(2), p_.measures)),
              textEntry(kWaterTemp, 11, 19, 2, bindMeasure(r, F::WATER_TEMP, Picture::number(2), p_.measures)),
              textEntry(kWaterColor, 11, 31, 20, bindRecordField(r, F::WATER_COLOR)),
              number(kPh, 11, 67, 4, bindRecordField(r, F::PH, Picture::number(4, 1))),
              number(kWaypoint, 12, 19, 3, bindRecordField(r, F::WAYPOINT, Picture::number(3))),
              textEntry(kCoord1, 12, 37, 10, bindRecordField(r, F::COORD1)),
              textEntry(kCoord2, 13, 37, 10, bindRecordField(r, F::COORD2)),
              textEntry(kSpecies, 15, 13, 10, bindRecordField(r, F::SPECIES)),
              number(kCaught, 16, 13, 3, bindInteger(GLO_.COUNT, Picture::number(3))),
              number(kAvgSize, 16, 38, 6, bindMeasure(r, F::AVG_SIZE, Picture::number(6, 2), p_.measures)),
              number(kBiggest, 16, 64, 6, bindMeasure(r, F::BIGGEST, Picture::number(6, 2), p_.measures)),
              textEntry(kMethod, 18, 13, 20, bindRecordField(r, F::METHOD)),
              number(kTrollSpeed, 18, 64, 5, bindMeasure(r, F::TROLL_SPEED, Picture::number(5, 1), p_.measures)),
              textEntry(kTackle, 19, 13, 30, bindRecordField(r, F::TACKLE)),
              number(kDepth, 19, 64, 6, bindMeasure(r, F::DEPTH, Picture::number(6, 2), p_.measures)),
              textEntry(kBait, 21, 13, 30, bindRecordField(r, F::BAIT)),
              textEntry(kBaitColor, 21, 45, 30, bindRecordField(r, F::BAIT_COLOR)),
              textEntry(kBaitSize, 22, 13, 10, bindRecordField(r, F::BAIT_SIZE)),
          },
      .deleteRow = 20,
      .deleteCol = 21,
      .helpTopic = "trpdtlfr",
  };
  // clang-format on
  auto& f = p_.files;
  l.field(kTime).check = [this](FormScreen&) { return leaveTime(); };
  l.field(kArea).check = [this](FormScreen&) { return leaveArea(); };
  l.field(kSpecies).check = [this, &f](FormScreen&) {
    const Check check = leaveReference(
        f.FIS, f.FIS.ABBREV_KEY, {{FishFile::F::ABBREV, DTL_.SPECIES.str()}}, [this](Request asked) { return FIND_FISH(p_, asked); },
        DTL_.SPECIES, f.FIS.ABBREV);
    if (check == Check::Ok) speciesDescription_ = f.FIS.DESCRIPTION.str();
    return check;
  };
  l.field(kCaught).check = [this](FormScreen&) { return leaveCaught(); };
  l.field(kAvgSize).check = [this](FormScreen&) { return leaveAvgSize(); };
  l.field(kBiggest).check = [this](FormScreen&) { return leaveBiggest(); };
  l.field(kMethod).check = [this, &f](FormScreen&) {
    return leaveReference(
        f.MET, f.MET.METHOD_KEY, {{MethodsFile::F::METHOD, DTL_.METHOD.str()}}, [this](Request asked) { return METHOD_TABLE(p_, asked); },
        DTL_.METHOD, f.MET.METHOD);
  };
  l.field(kTackle).check = [this, &f](FormScreen&) {
    return leaveReference(
        f.TAC, f.TAC.DESCRIPTION_KEY, {{TackleFile::F::DESCRIPTION, DTL_.TACKLE.str()}},
        [this](Request asked) { return TACKLE_TABLE(p_, asked); }, DTL_.TACKLE, f.TAC.DESCRIPTION);
  };
  l.field(kDepth).check = [this](FormScreen&) { return leaveDepth(); };
  l.field(kBait).check = [this, &f](FormScreen&) {
    const Check check = leaveReference(
        f.BAI, f.BAI.TYPE_KEY, {{BaitFile::F::TYPE, DTL_.BAIT.str()}}, [this](Request asked) { return BAIT_TABLE(p_, asked); }, DTL_.BAIT,
        f.BAI.TYPE);
    if (check == Check::Ok) f.COL.BAIT = DTL_.BAIT.value();
    return check;
  };
  l.field(kBaitColor).check = [this, &f](FormScreen&) {
    // The colours are those of the bait confirmed on the form.
    return leaveReference(
        f.COL, f.COL.BAIT_KEY, {{ColorsFile::F::BAIT, DTL_.BAIT.str()}, {ColorsFile::F::COLOR, DTL_.BAIT_COLOR.str()}},
        [this, &f](Request asked) {
          f.BAI.TYPE = DTL_.BAIT.value();
          return COLOR_TABLE(p_, asked);
        },
        DTL_.BAIT_COLOR, f.COL.COLOR);
  };
  return l;
}

void CatchForm::open() {
  auto& f = p_.files;
  GLO_.AMPM = "";
  GLO_.TIME = 0;
  DTL_.MONTH = monthOf(HDR_.DATE.day());
  f.ARE.LOCATION = HDR_.LOCATION.value();  // areas are looked up within the trip's location
  if (request_ == Request::Add) {
    DTL_.DATE.setDay(HDR_.DATE.day());
    DTL_.LOCATION = HDR_.LOCATION.value();
    GLO_.COUNT = 0;
    // A new catch starts from the trip's conditions (not its pH).
    DTL_.AIR_TEMP = static_cast<int64_t>(HDR_.AIR_TEMP.value());
    DTL_.SKY = HDR_.SKY.value();
    DTL_.BAROMETER = HDR_.BAROMETER;
    DTL_.WIND_DIR = HDR_.WIND_DIR.value();
    DTL_.WIND_SPEED = HDR_.WIND_SPEED.value();
    DTL_.WATER_TEMP = HDR_.WATER_TEMP.value();
    DTL_.WATER_COLOR = HDR_.WATER_COLOR.value();
    f.FIS.clear();
    return;
  }
  GLO_.COUNT = DTL_.CAUGHT.fish();
  CVRT_TIME(p_, request_);  // shows the stored time on the 12-hour clock
  convertedTime_ = GLO_.TIME;
  readArea();
  speciesDescription_ = speciesDescription(p_, DTL_.SPECIES.value());
  if (speciesDescription_.find(" (no desc)") != std::string::npos) speciesDescription_.clear();
  if (GLO_.COUNT > 0 && DTL_.BIGGEST == 0 && DTL_.AVG_SIZE.scaled() != 0) DTL_.BIGGEST = DTL_.AVG_SIZE.value();
}

void CatchForm::readArea() {
  auto& ARE = p_.files.ARE;
  using A = AreasFile::F;
  const Result found = ARE.find(ARE.LOCATION_KEY, {{A::LOCATION, DTL_.LOCATION.value()}, {A::AREA, DTL_.AREA.value()}});
  noFault(p_.rt, ARE, found);
  if (!found) ARE.clear();
  areaDescription_ = ARE.DETAIL.str();
}

void CatchForm::drawTexts(FormScreen& form) {
  Window& w = form.window();
  w.show(3, 21, tripTitle(HDR_.LOCATION.value(), HDR_.DATE));
  w.show(5, 14, fit(GLO_.TIME == 0 ? std::string() : GLO_.AMPM.str(), 2));
  w.show(6, 29, fit(areaDescription_, 50));
  w.show(15, 25, fit(speciesDescription_, 20));
  // The readings are labelled as the trip's location shows its LORAN.
  if (HDR_.LORAN_DISPLAY == "L") {
    w.show(12, 25, "Latitude ");
    w.show(13, 25, "Longitude");
  } else if (HDR_.LORAN_DISPLAY == "T") {
    w.show(12, 25, "     TD 1");
    w.show(13, 25, "     TD 2");
  }
  const bool hint = offering();
  w.show(23, 25, hint ? "<Ctrl+D>" : "        ", kBand);
  w.show(23, 33, hint ? " to Duplicate Conditions" : std::string(24, ' '), kBand);
}

// The time on the 12-hour clock; morning or afternoon is asked when it could be either.
Check CatchForm::leaveTime() {
  if (GLO_.TIME == 0) {
    GLO_.MESSAGE = "A TIME IS REQUIRED";
    p_.rt.screen().beep();
    return Check::Stay;
  }
  if (GLO_.TIME == convertedTime_) return Check::Ok;  // unchanged since it was shown or converted
  if (!CVRT_TIME(p_, request_)) return Check::Stay;
  convertedTime_ = GLO_.TIME;
  return Check::Ok;
}

// An area of the trip's location, typed as on file or picked in the look-up: it fills a
// waypoint and coordinates not typed yet, so that every catch at a placed area has a place.
// (Filling them only for a picked area left most typed catches off the map.)
Check CatchForm::leaveArea() {
  auto& ARE = p_.files.ARE;
  const FieldValue key[] = {{AreasFile::F::LOCATION, DTL_.LOCATION.str()}, {AreasFile::F::AREA, DTL_.AREA.str()}};
  const Reference found = lookUpReference(p_, ARE, ARE.LOCATION_KEY, key, [this](Request asked) { return AREA_TABLE(p_, asked); });
  if (found == Reference::Missing) return Check::Stay;
  DTL_.AREA = ARE.AREA.value();
  if (DTL_.WAYPOINT <= 0) DTL_.WAYPOINT = static_cast<int64_t>(ARE.WAYPOINT.value());
  if (DTL_.COORD1.empty()) DTL_.COORD1 = ARE.COORD1.value();
  if (DTL_.COORD2.empty()) DTL_.COORD2 = ARE.COORD2.value();
  areaDescription_ = ARE.DETAIL.str();
  return Check::Ok;
}

// A reference value not on file cannot be kept: the look-up opens, and declining it returns
// to the field. The field takes the value as the reference file spells it.
Check CatchForm::leaveReference(RecordFile& file, KeyRef key, std::initializer_list<FieldValue> keyValues,
                                const std::function<Answer(Request)>& list, StringField& field, const StringField& onFile) {
  const std::vector<FieldValue> values(keyValues);
  if (lookUpReference(p_, file, key, values, list) == Reference::Missing) return Check::Stay;
  field = onFile.value();
  return Check::Ok;
}

Check CatchForm::leaveCaught() {
  if (GLO_.COUNT <= 0) {
    p_.rt.screen().beep();
    return Check::Stay;
  }
  if (request_ == Request::Add || GLO_.COUNT != DTL_.CAUGHT.fish()) DTL_.CAUGHT.setFish(GLO_.COUNT);
  offer_ = false;  // the conditions are offered only before the catch itself is typed
  return Check::Ok;
}

Check CatchForm::leaveAvgSize() {
  if (DTL_.AVG_SIZE < 0 || DTL_.AVG_SIZE > 999.99) {
    p_.rt.screen().beep();
    return Check::Stay;
  }
  if (GLO_.COUNT == 1) DTL_.BIGGEST = DTL_.AVG_SIZE.value();
  return Check::Ok;
}

Check CatchForm::leaveBiggest() {
  if (GLO_.COUNT > 0 && DTL_.BIGGEST == 0) {
    if (DTL_.AVG_SIZE.scaled() == 0) {
      p_.rt.screen().beep();
      return Check::Stay;
    }
    DTL_.BIGGEST = DTL_.AVG_SIZE.value();
  }
  if (GLO_.COUNT > 0 && DTL_.BIGGEST != 0 && DTL_.AVG_SIZE.scaled() == 0) DTL_.AVG_SIZE = DTL_.BIGGEST.value();
  return Check::Ok;
}

Check CatchForm::leaveDepth() {
  if (DTL_.DEPTH < 0 || DTL_.DEPTH > 999.99) {
    p_.rt.screen().beep();
    return Check::Stay;
  }
  if (DTL_.DEPTH.scaled() == 0 && goesBackToBlankItem(p_)) return Check::Stay;
  return Check::Ok;
}

// Ctrl+D: the conditions of the catch added last go into the fields after the cursor; on the
// time the time itself too; on the area the typed area stays and is read again. Then Species.
void CatchForm::duplicateConditions(FormScreen& form) {
  const RememberedCatch& last = p_.lastCatch;
  if (!offering() || last.record.empty()) return;
  const int at = form.currentField();
  if (at >= kSpecies) return;
  for (const auto& condition : kConditions) {
    if (condition.field < at || (condition.field == at && at != kTime)) continue;
    DTL_.record().copyField(last.record, condition.dtl);
  }
  if (at == kTime) convertedTime_ = GLO_.TIME = twelveHourTime(DTL_.TIME, GLO_.AMPM);
  readArea();
  form.moveTo(kSpecies);
}

// The trip's largest fish is the biggest of the catches on file, with its species; none
// left gives zero and blank. Written in the transaction of the catch, so the two never part;
// a header that holds it already is not written (a catch that does not change the trip's
// largest fish leaves the trips' file as it is).
Result CatchForm::keepLargestFish() {
  using H = HdrLogFile::F;
  LargestFish fish;
  if (Result scanned = largestFishOf(DTL_, DTL_.LOCATION.value(), DTL_.DATE.value(), fish); !scanned) return scanned;
  const FieldValue header[] = {{H::LOCATION, DTL_.LOCATION.str()}, {H::DATE, DTL_.DATE.value()}};
  bool held = true;
  {
    const KeepRecord keep(HDR_);
    const int read[] = {H::BIGGEST, H::BIGGEST_SPECIES};
    KeyRange headers(HDR_, HDR_.LOCATION_KEY, header, ReadOptions{.fields = read});
    while (held && headers.next()) held = holdsLargestFish(HDR_, fish);
    if (headers.status().fault()) return headers.status();
  }
  if (held) return {};
  const FieldValue largest[] = {{H::BIGGEST, fish.size}, {H::BIGGEST_SPECIES, fish.species}};
  return HDR_.rewriteWhere(header, largest);
}

void CatchForm::remember() {
  if (request_ != Request::Add) return;
  p_.lastCatch.record = std::string(DTL_.record().bytes());
}

Answer CatchForm::run() {
  const FormLayout l = layout();
  FormBehaviour behaviour{
      .file = &DTL_,
      .writesWith = {&HDR_},
      .keyField = kTime,
      .keys = {{{key::ctrl('D')}, [this](FormScreen& form) { duplicateConditions(form); }}},
      .onOpen = [this](FormScreen&) { open(); },
      .beforeEachField = [this](FormScreen& form) { drawTexts(form); },
      .alsoWrite = [this](FormScreen&) { return keepLargestFish(); },
      .afterWrite = [this](FormScreen&) { remember(); },
  };
  return FormScreen(p_.rt, GLO_, request_, l, std::move(behaviour)).run();
}

}  // namespace

void TRIP_DTL_TBL(LogProgram& program) {
  auto& f = program.files;
  const std::string location = f.HDR.LOCATION.str();
  const int32_t date = f.HDR.DATE.stored();
  RememberedCatch& last = program.lastCatch;
  if (last.location != location || last.date != date) last = {{}, location, date, false};
  f.DTL.clear();
  f.DTL.LOCATION = location;
  f.DTL.DATE = date;

  const ListLayout layout = catchListLayout(program);
  ListScreen* list = nullptr;
  ListBehaviour behaviour{
      .form =
          [&](Request request) {
            const bool adding = request == Request::Add;
            // The first catch of an empty list, a change and a delete are offered nothing.
            const Answer answer = TRIP_DTL_FRM(program, request, adding && list != nullptr && !list->isEmpty() && last.offered);
            if (adding && answer == Answer::Done) last.offered = true;
            return answer;
          },
      .scopeParts = 2,
      .onOpen =
          [&](ListScreen& screen) {
            screen.window().show(3, 21, tripTitle(location, date));
            return true;
          },
  };
  ListScreen screen(program.rt, f.DTL, f.DTL.TIME_KEY, Request::None, layout, std::move(behaviour));
  list = &screen;
  screen.browse();
}

Answer TRIP_DTL_FRM(LogProgram& program, Request request, bool offer) { return CatchForm(program, request, offer).run(); }

}  // namespace korv::log
