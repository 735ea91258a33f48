// One run of the analysis program: its runtime, the eight data files it reads with their
// record buffers, and its globals (the analysis set and the report plumbing). Every
// procedure of the program works on this object.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "common/forms/globals.h"
#include "common/records/layouts.h"
#include "common/report/printer.h"
#include "common/report/report.h"
#include "common/ui/runtime.h"

namespace korv::analysis {

class SummaryTally;
struct SummaryEntry;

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
  FixedString<1> PRINT_MODE;
  FixedString<1> ANAL_STEP;
  FixedString<1> ANAL_KIND;
  FixedString<1> OUTPUT;
  int16_t RPT_PAGE = 0;
  int16_t RPT_LINE = 0;
};

struct AnalysisProgram {
  AnalysisProgram(Runtime& runtime, std::filesystem::path directory, Printer printerSetting = Printer());
  ~AnalysisProgram();

  Runtime& rt;
  std::filesystem::path dataDirectory;
  Printer printer;
  AnalysisFiles files;
  AnalysisGlobals GLO;
  // The catches the summary analysis has tallied (between its start and its write), and the
  // catch being tallied, its room kept from one catch to the next (both made at the start).
  std::unique_ptr<SummaryTally> tally;
  std::unique_ptr<SummaryEntry> entry;
  // The moon of each trip of the location being tallied, read once (by date as stored).
  struct TripMoons {
    std::string location;
    std::unordered_map<int32_t, std::string> byDate;
  } moons;
  // The last key taken while a report ran: Esc there cancels a summary for the screen.
  KeyCode lastKey = key::None;
  // A printed detail report waiting for its summary: the two go to the printer as one job.
  Report* detailJob = nullptr;
  std::string detailKind;

  // The temporary report file, in the data directory.
  std::filesystem::path reportFile() const { return dataDirectory / std::string(GLO.RPT_FILE.clip()); }
};

}  // namespace korv::analysis
