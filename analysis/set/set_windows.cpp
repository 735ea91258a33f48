// The windows that choose the analysis set: the location, the month range or season, the
// species, and the kind of patterns.
#include "analysis/procedures.h"
#include "common/forms/field_editor.h"
#include "common/forms/form_screen.h"
#include "common/forms/list_screen.h"
#include "common/forms/menu.h"
#include "common/forms/screen_text.h"
#include "common/values/text.h"

namespace korv::analysis {
namespace {

// Three capital letters each, because the month text is built from these names and SET_RANGE cuts
// it up again by position. The index is the month less one.
constexpr const char* kMonthNames[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// A list key that a pick list of the analysis does not use.
bool swallowEditingKeys(KeyCode k) { return k == key::Ins || k == key::Del || k == key::F(2); }

}  // namespace

// GLO.LOCATION changes only on Done, so leaving the list keeps the former location. SET_FISH
// differs: there, leaving means "ALL".
Answer SELECT_LOC(AnalysisProgram& program) {
  auto& LOC = program.files.LOC;
  auto& GLO = program.GLO;
  if (LOC.records() == 0) {
    program.rt.screen().beep();
    NO_RECORDS(program);
    CHAIN_BACK(program);
  }
  const Attr inside = colours(15, 1);
  const std::string enter = kEnterGlyph;
  // Static, so it is built on the first call and kept for later ones. That works because nothing
  // in it comes from GLO; a text that did would stay as it was the first time.
  static const ListLayout layout{
      .window = {.row = 3, .col = 21, .rows = 22, .cols = 42, .inside = inside, .frameAttr = inside},
      .texts = {{2, 11, "LOCATIONS for ANALYSIS", colours(14, 1)},
                {3, 3, "Find: "},
                {4, 6, fit(" Location Name", 32), colours(1, 7)},
                {20, 6, enter, colours(14, 1)},
                {20, 8, "="},
                {20, 10, "Select"},
                {20, 21, "<Ctl+Esc>", colours(14, 1)},
                {20, 30, "="},
                {20, 32, "Cancel"}},
      .firstRow = 5,
      .rows = 14,
      .columns = {{LocationFile::F::NAME, Picture::text(30), 7}},
      .barCol = 6,
      .barWidth = 32,
      .rowAttr = colours(0, 7),
      .locator = LocatorLayout{3, 9, 30},
      .locatorAttr = colours(14, 1),
      .helpTopic = "selctloc",
  };
  const Answer answer = ListScreen(program.rt, LOC, LOC.NAME_KEY, Request::LookUp, layout,
                                   {.onKey = [](ListScreen&, KeyCode k) { return swallowEditingKeys(k); }})
                            .run();
  if (answer == Answer::Done) GLO.LOCATION = LOC.NAME.value();
  return answer;
}

// The form has nothing to type in: its one Stop field is a place to wait on row 12, and the four
// function keys do the work. Each opens a procedure that writes GLO itself, so nothing is copied
// back here.
void SET_PARAM(AnalysisProgram& program) {
  auto& GLO = program.GLO;
  enum Field { kStart };
  const Attr inside = colours(15, 1);
  const Attr values = colours(14, 1);
  const FormLayout layout{
      .window = {.row = 5, .col = 6, .rows = 15, .cols = 71, .inside = inside, .frameAttr = inside},
      .texts = {{2, 23, "CURRENT ANALYSIS PARAMETERS", values},
                {4, 3, "<F7>= Select Location"},
                {6, 3, "<F8>= Select Season"},
                {8, 3, "<F9>= Select Fish"},
                {10, 3, "<F10>= Select Month(s)"},
                {4, 29, "Location:"},
                {6, 31, "Season:"},
                {8, 33, "Fish:"},
                {10, 29, "Month(s):"},
                {12, 4, kEnterGlyph},
                {12, 7, "= "},
                {12, 9, "STARTS ANALYSIS", colours(15 + 16, 1)},
                {12, 39, "<Ctl+Esc>"},
                {12, 49, "= Cancel"}},
      .fields = {{.id = kStart, .kind = FieldKind::Stop, .row = 12, .col = 3}},
      .helpTopic = "setparam",
  };
  FormBehaviour behaviour{
      .keys = {{{key::F(7)}, [&program](FormScreen&) { static_cast<void>(SELECT_LOC(program)); }},  // left: the location stays
               {{key::F(8)}, [&program](FormScreen&) { SET_SEASON(program); }},
               {{key::F(9)}, [&program](FormScreen&) { SET_FISH(program); }},
               {{key::F(10)}, [&program](FormScreen&) { SET_RANGE(program); }}},
      .beforeEachField =
          [&GLO, values](FormScreen& form) {
            // Drawn here and not in layout.texts, because those are fixed when the layout is
            // built, while F7 to F10 change these four values with the form open.
            Window& w = form.window();
            w.show(4, 39, center(GLO.LOCATION.clip(), 30), values);
            w.show(6, 39, GLO.SEASON_TEXT.str(), values);
            w.show(8, 39, GLO.FISH.str(), values);
            w.show(10, 39, GLO.MONTH_TEXT.str(), values);
          },
  };
  static_cast<void>(FormScreen(program.rt, GLO, Request::Add, layout, std::move(behaviour)).run());  // the menu shows the set either way
}

// The month text of a set: "ALL", "JUN-AUG", or one month twice ("JUN-JUN") for a start alone.
std::string monthRangeText(int start, int end) {
  if (start < 1 || start > 12) return "ALL";
  const int last = end >= 1 && end <= 12 ? end : start;
  return std::string(kMonthNames[start - 1]) + "-" + kMonthNames[last - 1];
}

// Runs in three steps: start month, end month, then the wait on row 12, with Previous going back
// one step. Month numbers go into GLO as they are chosen, but the texts only on the way out. By
// whichever path kRun is reached, both numbers have been stored and agree with startName and
// endName.
void SET_RANGE(AnalysisProgram& program) {
  auto& GLO = program.GLO;
  Runtime& rt = program.rt;
  const Attr inside = colours(14, 0);
  const Attr chosenAttr = colours(0, 14);
  HelpTopic help(rt, "setrange");
  Window window(rt.screen(), {.row = 4, .col = 25, .rows = 15, .cols = 32, .inside = inside, .frameAttr = inside});
  window.show(2, 5, "SELECT A RANGE of MONTHS");
  window.show(3, 11, "for ANALYSIS");
  window.show(9, 5, "Starting Month:");
  window.show(10, 5, "  Ending Month:");
  const Attr blinking = colours(14 + 16, 0);
  window.show(12, 5, "Press", blinking);
  window.show(12, 11, kEnterGlyph, blinking);
  window.show(12, 13, " to Run...", blinking);
  // The range shown: the month text's first and last three letters ("ALL" shows ALL and nothing).
  std::string startName = GLO.MONTH_TEXT.empty() ? std::string() : std::string(clip(sub(GLO.MONTH_TEXT.str(), 1, 3)));
  std::string endName = GLO.MONTH_TEXT.empty() ? std::string() : std::string(clip(sub(GLO.MONTH_TEXT.str(), 5, 3)));
  const std::vector<std::string> items(std::begin(kMonthNames), std::end(kMonthNames));
  // Twelve months in three rows of four: AUG, index 7, lands on row 5 + 7 / 4 = 6 and column 10 +
  // 3 * 4 = 22. The run step passes -1, which matches no month, so none is highlighted. Fitting
  // the names to three characters lets an empty end month blank its place.
  auto drawMonths = [&](int highlighted) {
    for (int i = 0; i < 12; ++i) {
      window.show(5 + i / 4, 10 + (i % 4) * 4, kMonthNames[i], i == highlighted ? chosenAttr : inside);
    }
    window.show(9, 22, fit(startName, 3));
    window.show(10, 22, fit(endName, 3));
    window.setCursor(5 + highlighted / 4, 10 + (highlighted % 4) * 4);
  };
  // "ALL" and the empty text are not month names, so they come out as 0 and the first menu opens
  // on JAN.
  auto indexOf = [](const std::string& name) {
    for (int i = 0; i < 12; ++i) {
      if (name == kMonthNames[i]) return i;
    }
    return 0;
  };
  // Left without running, what was chosen stays, and the month text says exactly which
  // months the set then holds (a start month alone with the end as it was).
  bool chose = false;
  // Before a choice the set is left alone, a season's name included. After one the text is made
  // from the stored numbers: coming from "ALL" with both months 0, choosing JUN and then leaving
  // the end menu gives 6 and 0, and so "JUN-JUN".
  auto cancel = [&] {
    if (!chose) return;
    GLO.MONTH_TEXT = monthRangeText(GLO.START_MONTH, GLO.END_MONTH);
    GLO.SEASON_TEXT = "Date Range";
  };
  enum Step { kStartMonth, kEndMonth, kRun };
  Step step = kStartMonth;
  for (;;) {
    if (step == kRun) {
      drawMonths(-1);
      const EditResult r = waitAtStop(rt, window, 12, 24, {});
      if (r.end == EditEnd::Cancel) return cancel();
      if (r.end == EditEnd::Previous) {
        step = kEndMonth;
        continue;
      }
      GLO.MONTH_TEXT = startName + "-" + (endName.empty() ? startName : endName);
      // Replaces a season's name, since the months need no longer be that season's. BST_PTRN_TBL
      // looks for this exact text.
      GLO.SEASON_TEXT = "Date Range";
      return;
    }
    int chosen = indexOf(step == kStartMonth ? startName : (endName.empty() ? startName : endName));
    const EditResult r = editChoice(rt, items, chosen, {}, drawMonths);
    if (r.end == EditEnd::Cancel) return cancel();
    if (r.end == EditEnd::Previous) {
      if (step == kStartMonth) return cancel();  // leaving the first menu without a choice
      step = kStartMonth;
      continue;
    }
    // Reached only past the two tests above, so leaving a menu does not count as a choice.
    chose = true;
    if (step == kStartMonth) {
      GLO.START_MONTH = static_cast<int16_t>(chosen + 1);
      startName = kMonthNames[chosen];
      // Without an end the range begins as a single month. An end already shown is kept, even if
      // it now comes before the start.
      if (endName.empty()) endName = startName;
      step = r.end == EditEnd::AcceptAll ? kRun : kEndMonth;
      if (r.end == EditEnd::AcceptAll) {
        // AcceptAll skips the end menu, where END_MONTH is otherwise stored, so it is set here
        // from the name shown. With "JUN-AUG" on the screen, choosing JUL this way stores 7 and 8.
        GLO.END_MONTH = static_cast<int16_t>(indexOf(endName) + 1);
      }
    } else {
      GLO.END_MONTH = static_cast<int16_t>(chosen + 1);
      endName = kMonthNames[chosen];
      step = kRun;
    }
  }
}

void SET_SEASON(AnalysisProgram& program) {
  auto& GLO = program.GLO;
  Runtime& rt = program.rt;
  // Leaving without a choice means every month.
  GLO.SEASON_TEXT = "ALL";
  GLO.MONTH_TEXT = "ALL";
  GLO.START_MONTH = 0;
  GLO.END_MONTH = 0;
  struct Season {
    const char* name;
    const char* months;
    const char* text;
    int16_t start;
    int16_t end;
  };
  // The rows must stand in the order of items and places below, as one index serves all three.
  // Winter's start, 12, is greater than its end, 2, so whatever reads the months must allow for a
  // range over the year's end.
  static constexpr Season kSeasons[] = {{"WINTER", "Dec-Feb", "DEC-FEB", 12, 2},
                                        {"SPRING", "Mar-May", "MAR-MAY", 3, 5},
                                        {"SUMMER", "Jun-Aug", "JUN-AUG", 6, 8},
                                        {"FALL", "Sep-Nov", "SEP-NOV", 9, 11}};
  const Attr inside = colours(15, 1);
  HelpTopic help(rt, "setseas");
  Window window(rt.screen(), {.rows = 12, .cols = 46, .inside = inside, .frameAttr = inside});
  window.show(2, 12, "SET SEASON for ANALYSIS", colours(14, 1));
  window.show(5, 6, "Season:");
  window.show(8, 6, "Months");
  window.show(10, 12, "<Esc> = Selects \"ALL\"");
  const std::vector<std::string> items = {"WINTER", "SPRING", "SUMMER", "FALL"};
  // Seven columns apart: room for a name of six letters and a blank.
  const int places[] = {16, 23, 30, 37};
  int chosen = 0;
  const EditResult r = editChoice(rt, items, chosen, {}, [&](int shown) {
    for (int i = 0; i < 4; ++i) window.show(5, places[i], items[static_cast<size_t>(i)], i == shown ? colours(1, 7) : inside);
    window.show(8, 15, kSeasons[shown].months, colours(14, 1));
    window.setCursor(5, places[shown]);
  });
  // Both ways out leave the "ALL" and the zero months stored at the top, so an earlier season or
  // range does not survive opening this window.
  if (r.end == EditEnd::Cancel || r.end == EditEnd::Previous) return;
  const Season& season = kSeasons[chosen];
  GLO.SEASON_TEXT = season.name;
  GLO.MONTH_TEXT = season.text;
  GLO.START_MONTH = season.start;
  GLO.END_MONTH = season.end;
}

// FISH is reset before the list opens, so leaving without a choice ends in "ALL". An empty file
// needs no message for the same reason, hence the whenEmpty that does nothing. runBestList and
// BST_PTRN_TBL test for that exact word.
void SET_FISH(AnalysisProgram& program) {
  auto& GLO = program.GLO;
  auto& FIS = program.files.FIS;
  GLO.FISH = "ALL";
  const Attr inside = colours(15, 1);
  const std::string enter = kEnterGlyph;
  static const ListLayout layout{
      .window = {.rows = 17, .cols = 45, .inside = inside, .frameAttr = inside},
      .texts = {{2, 12, "SELECT FISH for ANALYSIS", colours(14, 1)},
                {3, 6, fit(" Fish", 13) + fit("Description", 20), colours(1, 7)},  // over their columns, 7 and 19
                {14, 6, "Find: "},
                {15, 4, enter, colours(14, 1)},
                {15, 6, " = Selects Fish"},
                {15, 21, "  <Esc>", colours(14, 1)},
                {15, 28, "= Selects \"ALL\""}},
      .firstRow = 4,
      .rows = 10,
      .columns = {{FishFile::F::ABBREV, Picture::text(10), 7}, {FishFile::F::DESCRIPTION, Picture::text(20), 19}},
      .barCol = 6,
      .barWidth = 35,
      .rowAttr = colours(0, 7),
      // Below the rows: the heading takes the line above them.
      .locator = LocatorLayout{14, 12, 10},
      .locatorAttr = colours(14, 1),
      .helpTopic = "setfish",
  };
  FIS.clear();
  const Answer answer = ListScreen(program.rt, FIS, FIS.ABBREV_KEY, Request::LookUp, layout,
                                   {.onKey = [](ListScreen&, KeyCode k) { return swallowEditingKeys(k); }, .whenEmpty = [] {}})
                            .run();
  // The abbreviation is stored and not the description, because runBestList sieves the SPECIES of
  // the catches by this value.
  if (answer == Answer::Done) GLO.FISH = FIS.ABBREV.value();
}

void SET_PATTERN(AnalysisProgram& program) {
  auto& GLO = program.GLO;
  const MenuLayout layout{
      .window = {.row = 1, .col = 18, .rows = 12, .cols = 22, .inside = colours(1, 7), .frameAttr = colours(15, 7)},
      .items = {{5, 4, " All "}, {7, 4, " Productive "}, {9, 4, " Un-Productive "}},
      .itemAttr = colours(1, 7),
      .helpTopic = "setseasn",
  };
  static constexpr KeyCode kLeave[] = {key::Esc, key::CtrlEsc};
  Menu menu(program.rt, layout);
  for (;;) {
    // Set back to None on each pass, because a value other than None is what ends the loop.
    KeyCode pressed = key::None;
    const int choice = menu.choose(kLeave, pressed);
    if (pressed != key::None) return;
    if (choice < 1) continue;
    // The kind is the menu's own text without its blanks. Choices count from 1 and the items from
    // 0, so choice 2 takes items[1], " Productive ", and stores "Productive". BST_PTRN_TBL
    // compares the result with "All" and shows it in its heading, so rewording an item changes
    // more than the menu.
    GLO.PATTERN_KIND = std::string(trim(layout.items[static_cast<size_t>(choice - 1)].text));
    BST_PTRN_TBL(program);  // then another choice
  }
}

}  // namespace korv::analysis
