// korvan: the analysis of the fishing log. Runs in the current directory, which holds the
// data files; the log program hands over to it and it hands back.
#include "analysis/analysis_program.h"
#include "analysis/procedures.h"
#include "common/report/printer.h"
#include "common/shell/program_start.h"
#include "common/ui/runtime.h"

int main(int argc, char** argv) {
  return korv::runInTerminal("korvan", argc, argv, [](korv::Runtime& rt, const std::filesystem::path& directory) {
    korv::analysis::AnalysisProgram program(rt, directory, korv::Printer::fromEnvironment());
    rt.atHalt([&program] { program.files.closeAll(); });
    korv::analysis::KORVAN(program);
    program.files.closeAll();
  });
}
