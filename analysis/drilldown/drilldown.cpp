// The trip behind a row of a best-of list: the catch with its trip's conditions, the trip
// header with its catches, one catch, and the trip's remarks. These windows only show.
#include <cstdlib>

#include "analysis/procedures.h"
#include "common/fishing/species_description.h"
#include "common/forms/field_editor.h"
#include "common/forms/file_faults.h"
#include "common/forms/list_screen.h"
#include "common/forms/screen_text.h"
#include "common/values/picture.h"
#include "common/values/text.h"

namespace korv::analysis {
namespace {

// The catch list writes over the trip form in this colour too, so values it replaces there look
// the same as those the form drew.
constexpr Attr kCyanOnBlue = colours(11, 1);
constexpr Attr kMarked = colours(4, 7);

// Gives the date negated whatever the sign in GLO: 728000 and -728000 both yield -728000. The log
// keys hold dates negated, and DTL_DISP_TBL puts a DTL date back into GLO as stored, so both signs
// must work.
int32_t tripDate(const AnalysisGlobals& GLO) { return -std::abs(GLO.TRIP_DATE); }

// The trip of GLO:LOCATION and GLO:TRIP_DATE into the header buffer; false when not on file.
bool readTrip(AnalysisProgram& program) {
  // Both key fields go into the lookup because a date alone may match trips to several locations.
  // On success the header buffer holds this trip and keeps it after the caller's window closes.
  auto& HDR = program.files.HDR;
  using H = HdrLogFile::F;
  return foundOrStop(program.rt, HDR,
                     HDR.find(HDR.DATE_KEY, {{H::DATE, tripDate(program.GLO)}, {H::LOCATION, program.GLO.LOCATION.str()}}));
}

// A reference record by its key fields set in the buffer; the buffer is cleared when not on file.
void readOrClear(AnalysisProgram& program, RecordFile& file, KeyRef key) {
  // The caller sets every field of the key before calling. Clearing on a miss also wipes those key
  // fields, so the window shows blanks, not a code without a record behind it.
  if (!foundOrStop(program.rt, file, file.get(key))) file.clear();
}

// Waits at a window's closing stop: Enter closes (true); Esc and Ctrl+Esc close (false);
// F3 shows the trip's remarks and the window stays; any other key beeps.
bool waitToClose(AnalysisProgram& program, Window& window, int row, int col, bool remarks) {
  static constexpr KeyCode kRemarks[] = {key::F(3)};
  // A result handled by none of the tests below simply leads to another wait, so only the four
  // closing ends leave the loop.
  for (;;) {
    const EditResult r =
        waitAtStop(program.rt, window, row, col, remarks ? std::span<const KeyCode>(kRemarks) : std::span<const KeyCode>());
    // This end needs an alerted key, and the list of those is empty when remarks is false.
    // REMARK_DISP waits here with false, so F3 cannot stack one remarks window on another.
    if (r.end == EditEnd::Alerted) {
      REMARK_DISP(program);
      continue;
    }
    // Only HDR_FORM acts on the difference between true and false; the other windows close either
    // way.
    if (r.end == EditEnd::Next || r.end == EditEnd::AcceptAll) return true;
    if (r.end == EditEnd::Previous || r.end == EditEnd::Cancel) return false;
  }
}

// Reads the location record already in the LOC buffer and looks nothing up, so that record must be
// current. Anything but "L", a blank included, gives the TD labels. All four labels are ten
// characters wide: drawn at column 50 they end at 59, clear of the values at 62.
std::pair<std::string, std::string> coordinateLabels(const AnalysisProgram& program) {
  if (program.files.LOC.LORAN_DISPLAY == "L") return {"Latitude :", "Longitude:"};
  return {"    TD 1 :", "    TD 2 :"};
}

}  // namespace

// Expects the catch in the DTL buffer and its trip in GLO:LOCATION and GLO:TRIP_DATE. It reads the
// trip header itself and returns without a window when there is none.
void HDR_DTL_FRM(AnalysisProgram& program) {
  auto& f = program.files;
  Runtime& rt = program.rt;
  // Noted before anything is drawn, so the closing line can put the cursor back as the caller had
  // it. The early return below comes before the cursor is hidden and has nothing to undo.
  const bool cursor = rt.screen().cursorVisible();
  HelpTopic help(rt, "hdrdtlfm");
  if (!readTrip(program)) return;
  // The two lookups below overwrite the species and area buffers. The guards stand before the
  // first clear() so that they hold the caller's records and not emptied ones.
  KeepRecord keepFish(f.FIS);
  KeepRecord keepArea(f.ARE);
  f.FIS.clear();
  f.FIS.ABBREV = f.DTL.SPECIES.value();
  readOrClear(program, f.FIS, f.FIS.ABBREV_KEY);
  // An area is looked up by location and name together, so the same area name at another location
  // does not match.
  f.ARE.clear();
  f.ARE.LOCATION = program.GLO.LOCATION.str();
  f.ARE.AREA = f.DTL.AREA.value();
  readOrClear(program, f.ARE, f.ARE.LOCATION_KEY);

  // These are references into the record buffers, not copies, so the window must be drawn before
  // either file is read again. Sky, wind, barometer and temperatures come from the catch; season,
  // moon, level, trends and the major and minor times come from the trip.
  const auto& d = f.DTL;
  const auto& h = f.HDR;
  Window w(rt.screen(), {.row = 2, .col = 1, .rows = 23, .cols = 80, .inside = kCyanOnBlue, .frameAttr = kCyanOnBlue});
  rt.screen().showCursor(false);
  // Row 1 is the window's frame, so the date sits in the top border, as the catch time sits in the
  // rule at row 9.
  w.show(1, 36, "◄" + formatDate(h.DATE.day()) + "►", kMarked);
  drawRule(w, 9, kCyanOnBlue);
  w.show(9, 37, "◄" + formatTime12(d.TIME) + "►", kMarked);
  for (int row = 10; row <= 15; ++row) w.show(row, 27, "│");
  const auto [label1, label2] = coordinateLabels(program);
  // The three parts are joined first and fitted to 72 characters when drawn. Starting at column 7
  // they end at 78 at the latest, inside the frame at column 80.
  std::string bait = std::string(d.BAIT.clip()) + " " + std::string(d.BAIT_SIZE.clip()) + " " + d.BAIT_COLOR.str();
  // clang-format off
  const ScreenText texts[] = {
      {2, 2, "Weather & Water:"},
      {3, 2, "Season"}, {3, 9, h.SEASON.str()}, {3, 29, "Air Temperature"}, {3, 45, program.measures.figure(Quantity::Temperature, d.AIR_TEMP, 3, 0)},
      {3, 50, "Barometer"}, {3, 60, program.measures.figure(Quantity::Pressure, d.BAROMETER, 5, 2)}, {3, 66, "("}, {3, 67, program.measures.figure(Quantity::Pressure, h.BARO_CHANGE, 5, 2)},
      {3, 73, h.BARO_TREND.str()}, {3, 74, ")"},
      {4, 2, "Sky"}, {4, 6, d.SKY.str()}, {4, 29, "Wind Direction"}, {4, 45, d.WIND_DIR.str()}, {4, 51, "Velocity"},
      {4, 61, program.measures.text(Quantity::Speed, d.WIND_SPEED.str())}, {4, 67, "Moon"}, {4, 72, h.MOON.str()},
      {5, 2, "Water"}, {5, 9, "Temperature"}, {5, 21, program.measures.text(Quantity::Temperature, d.WATER_TEMP.str())}, {5, 29, "Level"}, {5, 35, program.measures.figure(Quantity::Depth, h.WATER_LEVEL, 5, 0)},
      {5, 42, "("}, {5, 43, program.measures.figure(Quantity::Depth, h.LEVEL_CHANGE, 5, 2)}, {5, 49, h.LEVEL_TREND.str()}, {5, 50, ")"}, {5, 52, "Color"},
      {5, 58, d.WATER_COLOR.str()},
      {6, 52, "   pH"}, {6, 58, formatUnsigned(d.PH, 4, 1)},
      {7, 2, "Maj-H"}, {7, 8, formatTime(h.MAJOR_HI)}, {7, 13, h.MAJOR_HI_AMPM.str()}, {7, 18, "Maj-L"},
      {7, 24, formatTime(h.MAJOR_LO)}, {7, 29, h.MAJOR_LO_AMPM.str()},
      {8, 2, "Min-H"}, {8, 8, formatTime(h.MINOR_HI)}, {8, 13, h.MINOR_HI_AMPM.str()}, {8, 18, "Min-L"},
      {8, 24, formatTime(h.MINOR_LO)}, {8, 29, h.MINOR_LO_AMPM.str()},
      {10, 2, "Species:"}, {10, 29, "Area Information:"},
      {11, 2, formatUnsigned(d.CAUGHT, 3)}, {11, 6, fit(f.FIS.DESCRIPTION.value(), 20)}, {11, 29, f.ARE.AREA.str()},
      {12, 6, "Ave. Size"}, {12, 16, program.measures.figure(Quantity::Length, d.AVG_SIZE, 6, 2)}, {12, 29, f.ARE.DETAIL.str()},
      {13, 3, "Largest Fish"}, {13, 16, program.measures.figure(Quantity::Length, d.BIGGEST, 6, 2)}, {13, 29, d.AREA_DETAIL.str()},
      {14, 29, "LORAN "}, {14, 35, "Waypoint:"}, {14, 45, formatUnsigned(d.WAYPOINT, 3)}, {14, 50, label1}, {14, 62, d.COORD1.str()},
      {15, 10, "Depth"}, {15, 16, program.measures.figure(Quantity::Depth, d.DEPTH, 6, 2)}, {15, 50, label2}, {15, 62, d.COORD2.str()},
      {17, 2, "Tackle & Method:"},
      {18, 2, "Used"}, {18, 7, d.TACKLE.str()}, {18, 38, d.METHOD.str()},
      {19, 2, "Bait"}, {19, 7, fit(bait, 72)},
      {21, 3, "Use"}, {21, 7, "<F3> "}, {21, 12, "for Remarks; "}, {21, 25, "<Ctl+Esc>"}, {21, 35, "to Return"},
      {21, 44, "...", colours(11 + 16, 1)}};
  // clang-format on
  drawTexts(w, texts);
  // Column 47 is just past the blinking dots at 44 to 46. The result is ignored because every way
  // of closing means the same here.
  waitToClose(program, w, 21, 47, true);
  rt.screen().showCursor(cursor);
}

// Shows the trip named in GLO, then alternates between this window and its catch list: Enter opens
// the list, and Esc or Ctrl+Esc leaves the loop and closes the form.
void HDR_FORM(AnalysisProgram& program) {
  Runtime& rt = program.rt;
  const bool cursor = rt.screen().cursorVisible();
  HelpTopic help(rt, "hdrfrm");
  if (!readTrip(program)) return;
  const auto& h = program.files.HDR;
  Window w(rt.screen(), {.row = 1, .col = 1, .rows = 24, .cols = 80, .inside = kCyanOnBlue, .frameAttr = kCyanOnBlue});
  rt.screen().showCursor(false);
  drawRule(w, 21, kCyanOnBlue);
  // clang-format off
  const ScreenText texts[] = {
      {2, 33, "TRIP"}, {2, 38, "INFORMATION"},
      {3, 3, h.SEASON.str()}, {3, 17, formatDate(h.DATE.day())}, {3, 26, h.LOCATION.str()},
      {5, 3, "Air Temperature"}, {5, 19, program.measures.figure(Quantity::Temperature, h.AIR_TEMP, 3, 0)},
      {6, 3, "Sky"}, {6, 7, h.SKY.str()}, {6, 30, "Moon"}, {6, 35, h.MOON.str()},
      {7, 5, "Barometer"}, {7, 15, program.measures.figure(Quantity::Pressure, h.BAROMETER, 5, 2)}, {7, 23, "Change"}, {7, 30, program.measures.figure(Quantity::Pressure, h.BARO_CHANGE, 5, 2)},
      {7, 36, h.BARO_TREND.str()},
      {8, 5, "Wind Direction"}, {8, 21, h.WIND_DIR.str()}, {8, 26, "Velocity"}, {8, 35, program.measures.text(Quantity::Speed, h.WIND_SPEED.str())},
      {10, 3, "Water Temperature"}, {10, 21, program.measures.text(Quantity::Temperature, h.WATER_TEMP.str())},
      {11, 5, "Level"}, {11, 11, program.measures.figure(Quantity::Depth, h.WATER_LEVEL, 5, 0)}, {11, 19, "Change"}, {11, 26, program.measures.figure(Quantity::Depth, h.LEVEL_CHANGE, 5, 2)},
      {11, 32, h.LEVEL_TREND.str()},
      {12, 5, "Color"}, {12, 11, h.WATER_COLOR.str()},
      {14, 3, "Solunar Major-Hi"}, {14, 20, formatTime(h.MAJOR_HI)}, {14, 25, h.MAJOR_HI_AMPM.str()},
      {15, 11, "Major-Lo"}, {15, 20, formatTime(h.MAJOR_LO)}, {15, 25, h.MAJOR_LO_AMPM.str()},
      {16, 11, "Minor-Hi"}, {16, 20, formatTime(h.MINOR_HI)}, {16, 25, h.MINOR_HI_AMPM.str()},
      {17, 11, "Minor-Lo"}, {17, 20, formatTime(h.MINOR_LO)}, {17, 25, h.MINOR_LO_AMPM.str()},
      {19, 3, "Comments:"}, {19, 12, h.COMMENTS.str()}};
  // clang-format on
  drawTexts(w, texts);
  // Enter lists the trip's catches over the header; the header stays for another look.
  while (waitToClose(program, w, 22, 3, false)) {
    // The list writes each catch's conditions straight onto this form, outside its own window, so
    // closing the list would not bring the trip's values back. The whole 24 by 80 screen is
    // therefore saved before and restored after.
    const std::vector<Cell> values = rt.screen().save({1, 1, 24, 80});
    DTL_DISP_TBL(program);
    rt.screen().restore({1, 1, 24, 80}, values);
  }
  rt.screen().showCursor(cursor);
}

// Meant to run over HDR_FORM: it fills in that form's fields at fixed screen positions as the bar
// moves. The trip comes from GLO, and the header buffer is not needed.
void DTL_DISP_TBL(AnalysisProgram& program) {
  auto& f = program.files;
  auto& GLO = program.GLO;
  const std::string location(GLO.LOCATION.clip());
  const int32_t date = tripDate(GLO);
  // Location and date are set in an otherwise empty buffer to fix which trip's catches are listed;
  // the list below takes its scope from these two key parts.
  f.DTL.clear();
  f.DTL.LOCATION = location;
  f.DTL.DATE = date;
  const Attr inside = colours(15, 1);
  const std::string enter = kEnterGlyph;
  // The window's left part is left to the header underneath: the list stands in columns 42 to 75.
  // Built per call: its species column reads through this run's files.
  const ListLayout layout{
      .window = {.row = 4, .col = 42, .rows = 19, .cols = 34, .inside = inside, .frame = FrameStyle::None, .shadow = false},
      .texts = {{1, 16, "AREAS"}, keyHint(19, 1, enter, "= Display Detail"), {19, 23, "Ctl+"}, keyHint(19, 27, "Esc", "=Quit")},
      .firstRow = 3,
      .rows = 7,
      .linesPerRow = 2,
      .columns = {computed<DtlLogFile>(2, [](DtlLogFile& d) { return formatUnsigned(d.CAUGHT, 3); }),
                  computed<DtlLogFile>(6,
                                       [&program](DtlLogFile& d) {
                                         auto& FIS = program.files.FIS;
                                         // This runs for each row drawn, so the species buffer is
                                         // put aside every time. The lookup's outcome is not
                                         // tested: a species not on file still gives a row, with
                                         // whatever description was filled in.
                                         KeepRecord keep(FIS);
                                         std::string description;
                                         foundOrStop(program.rt, FIS, speciesDescription(FIS, d.SPECIES.value(), description));
                                         return fit(description, 20);
                                       }),
                  computed<DtlLogFile>(27, [](DtlLogFile& d) { return formatTime12(d.TIME); }),
                  {DtlLogFile::F::AREA, Picture::text(30), 2, 1}},
      .barCol = 2,
      .barWidth = 32,
      .rowAttr = colours(1, 7),
      .barAttr = colours(15, 4),
      .helpTopic = "dtldsptb",
  };
  // The conditions of the catch under the bar, over the header's values (air stays the trip's).
  auto showConditions = [&program](ListScreen& list) {
    // Reading the highlighted catch replaces the DTL buffer the list itself works with, so the
    // guard must come before readHighlighted(). With no rows or a failed read, the form keeps the
    // values it shows.
    auto& DTL = program.files.DTL;
    KeepRecord keep(DTL);
    if (list.isEmpty() || !list.readHighlighted()) return;
    // These are screen positions, not window ones. They match because HDR_FORM's window starts at
    // row 1, column 1: sky is at 6, 7 in both places. A field moved in that form must be moved
    // here as well.
    Screen& s = program.rt.screen();
    s.show(6, 7, DTL.SKY.str(), kCyanOnBlue);
    s.show(7, 15, program.measures.figure(Quantity::Pressure, DTL.BAROMETER, 5, 2), kCyanOnBlue);
    s.show(8, 21, DTL.WIND_DIR.str(), kCyanOnBlue);
    s.show(8, 35, program.measures.text(Quantity::Speed, DTL.WIND_SPEED.str()), kCyanOnBlue);
    s.show(10, 21, program.measures.text(Quantity::Temperature, DTL.WATER_TEMP.str()), kCyanOnBlue);
    s.show(12, 11, DTL.WATER_COLOR.str(), kCyanOnBlue);
  };
  // The two scope parts are the location and date set in the DTL buffer above; without them the
  // list would run on into other trips.
  ListBehaviour behaviour{
      .scopeParts = 2,
      .onOpen =
          [](ListScreen& list) {
            // The window has no frame, so the box is drawn by hand from its row 2 to row 18. That
            // leaves row 1 for the heading and row 19 for the key hints, and the seven two-line
            // entries, rows 3 to 16, fit inside.
            drawBox(list.rt().screen(), {list.window().absRow(2), list.window().absCol(1), 17, 34}, FrameStyle::Double, colours(1, 7));
            return true;
          },
      // The bar moves within the catches shown, round from the last to the first.
      .keys = {{{key::Home}, [](ListScreen& list) { list.moveBar(0); }},
               {{key::End}, [](ListScreen& list) { list.moveBar(list.rowsShown() - 1); }},
               {{key::Right, key::Tab}, [](ListScreen& list) { list.moveBar(list.barRow() + 1); }},
               {{key::Left, key::ShiftTab},
                [](ListScreen& list) { list.moveBar(list.barRow() == 0 ? list.rowsShown() - 1 : list.barRow() - 1); }},
               ignored({key::Ins, key::Del}),
               actOnHighlighted({key::Enter, key::CtrlEnter},
                                [&program] {
                                  // GLO is pointed at the chosen catch's trip because F3 in the
                                  // detail window finds the remarks through GLO. The date goes in
                                  // negated, as stored, which tripDate() accepts.
                                  program.GLO.LOCATION = program.files.DTL.LOCATION.value();
                                  program.GLO.TRIP_DATE = program.files.DTL.DATE;
                                  DETAIL_FRM(program);
                                })},
      .whenEmpty = [] {},  // a trip without catches: the list closes at once
      .afterDraw = showConditions,
  };
  // browse() returns only when the list is closed, so the layout and the callbacks' references to
  // the program outlive their use.
  ListScreen(program.rt, f.DTL, f.DTL.TIME_KEY, Request::None, layout, std::move(behaviour)).browse();
}

// Shows the catch already in the DTL buffer and reads no file for it, so the caller must have
// loaded the record. GLO must name the same trip for F3 to show the right remarks.
void DETAIL_FRM(AnalysisProgram& program) {
  Runtime& rt = program.rt;
  const auto& d = program.files.DTL;
  const bool cursor = rt.screen().cursorVisible();
  HelpTopic help(rt, "dtlfrm");
  Window w(rt.screen(), {.rows = 18, .cols = 72, .inside = colours(15, 1), .frameAttr = colours(4, 1)});
  rt.screen().showCursor(false);
  drawRule(w, 4, colours(4, 1));
  drawRule(w, 15, colours(4, 1));
  // clang-format off
  const ScreenText texts[] = {
      {2, 25, "AREA DETAIL INFORMATION"},
      {3, 17, center(formatDate(d.DATE.day()) + " " + std::string(d.LOCATION.clip()), 39)},
      {5, 3, "Time"}, {5, 8, formatTime12(d.TIME)}, {5, 21, "Area"}, {5, 26, d.AREA.str()},
      {7, 3, "Qty  "}, {7, 8, formatUnsigned(d.CAUGHT, 3)}, {7, 21, "Fish"}, {7, 27, d.SPECIES.str()}, {7, 45, "Ave Size"},
      {7, 55, program.measures.figure(Quantity::Length, d.AVG_SIZE, 6, 2)},
      {9, 3, "Method"}, {9, 10, d.METHOD.str()}, {9, 45, "Depth"}, {9, 51, program.measures.figure(Quantity::Depth, d.DEPTH, 6, 2)},
      {11, 3, "Tackle"}, {11, 10, d.TACKLE.str()},
      {13, 3, "Bait (lure)"}, {13, 15, d.BAIT.str()},
      {14, 3, "     Color"}, {14, 15, d.BAIT_COLOR.str()}, {14, 49, "Size"}, {14, 54, d.BAIT_SIZE.str()},
      {16, 17, "Select:", colours(15 + 16, 1)}, {16, 25, "<F3> "}, {16, 30, "= Remarks"}, {16, 43, "<Esc> "},
      {16, 49, "= Return"}};
  // clang-format on
  drawTexts(w, texts);
  // Column 24 lies between "Select:", which ends at 23, and the F3 hint at 25.
  waitToClose(program, w, 16, 24, true);
  rt.screen().showCursor(cursor);
}

// Opened by F3 over another window. It finds the remarks by the trip in GLO, not by the record on
// display.
void REMARK_DISP(AnalysisProgram& program) {
  auto& REM = program.files.REM;
  Runtime& rt = program.rt;
  // The window beneath has usually hidden the cursor already; restoring the state found, and not
  // simply showing it, keeps it hidden there.
  const bool cursor = rt.screen().cursorVisible();
  HelpTopic help(rt, "remdisp");
  KeepRecord keep(REM);
  const Result found =
      REM.find(REM.LOCATION_KEY, {{RemLogFile::F::LOCATION, program.GLO.LOCATION.str()}, {RemLogFile::F::DATE, tripDate(program.GLO)}});
  // The outcome is checked for a file fault first, so the test below is left with the ordinary
  // case of a trip without remarks.
  noFault(rt, REM, found);
  if (!found) {
    REM_ERROR(program);
    return;
  }
  Window w(rt.screen(), {.row = 1, .col = 16, .rows = 24, .cols = 55, .inside = colours(0, 3), .frameAttr = colours(14, 3)});
  rt.screen().showCursor(false);
  // The text is cut into lines of 50 characters, numbered from 1. The 20 lines fill rows 2 to 21
  // and columns 3 to 52, just above the key hint in row 22.
  for (int n = 1; n <= 20; ++n) w.show(1 + n, 3, std::string(REM.REMARKS.line(n, 50)));
  // clang-format off
  const ScreenText texts[] = {{22, 3, "Use "}, {22, 7, "<Ctl+Esc>"}, {22, 16, " or"}, {22, 20, kEnterGlyph},
                              {22, 22, " to Return"}, {22, 32, "...", colours(0 + 16, 3)}};
  // clang-format on
  drawTexts(w, texts);
  waitToClose(program, w, 22, 35, false);
  rt.screen().showCursor(cursor);
}

void REM_ERROR(AnalysisProgram& program) {
  Runtime& rt = program.rt;
  rt.screen().beep();
  Window w(rt.screen(), {.row = 8, .col = 25, .rows = 10, .cols = 32, .inside = colours(15, 4), .frameAttr = colours(15, 4)});
  w.show(3, 6, "NO REMARKS AVAILABLE", colours(11, 4));
  w.show(6, 9, "Press Any Key...", colours(15 + 16, 4));
  rt.screen().showCursor(false);
  // The key is taken here and its value dropped, so an Esc pressed to dismiss the notice does not
  // also close the window beneath.
  rt.getKey();
}

}  // namespace korv::analysis
