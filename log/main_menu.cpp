#include "log/log_program.h"

namespace korv::log {

// Until the menu bar is built, the start-up screen waits for one key and the run ends.
void MAIN(LogProgram& program) {
  HelpTopic help(program.rt, "main_men");
  program.rt.getKey();
}

}  // namespace korv::log
