// Fishing methods and tackle: two one-field reference files with alike lists and forms.
#include "common/forms/form_screen.h"
#include "common/forms/list_screen.h"
#include "common/values/text.h"
#include "log/procedures.h"
#include "log/tables/usage.h"

namespace korv::log {
namespace {

constexpr Attr kListInside = colours(7, 4);
constexpr Attr kListFrame = colours(14, 4);
constexpr Attr kTitles = colours(4, 7);

// The locator and the column both start at column 9 and are 20 wide, so the text typed stands
// straight above the names. The bar covers 8 to 29, one cell more on either side. Rows 5 to 14
// hold methods, and the hints begin at 15.
const ListLayout& methodListLayout() {
  static const ListLayout layout{
      .window = {.rows = 18, .cols = 37, .inside = kListInside, .frameAttr = kListFrame},
      .texts = {{2, 16, "METHODS", colours(14, 4)},
                {3, 3, "Find:"},
                {4, 8, fit(" Description", 22), kTitles},
                keyHint(15, 6, kEnterGlyph, "= Select"),
                keyHint(15, 24, "<Ins>", "= Add"),
                keyHint(16, 3, "<Del>", "= Delete"),
                keyHint(16, 20, "<Ctl+Esc>", "= Quit")},
      .firstRow = 5,
      .rows = 10,
      .columns = {{MethodsFile::F::METHOD, Picture::text(20), 9}},
      .barCol = 8,
      .barWidth = 22,
      .locator = LocatorLayout{3, 9, 20},
      .locatorAttr = colours(15, 4),
      .helpTopic = "methtbl",
  };
  return layout;
}

// Twelve rows from row 5 end at 16, just above the rule at 17; a change to one means moving the
// other. The locator is 30 wide like the column, so a full description can be typed into it.
const ListLayout& tackleListLayout() {
  static const ListLayout layout{
      .window = {.rows = 20, .cols = 46, .inside = kListInside, .frameAttr = kListFrame},
      .texts = {{2, 20, "TACKLE", colours(14, 4)},
                {3, 5, "Find:"},
                {4, 7, fit(" Tackle Description", 32), kTitles},
                keyHint(18, 3, kEnterGlyph, "=Select"),
                keyHint(18, 13, "Ins", "=Add"),
                {18, 20, " Del"},
                {18, 24, "=Delete"},
                {18, 32, "Ctl+"},
                keyHint(18, 36, "Esc", "=Quit")},
      .rules = {17},
      .ruleAttr = kListFrame,
      .firstRow = 5,
      .rows = 12,
      .columns = {{TackleFile::F::DESCRIPTION, Picture::text(30), 8}},
      .barCol = 7,
      .barWidth = 32,
      .locator = LocatorLayout{3, 11, 30},
      .locatorAttr = colours(15, 4),
      .helpTopic = "tacktbl",
  };
  return layout;
}

// The one field id serves both forms. In the method form it stands for METHOD.
enum OneField { kDescription };

// A one-field form whose field is the unique key.
Answer runOneFieldForm(LogProgram& program, Request request, RecordFile& file, KeyRef key, const FormLayout& layout,
                       std::function<std::string()> inUse) {
  // The layout is passed by reference and may be a temporary of the caller, which works because
  // run() finishes within that same call. No writesWith or alsoWrite is given, so these forms,
  // unlike the species form, hand over no further writes when a name changes.
  return FormScreen(program.rt, program.GLO, request, layout,
                    {.file = &file, .uniqueKey = key, .keyField = kDescription, .inUse = std::move(inUse)})
      .run();
}

}  // namespace

// The list hands its request on to the form unchanged, and both work on the same MET buffer. That
// is how the form gets the method the list is dealing with.
Answer METHOD_TABLE(LogProgram& program, Request request) {
  return ListScreen(program.rt, program.files.MET, program.files.MET.METHOD_KEY, request, methodListLayout(),
                    {.form = [&program](Request r) { return METHOD_FRM(program, r); }})
      .run();
}

// A change or a delete works on the method already in the MET buffer, so a caller without the list
// must load it first.
Answer METHOD_FRM(LogProgram& program, Request request) {
  constexpr Attr kInside = colours(11, 0);
  auto& MET = program.files.MET;
  // The last argument is called later, by the form, and reads METHOD from the buffer at that
  // moment. With two catches on "Trolling" it gives "2 catches use this method: they keep its
  // name", and with none it gives an empty text.
  return runOneFieldForm(
      program, request, MET, MET.METHOD_KEY,
      {.window = {.rows = 9, .cols = 37, .inside = kInside, .frameAttr = kInside},
       .texts = {{2, 14, "METHOD FORM"}, {5, 4, "Method:"}, {7, 11, "Ctl+Esc = Cancel"}},
       .messageRow = 3,
       .messageCol = 4,
       .messageAttr = colours(11 + 16, 0),
       .fields = {{.id = kDescription, .row = 5, .col = 12, .width = 20, .binding = bindRecordField(MET.record(), MethodsFile::F::METHOD)}},
       .helpTopic = "methfrm"},
      [&program, &MET] { return usedBy(program, Named::Method, {MET.METHOD.str()}, "method"); });
}

// Works as METHOD_TABLE does, with DESCRIPTION_KEY setting the order of the list.
Answer TACKLE_TABLE(LogProgram& program, Request request) {
  return ListScreen(program.rt, program.files.TAC, program.files.TAC.DESCRIPTION_KEY, request, tackleListLayout(),
                    {.form = [&program](Request r) { return TACKLE_FORM(program, r); }})
      .run();
}

Answer TACKLE_FORM(LogProgram& program, Request request) {
  constexpr Attr kInside = colours(15, 1);
  auto& TAC = program.files.TAC;
  // The entry is 30 wide, as is the list's column, so a description that fits here is shown whole
  // there. The closure holds TAC by reference and looks up the usage of whatever description the
  // buffer holds when it is called.
  return runOneFieldForm(
      program, request, TAC, TAC.DESCRIPTION_KEY,
      {.window = {.rows = 9, .cols = 50, .inside = kInside, .frameAttr = kInside},
       .texts = {{2, 23, "TACKLE"}, {5, 3, "Description:"}, {7, 18, "Ctl+Esc = Cancel"}},
       .messageRow = 3,
       .messageCol = 11,
       .messageAttr = colours(14 + 16, 1),
       .fields =
           {{.id = kDescription, .row = 5, .col = 16, .width = 30, .binding = bindRecordField(TAC.record(), TackleFile::F::DESCRIPTION)}},
       .helpTopic = "tackfrm"},
      [&program, &TAC] { return usedBy(program, Named::Tackle, {TAC.DESCRIPTION.str()}, "tackle"); });
}

}  // namespace korv::log
