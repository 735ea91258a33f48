// The places to stay at one location: the list of that location's accommodations and the
// form that adds, changes and deletes them.
#include "common/forms/field_presets.h"
#include "common/forms/form_screen.h"
#include "common/forms/list_screen.h"
#include "common/values/text.h"
#include "log/procedures.h"

namespace korv::log {
namespace {

// Shared by the list column and the form entry, so a number looks the same in both. It is 12
// characters long, which is the width of the entry.
constexpr char kPhonePattern[] = "###-###-####";

// Positions count from 1 inside the window, which itself starts at row 4, column 8. The first stay
// is thus on screen row 4 + 5 - 1 = 8, and its best rate starts at screen column 8 + 50 - 1 = 57.
// The blank strip in row 4 comes before the headings in the list of texts because they lie on top
// of it.
const ListLayout& accommodationListLayout() {
  constexpr Attr kFrame = colours(15, 4);
  constexpr Attr kHeadings = colours(4, 7);
  static const ListLayout layout{
      .window = {.row = 4, .col = 8, .rows = 19, .cols = 67, .inside = kFrame, .frameAttr = kFrame},
      .texts = {{2, 22, "AVAILABLE ACCOMMODATIONS"},
                {4, 4, std::string(61, ' '), kHeadings},
                {4, 5, "Name", kHeadings},
                {4, 37, "Telephone", kHeadings},
                {4, 50, "....Rates....", kHeadings},
                keyHint(16, 3, kEnterGlyph, "= Select"),
                keyHint(16, 18, "<Ins>", "= Add"),
                keyHint(16, 33, "<Del>", "= Delete"),
                {16, 50, "<"},
                {16, 51, "Ctl+"},
                {16, 55, "Esc>"},
                {16, 59, "= Quit"},
                keyHint(17, 19, "<Alt-P>", "= Print Location Detail")},
      .firstRow = 5,
      .rows = 11,
      .columns = {{HotelsFile::F::NAME, Picture::text(30), 5},
                  {HotelsFile::F::PHONE, Picture::pattern(kPhonePattern), 36},
                  {HotelsFile::F::BEST_RATE, Picture::number(6, 2), 50},
                  {HotelsFile::F::OTHER_RATE, Picture::number(6, 2), 57}},
      .barCol = 4,
      .barWidth = 60,
      .rowAttr = colours(0, 7),
      .helpTopic = "accomtbl",
  };
  return layout;
}

}  // namespace

// The accommodations of the location in the location buffer.
void ACCOM_TBL(LogProgram& program) {
  auto& f = program.files;
  // Copied, so the list keeps to this location even if the LOC buffer changes while it is open.
  const std::string location = f.LOC.NAME.str();
  // scopeParts = 1 holds the list to the first part of LOCATION_KEY, and onOpen supplies that part
  // by setting HOT.LOCATION; without it the list would have no location to keep to. The title is
  // taken from GLO.LOCATION instead, so the caller must have set that and the LOC buffer to the
  // same place.
  ListBehaviour behaviour{
      .form = [&program](Request request) { return ACC_UPD_FRM(program, request); },
      .scopeParts = 1,
      .onOpen =
          [&f, &program, location](ListScreen& list) {
            f.HOT.LOCATION = location;
            list.window().show(3, 19, center(program.GLO.LOCATION.clip(), 30), colours(11, 4));
            return true;
          },
      .keys = {{{key::alt('P')}, [&program](ListScreen& list) { list.actOnHighlighted([&program] { LOC_RPT(program); }); }}},
  };
  // Opened with browse() and no request, as nothing is picked for a caller: Enter on a stay opens
  // it in the form.
  ListScreen(program.rt, f.HOT, f.HOT.LOCATION_KEY, Request::None, accommodationListLayout(), std::move(behaviour)).browse();
}

// The location is not an entry on this form. It comes from the LOC buffer, which must hold the
// chosen location before the call, also when the form is opened without the list.
Answer ACC_UPD_FRM(LogProgram& program, Request request) {
  auto& HOT = program.files.HOT;
  auto& LOC = program.files.LOC;
  constexpr Attr kInside = colours(7, 1);
  RecordBuffer& r = HOT.record();
  using F = HotelsFile::F;
  // The entries carry no id because nothing here refers to one of them later, as the species form
  // does with its abbreviation.
  auto entry = [](int row, int col, int width, FieldBinding binding) { return textEntry(kUnnamed, row, col, width, std::move(binding)); };
  // Six cells with two decimals leave room for 999.99 at most. The "." is passed as a further
  // character to accept; "1234.5" is refused and the cursor stays on the rate.
  auto rate = [](int row, int col, FieldBinding binding) { return numberEntry(kUnnamed, row, col, 6, std::move(binding), "."); };
  // Not static: the bindings point into the record of this call's file.
  const FormLayout layout{
      .window = {.row = 5, .col = 2, .rows = 19, .cols = 78, .inside = kInside, .frameAttr = kInside},
      .texts = {{2, 27, "ACCO"},
                {2, 31, "M"},
                {2, 32, "MODATION INFORMATION"},
                {6, 4, "Name"},
                {7, 4, "Address  "},
                {8, 4, "City"},
                {8, 36, "State"},
                {8, 50, "Zip Code  "},
                {9, 4, "Phone"},
                {11, 4, "Contact"},
                {11, 12, "Person "},
                {13, 4, "Best Rates  "},
                {13, 27, "Other Rates  "},
                {15, 4, "Some Notes   "}},
      .rules = {4},
      .messageRow = 3,
      .messageCol = 25,
      .messageAttr = colours(7 + 16, 1),
      .fields = {entry(6, 13, 30, bindRecordField(r, F::NAME)),
                 entry(7, 13, 20, bindRecordField(r, F::ADDRESS)),
                 entry(8, 13, 20, bindRecordField(r, F::CITY)),
                 entry(8, 43, 2, bindRecordField(r, F::STATE)),
                 entry(8, 60, 10, bindRecordField(r, F::ZIP)),
                 {.row = 9,
                  .col = 13,
                  .width = 12,
                  .binding = bindRecordField(r, F::PHONE, Picture::pattern(kPhonePattern)),
                  .mask = kPhonePattern},
                 entry(11, 19, 20, bindRecordField(r, F::CONTACT)),
                 rate(13, 16, bindRecordField(r, F::BEST_RATE, Picture::number(6, 2))),
                 rate(13, 40, bindRecordField(r, F::OTHER_RATE, Picture::number(6, 2))),
                 entry(16, 4, 70, bindRecordField(r, F::NOTES1)),
                 entry(17, 4, 70, bindRecordField(r, F::NOTES2))},
      .fieldAttr = colours(14, 1),  // entries yellow on blue, labels light grey
      .helpTopic = "accupfrm",
  };
  // onOpen stores the location in the record, so a new stay belongs to the chosen location and a
  // changed one is kept there. The lambdas borrow locals of this function, which is enough because
  // run() ends before it returns.
  FormBehaviour behaviour{
      .file = &HOT,
      .onOpen = [&](FormScreen&) { HOT.LOCATION = LOC.NAME.value(); },
      .beforeEachField = [&program](FormScreen& form) { form.window().show(5, 25, center(program.GLO.LOCATION.clip(), 30)); },
  };
  return FormScreen(program.rt, program.GLO, request, layout, std::move(behaviour)).run();
}

}  // namespace korv::log
