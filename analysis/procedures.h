// The analysis program's screens, windows and reports, each a procedure on the program run.
#pragma once

#include <optional>
#include <string>

#include "analysis/analysis_program.h"

namespace korv {
enum class SummaryKind : char;
}  // namespace korv

namespace korv::analysis {

// Start-up, menu and the way back to the log program
void KORVAN(AnalysisProgram& program);
void G_OPENFILES(AnalysisProgram& program);
void MAIN(AnalysisProgram& program);
[[noreturn]] void CHAIN_BACK(AnalysisProgram& program);
void NO_RECORDS(AnalysisProgram& program);
std::string NO_INFO(AnalysisProgram& program);

// The analysis set
// The location to analyse: Done when one was picked (it is then GLO:LOCATION).
Answer SELECT_LOC(AnalysisProgram& program);
void SET_PARAM(AnalysisProgram& program);
void SET_RANGE(AnalysisProgram& program);
void SET_SEASON(AnalysisProgram& program);
void SET_FISH(AnalysisProgram& program);
void SET_PATTERN(AnalysisProgram& program);

// Best-of lists
void BST_TIME_TBL(AnalysisProgram& program);
void BST_METH_TBL(AnalysisProgram& program);
void BST_BAIT_TBL(AnalysisProgram& program);
void BST_AREA_TBL(AnalysisProgram& program);
void BST_PTRN_TBL(AnalysisProgram& program);

// Report output: the viewer and the routing of the summary to it
void SHOW_FILE(AnalysisProgram& program, const std::string& name, int mode);
void ROUTE_FILE(AnalysisProgram& program, const std::string& name, int route);

// The reports behind the lists, each with its summary analysis. How a report prints (the
// print options' letters), and where it goes.
enum class PrintMode : char { DisplayAndSummary = 'P', DetailAndSummary = 'D', SummaryOnly = 'S' };
enum class ReportOutput : char { Screen, Printer };
void TIME_RPT(AnalysisProgram& program, PrintMode mode, ReportOutput output);
void METH_RPT(AnalysisProgram& program, PrintMode mode, ReportOutput output);
void BAIT_RPT(AnalysisProgram& program, PrintMode mode, ReportOutput output);
void AREA_RPT(AnalysisProgram& program, PrintMode mode, ReportOutput output);
void PATTERN_RPT(AnalysisProgram& program);
// The print options; nullopt when left without a choice.
std::optional<PrintMode> PRINT_OPTION(AnalysisProgram& program);

// Charts of the analysis set, on the screen and printed
void CHARTS(AnalysisProgram& program);
// The outlook of the set's location (and of every location): the next 14 days, rated
void OUTLOOK(AnalysisProgram& program);

// The trip behind a row
void HDR_DTL_FRM(AnalysisProgram& program);
void HDR_FORM(AnalysisProgram& program);
void DTL_DISP_TBL(AnalysisProgram& program);
void DETAIL_FRM(AnalysisProgram& program);
void REMARK_DISP(AnalysisProgram& program);
void REM_ERROR(AnalysisProgram& program);

}  // namespace korv::analysis
