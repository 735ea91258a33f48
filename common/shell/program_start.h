// The frame both programs run in: the clock (KORV_CLOCK may start it at a given moment),
// the lock of the data directory (the current directory), the terminal, and the runtime
// over them. The terminal is given back on every way out.
#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

namespace korv {

class Runtime;

// Runs `program` and returns the process's exit status: 0 after a normal end, 2 when the
// terminal cannot be used, 3 when another run has the data directory.
int runInTerminal(std::string_view programName,
                  const std::function<void(Runtime&, const std::filesystem::path& dataDirectory)>& program);

}  // namespace korv
