// The frame both programs run in: the clock (KORV_CLOCK may start it at a given moment),
// the lock of the data directory (the current directory), the terminal, and the runtime
// over them. The terminal is given back on every way out.
#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

namespace korv {

class Runtime;

// Reads the command line (--help, --version, -d DIR; KORV_DATA names the data directory when
// -d does not), makes the data directory the current one, runs `program` and returns the
// process's exit status: 0 after a normal end (and after --help or --version), 2 for a
// command line not understood or a terminal that cannot be used, 3 when another run has the
// data directory.
int runInTerminal(std::string_view programName, int argc, char** argv,
                  const std::function<void(Runtime&, const std::filesystem::path& dataDirectory)>& program);

}  // namespace korv
