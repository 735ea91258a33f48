// The log program's screens and menus, each a procedure on the program run. A list that
// also serves as a look-up, and every form, takes the request it is opened with and
// answers whether it did it (common/forms/globals.h).
#pragma once

#include "log/log_program.h"

namespace korv::log {

// Menus
void UTIL_MENU(LogProgram& program);
void FILE_SUB_MNU(LogProgram& program);

// Fish species
Answer FIND_FISH(LogProgram& program, Request request);
Answer UPD_FISH_FRM(LogProgram& program, Request request);

// Baits and their colours
Answer BAIT_TABLE(LogProgram& program, Request request);
Answer BAIT_FRM(LogProgram& program, Request request);
Answer COLOR_TABLE(LogProgram& program, Request request);
Answer COLOR_FORM(LogProgram& program, Request request);

// Methods and tackle
Answer METHOD_TABLE(LogProgram& program, Request request);
Answer METHOD_FRM(LogProgram& program, Request request);
Answer TACKLE_TABLE(LogProgram& program, Request request);
Answer TACKLE_FORM(LogProgram& program, Request request);

// Locations and their areas
void LOC_TABLE(LogProgram& program);
Answer FIND_LOC(LogProgram& program, Request request);
Answer LOC_UPD_FRM(LogProgram& program, Request request);
Answer LOC_SETLORAN(LogProgram& program, Request request);
Answer AREA_TABLE(LogProgram& program, Request request);
Answer AREA_FORM(LogProgram& program, Request request);

// Trips
void TRPL_UPD_TBL(LogProgram& program);
Answer TRIP_UPD_FRM(LogProgram& program, Request request);

// A trip's catches, remarks and patterns
void TRIP_DTL_TBL(LogProgram& program);
// `offer`: the conditions of the last catch added may be offered (Ctrl+D).
Answer TRIP_DTL_FRM(LogProgram& program, Request request, bool offer);
void TRIP_REM_FRM(LogProgram& program);  // changes the trip's remark, or adds it
void PATT_TBL(LogProgram& program);
Answer PATTERN_FRM(LogProgram& program, Request request);

// Reports
void TRIP_RPT(LogProgram& program);

// Screens of later work: until they exist they return at once.
void ACCOM_TBL(LogProgram& program);
Answer ACC_UPD_FRM(LogProgram& program, Request request);
void LOC_RPT(LogProgram& program);
void BLANK_FORMS(LogProgram& program);
bool HOW_MANY_FRM(LogProgram& program);
void FILE_BACKUP(LogProgram& program);
void CONFIG_FRM(LogProgram& program);
void RUN_BACK(LogProgram& program);

}  // namespace korv::log
