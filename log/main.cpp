// korv: the fishing log. Runs in the current directory, which holds the data files.
#include "common/report/printer.h"
#include "common/shell/program_start.h"
#include "common/ui/runtime.h"
#include "log/log_program.h"

int main(int argc, char** argv) {
  return korv::runInTerminal("korv", argc, argv, [](korv::Runtime& rt, const std::filesystem::path& directory) {
    korv::log::LogProgram program(rt, directory, korv::Printer::fromEnvironment());
    rt.atHalt([&program] { program.files.closeAll(); });
    korv::log::KORV(program);
    program.files.closeAll();
  });
}
