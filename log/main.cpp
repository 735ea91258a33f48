// korv: the fishing log. Runs in the current directory, which holds the data files.
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "common/report/printer.h"
#include "common/runtime/clock.h"
#include "common/terminal/terminal_console.h"
#include "common/ui/runtime.h"
#include "log/log_program.h"

int main() {
  korv::SystemClock clock;
  if (const char* start = std::getenv("KORV_CLOCK"); start != nullptr && *start != '\0') {
    if (auto shifted = korv::SystemClock::startingAt(start)) clock = *shifted;
  }
  korv::TerminalConsole console;
  std::string error;
  if (!console.start(error)) {
    std::fprintf(stderr, "korv: %s\n", error.c_str());
    return 2;
  }
  korv::Runtime rt(console, clock);
  korv::log::LogProgram program(rt, std::filesystem::current_path(), korv::Printer::fromEnvironment());
  rt.atHalt([&program] { program.files.closeAll(); });
  korv::log::KORV(program);
  program.files.closeAll();
  console.shutdown();
  return 0;
}
