#include "common/shell/open_files.h"
#include "common/shell/splash_screen.h"
#include "common/ui/help_file.h"
#include "log/log_program.h"

namespace korv::log {

void KORV(LogProgram& program) {
  Screen& screen = program.rt.screen();
  screen.setHue(7, 0);
  screen.clear();
  program.rt.setHelpFile(helpFileFor(program.dataDirectory));
  G_OPENFILES(program);
  screen.resetHue();
  SPLASH_SCRN(program);
}

void G_OPENFILES(LogProgram& program) {
  const auto files = program.files.all();
  openFilesOrStop(program.rt, files, program.dataDirectory);
}

void SPLASH_SCRN(LogProgram& program) {
  Runtime& rt = program.rt;
  drawSplashScreen(rt, "a");
  rt.setIdle([&rt] { STAT_LINE(rt); }, 1);
  drawStatusLine(rt);
  MAIN(program);
}

}  // namespace korv::log
