// The analysis program's screens, windows and reports, each a procedure on the program run.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "analysis/analysis_program.h"

namespace korv::analysis {

enum class SummaryKind : char;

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

// The summary analysis and the reports behind the lists
void SUMMARY_ANAL(AnalysisProgram& program);
// The moon recorded on the trip of the catch in the buffer (blank without a trip header); the
// moons of a location's trips are read once, until `program.moons` is cleared.
std::string_view moonOfCatch(AnalysisProgram& program);
// The catch fields SUMMARY_ANAL reads from the buffer for a kind of summary (with the location
// and month the reports select by): a pass that only sums up reads no others.
std::span<const int> fieldsTallied(SummaryKind kind);
void TIME_RPT(AnalysisProgram& program);
void METH_RPT(AnalysisProgram& program);
void BAIT_RPT(AnalysisProgram& program);
void AREA_RPT(AnalysisProgram& program);
void PATTERN_RPT(AnalysisProgram& program);
// How a best-of list prints: its mode letter is GLO:PRINT_MODE's.
enum class PrintMode : char { DisplayAndSummary = 'P', DetailAndSummary = 'D', SummaryOnly = 'S' };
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
