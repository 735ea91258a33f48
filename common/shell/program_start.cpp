#include "common/shell/program_start.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "common/runtime/clock.h"
#include "common/shell/directory_lock.h"
#include "common/terminal/terminal_console.h"
#include "common/ui/runtime.h"

namespace korv {

int runInTerminal(std::string_view programName,
                  const std::function<void(Runtime&, const std::filesystem::path&)>& program) {
  const std::string name(programName);
  // A file-size limit reached while writing makes the write fail with its error, handled as a
  // full disk is (message, nothing half-written, terminal restored), instead of killing us.
  ::signal(SIGXFSZ, SIG_IGN);
  SystemClock clock = SystemClock::fromEnvironment();
  const std::filesystem::path directory = std::filesystem::current_path();
  std::string why;
  std::optional<DirectoryLock> lock = DirectoryLock::take(directory, why);
  if (!lock) {
    std::fprintf(stderr, "%s: %s\n", name.c_str(), why.c_str());
    return 3;
  }
  TerminalConsole console;
  if (!console.start(why)) {
    std::fprintf(stderr, "%s: %s\n", name.c_str(), why.c_str());
    return 2;
  }
  Runtime rt(console, clock);
  rt.atChain([&lock](bool handingOver) {
    if (handingOver) {
      lock->handOver();
    } else {
      lock->keep();
    }
  });
  program(rt, directory);
  console.shutdown();
  return 0;
}

}  // namespace korv
