#include "common/shell/program_start.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "common/records/data_files.h"
#include "common/shell/directory_lock.h"
#include "common/terminal/terminal_console.h"
#include "common/ui/runtime.h"
#include "common/values/clock.h"

namespace korv {

namespace {

void printUsage(const std::string& name) {
  std::printf(
      "usage: %s [-d DIR]\n"
      "%s\n\n"
      "  -d, --data DIR  the fishing log in DIR (default: $KORV_DATA, else the current directory)\n"
      "  --help          this text\n"
      "  --version       the program's version\n\n"
      "Settings: KORV_PRINTER (where reports go: lp, lp -d QUEUE, >>FILE, pdf:DIR, raw:...),\n"
      "KORV_CLOCK (start the clock at YYYY-MM-DD HH:MM). See man %s.\n",
      name.c_str(),
      name == "korvan" ? "Analyses one location of a fishing log (started from korv's Summary Analysis)."
                       : "Keeps a fishing log: trips, catches, remarks and patterns, and the tables they use.",
      name.c_str());
}

}  // namespace

int runInTerminal(std::string_view programName, int argc, char** argv,
                  const std::function<void(Runtime&, const std::filesystem::path&)>& program) {
  const std::string name(programName);
  std::string data;
  if (const char* fromEnvironment = std::getenv("KORV_DATA"); fromEnvironment != nullptr) data = fromEnvironment;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--help" || argument == "-h") {
      printUsage(name);
      return 0;
    }
    if (argument == "--version") {
      std::printf("%s %s (Version %s)\n", name.c_str(), KORV_VERSION, name == "korvan" ? "3.0" : "3.0a");
      return 0;
    }
    if (argument == "-d" || argument == "--data") {
      if (i + 1 == argc || std::string_view(argv[i + 1]).empty()) {
        std::fprintf(stderr, "%s: %s needs the directory of a fishing log (try %s --help)\n", name.c_str(), argument.c_str(), name.c_str());
        return 2;
      }
      data = argv[++i];
    } else if (argument.rfind("--data=", 0) == 0) {
      data = argument.substr(7);
    } else {
      std::fprintf(stderr, "%s: %s: not an option here (try %s --help)\n", name.c_str(), argument.c_str(), name.c_str());
      return 2;
    }
  }
  // korv offers a new log in a directory that does not exist yet (in one that does), as in an
  // empty one: it is made once the terminal is known to be usable, and taken away again if no
  // log is started in it.
  bool makeDirectory = false;
  if (!data.empty() && ::chdir(data.c_str()) != 0) {
    const int error = errno;
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::absolute(data, ec).parent_path();
    makeDirectory = error == ENOENT && name == "korv" && std::filesystem::is_directory(parent, ec);
    if (!makeDirectory) {
      std::fprintf(stderr, "%s: %s\n", name.c_str(), Problem::system(data, error).message().c_str());
      return 2;
    }
  }
  // Nothing is taken or made before it is known that the terminal can be used.
  if (const Problem none = TerminalConsole::available()) {
    std::fprintf(stderr, "%s: %s\n", name.c_str(), none.message().c_str());
    return 2;
  }
  const bool madeDirectory = makeDirectory && ::mkdir(data.c_str(), 0777) == 0 && ::chdir(data.c_str()) == 0;
  if (makeDirectory && !madeDirectory) {
    std::fprintf(stderr, "%s: %s\n", name.c_str(), Problem::system(data, errno).message().c_str());
    return 2;
  }
  // A file-size limit reached while writing makes the write fail with its error, handled as a
  // full disk is (message, nothing half-written, terminal restored), instead of killing us.
  ::signal(SIGXFSZ, SIG_IGN);
  SystemClock clock = SystemClock::fromEnvironment();
  const std::filesystem::path directory = std::filesystem::current_path();
  std::error_code ec;
  const std::filesystem::path lockFile = directory / DirectoryLock::kFileName;
  const bool lockWasThere = std::filesystem::exists(std::filesystem::symlink_status(lockFile, ec));
  // Left where there was no log and none was started: nothing of ours stays behind.
  const auto leaveNothing = [&] {
    if (!holdsNoLog(directory)) return;
    if (!lockWasThere) ::unlink(lockFile.c_str());
    if (madeDirectory) std::filesystem::remove(directory, ec);  // only while it is empty
  };
  OrProblem<DirectoryLock> taken = DirectoryLock::take(directory);
  if (!taken) {
    std::fprintf(stderr, "%s: %s\n", name.c_str(), taken.problem().message().c_str());
    if (madeDirectory) std::filesystem::remove(directory, ec);
    return 3;
  }
  std::optional<DirectoryLock> lock = std::move(taken).take();
  TerminalConsole console;
  if (const Problem none = console.start()) {
    lock.reset();
    leaveNothing();
    std::fprintf(stderr, "%s: %s\n", name.c_str(), none.message().c_str());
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
  lock.reset();
  leaveNothing();
  return 0;
}

}  // namespace korv
