// One run of the analysis program: its runtime, the eight data files it reads with their
// record buffers, and its globals (the analysis set and the report file's name). Every
// procedure of the program works on this object.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>

#include "common/forms/globals.h"
#include "common/records/layouts.h"
#include "common/report/printer.h"
#include "common/ui/runtime.h"
#include "common/values/measure_text.h"

namespace korv::analysis {

// The files the analysis reads, in the order it opens them; layouts as the log program's.
struct AnalysisFiles {
  MethodsFile MET;
  RemLogFile REM;
  FishFile FIS;
  PatternsFile PAT;
  LocationFile LOC;
  AreasFile ARE;
  HdrLogFile HDR;
  DtlLogFile DTL;

  std::array<RecordFile*, 8> all() { return {&MET, &REM, &FIS, &PAT, &LOC, &ARE, &HDR, &DTL}; }
  void closeAll() {
    for (RecordFile* file : all()) file->close();
  }
};

struct AnalysisGlobals : SharedGlobals {
  int16_t START_MONTH = 0;  // 1 to 12; 0: every month
  int16_t END_MONTH = 0;    // 0 with a start month: that month alone
  FixedString<7> MONTH_TEXT{"ALL"};
  FixedString<10> SEASON_TEXT{"ALL"};
  FixedString<10> FISH{"ALL"};
  FixedString<14> PATTERN_KIND{"All"};
  FixedString<30> RPT_FILE{"rp3.tmp"};
  int32_t TRIP_DATE = 0;  // the trip acted on, as stored (negated)
};

struct AnalysisProgram {
  AnalysisProgram(Runtime& runtime, std::filesystem::path directory, Printer printerSetting = Printer());

  Runtime& rt;
  std::filesystem::path dataDirectory;
  Printer printer;
  AnalysisFiles files;
  AnalysisGlobals GLO;
  MeasureText measures;  // the units measures show in (units.cfg)

  // The temporary report file, in the data directory.
  std::filesystem::path reportFile() const { return dataDirectory / std::string(GLO.RPT_FILE.clip()); }
};

}  // namespace korv::analysis
