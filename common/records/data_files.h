// The data files a program declares, each with its record buffer, named by prefix as the
// programs use them (files.HDR.DATE). The log program opens all twelve; the analysis
// program opens eight of them with the same layouts.
#pragma once

#include <array>
#include <filesystem>
#include <string>

#include "common/records/layouts.h"

namespace korv {

// Every transaction over the catches or the trips brings the catch totals up to date before
// it commits, and a rename of a species carries itself into them (catch_totals.h).
struct DataFiles {
  DataFiles();
  DataFiles(const DataFiles&) = delete;
  DataFiles& operator=(const DataFiles&) = delete;

  MethodsFile MET;
  LocationFile LOC;
  HotelsFile HOT;
  HdrLogFile HDR;
  DtlLogFile DTL;
  RemLogFile REM;
  FishFile FIS;
  BaitFile BAI;
  PatternsFile PAT;
  TackleFile TAC;
  AreasFile ARE;
  ColorsFile COL;

  // In the order the log program opens them.
  std::array<RecordFile*, 12> all() { return {&MET, &LOC, &HOT, &HDR, &DTL, &REM, &FIS, &BAI, &PAT, &TAC, &ARE, &COL}; }
  void closeAll() {
    for (RecordFile* file : all()) file->close();
  }
};

// Creates any of the twelve data files missing in `directory` (empty, ready to open), and
// the directory when it is not there. Existing files are left as they are. What went wrong,
// or none.
Problem createDataFiles(const std::filesystem::path& directory);

// The directory holds none of the twelve data files: no log at all (not a damaged one).
bool holdsNoLog(const std::filesystem::path& directory);

}  // namespace korv
