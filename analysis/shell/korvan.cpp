// The analysis program from its start to its menu and back to the log program: its files,
// the start-up screen, the analysis menu with the set it works on, and the two small
// message windows other screens use.
#include "analysis/procedures.h"
#include "common/forms/field_editor.h"
#include "common/forms/menu.h"
#include "common/forms/screen_text.h"
#include "common/shell/open_files.h"
#include "common/shell/splash_screen.h"
#include "common/shell/units_setting.h"
#include "common/ui/help_file.h"
#include "common/values/text.h"

namespace korv::analysis {
namespace {

constexpr Attr kInside = colours(1, 7);
constexpr Attr kFrame = colours(15, 7);
constexpr Attr kLabels = colours(4, 7);
constexpr Attr kValues = colours(14, 0);

// The analysis set as the menu shows it.
void showSet(AnalysisProgram& program, Window& w) {
  const AnalysisGlobals& GLO = program.GLO;
  w.show(4, 6, "ANALYSIS SET FOR:", kLabels);
  w.show(4, 23, center(GLO.LOCATION.clip(), 30), kValues);
  w.show(4, 58, "Month:", kLabels);
  w.show(4, 65, GLO.MONTH_TEXT.str(), kValues);
  w.show(5, 57, "Season:", kLabels);
  w.show(5, 65, GLO.SEASON_TEXT.str(), kValues);
  w.show(6, 34, "<F10> = RESET", kLabels);
  w.show(6, 59, "Fish:", kLabels);
  w.show(6, 65, GLO.FISH.str(), kValues);
}

}  // namespace

void KORVAN(AnalysisProgram& program) {
  Runtime& rt = program.rt;
  program.GLO.RPT_FILE = "rp3.tmp";
  Screen& screen = rt.screen();
  screen.setHue(7, 0);
  screen.clear();
  rt.setHelpFile(helpFileFor(program.dataDirectory));
  G_OPENFILES(program);
  program.measures = MeasureText(unitsForRun(rt, program.dataDirectory));
  screen.resetHue();
  drawSplashScreen(rt, "");
  rt.setIdle([&rt] { STAT_LINE(rt); }, 1);
  drawStatusLine(rt);
  MAIN(program);
  removeFile(program.reportFile()).ignore();  // a summary left by an interrupted view goes too
}

void G_OPENFILES(AnalysisProgram& program) {
  const auto files = program.files.all();
  openFilesOrStop(program.rt, files, program.dataDirectory);
  settleCatchTotalsAtStart(program.rt, program.files.DTL, program.files.HDR);
}

void MAIN(AnalysisProgram& program) {
  auto& GLO = program.GLO;
  const MenuLayout layout{
      .window = {.row = 1, .col = 1, .rows = 7, .cols = 80, .inside = kInside, .frameAttr = kFrame},
      .texts = {{1, 28, " FISHING LOG ANALYSIS MENU ", kLabels}},
      .items = {{2, 2, " Areas ", [&program] { BST_AREA_TBL(program); }},
                {2, 10, " Baits ", [&program] { BST_BAIT_TBL(program); }},
                {2, 18, " Seasonal Patterns ", [&program] { SET_PATTERN(program); }},
                {2, 38, " Methods ", [&program] { BST_METH_TBL(program); }},
                {2, 48, " Times ", [&program] { BST_TIME_TBL(program); }},
                {2, 56, " Charts ", [&program] { CHARTS(program); }},
                {2, 65, " Outlook ", [&program] { OUTLOOK(program); }},
                {2, 74, " Quit ", [&program] { CHAIN_BACK(program); }}},
      .keys = {{key::F(10), [&program] { SET_PARAM(program); }}},
      .beforeChoice = [&program](Window& window) { showSet(program, window); },
      .horizontal = true,
      .itemAttr = kInside,
      .helpTopic = "anlsubmn",
  };
  Menu menu(program.rt, layout);
  GLO.MONTH_TEXT = "ALL";
  GLO.FISH = "ALL";
  GLO.SEASON_TEXT = "ALL";
  GLO.START_MONTH = 0;
  GLO.END_MONTH = 0;
  // The analysis cannot run without a location.
  if (SELECT_LOC(program) == Answer::Left) CHAIN_BACK(program);

  for (;;) menu.run(false);  // Quit hands over to the log program
}

void CHAIN_BACK(AnalysisProgram& program) {
  program.rt.chain("korvan1");
  // The log program could not be started: the analysis ends here all the same.
  program.files.closeAll();
  program.rt.halt(0);
}

void NO_RECORDS(AnalysisProgram& program) {
  Runtime& rt = program.rt;
  const Attr inside = colours(15, 4);
  HelpTopic help(rt, "norecord");
  Window window(rt.screen(), {.rows = 13, .cols = 42, .inside = inside, .frameAttr = inside});
  // clang-format off
  const ScreenText texts[] = {{2, 16, "E R R O R !"}, {4, 11, "THERE ARE NO LOCATIONS"}, {6, 16, "TO ANALYZE!"},
                              {10, 8, "PRESS"}, {10, 14, kEnterGlyph}, {10, 17, "or"}, {10, 20, "<Esc>"},
                              {10, 26, "to"}, {10, 29, "RETURN"}};
  // clang-format on
  drawTexts(window, texts);
  for (;;) {
    const EditResult r = waitAtStop(rt, window, 10, 36, {});
    if (r.end == EditEnd::Next || r.end == EditEnd::AcceptAll || r.end == EditEnd::Previous || r.end == EditEnd::Cancel) return;
  }
}

std::string NO_INFO(AnalysisProgram& program) {
  Runtime& rt = program.rt;
  rt.screen().beep();
  {
    Window window(rt.screen(), {.row = 12, .col = 27, .rows = 3, .cols = 29, .inside = colours(15, 4), .frameAttr = colours(15, 4)});
    window.show(2, 3, "No Information Available!", colours(15 + 16, 4));
    rt.screen().showCursor(false);
    // Three seconds; a key pressed meanwhile ends the wait and is left for the next screen.
    rt.peekKey(300).reset();
  }
  return {};
}

}  // namespace korv::analysis
