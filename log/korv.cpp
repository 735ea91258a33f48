#include "common/forms/screen_text.h"
#include "common/records/data_files.h"
#include "common/screen/window.h"
#include "common/shell/open_files.h"
#include "common/shell/splash_screen.h"
#include "common/shell/units_setting.h"
#include "common/ui/help_file.h"
#include "common/values/text.h"
#include "common/values/utf8.h"
#include "log/log_program.h"

namespace korv::log {
namespace {

// korv started where there is no log at all (none of the twelve files): not a damaged log but
// none, so the user is asked whether to start one here. True when one was made.
bool startsANewLog(LogProgram& program) {
  Runtime& rt = program.rt;
  const std::string place = std::string(program.dataDirectory.string());
  constexpr Attr kInside = colours(15, 1);
  HelpTopic topic(rt, "newlog");
  Window window(rt.screen(), {.rows = 8, .cols = 70, .inside = kInside, .frameAttr = colours(14, 1)});
  window.show(2, 3, fit("There is no fishing log in", 64), kInside);
  window.show(3, 3, fit(utf8::length(place) > 64 ? "..." + std::string(utf8::slice(place, utf8::length(place) - 61, 61)) : place, 64),
              colours(14, 1));
  window.show(5, 3, "Press " + std::string(kEnterGlyph) + " to start a new log here, Esc to leave.", kInside);
  rt.screen().showCursor(false);
  for (;;) {
    const KeyCode k = rt.getKey();
    if (k == key::Esc || k == key::CtrlEsc) return false;
    if (k == key::Enter || k == key::CtrlEnter) break;
    rt.screen().beep();
  }
  if (const Problem failure = createDataFiles(program.dataDirectory)) {
    rt.stop(std::string(failure.message()));
    return false;
  }
  // The help file goes with the new log, as it does with the logs korvdata makes.
  std::error_code ec;
  const std::filesystem::path help = helpFileFor(program.dataDirectory);
  if (help.parent_path() != program.dataDirectory) {
    std::filesystem::copy_file(help, program.dataDirectory / "korv.hlp", ec);
  }
  return true;
}

}  // namespace

void KORV(LogProgram& program) {
  Screen& screen = program.rt.screen();
  screen.setHue(7, 0);
  screen.clear();
  program.rt.setHelpFile(helpFileFor(program.dataDirectory));
  if (holdsNoLog(program.dataDirectory) && !startsANewLog(program)) return;
  G_OPENFILES(program);
  program.measures = MeasureText(unitsForRun(program.rt, program.dataDirectory));
  screen.resetHue();
  SPLASH_SCRN(program);
}

void G_OPENFILES(LogProgram& program) {
  const auto files = program.files.all();
  openFilesOrStop(program.rt, files, program.dataDirectory);
  settleCatchTotalsAtStart(program.rt, program.files.DTL, program.files.HDR);
}

void SPLASH_SCRN(LogProgram& program) {
  Runtime& rt = program.rt;
  drawSplashScreen(rt, "a");
  rt.setIdle([&rt] { STAT_LINE(rt); }, 1);
  drawStatusLine(rt);
  MAIN(program);
}

}  // namespace korv::log
