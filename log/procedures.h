// The log program's screens and menus, each a procedure on the program run.
#pragma once

#include "log/log_program.h"

namespace korv::log {

// Menus
void UTIL_MENU(LogProgram& program);
void FILE_SUB_MNU(LogProgram& program);

// Fish species
void FIND_FISH(LogProgram& program);
void UPD_FISH_FRM(LogProgram& program);

// Baits and their colours
void BAIT_TABLE(LogProgram& program);
void BAIT_FRM(LogProgram& program);
void COLOR_TABLE(LogProgram& program);
void COLOR_FORM(LogProgram& program);

// Methods and tackle
void METHOD_TABLE(LogProgram& program);
void METHOD_FRM(LogProgram& program);
void TACKLE_TABLE(LogProgram& program);
void TACKLE_FORM(LogProgram& program);

// Locations and their areas
void LOC_TABLE(LogProgram& program);
void FIND_LOC(LogProgram& program);
void LOC_UPD_FRM(LogProgram& program);
void LOC_SETLORAN(LogProgram& program);
void AREA_TABLE(LogProgram& program);
void AREA_FORM(LogProgram& program);

// Trips
void TRPL_UPD_TBL(LogProgram& program);
void TRIP_UPD_FRM(LogProgram& program);

// A trip's catches, remarks and patterns
void TRIP_DTL_TBL(LogProgram& program);
// `offer`: the conditions of the last catch added may be offered (Ctrl+D).
void TRIP_DTL_FRM(LogProgram& program, bool offer);
void TRIP_REM_FRM(LogProgram& program);
void PATT_TBL(LogProgram& program);
void PATTERN_FRM(LogProgram& program);

// Reports
void TRIP_RPT(LogProgram& program);

// Screens of later work: until they exist they return at once.
void ACCOM_TBL(LogProgram& program);
void ACC_UPD_FRM(LogProgram& program);
void LOC_RPT(LogProgram& program);
void BLANK_FORMS(LogProgram& program);
bool HOW_MANY_FRM(LogProgram& program);
void FILE_BACKUP(LogProgram& program);
void CONFIG_FRM(LogProgram& program);
void RUN_BACK(LogProgram& program);

}  // namespace korv::log
