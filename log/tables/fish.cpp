// The species list and form; a changed abbreviation is carried into every trip record.
#include "common/fishing/text_links.h"
#include "common/forms/form_screen.h"
#include "common/forms/list_screen.h"
#include "common/values/text.h"
#include "log/procedures.h"
#include "log/tables/usage.h"

namespace korv::log {
namespace {

constexpr Attr kListInside = colours(11, 4);
constexpr Attr kTitles = colours(4, 7);

// Built once, on the first call, and handed out by reference, so the list can use it as long as it
// likes. The positions depend on one another: the heading is 14 + 21 = 35 cells wide to match the
// bar, and rows 4 to 11 hold species, which leaves row 12 free for the key hints.
const ListLayout& fishListLayout() {
  static const ListLayout layout{
      .window = {.rows = 15, .cols = 46, .inside = kListInside, .frameAttr = colours(14, 4)},
      .texts = {{2, 16, "AVAILABLE FISH"},
                {3, 6, fit(" Species", 14) + fit("Description", 21), kTitles},
                keyHint(12, 3, kEnterGlyph, "=Select"),
                keyHint(12, 13, "Ins", "=Add"),
                keyHint(12, 21, "Del", "=Delete"),
                {12, 32, "Ctl+"},
                keyHint(12, 36, "Esc", "=Quit"),
                keyHint(13, 12, "<F2>", "=Change Description")},
      .firstRow = 4,
      .rows = 8,
      .columns = {{FishFile::F::ABBREV, Picture::text(10), 7}, {FishFile::F::DESCRIPTION, Picture::text(20), 20}},
      .barCol = 6,
      .barWidth = 35,
      .helpTopic = "findfish",
  };
  return layout;
}

enum FishField { kAbbrev, kDescription };

// Made anew for each form, unlike the static list layout, because both entries are bound to the
// record of the file passed in.
FormLayout fishFormLayout(FishFile& FIS) {
  return {
      .window = {.rows = 9, .cols = 38, .inside = colours(14, 1), .frameAttr = colours(15, 1)},
      .texts = {{2, 15, "FISH TYPE"}, {4, 3, "Abbreviation"}, {5, 4, "Description"}, {7, 12, "Ctl+Esc = Cancel"}},
      .messageRow = 3,
      .messageCol = 4,
      .messageAttr = colours(14 + 16, 1),
      .fields =
          {{.id = kAbbrev, .row = 4, .col = 16, .width = 10, .binding = bindRecordField(FIS.record(), FishFile::F::ABBREV)},
           {.id = kDescription, .row = 5, .col = 16, .width = 20, .binding = bindRecordField(FIS.record(), FishFile::F::DESCRIPTION)}},
      .helpTopic = "updfishf",
  };
}

// Every record naming the species by the old abbreviation gets the new one
// (letter case and trailing blanks do not count, as in the key).
Result renameSpecies(LogProgram& program, const std::string& oldAbbrev, const std::string& newAbbrev) {
  // A blank is no abbreviation: the trips without a largest fish must not take the new one.
  if (clip(oldAbbrev).empty()) return {};
  // The notice is put out by display() before the first file is touched. The window is a local, so
  // it lasts until this function returns, on a failure too.
  Screen& screen = program.rt.screen();
  Window progress(screen, {.rows = 9, .cols = 36, .inside = colours(1, 7), .frameAttr = colours(1, 7)});
  progress.show(2, 10, "FISH NAME CHANGED!");
  progress.show(4, 7, "Updating");
  progress.show(4, 16, "All Data Files");
  progress.show(6, 12, "Please Wait...", colours(1 + 16, 7));
  screen.showCursor(false);
  program.rt.display();

  // Each link leads to a file and the fields in it that hold a species. The first rewrite that
  // fails ends the loop, and its result goes back to the form as the outcome of alsoWrite.
  for (const TextLink* link : linksTo(Named::Species, true)) {
    const std::vector<FieldValue> where = linkValues(*link, {oldAbbrev});
    const std::vector<FieldValue> changes = linkValues(*link, {newAbbrev});
    if (Result result = fileOf(program.files, *link).rewriteWhere(where, changes); !result) return result;
  }
  return {};
}

}  // namespace

Answer FIND_FISH(LogProgram& program, Request request) {
  ListBehaviour behaviour{
      .form = [&program](Request r) { return UPD_FISH_FRM(program, r); },
      .keys = {{{key::F(2)}, [](ListScreen& list) { list.changeHighlighted(); }}},
  };
  return ListScreen(program.rt, program.files.FIS, program.files.FIS.ABBREV_KEY, request, fishListLayout(), std::move(behaviour)).run();
}

// For a change or a delete the caller must have loaded the species into the FIS buffer first: the
// form edits that buffer in place.
Answer UPD_FISH_FRM(LogProgram& program, Request request) {
  FishFile& FIS = program.files.FIS;
  const bool changing = request == Request::Change;
  // A copy taken before the form runs, since typing overwrites the buffer and the rename still
  // needs the old value to find the records.
  const std::string oldAbbrev = FIS.ABBREV.str();
  bool renamed = false;
  FormLayout layout = fishFormLayout(FIS);
  layout.field(kAbbrev).check = [&](FormScreen&) {
    // Trips store the abbreviation: a species without one could never be told apart.
    if (FIS.ABBREV.empty()) {
      program.GLO.MESSAGE = "AN ABBREVIATION IS REQUIRED";
      program.rt.screen().beep();
      return Check::Stay;
    }
    // The comparison is exact, so changing "wal" to "WAL" counts as a rename too and the trips
    // take the new spelling.
    if (changing && FIS.ABBREV.str() != oldAbbrev) renamed = true;
    return Check::Ok;
  };
  // The lambdas share `renamed` and `oldAbbrev` by reference, which holds because run() ends
  // before this function does. The check sets the flag, and alsoWrite reads it to choose between
  // the rename and an empty, successful result.
  FormBehaviour behaviour{
      .file = &FIS,
      .writesWith = filesCarrying(program.files, Named::Species),
      .uniqueKey = FIS.ABBREV_KEY,
      .keyField = kAbbrev,
      .alsoWrite = [&](FormScreen&) { return renamed ? renameSpecies(program, oldAbbrev, FIS.ABBREV.str()) : Result(); },
      .inUse = [&] { return usedBy(program, Named::Species, {FIS.ABBREV.str()}, "species"); },
  };
  return FormScreen(program.rt, program.GLO, request, layout, std::move(behaviour)).run();
}

}  // namespace korv::log
