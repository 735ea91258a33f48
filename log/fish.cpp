// The species list and form; a changed abbreviation is carried into every trip record.
#include "common/forms/form_screen.h"
#include "common/forms/list_screen.h"
#include "common/runtime/cp437.h"
#include "common/runtime/text.h"
#include "log/procedures.h"

namespace korv::log {
namespace {

constexpr Attr kListInside = colours(11, 4);
constexpr Attr kTitles = colours(4, 7);

// Built on the first call and shared afterwards. The parts are lined up by hand: the title strip
// is 14 + 21 = 35 wide from column 6, the same as the bar, and its words start at columns 7 and
// 20, where the two fields are shown. The list fills rows 4 to 11, so the key hints start at 12.
const ListLayout& fishListLayout() {
  static const ListLayout layout{
      .window = {.rows = 15, .cols = 46, .inside = kListInside, .frameAttr = colours(14, 4)},
      .texts = {{2, 16, "AVAILABLE FISH"},
                {3, 6, fit(" Species", 14) + fit("Description", 21), kTitles},
                {12, 3, kEnterGlyph},
                {12, 5, "=Select"},
                {12, 13, "Ins"},
                {12, 16, "=Add"},
                {12, 21, "Del"},
                {12, 24, "=Delete"},
                {12, 32, "Ctl+"},
                {12, 36, "Esc"},
                {12, 39, "=Quit"},
                {13, 12, "<F2>"},
                {13, 16, "=Change Description"}},
      .firstRow = 4,
      .rows = 8,
      .columns = {{FishFile::F::ABBREV, Picture::text(10), 7}, {FishFile::F::DESCRIPTION, Picture::text(20), 20}},
      .barCol = 6,
      .barWidth = 35,
      .helpTopic = "findfish",
  };
  return layout;
}

// Made anew for each form, because both fields are bound to the record of the FIS passed in.
FormLayout fishFormLayout(FishFile& FIS) {
  return {
      .window = {.rows = 9, .cols = 38, .inside = colours(14, 1), .frameAttr = colours(15, 1)},
      .texts = {{2, 15, "FISH TYPE"}, {4, 3, "Abbreviation"}, {5, 4, "Description"}, {7, 12, "Ctl+Esc = Cancel"}},
      .messageRow = 3,
      .messageCol = 4,
      .messageAttr = colours(14 + 16, 1),
      .fields = {{.row = 4, .col = 16, .width = 10, .binding = bindRecordField(FIS.record(), FishFile::F::ABBREV)},
                 {.row = 5, .col = 16, .width = 20, .binding = bindRecordField(FIS.record(), FishFile::F::DESCRIPTION)}},
      .helpTopic = "updfishf",
  };
}

// Letter case does not count: "Bass" in a trip matches "BASS" in the species list.
bool sameAbbreviation(std::string_view stored, std::string_view abbreviation) {
  return cp437::upper(clip(stored)) == cp437::upper(clip(abbreviation));
}

// In record order, every record whose species field holds the old abbreviation gets the new one.
FileError scanFile(RecordFile& file, StringField& species, const std::string& oldAbbrev, const std::string& newAbbrev) {
  // The species field must belong to this file's own record, as next() fills it and put() writes
  // it back. Walking without a key keeps the order independent of the field being changed, so a
  // rewritten record is neither met twice nor skipped.
  file.set();
  while (!file.next()) {
    if (!sameAbbreviation(species.value(), oldAbbrev)) continue;
    species = newAbbrev;
    if (auto error = file.put()) return error;
  }
  // The loop ends on any error from next(). Running out of records is the normal end and counts as
  // success; anything else goes to the caller.
  return file.lastError().code() == ErrorCode::RecordNotAvailable ? FileError() : file.lastError();
}

// Every trip header, trip detail and pattern holding the old abbreviation gets the new one.
FileError renameSpecies(LogProgram& program, const std::string& oldAbbrev, const std::string& newAbbrev) {
  Screen& screen = program.rt.screen();
  Window progress(screen, {.rows = 9, .cols = 36, .inside = colours(1, 7), .frameAttr = colours(1, 7)});
  progress.show(2, 10, "FISH NAME CHANGED!");
  progress.show(4, 7, "Updating");
  progress.show(4, 16, "All Data Files");
  progress.show(6, 12, "Please Wait...", colours(1 + 16, 7));
  screen.showCursor(false);
  program.rt.display();

  auto& f = program.files;
  const auto scan = [&](RecordFile& file, StringField& species) -> FileError {
    // The screens below may hold a record of the file in its buffer: leave it as it was.
    const RecordFile::SavedState saved = file.saveState();
    // The error is kept rather than returned at once, so the buffer is restored after a failed
    // scan too.
    const FileError error = scanFile(file, species, oldAbbrev, newAbbrev);
    file.restoreState(saved);
    return error;
  };
  if (auto error = scan(f.HDR, f.HDR.BIGGEST_SPECIES)) return error;
  if (auto error = scan(f.DTL, f.DTL.SPECIES)) return error;
  return scan(f.PAT, f.PAT.SPECIES);
}

}  // namespace

void FIND_FISH(LogProgram& program) {
  ListBehaviour behaviour{
      .form = [&program] { UPD_FISH_FRM(program); },
      .onKey =
          [](ListScreen& list, KeyCode k) {
            if (k != key::F(2)) return false;
            list.changeHighlighted();
            return true;
          },
  };
  ListScreen(program.rt, program.GLO, program.files.FIS, program.files.FIS.ABBREV_KEY, fishListLayout(),
             std::move(behaviour))
      .run();
}

void UPD_FISH_FRM(LogProgram& program) {
  FishFile& FIS = program.files.FIS;
  const bool changing = program.GLO.ACTION == action::kChange;
  // Taken before the form runs, since editing overwrites FIS.ABBREV and the trip records can only
  // be found by the old text.
  const std::string oldAbbrev = FIS.ABBREV.str();
  bool renamed = false;
  FormLayout layout = fishFormLayout(FIS);
  // Refuses nothing and only notes a rename. The comparison is exact, so "Bass" to "BASS" counts
  // as one.
  layout.fields[0].check = [&](FormScreen&) {
    if (changing && FIS.ABBREV.str() != oldAbbrev) renamed = true;
    return Check::Ok;
  };
  // The files in writesWith are the three that renameSpecies rewrites, so the two lists must stay
  // in step. The keyField 0 is the abbreviation's place in layout.fields.
  FormBehaviour behaviour{
      .file = &FIS,
      .writesWith = {&program.files.HDR, &program.files.DTL, &program.files.PAT},
      .uniqueKey = FIS.ABBREV_KEY,
      .keyField = 0,
      .alsoWrite =
          [&](FormScreen&) {
            return renamed ? renameSpecies(program, oldAbbrev, FIS.ABBREV.str()) : FileError();
          },
  };
  FormScreen(program.rt, program.GLO, layout, std::move(behaviour)).run();
}

}  // namespace korv::log
