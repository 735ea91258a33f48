// korvdata: prepares data directories for korv.
//   korvdata init DIR                       the twelve data files, empty (existing ones are kept)
//   korvdata generate DIR [CATCHES] [SEED]  a synthetic fishing log of about CATCHES catches
//   korvdata export DIR OUTDIR              the log as one CSV file per data file
//   korvdata import CSVDIR DIR              a new data directory from such files, all or nothing
//   korvdata check DIR [--repair]           what is wrong with a log; --repair mends what it can
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/records/data_files.h"
#include "common/runtime/clock.h"
#include "tools/fishing_log_generator.h"
#include "tools/log_check.h"
#include "tools/log_csv.h"

namespace {

// Says what the checker found; with `repair`, what it will mend, then mends it and checks again.
// 0: the log is whole; 1: problems remain; 2: it could not be checked.
int checkCommand(const std::filesystem::path& directory, bool repair) {
  korv::CheckReport report = korv::checkLog(directory);
  for (const std::string& line : report.files) std::printf("%s\n", line.c_str());
  for (const korv::CheckFinding& finding : report.findings) {
    std::printf(finding.information ? "- note: %s\n" : "- %s\n", finding.what.c_str());
  }
  if (!report.readable) return 2;
  if (repair) {
    const std::vector<std::string> plan = korv::repairPlan(report);
    if (plan.empty()) {
      std::printf("Nothing to repair that the checker can mend.\n");
    } else {
      std::printf("Repairing:\n");
      for (const std::string& step : plan) std::printf("  %s\n", step.c_str());
      if (std::string error = korv::repairLog(directory); !error.empty()) {
        std::fprintf(stderr, "korvdata check: %s\n", error.c_str());
        return 1;
      }
      report = korv::checkLog(directory);
      for (const korv::CheckFinding& finding : report.findings) {
        if (!finding.information) std::printf("- still: %s\n", finding.what.c_str());
      }
    }
  }
  std::printf(report.problems() == 0 ? "The log is whole.\n" : "%zu problem(s) found.\n", report.problems());
  return report.problems() == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  ::signal(SIGXFSZ, SIG_IGN);  // a file-size limit fails the write with its error instead of killing
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "check" && (argc == 3 || (argc == 4 && std::string(argv[3]) == "--repair"))) {
    return checkCommand(argv[2], argc == 4);
  }
  const bool twoDirectories = command == "export" || command == "import";
  if (argc < 3 || (command != "init" && command != "generate" && !twoDirectories) || (twoDirectories && argc != 4)) {
    std::fprintf(stderr,
                 "usage: korvdata init DIR\n       korvdata generate DIR [CATCHES] [SEED]\n"
                 "       korvdata export DIR OUTDIR\n       korvdata import CSVDIR DIR\n"
                 "       korvdata check DIR [--repair]\n");
    return 2;
  }
  if (twoDirectories) {
    korv::ImportSummary imported;
    const std::string error = command == "export" ? korv::exportLog(argv[2], argv[3]) : korv::importLog(argv[2], argv[3], &imported);
    if (!error.empty()) {
      std::fprintf(stderr, "korvdata %s: %s\n", command.c_str(), error.c_str());
      return 1;
    }
    if (command == "import") {
      std::printf("Imported %d files: %lld trips, %lld catches", imported.files, static_cast<long long>(imported.trips),
                  static_cast<long long>(imported.catches));
      if (imported.largestFishCorrected > 0) {
        std::printf("; the largest fish of %lld trip(s) set from their catches", static_cast<long long>(imported.largestFishCorrected));
      }
      std::printf(".\n");
    }
    return 0;
  }
  const std::filesystem::path directory = argv[2];
  if (std::string error = korv::createDataFiles(directory); !error.empty()) {
    std::fprintf(stderr, "korvdata: %s\n", error.c_str());
    return 1;
  }
  if (command == "init") return 0;

  korv::GeneratorOptions options;
  options.today = korv::SystemClock::fromEnvironment().today();  // KORV_CLOCK, as the programs
  if (argc > 3) options.catches = std::atoll(argv[3]);
  if (argc > 4) options.seed = static_cast<uint32_t>(std::atol(argv[4]));
  korv::DataFiles files;
  for (korv::RecordFile* file : files.all()) {
    if (korv::Result opened = file->open(directory); !opened) {
      std::fprintf(stderr, "korvdata: %s: %s\n", std::string(file->fileName()).c_str(), std::string(opened.text()).c_str());
      return 1;
    }
  }
  if (files.DTL.records() > 0) {
    std::fprintf(stderr, "korvdata: %s already holds a fishing log\n", directory.c_str());
    return 1;
  }
  if (std::string error = korv::generateFishingLog(files, options); !error.empty()) {
    std::fprintf(stderr, "korvdata: %s\n", error.c_str());
    return 1;
  }
  std::printf("%lld trips, %lld catches\n", static_cast<long long>(files.HDR.records()),
              static_cast<long long>(files.DTL.records()));
  return 0;
}
