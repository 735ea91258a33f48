// The areas of one location: named spots with a LORAN waypoint.
#include "common/forms/form_screen.h"
#include "common/forms/list_screen.h"
#include "common/values/text.h"
#include "log/procedures.h"
#include "log/tables/usage.h"

namespace korv::log {
namespace {

// The rules at 4 and 17 enclose the list: rows 6 to 16 hold areas, and the hints start at 18. The
// bar covers columns 6 to 37, one cell more than the names on either side.
const ListLayout& areaListLayout() {
  constexpr Attr kInside = colours(10, 4);
  static const ListLayout layout{
      .window = {.rows = 21, .cols = 43, .inside = kInside, .frameAttr = kInside},
      .texts = {{2, 16, "AVAILABLE AREAS"},
                keyHint(18, 5, kEnterGlyph, "="),
                {18, 8, " Select"},
                keyHint(18, 17, "<Ins>", "= Add "),
                {18, 28, "<D"},
                {18, 30, "el>"},
                {18, 33, "= D"},
                {18, 36, "elete"},
                {19, 2, " <F2>"},
                {19, 7, "= Display/Change"},
                keyHint(19, 28, "<Esc>", "= Quit")},
      .rules = {4, 17},
      .ruleAttr = kInside,
      .firstRow = 6,
      .rows = 11,
      .columns = {{AreasFile::F::AREA, Picture::text(30), 7}},
      .barCol = 6,
      .barWidth = 32,
      .helpTopic = "areatbl",
  };
  return layout;
}

}  // namespace

// The areas of the location the trip detail in the buffer belongs to.
Answer AREA_TABLE(LogProgram& program, Request request) {
  auto& f = program.files;
  // Taken from the trip detail, which must be in the DTL buffer, and copied so that later changes
  // to that buffer do not move the list to another location.
  const std::string location = f.DTL.LOCATION.str();
  // Opened to look up an area typed on a catch that is not on file: an area added here starts
  // with the name typed.
  const std::string typed = request == Request::LookUp ? f.DTL.AREA.str() : std::string();
  // If a catch names "Dam" and no such area exists, adding one from the look-up opens the form
  // with "Dam" filled in. Under other requests `typed` is empty and the entry starts blank. The
  // test for an empty AREA keeps a name already in the buffer. As with the accommodations, onOpen
  // sets the location that scopeParts = 1 holds the list to.
  ListBehaviour behaviour{
      .form =
          [&program, &f, typed](Request r) {
            if (r == Request::Add && f.ARE.AREA.empty()) f.ARE.AREA = typed;
            return AREA_FORM(program, r);
          },
      .scopeParts = 1,
      .onOpen =
          [&f, location](ListScreen& list) {
            f.ARE.LOCATION = location;
            list.window().show(3, 7, center(location, 30));
            return true;
          },
      .keys = {{{key::F(2)}, [](ListScreen& list) { list.changeHighlighted(); }}},
  };
  return ListScreen(program.rt, f.ARE, f.ARE.LOCATION_KEY, request, areaListLayout(), std::move(behaviour)).run();
}

// The form shows LOCATION but does not set it: the ARE buffer must already hold it, as AREA_TABLE
// sees to when it opens. A caller without the list has to do the same before an add.
Answer AREA_FORM(LogProgram& program, Request request) {
  auto& ARE = program.files.ARE;
  constexpr Attr kInside = colours(1, 3);
  RecordBuffer& r = ARE.record();
  using F = AreasFile::F;
  // The labels of the two coordinates are missing here, with just their colons placed, because
  // their wording depends on a setting and is drawn by beforeEachField.
  FormLayout layout{
      .window = {.rows = 16, .cols = 61, .inside = kInside, .frameAttr = kInside},
      .texts = {{2, 21, "AREA INFORMATION FORM"},
                {6, 3, "A"},
                {6, 4, "rea"},
                {6, 8, ":"},
                {8, 3, "Area Detail Description:"},
                {11, 3, "LORAN Information:"},
                {12, 10, "Waypoint  :"},
                {13, 20, ":"},
                {14, 20, ":"}},
      .messageRow = 3,
      .messageCol = 16,
      .messageAttr = colours(1 + 16, 3),
      .fields = {{.row = 6, .col = 10, .width = 30, .binding = bindRecordField(r, F::AREA)},
                 {.row = 9, .col = 10, .width = 50, .binding = bindRecordField(r, F::DETAIL)},
                 {.row = 12, .col = 22, .width = 3, .binding = bindRecordField(r, F::WAYPOINT, Picture::number(3)), .digitsOnly = true},
                 {.row = 13, .col = 22, .width = 10, .binding = bindRecordField(r, F::COORD1)},
                 {.row = 14, .col = 22, .width = 10, .binding = bindRecordField(r, F::COORD2)}},
      .helpTopic = "areafrm",
  };
  // A setting of "T" labels the coordinates as TD 1 and TD 2; any other value, blank included,
  // gives latitude and longitude. The four labels are padded to 9 characters, so one fully covers
  // another. The setting changes the labels alone: the same two text fields are stored either way.
  FormBehaviour behaviour{
      .file = &ARE,
      .beforeEachField =
          [&](FormScreen& form) {
            const bool latLong = program.GLO.LORAN_DISPLAY != "T";
            form.window().show(4, 16, center(ARE.LOCATION.value(), 30));
            form.window().show(13, 10, latLong ? "Latitude " : "     TD 1");
            form.window().show(14, 10, latLong ? "Longitude" : "     TD 2");
          },
      .inUse =
          [&] {
            // Both key parts are needed, in this order, as two locations may each have an area of
            // the same name and just the records of this one should count.
            return usedBy(program, Named::Area, {ARE.LOCATION.str(), ARE.AREA.str()}, "area");
          },
  };
  return FormScreen(program.rt, program.GLO, request, layout, std::move(behaviour)).run();
}

}  // namespace korv::log
