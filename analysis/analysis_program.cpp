/*
 * Keeps a reference to the caller's runtime, which must therefore outlive the program object.
 */
#include "analysis/analysis_program.h"

namespace korv::analysis {

AnalysisProgram::AnalysisProgram(Runtime& runtime, std::filesystem::path directory, Printer printerSetting)
    : rt(runtime), dataDirectory(std::move(directory)), printer(std::move(printerSetting)) {}

}  // namespace korv::analysis
