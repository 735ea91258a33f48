#include "analysis/analysis_program.h"

#include "analysis/summary/summary_engine.h"

namespace korv::analysis {

AnalysisProgram::AnalysisProgram(Runtime& runtime, std::filesystem::path directory, Printer printerSetting)
    : rt(runtime), dataDirectory(std::move(directory)), printer(std::move(printerSetting)) {}

// Here the tally's type is whole: the program holds it by pointer only.
AnalysisProgram::~AnalysisProgram() = default;

}  // namespace korv::analysis
