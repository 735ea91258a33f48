// The data files a program declares, each with its record buffer, named by prefix as the
// programs use them (files.HDR.DATE). The log program opens all twelve; the analysis
// program opens eight of them with the same layouts.
#pragma once

#include <array>

#include "common/records/layouts.h"

namespace korv {

struct DataFiles {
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
  std::array<RecordFile*, 12> all() {
    return {&MET, &LOC, &HOT, &HDR, &DTL, &REM, &FIS, &BAI, &PAT, &TAC, &ARE, &COL};
  }
  void closeAll() {
    for (RecordFile* file : all()) file->close();
  }
};

}  // namespace korv
