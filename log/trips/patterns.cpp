// A trip's patterns: what worked and what did not, productive before un-productive, each
// with its level and species, and the trip's season as of its last write.
#include <cmath>

#include "common/fishing/species_description.h"
#include "common/forms/file_faults.h"
#include "common/forms/form_screen.h"
#include "common/forms/list_screen.h"
#include "common/values/text.h"
#include "log/procedures.h"
#include "log/trips/reference_lookup.h"
#include "log/trips/trip_values.h"

namespace korv::log {
namespace {

constexpr Attr kBand = colours(0, 7);

// Window rows 5 to 15 hold the list, clear of the key hints on row 16; as the window starts at
// screen row 6, the first pattern lands on screen row 10. The last column is worked out, not read
// straight from the record: just an exact "U" shows U, so a blank PRODUCTIVE shows P.
ListLayout patternListLayout(const std::string& title) {
  const std::string enter = kEnterGlyph;
  return {
      .window = {.row = 6, .col = 1, .rows = 18, .cols = 80, .inside = colours(14, 5), .frameAttr = colours(14, 5)},
      .texts = {{2, 37, "PATTERNS"},
                {3, 21, title},
                {4, 2, fit("  Pattern                                            Pri/Sec   Species    U/P", 78), kBand},
                keyHint(16, 8, enter, "= Select"),
                keyHint(16, 24, "<Ins>", "= Add"),
                keyHint(16, 41, "<Del>", "= Delete"),
                {16, 58, " <Ctl+Esc>"},
                {16, 68, "= Quit"}},
      .firstRow = 5,
      .rows = 11,
      .columns = {{PatternsFile::F::PATTERN, Picture::text(50), 4},
                  {PatternsFile::F::LEVEL, Picture::text(9), 55},
                  {PatternsFile::F::SPECIES, Picture::text(10), 65},
                  computed<PatternsFile>(77, [](PatternsFile& p) { return p.PRODUCTIVE == "U" ? "U" : "P"; })},
      .barCol = 2,
      .barWidth = 78,
      .rowAttr = kBand,
      .helpTopic = "patttbl",
  };
}

// These ids tie the form's fields to layout.field() and keyField; the file's own field numbers
// come from PatternsFile::F.
enum Field { kSpecies, kPattern, kProductive, kLevel };

}  // namespace

// Needs the trip's header in the HDR buffer, since both the list and each form it opens take the
// location and date from there.
void PATT_TBL(LogProgram& program) {
  auto& f = program.files;
  const std::string location = f.HDR.LOCATION.str();
  // DATE is kept as a negated day number, so the stored value is copied as it stands; PATTERN_FRM
  // goes through day() and setDay() instead.
  const int32_t date = f.HDR.DATE.stored();
  f.PAT.clear();
  f.PAT.LOCATION = location;
  f.PAT.DATE = date;
  const ListLayout layout = patternListLayout(tripTitle(location, date));
  // The first two key parts, location and date, were filled above; scopeParts = 2 holds the list
  // to them, so other trips' patterns stay out.
  ListScreen(program.rt, f.PAT, f.PAT.LOCATION_KEY, Request::None, layout,
             {.form = [&program](Request request) { return PATTERN_FRM(program, request); }, .scopeParts = 2})
      .browse();
}

Answer PATTERN_FRM(LogProgram& program, Request request) {
  auto& f = program.files;
  auto& PAT = f.PAT;
  auto& GLO = program.GLO;
  // The pattern belongs to the trip in hand and carries its season as it is now.
  PAT.LOCATION = f.HDR.LOCATION.value();
  PAT.DATE.setDay(f.HDR.DATE.day());
  PAT.SEASON = f.HDR.SEASON.value();
  std::string description;
  if (request == Request::Add) {
    f.FIS.clear();
  } else {
    // A pattern on file opens with its species' description already read; a new one starts with an
    // empty description until the species check fills it.
    noFault(program.rt, f.FIS, speciesDescription(f.FIS, PAT.SPECIES.value(), description));
  }

  const Attr inside = colours(1, 3);
  RecordBuffer& r = PAT.record();
  using F = PatternsFile::F;
  FormLayout layout{
      .window = {.rows = 12, .cols = 68, .inside = inside, .frameAttr = inside},
      .texts = {{2, 25, "PATTERN UPDATE FORM"}, {4, 6, "Species:"}, {5, 6, "Pattern:"}, {7, 7, "Levels:"}, {10, 26, "<Ctl+Esc> = Cancel"}},
      .messageRow = 3,
      .messageCol = 20,
      .messageAttr = colours(1 + 16, 3),
      .fields = {{.id = kSpecies, .row = 4, .col = 15, .width = 10, .binding = bindRecordField(r, F::SPECIES)},
                 {.id = kPattern, .row = 5, .col = 15, .width = 50, .binding = bindRecordField(r, F::PATTERN)},
                 {.id = kProductive,
                  .kind = FieldKind::Choice,
                  .row = 7,
                  .col = 15,
                  .width = 1,
                  .binding = bindRecordField(r, F::PRODUCTIVE),
                  .choices = {"Productive", "Un-Productive"},
                  .choicePlaces = {{7, 15}, {7, 28}}},
                 {.id = kLevel,
                  .kind = FieldKind::Choice,
                  .row = 8,
                  .col = 15,
                  .width = 9,
                  .binding = bindRecordField(r, F::LEVEL),
                  .choices = {"Primary", "Secondary", "Other"},
                  .choicePlaces = {{8, 15}, {8, 28}, {8, 44}}}},
      .deleteRow = 8,
      .deleteCol = 49,
      .helpTopic = "pattfrm",
  };
  // The lambdas hold description and request by reference, which works because run() ends before
  // PATTERN_FRM returns.
  layout.field(kSpecies).check = [&](FormScreen&) {
    const FieldValue key[] = {{FishFile::F::ABBREV, PAT.SPECIES.str()}};
    if (lookUpReference(program, f.FIS, f.FIS.ABBREV_KEY, key, [&program](Request asked) { return FIND_FISH(program, asked); }) ==
        Reference::Missing) {
      return Check::Stay;
    }
    // The abbreviation is copied back from the species record, so a pick replaces what was typed:
    // with XX typed and WAL chosen in the look-up, the pattern stores WAL.
    PAT.SPECIES = f.FIS.ABBREV.value();
    description = f.FIS.DESCRIPTION.str();
    SETMEMMSG(GLO, request);
    return Check::Ok;
  };
  // The description is drawn again before each field, so a newly chosen species shows as soon as
  // the cursor moves on. fit() pads it to 20 columns, which lets a short name wipe out a longer
  // one.
  FormBehaviour behaviour{
      .file = &PAT,
      .keyField = kSpecies,
      .beforeEachField = [&](FormScreen& form) { form.window().show(4, 29, fit(description, 20)); },
  };
  return FormScreen(program.rt, GLO, request, layout, std::move(behaviour)).run();
}

}  // namespace korv::log
