// One run of the log program: its runtime, its twelve data files with their record
// buffers, and its globals. Every procedure of the program works on this object.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "common/forms/globals.h"
#include "common/records/data_files.h"
#include "common/report/printer.h"
#include "common/ui/runtime.h"
#include "common/values/measure_text.h"

namespace korv::log {

struct LogGlobals : SharedGlobals {
  double DATE_ENTRY = 0;  // DECIMAL 9.0: the positive date of the trip in hand
  FixedString<10> SEASON;
  int32_t COUNT = 0;
  int32_t TIME = 0;
  FixedString<2> AMPM;
  FixedString<1> LORAN_DISPLAY;
  FixedString<40> BACKUP_PATH;
  FixedString<40> BACKUP_COMMAND;
};

// The last catch added in this run, whose conditions Ctrl+D offers for the next catch of
// the same trip. Opening the catches of another trip forgets it, so a catch never takes the
// conditions of another day.
struct RememberedCatch {
  std::string record;  // the catch's record image; empty: none yet
  std::string location;
  int32_t date = 0;
  bool offered = false;  // a catch was added through the trip's catch list
};

struct LogProgram {
  LogProgram(Runtime& runtime, std::filesystem::path directory, Printer printerSetting = Printer())
      : rt(runtime), dataDirectory(std::move(directory)), printer(std::move(printerSetting)) {}

  Runtime& rt;
  std::filesystem::path dataDirectory;
  Printer printer;
  DataFiles files;
  LogGlobals GLO;
  RememberedCatch lastCatch;
  MeasureText measures;  // the units measures show in (units.cfg)
};

// KORV: the program's start; returns when the user quits.
void KORV(LogProgram& program);
// G_OPENFILES: opens the twelve files or stops the program.
void G_OPENFILES(LogProgram& program);
// SPLASH_SCRN: the start-up screen and status line, then the main menu.
void SPLASH_SCRN(LogProgram& program);
// MAIN: the main menu bar.
void MAIN(LogProgram& program);

}  // namespace korv::log
