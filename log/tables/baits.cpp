// Baits and the colour chart of each bait type; colours follow their type when it changes.
#include "common/fishing/text_links.h"
#include "common/forms/form_screen.h"
#include "common/forms/list_screen.h"
#include "common/values/text.h"
#include "log/procedures.h"
#include "log/tables/usage.h"

namespace korv::log {
namespace {

constexpr Attr kRedInside = colours(15, 4);
constexpr Attr kTitles = colours(4, 7);

// Built on the first call and kept, so the reference stays good. The heading is 32 + 31 = 63
// cells, the same as the bar: from column 4 its second part begins at 36, where the description
// column stands. Eleven rows from 5 end at 15, just above the rule on 16; change these numbers
// together.
const ListLayout& baitListLayout() {
  static const ListLayout layout{
      .window = {.rows = 20, .cols = 70, .inside = kRedInside, .frameAttr = kRedInside},
      .texts = {{2, 28, "AVAILABLE BAITS"},
                {3, 4, "Find:"},
                {4, 4, fit(" Type", 32) + fit("Description (or Manufacturer)", 31), kTitles},
                keyHint(17, 4, kEnterGlyph, "= Select Bait"),
                keyHint(17, 28, "<Ins>", "= Add Bait"),
                keyHint(17, 49, "<Del>", "= Delete Bait"),
                keyHint(18, 2, "<F2>", "= Update Color Selections"),
                {18, 44, " <Ctl+Esc>"},
                {18, 54, "= Quit"}},
      .rules = {16},
      .ruleAttr = kRedInside,
      .firstRow = 5,
      .rows = 11,
      .columns = {{BaitFile::F::TYPE, Picture::text(30), 5}, {BaitFile::F::DESCRIPTION, Picture::text(30), 36}},
      .barCol = 4,
      .barWidth = 63,
      .locator = LocatorLayout{3, 10, 30},
      .helpTopic = "baittbl",
  };
  return layout;
}

// Row 3 is left free for the bait type, which COLOR_TABLE writes there on opening. The bar covers
// columns 7 to 38 and the 30-character colour starts at 8, leaving one blank cell on each side;
// ten rows from 5 end at 14, above the key hints.
const ListLayout& colourListLayout() {
  static const ListLayout layout{
      .window = {.rows = 18, .cols = 44, .inside = kRedInside, .frameAttr = kRedInside},
      .texts = {{2, 17, "COLOR CHART"},
                {4, 7, fit(" Bait Color (Combination)", 32), kTitles},
                keyHint(15, 6, kEnterGlyph, "= Select Color"),
                keyHint(15, 25, "<Ins>", "= Add Color"),
                keyHint(16, 3, "<Del>", "= Delete Color"),
                {16, 24, "  <Ctl+Esc>"},
                {16, 35, "= Quit"}},
      .firstRow = 5,
      .rows = 10,
      .columns = {{ColorsFile::F::COLOR, Picture::text(30), 8}},
      .barCol = 7,
      .barWidth = 32,
      .helpTopic = "clrtbl",
  };
  return layout;
}

// Colours of the old type go to the new one. A colour the new type already has stays
// under the old type (nothing is lost or doubled); how many stayed is returned.
Result moveColours(DataFiles& files, const std::string& oldType, const std::string& newType, int64_t& kept) {
  // Set to zero first, since the loop adds up the counts of several links.
  kept = 0;
  for (const TextLink* link : linksTo(Named::BaitType, true)) {
    const std::vector<FieldValue> where = linkValues(*link, {oldType});
    const std::vector<FieldValue> changes = linkValues(*link, {newType});
    RewriteCounts counts;
    // With OnClash::Keep a row that would double another is left as it was and counted. If "Jig"
    // has Red and Blue and is renamed to "Spoon", which already has Red, then Blue moves, Red
    // stays under "Jig" and `kept` is 1. A failure ends the loop at once and goes to the caller;
    // links already rewritten are not undone here.
    if (Result result = fileOf(files, *link).rewriteWhere(where, changes, &counts, OnClash::Keep); !result) return result;
    kept += counts.kept;
  }
  return {};
}

// kTypeChanged is no field to type in but the stop that shows the message about moved colours.
enum BaitField { kType, kDescription, kTypeChanged };

// The colours of the bait in the buffer, to look at and keep (F2).
void browseColours(LogProgram& program) { static_cast<void>(COLOR_TABLE(program, Request::None)); }

}  // namespace

Answer BAIT_TABLE(LogProgram& program, Request request) {
  // F2 goes through actOnHighlighted because COLOR_TABLE takes its bait from the BAI buffer, not
  // from an argument.
  ListBehaviour behaviour{
      .form = [&program](Request r) { return BAIT_FRM(program, r); },
      .keys = {{{key::F(2)}, [&program](ListScreen& list) { list.actOnHighlighted([&program] { browseColours(program); }); }}},
  };
  return ListScreen(program.rt, program.files.BAI, program.files.BAI.TYPE_KEY, request, baitListLayout(), std::move(behaviour)).run();
}

// A change of type passes through three steps that share the locals below: the check on the type
// field sets `typeChanged`, alsoWrite moves the colours and fills `coloursKept`, and afterWrite
// reports the outcome. The lambdas hold these locals by reference, which works because run()
// finishes before this function returns.
Answer BAIT_FRM(LogProgram& program, Request request) {
  BaitFile& BAI = program.files.BAI;
  const bool changing = request == Request::Change;
  // Copied before the form opens, because the type field is bound to the record and typing
  // overwrites the old value, which moveColours still needs.
  const std::string oldType = BAI.TYPE.str();
  bool typeChanged = false;
  int64_t coloursKept = 0;
  constexpr Attr kInside = colours(11, 0);
  // The kTypeChanged stop is never reachable by moving through the fields; only confirmAt in
  // afterWrite brings the user to it.
  FormLayout layout{
      .window = {.rows = 13, .cols = 44, .inside = kInside, .frameAttr = kInside},
      .texts = {{2, 18, "BAIT FORM"},
                {5, 3, "Type:"},
                {7, 3, "Description"},
                {7, 15, "(or Manufacturer)"},
                keyHint(10, 13, "<F2>", "= Update Colors")},
      .messageRow = 3,
      .messageCol = 8,
      .messageAttr = colours(11 + 16, 0),
      .fields = {{.id = kType, .row = 5, .col = 10, .width = 30, .binding = bindRecordField(BAI.record(), BaitFile::F::TYPE)},
                 {.id = kDescription, .row = 8, .col = 10, .width = 30, .binding = bindRecordField(BAI.record(), BaitFile::F::DESCRIPTION)},
                 {.id = kTypeChanged,
                  .kind = FieldKind::Stop,
                  .row = 11,
                  .col = 3,
                  .width = 40,
                  .reachable = [](FormScreen&) { return false; },
                  .attr = colours(11 + 16, 0),
                  .prompt = "(TYPE CHANGED! Colors Updated- Press " + std::string(kEnterGlyph) + ".."}},
      .helpTopic = "baitfrm",
  };
  layout.field(kType).check = [&](FormScreen&) {
    // Limited to changes: when a bait is added, what the buffer held before is not an earlier name
    // of it, so no colours may follow.
    if (changing && BAI.TYPE.str() != oldType) typeChanged = true;
    return Check::Ok;
  };
  // The files named in writesWith are those that carry a bait type, the ones moveColours may
  // rewrite along with the bait itself.
  FormBehaviour behaviour{
      .file = &BAI,
      .writesWith = filesCarrying(program.files, Named::BaitType),
      .keys = {{{key::F(2)}, [&program](FormScreen&) { browseColours(program); }}},
      .alsoWrite = [&](FormScreen&) { return typeChanged ? moveColours(program.files, oldType, BAI.TYPE.str(), coloursKept) : Result(); },
      .afterWrite =
          [&](FormScreen& form) {
            // An unchanged type has moved nothing, so the form closes without any message.
            // Otherwise colours that stayed behind are reported first, and then the stop waits for
            // Enter.
            if (!typeChanged) return;
            if (coloursKept > 0) {
              program.rt.notify(std::to_string(coloursKept) + (coloursKept == 1 ? " color stays" : " colors stay") +
                                " with the old type: the new type has it already");
            }
            form.confirmAt(kTypeChanged);
          },
      .inUse = [&] { return usedBy(program, Named::BaitType, {BAI.TYPE.str()}, "bait"); },
  };
  return FormScreen(program.rt, program.GLO, request, layout, std::move(behaviour)).run();
}

Answer COLOR_TABLE(LogProgram& program, Request request) {
  auto& f = program.files;
  // The list is limited to one bait type, so without a type there is nothing to show. This happens
  // when F2 is pressed on a new bait before its type is filled in.
  if (f.BAI.TYPE.empty()) {
    program.rt.screen().beep();
    return Answer::Left;
  }
  const std::string type = f.BAI.TYPE.str();
  // scopeParts = 1 holds the first part of the key, the bait, to the value that onOpen puts into
  // COL.BAIT, so only colours of this type are listed. The type is captured as a copy and does not
  // depend on the BAI buffer later on. Centred in 30 cells from column 8, it stands right over the
  // colour column.
  ListBehaviour behaviour{
      .form = [&program](Request r) { return COLOR_FORM(program, r); },
      .scopeParts = 1,
      .onOpen =
          [&f, type](ListScreen& list) {
            f.COL.BAIT = type;
            list.window().show(3, 8, center(type, 30), colours(11, 4));
            return true;
          },
  };
  return ListScreen(program.rt, f.COL, f.COL.BAIT_KEY, request, colourListLayout(), std::move(behaviour)).run();
}

Answer COLOR_FORM(LogProgram& program, Request request) {
  enum Field { kColor };
  auto& f = program.files;
  constexpr Attr kInside = colours(3, 0);
  // The bait is only displayed on this form and cannot be typed, so it has to be set here for a
  // new colour to be filed under the right type.
  f.COL.BAIT = f.BAI.TYPE.value();
  FormLayout layout{
      .window = {.rows = 10, .cols = 47, .inside = kInside, .frameAttr = colours(14, 0)},
      .texts = {{2, 13, "BAIT COLOR COMBINATION"}, {5, 3, "Bait"}, {5, 8, ":"}, {7, 3, "Color:"}},
      .messageRow = 3,
      .messageCol = 9,
      .messageAttr = colours(3 + 16, 0),
      .fields =
          {{.kind = FieldKind::Display, .row = 5, .col = 11, .width = 30, .binding = bindRecordField(f.COL.record(), ColorsFile::F::BAIT)},
           {.id = kColor, .row = 7, .col = 11, .width = 30, .binding = bindRecordField(f.COL.record(), ColorsFile::F::COLOR)}},
      .helpTopic = "clrfrm",
  };
  // The unique key starts with the bait, so the same colour may stand under two baits but not
  // twice under one. A clash is put down to the colour, the one field that can be edited here.
  FormBehaviour behaviour{
      .file = &f.COL,
      .uniqueKey = f.COL.BAIT_KEY,
      .keyField = kColor,
      .inUse =
          [&program, &f] {
            // Both values are passed because a colour is identified only together with its bait:
            // Red of one type may be in use while Red of another is not.
            return usedBy(program, Named::BaitColour, {f.COL.BAIT.str(), f.COL.COLOR.str()}, "colour");
          },
  };
  return FormScreen(program.rt, program.GLO, request, layout, std::move(behaviour)).run();
}

}  // namespace korv::log
