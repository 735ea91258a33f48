// Locations: the travel-log list, the look-up the trip form uses, and the two-page form.
// A renamed location takes its trips, catches, remarks, patterns, accommodations and areas along.
#include <memory>

#include "common/fishing/place_clock.h"
#include "common/fishing/text_links.h"
#include "common/forms/form_screen.h"
#include "common/forms/list_screen.h"
#include "common/values/text.h"
#include "log/procedures.h"
#include "log/tables/usage.h"
#include "log/travel/zone_lookup.h"
#include "log/trips/propagation.h"

namespace korv::log {
namespace {

constexpr Attr kListRows = colours(0, 7);
// The phone field uses this text twice, as the picture that formats the stored number and as the
// mask shown while typing, so the two cannot differ. It has ten digit places: 1-800-555-1234 typed
// into it is stored as 1800555123, its eleventh digit not taken.
constexpr char kPhonePattern[] = "###-###-####";

// Built on the first call and handed out by reference afterwards. The positions depend on each
// other: eleven rows from row 6 fill rows 6 to 16, just above the key hints on row 17, and the bar
// covers columns 6 to 37, one more on either side of the 30-character name at column 7. The
// heading is fitted to the same 32 columns.
const ListLayout& travelLogLayout() {
  constexpr Attr kInside = colours(7, 1);
  constexpr Attr kKeys = colours(14, 1);
  static const ListLayout layout{
      .window = {.row = 3, .col = 20, .rows = 21, .cols = 50, .inside = kInside, .frameAttr = colours(15, 1)},
      .texts = {{2, 16, "TRAVEL LOG LOCATIONS", kKeys},
                {3, 3, "Find:"},
                {5, 6, fit(" Location Name", 32), colours(1, 7)},
                {17, 8, kEnterGlyph, kKeys},
                {17, 10, "= Modify Accomodation Information"},
                {18, 2, "<Ins>", kKeys},
                {18, 7, "= Add"},
                {18, 13, "a"},
                {18, 14, " Location"},
                {18, 33, "<Ctl+Esc>", kKeys},
                {18, 42, "= Quit"},
                {19, 3, "<F2>", kKeys},
                {19, 7, "= Modify Location  "},
                {19, 27, "<Alt+P>", kKeys},
                {19, 34, "= Print"},
                {19, 42, "Detail"}},
      .rules = {4},
      .ruleAttr = colours(15, 1),
      .firstRow = 6,
      .rows = 11,
      .columns = {{LocationFile::F::NAME, Picture::text(30), 7}},
      .barCol = 6,
      .barWidth = 32,
      .rowAttr = kListRows,
      .locator = LocatorLayout{3, 9, 30},
      .locatorAttr = colours(14, 1),
      .helpTopic = "loctbl",
  };
  return layout;
}

// Thirteen rows from row 5 end at row 17, so the key hints can start on row 18. Another row in the
// list needs the hints moved down and the window checked for height.
const ListLayout& lookUpLayout() {
  constexpr Attr kInside = colours(7, 4);
  constexpr Attr kKeys = colours(14, 4);
  static const ListLayout layout{
      .window = {.row = 4, .col = 20, .rows = 21, .cols = 42, .inside = kInside, .frameAttr = colours(15, 4)},
      .texts = {{2, 12, "AVAILABLE LOCATIONS", kKeys},
                {3, 3, "Find:"},
                {4, 6, fit(" Location Name", 32), colours(4, 7)},
                {18, 3, kEnterGlyph, kKeys},
                {18, 5, "= Select"},
                {18, 15, "<Ins>", kKeys},
                {18, 20, "= Add"},
                {18, 27, "<Del>", kKeys},
                {18, 32, "= Delete"},
                {19, 3, "<F2>", kKeys},
                {19, 7, "= Modify Information"},
                {19, 29, "<Esc>", kKeys},
                {19, 34, "= Quit"}},
      .firstRow = 5,
      .rows = 13,
      .columns = {{LocationFile::F::NAME, Picture::text(30), 7}},
      .barCol = 6,
      .barWidth = 32,
      .rowAttr = kListRows,
      .locator = LocatorLayout{3, 9, 30},
      .locatorAttr = colours(14, 4),
      .helpTopic = "findloc",
  };
  return layout;
}

}  // namespace

// Runs the list in name order and sends each key to the form, the report or the accommodations.
// Enter and Ctrl+Enter do the same here, unlike in FIND_LOC, where Ctrl+Enter closes the list.
void LOC_TABLE(LogProgram& program) {
  auto& LOC = program.files.LOC;
  ListBehaviour behaviour{
      .form = [&program](Request request) { return LOC_UPD_FRM(program, request); },
      .keys = {{{key::F(2)}, [](ListScreen& list) { list.changeHighlighted(); }},
               {{key::alt('P')}, [&program](ListScreen& list) { list.actOnHighlighted([&program] { LOC_RPT(program); }); }},
               {{key::Enter, key::CtrlEnter},
                [&program, &LOC](ListScreen& list) {
                  // Without a record read, LOC.NAME need not belong to the row at the bar, so
                  // GLO.LOCATION is left as it was and nothing opens.
                  if (!list.readHighlighted()) return;
                  // ACCOM_TBL is handed only the program, so the location must be named in GLO
                  // before the call.
                  program.GLO.LOCATION = LOC.NAME.value();
                  ACCOM_TBL(program);
                }},
               {{key::Del}, [&program](ListScreen&) { program.rt.screen().beep(); }}},  // locations are not deleted here
  };
  ListScreen(program.rt, LOC, LOC.NAME_KEY, Request::None, travelLogLayout(), std::move(behaviour)).browse();
}

// Ctrl+Enter ends the look-up with Left although it names a location, so a caller cannot tell from
// the answer alone whether GLO.LOCATION was set. LOC's buffer goes to the list as the caller left
// it; nothing here clears it.
Answer FIND_LOC(LogProgram& program, Request request) {
  auto& LOC = program.files.LOC;
  ListBehaviour behaviour{
      .form = [&program](Request r) { return LOC_UPD_FRM(program, r); },
      .keys = {{{key::F(2)}, [](ListScreen& list) { list.changeHighlighted(); }},
               // The trip form takes this as no location chosen.
               {{key::CtrlEnter},
                [&program, &LOC](ListScreen& list) {
                  if (!list.readHighlighted()) return;
                  program.GLO.LOCATION = LOC.NAME.value();
                  list.closeWith(Answer::Left);
                }}},
      // Ins and Del go on to the common list (a form to add or delete) with no location named.
      .onKey =
          [&program](ListScreen&, KeyCode k) {
            // Clears a name that an earlier Ctrl+Enter may have left in GLO.LOCATION.
            if (k == key::Ins || k == key::Del) program.GLO.LOCATION = "";
            // False for every key: this hook only watches, and the list still handles the key
            // itself.
            return false;
          },
  };
  return ListScreen(program.rt, LOC, LOC.NAME_KEY, request, lookUpLayout(), std::move(behaviour)).run();
}

// For a change or a delete, LOC must already hold the record, because the old name is taken from
// its buffer on entry; for an add the caller clears it first. Page 1 is written, then afterWrite
// opens page 2 on the same buffer. The callbacks capture this function's locals by reference,
// which holds because run() finishes before they go.
Answer LOC_UPD_FRM(LogProgram& program, Request request) {
  auto& f = program.files;
  auto& LOC = f.LOC;
  auto& GLO = program.GLO;
  const bool changing = request == Request::Change;
  // Copied before the form opens, since the name field is bound to the record and typing replaces
  // LOC.NAME.
  std::string oldName = LOC.NAME.str();
  bool renamed = false;
  // Lives outside the callbacks because alsoWrite creates it and afterWrite waits for it. Being
  // non-null is also the sign that a rename was carried out in this write.
  std::unique_ptr<FIX_DETAIL> propagation;

  constexpr Attr kInside = colours(7, 1);
  enum Field { kName, kPageTwoStop };
  RecordBuffer& r = LOC.record();
  using F = LocationFile::F;
  // Built anew on each call, unlike the list layouts, because the name check added below captures
  // this call's locals. Field positions count from the window's corner: the phone at row 9, column
  // 16 of a window at row 2, column 3 appears on screen row 10, column 18. Its width of 12 is the
  // length of the phone pattern, dashes included.
  FormLayout layout{
      .window = {.row = 2, .col = 3, .rows = 22, .cols = 76, .inside = kInside, .frameAttr = kInside},
      .texts = {{2, 29, "LOCATION  INFORMATION"},
                {5, 4, "Location:"},
                {6, 4, "Contact :"},
                {7, 4, "Address :"},
                {8, 4, "City    :"},
                {8, 37, "State:"},
                {8, 48, "Zip Code:"},
                {9, 4, "Phone   :"},
                {10, 4, "Contact Person:"},
                {11, 4, "Travel Time"},
                {12, 4, "Travel Information:"},
                {16, 4, "Additional Notes:"},
                {20, 4, "Press " + std::string(kEnterGlyph) + " or"},
                {20, 16, "<Ctl+"},
                {20, 21, kEnterGlyph},
                {20, 23, "> for"},
                {20, 29, "Page 2..."}},
      .rules = {4},
      .ruleAttr = kInside,
      .messageRow = 3,
      .messageCol = 24,
      .messageAttr = colours(14 + 16, 1),
      .fields = {{.id = kName, .row = 5, .col = 16, .width = 30, .binding = bindRecordField(r, F::NAME)},
                 {.row = 6, .col = 16, .width = 30, .binding = bindRecordField(r, F::CONTACT)},
                 {.row = 7, .col = 16, .width = 20, .binding = bindRecordField(r, F::ADDRESS1)},
                 {.row = 7, .col = 37, .width = 20, .binding = bindRecordField(r, F::ADDRESS2)},
                 {.row = 8, .col = 16, .width = 20, .binding = bindRecordField(r, F::CITY)},
                 {.row = 8, .col = 44, .width = 2, .binding = bindRecordField(r, F::STATE)},
                 {.row = 8, .col = 58, .width = 10, .binding = bindRecordField(r, F::ZIP)},
                 {.row = 9,
                  .col = 16,
                  .width = 12,
                  .binding = bindRecordField(r, F::PHONE, Picture::pattern(kPhonePattern)),
                  .mask = kPhonePattern},
                 {.row = 10, .col = 20, .width = 30, .binding = bindRecordField(r, F::CONTACT_PERSON)},
                 {.row = 11, .col = 16, .width = 5, .binding = bindRecordField(r, F::TRAVEL_TIME, Picture::time())},
                 {.row = 13, .col = 4, .width = 70, .binding = bindRecordField(r, F::TRAVEL_INFO1)},
                 {.row = 14, .col = 4, .width = 70, .binding = bindRecordField(r, F::TRAVEL_INFO2)},
                 {.row = 17, .col = 4, .width = 70, .binding = bindRecordField(r, F::NOTES1)},
                 {.row = 18, .col = 4, .width = 70, .binding = bindRecordField(r, F::NOTES2)},
                 {.id = kPageTwoStop, .kind = FieldKind::Stop, .row = 20, .col = 4}},
      .fieldAttr = colours(14, 1),
      .editAttr = colours(0, 7),
      .deleteRow = 20,
      .deleteCol = 40,
      .helpTopic = "locupfrm",
  };
  // Runs when the cursor leaves the name. The binding has already put the typed text in LOC.NAME,
  // so the check reads the record and not the screen.
  layout.field(kName).check = [&](FormScreen&) {
    // Trips, areas and accommodations hold the name: a location must have one.
    if (LOC.NAME.empty()) {
      GLO.MESSAGE = "A LOCATION NAME IS REQUIRED";
      program.rt.screen().beep();
      return Check::Stay;
    }
    // Opened on Erie and left as Huron, this notes a rename; the other records are touched only
    // when the form is written, in alsoWrite.
    if (changing && LOC.NAME.str() != oldName) renamed = true;
    return Check::Ok;
  };
  // writesWith lists the files that carry a location's name, because alsoWrite changes records in
  // them besides LOC. A further file holding the name has to be among those filesCarrying returns.
  FormBehaviour behaviour{
      .file = &LOC,
      .writesWith = filesCarrying(f, Named::Location),
      .uniqueKey = LOC.NAME_KEY,
      .keyField = kName,
      // The new name reaches every record of the old one in the same transaction as the
      // location itself: a rename is never half done.
      .alsoWrite = [&](FormScreen& form) -> Result {
        // An empty Result means success, so an add, a delete or a change that keeps the name goes
        // on with nothing more to write.
        if (form.request() != Request::Change || !renamed) return {};
        propagation = std::make_unique<FIX_DETAIL>(program);
        // The buffer already holds the new name here, so the old one can come only from the copy
        // kept in oldName.
        Result result = propagation->renameLocation(oldName, LOC.NAME.value());
        // A failed rename must leave no object behind, or afterWrite would take it for one to wait
        // for.
        if (!result) propagation.reset();
        return result;
      },
      .afterWrite =
          [&](FormScreen& form) {
            if (propagation) {
              // The wait comes before the reset, so the object is not destroyed while its work is
              // still going on.
              propagation->waitForCompletion();
              propagation.reset();
              renamed = false;
              // Page 1 may be written again after page 2 is cancelled, so the next rename has to
              // start from the name now on file. With Erie changed to Huron and then to Simcoe,
              // the second run must look for Huron; no record carries Erie any more.
              oldName = LOC.NAME.str();
            }
            // A deleted location has no record left for page 2 to change.
            if (form.request() == Request::Delete) return;
            // Page 2 gets Change even after an add, because page 1 has just put the record on
            // file. Leaving page 2 does not take that record away again.
            if (LOC_SETLORAN(program, Request::Change) == Answer::Done) return;
            // Page 2 cancelled: the record exists, so page 1 again rewrites it.
            form.setRequest(Request::Change);
            // The cursor waits on the stop below the notes, where Enter writes page 1 again and
            // reopens page 2.
            form.stayOpenAt(kPageTwoStop);
          },
      .inUse = [&] { return usedBy(program, Named::Location, {LOC.NAME.str()}, "location"); },
      // Trips under a name that is no location any more cannot be analysed: a rename is what
      // keeps them (it carries them along), and a delete must be meant.
      .deleteByName = FormBehaviour::NamedDelete{"Deleting the location would leave them under a name that is no location: the analysis "
                                                 "could no longer reach them. To keep them, press Esc and change the location's name "
                                                 "instead: its trips go with it.",
                                                 [&] { return std::string(LOC.NAME.clip()); }},
  };
  return FormScreen(program.rt, GLO, request, layout, std::move(behaviour)).run();
}

// Page 2 edits the record already in LOC's buffer and reads nothing itself, so the caller must
// have the location there. Leaving the LORAN choice also sets GLO.LORAN_DISPLAY, from which the
// area form takes its labels. Page 1 closes only when this returns Done.
Answer LOC_SETLORAN(LogProgram& program, Request request) {
  auto& LOC = program.files.LOC;
  auto& GLO = program.GLO;
  constexpr Attr kInside = colours(7, 1);
  constexpr Attr kValues = colours(14, 1);
  RecordBuffer& r = LOC.record();
  using F = LocationFile::F;
  enum Field { kRadio, kChannel, kLoranDisplay, kResetLoran, kResetLocation, kResetCoord1, kResetCoord2, kTimeZone };
  // A choice is stored as its first letter, C for CB or T for Time Difference, so the choices of
  // one field need different initials and a reworded one must keep its own. Rows 11 and 12 have
  // just a colon here, as beforeEachField draws their labels. The time zone shows 30 columns but
  // takes 40 characters, the length of a name in the zone look-up.
  FormLayout layout{
      .window = {.rows = 16, .cols = 62, .inside = kInside, .frameAttr = colours(15, 4)},
      .texts = {{2, 54, "Page 2"},
                {3, 13, "EMERGENCY RADIO and LORAN INFORMATION"},
                {6, 3, "Emergency Radio:"},
                {6, 37, "Channel: "},
                {8, 3, "Loran Display  : "},
                {9, 3, "Reset Loran    :"},
                {10, 3, "Reset Location :"},
                {11, 18, ":"},
                {12, 18, ":"},
                {13, 3, "Time Zone      :"},
                {14, 3, "<Ctl+"},
                {14, 8, kEnterGlyph},
                {14, 10, "> to Complete"},
                keyHint(14, 30, "<Alt-P>", "= Print Location Detail")},
      .fields = {{.id = kRadio,
                  .kind = FieldKind::Choice,
                  .row = 6,
                  .col = 23,
                  .width = 1,
                  .binding = bindRecordField(r, F::RADIO),
                  .choices = {"CB", "VHF", "None"},
                  .choicePlaces = {{6, 23}, {6, 26}, {6, 30}}},
                 {.id = kChannel,
                  .row = 6,
                  .col = 46,
                  .width = 3,
                  .binding = bindRecordField(r, F::CHANNEL, Picture::number(3)),
                  .digitsOnly = true},
                 {.id = kLoranDisplay,
                  .kind = FieldKind::Choice,
                  .row = 8,
                  .col = 23,
                  .width = 1,
                  .binding = bindRecordField(r, F::LORAN_DISPLAY),
                  .choices = {"Longitude/Latitude", "Time Difference"},
                  .choicePlaces = {{8, 23}, {8, 44}}},
                 {.id = kResetLoran,
                  .kind = FieldKind::Choice,
                  .row = 9,
                  .col = 23,
                  .width = 1,
                  .binding = bindRecordField(r, F::RESET_LORAN),
                  .choices = {"No", "Yes"},
                  .choicePlaces = {{9, 23}, {9, 26}}},
                 {.id = kResetLocation, .row = 10, .col = 20, .width = 30, .binding = bindRecordField(r, F::RESET_LOCATION)},
                 {.id = kResetCoord1, .row = 11, .col = 20, .width = 10, .binding = bindRecordField(r, F::RESET_COORD1)},
                 {.id = kResetCoord2, .row = 12, .col = 20, .width = 10, .binding = bindRecordField(r, F::RESET_COORD2)},
                 {.id = kTimeZone, .row = 13, .col = 20, .width = 30, .binding = bindRecordField(r, F::TIME_ZONE), .capacity = 40}},
      .fieldAttr = kValues,
      .editAttr = colours(0, 7),
      .helpTopic = "setloran",
  };
  layout.field(kLoranDisplay).check = [&](FormScreen&) {
    GLO.LORAN_DISPLAY = LOC.LORAN_DISPLAY.value();
    return Check::Ok;
  };
  // The location's clock (solunar times, GPX times): blank for the computer's, else a zone
  // the system knows, written as it names it; another name opens the zone look-up.
  layout.field(kTimeZone).check = [&](FormScreen&) {
    // The padding is clipped off before the name is looked up.
    if (const std::optional<PlaceClock> clock = PlaceClock::of(std::string(LOC.TIME_ZONE.clip()))) {
      // Stores the system's own spelling: america/detroit typed becomes America/Detroit.
      LOC.TIME_ZONE = std::string(clock->name());
      return Check::Ok;
    }
    const std::optional<std::string> chosen = lookUpZone(program, LOC.TIME_ZONE.str());
    // Nothing was picked, so the typed text stays in the field for correction and the page is not
    // written.
    if (!chosen) return Check::Stay;
    LOC.TIME_ZONE = *chosen;
    return Check::Ok;
  };
  FormBehaviour behaviour{
      .file = &LOC,
      .keys = {{{key::alt('P')}, [&](FormScreen&) { LOC_RPT(program); }}},
      .onOpen =
          [&](FormScreen&) {
            // A location just added by page 1 arrives with these settings blank; values already on
            // file are kept.
            if (LOC.RESET_LORAN.empty()) LOC.RESET_LORAN = "N";
            if (LOC.LORAN_DISPLAY.empty()) {
              LOC.LORAN_DISPLAY = "L";
            } else {
              GLO.LORAN_DISPLAY = LOC.LORAN_DISPLAY.value();
            }
            if (LOC.RADIO.empty()) {
              LOC.RADIO = "C";
              // Channel 9 is set only together with the CB default, so a record with a radio
              // chosen keeps its channel, whatever it is.
              LOC.CHANNEL = 9;
            }
          },
      .beforeEachField =
          [&](FormScreen& form) {
            // Taken from the record, which onOpen has made sure is not blank, so the labels are
            // right on the first drawing and follow a changed choice at the next field.
            const bool latLong = LOC.LORAN_DISPLAY == "L";
            form.window().show(4, 17, center(LOC.NAME.value(), 30), kValues);
            // The labels are padded to nine characters, so one fully covers the other in columns 9
            // to 17, up to the colon at 18.
            form.window().show(11, 9, latLong ? "Latitude " : "     TD 1");
            form.window().show(12, 9, latLong ? "Longitude" : "     TD 2");
          },
  };
  return FormScreen(program.rt, GLO, request, layout, std::move(behaviour)).run();
}

}  // namespace korv::log
