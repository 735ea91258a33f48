// korvdata: prepares data directories for korv. Long work shows its progress on standard
// error when that is a terminal (--quiet: none).
//   korvdata init DIR                       the twelve data files, empty (existing ones are kept)
//   korvdata generate DIR [CATCHES] [SEED]  a synthetic fishing log of about CATCHES catches
//   korvdata export DIR OUTDIR [--units metric|imperial]  the log as one CSV file per data file
//   korvdata import CSVDIR DIR              a new data directory from such files, all or nothing
//   korvdata check DIR [--repair]           what is wrong with a log; --repair mends what it can
//   korvdata gpx DIR OUT.gpx [--location NAME] [--units metric|imperial]  areas and catches with a position, as GPX waypoints
//   korvdata gpx-areas IN.gpx LOCATION DIR  the waypoints of a GPX file as areas of a location
#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/records/data_files.h"
#include "common/shell/units_setting.h"
#include "common/values/clock.h"
#include "common/values/units.h"
#include "tools/fishing_log_generator.h"
#include "tools/gpx_areas.h"
#include "tools/log_check.h"
#include "tools/log_csv.h"
#include "tools/log_gpx.h"
#include "tools/progress.h"

namespace {

// Ctrl+C, SIGTERM or a hang-up while a long job runs: the job is asked to stop at its next
// step and leaves nothing behind (its staging files and directories go as on any failure).
// A handler can only set a flag; the one flag of this tool's run.
std::atomic<bool> gStopAsked{false};

void askToStop(int) { gStopAsked = true; }

void stopOnSignals() {
  struct sigaction action {};
  action.sa_handler = askToStop;
  sigemptyset(&action.sa_mask);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(signal, &action, nullptr);
}

bool keepGoing() { return !gStopAsked; }

// Says what the checker found; with `repair`, what it will mend, then mends it and checks again.
// 0: the log is whole; 1: problems remain; 2: it could not be checked.
int checkCommand(const std::filesystem::path& directory, bool repair, bool quiet) {
  korv::CheckReport report;
  {
    korv::Progress progress("checking", "steps", 0, quiet);
    report = korv::checkLog(directory, [&](int64_t done, int64_t total) {
      progress.setTotal(total);
      progress.set(done);
    });
  }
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
      if (const korv::Problem error = korv::repairLog(directory)) {
        std::fprintf(stderr, "korvdata check: %s\n", error.message().c_str());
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

constexpr char kUsage[] =
    "usage: korvdata init DIR\n"
    "       korvdata generate DIR [CATCHES] [SEED]\n"
    "       korvdata export DIR OUTDIR [--units metric|imperial]\n"
    "       korvdata import CSVDIR NEWDIR\n"
    "       korvdata check DIR [--repair]\n"
    "       korvdata gpx DIR OUT.gpx [--location NAME] [--units metric|imperial]\n"
    "       korvdata gpx-areas IN.gpx LOCATION DIR\n"
    "Options: --quiet (no progress bar), --help, --version. See man korvdata.\n";

int generateCommand(const std::filesystem::path& directory, const std::vector<std::string>& rest, bool quiet) {
  korv::GeneratorOptions options;
  options.today = korv::SystemClock::fromEnvironment().today();  // KORV_CLOCK, as the programs
  if (!rest.empty()) options.catches = std::atoll(rest[0].c_str());
  if (rest.size() > 1) options.seed = static_cast<uint32_t>(std::atol(rest[1].c_str()));
  korv::DataFiles files;
  for (korv::RecordFile* file : files.all()) {
    if (korv::Result opened = file->open(directory); !opened) {
      std::fprintf(stderr, "korvdata: %s\n", opened.message().c_str());
      return 1;
    }
  }
  if (files.DTL.records() > 0) {
    std::fprintf(stderr, "korvdata: %s already holds a fishing log\n", directory.c_str());
    return 1;
  }
  korv::Progress progress("generating", "catches", options.catches, quiet);
  options.progress = [&progress](int64_t written) { progress.set(written); };
  const korv::Problem error = korv::generateFishingLog(files, options);
  progress.finish();
  if (error) {
    std::fprintf(stderr, "korvdata: %s\n", error.message().c_str());
    return 1;
  }
  std::printf("%lld trips, %lld catches\n", static_cast<long long>(files.HDR.records()), static_cast<long long>(files.DTL.records()));
  return 0;
}

// Writes the GPX file and says what it holds and what it could not place.
int gpxCommand(const std::filesystem::path& directory, const std::filesystem::path& out, const std::string& location, korv::Units units) {
  korv::GpxSummary summary;
  if (const korv::Problem error = korv::writeGpx(directory, out, location, &summary, keepGoing, units)) {
    std::fprintf(stderr, "korvdata gpx: %s\n", error.message().c_str());
    return 1;
  }
  const auto count = [](int64_t n) { return static_cast<long long>(n); };
  std::printf("Wrote %lld area and %lld catch waypoints to %s", count(summary.areas), count(summary.catches()), out.c_str());
  if (summary.catches() > 0) {
    std::printf(" (catches: %lld at their own position, %lld at their area's)", count(summary.catchesOwn), count(summary.catchesAtArea));
  }
  std::printf(".\n");
  const auto leftOut = [&count](const char* what, const korv::GpxLeftOut& left) {
    if (left.total() == 0) return;
    std::printf("Left out %lld %s:", count(left.total()), what);
    const char* comma = "";
    if (left.noPosition > 0)
      std::printf("%s %lld with no position%s", std::exchange(comma, ","), count(left.noPosition),
                  std::string_view(what) == "catch(es)" ? " of their own or their area's" : "");
    if (left.timeDifferences > 0)
      std::printf("%s %lld with LORAN time differences", std::exchange(comma, ","), count(left.timeDifferences));
    if (left.unreadable > 0) std::printf("%s %lld unreadable", std::exchange(comma, ","), count(left.unreadable));
    std::printf(".\n");
  };
  leftOut("area(s)", summary.areasLeftOut);
  leftOut("catch(es)", summary.catchesLeftOut);
  if (summary.unreadable() > 0) {
    std::printf("Could not read the coordinates of %lld record(s)%s:\n", count(summary.unreadable()),
                summary.unreadable() > static_cast<int64_t>(summary.firstUnreadable.size()) ? ", the first of them" : "");
    for (const std::string& record : summary.firstUnreadable) std::printf("  %s\n", record.c_str());
  }
  return 0;
}

// Adds the waypoints of a GPX file as areas and says what it added and what it left.
int gpxAreasCommand(const std::filesystem::path& gpx, const std::string& location, const std::filesystem::path& directory) {
  korv::GpxAreasSummary summary;
  if (const korv::Problem error = korv::importGpxAreas(gpx, location, directory, summary)) {
    std::fprintf(stderr, "korvdata gpx-areas: %s (nothing added)\n", error.message().c_str());
    return 1;
  }
  std::printf("Added %d area(s) to %s from %s.\n", summary.added, location.c_str(), gpx.c_str());
  if (!summary.alreadyOnFile.empty()) {
    std::printf("Left %zu already on file as they are:", summary.alreadyOnFile.size());
    for (size_t i = 0; i < summary.alreadyOnFile.size(); ++i) std::printf("%s %s", i ? "," : "", summary.alreadyOnFile[i].c_str());
    std::printf("\n");
  }
  if (!summary.unnamed.empty()) {
    std::printf("Skipped %zu waypoint(s) without a name, at:", summary.unnamed.size());
    for (size_t i = 0; i < summary.unnamed.size(); ++i) std::printf("%s %s", i ? ";" : "", summary.unnamed[i].c_str());
    std::printf("\n");
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  ::signal(SIGXFSZ, SIG_IGN);  // a file-size limit fails the write with its error instead of killing
  stopOnSignals();
  std::vector<std::string> words;
  bool quiet = false;
  bool repair = false;
  std::optional<std::string> location;
  std::optional<korv::Units> units;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--units") {
      units = i + 1 < argc ? korv::unitsNamed(argv[i + 1]) : std::nullopt;
      if (!units) {
        std::fprintf(stderr, "korvdata: --units is metric or imperial\n");
        return 2;
      }
      ++i;
      continue;
    }
    if (argument == "--location") {
      if (i + 1 == argc) {
        std::fprintf(stderr, "korvdata: --location needs a location name\n");
        return 2;
      }
      location = argv[++i];
      continue;
    }
    if (argument == "--help" || argument == "-h") {
      std::printf("%s", kUsage);
      return 0;
    }
    if (argument == "--version") {
      std::printf("korvdata %s\n", KORV_VERSION);
      return 0;
    }
    if (argument == "--quiet" || argument == "-q") {
      quiet = true;
    } else if (argument == "--repair") {
      repair = true;
    } else if (argument.rfind("-", 0) == 0 && argument.size() > 1) {
      std::fprintf(stderr, "korvdata: %s: not an option here (try korvdata --help)\n", argument.c_str());
      return 2;
    } else {
      words.push_back(argument);
    }
  }
  const std::string command = words.empty() ? "" : words[0];
  const size_t operands = words.empty() ? 0 : words.size() - 1;
  const bool understood = (command == "init" && operands == 1) || (command == "generate" && operands >= 1 && operands <= 3) ||
                          ((command == "export" || command == "import") && operands == 2) || (command == "check" && operands == 1) ||
                          (command == "gpx" && operands == 2) || (command == "gpx-areas" && operands == 3);
  static const std::string_view kCommands[] = {"init", "generate", "export", "import", "check", "gpx", "gpx-areas"};
  if (!command.empty() && std::find(std::begin(kCommands), std::end(kCommands), command) == std::end(kCommands)) {
    std::fprintf(stderr, "korvdata: %s: no such command (try korvdata --help)\n", command.c_str());
    return 2;
  }
  if (!understood || (repair && command != "check") || (location && command != "gpx") ||
      (units && command != "export" && command != "gpx")) {
    std::fprintf(stderr, "%s", kUsage);
    return 2;
  }
  if (command == "check") return checkCommand(words[1], repair, quiet);
  // Without --units, export and gpx speak the log's own setting (units.cfg).
  if (!units && (command == "export" || command == "gpx")) {
    const korv::UnitsSetting setting = korv::readUnitsSetting(words[1]);
    if (setting.problem) std::fprintf(stderr, "korvdata: %s\n", setting.problem.message().c_str());
    units = setting.units;
  }
  if (command == "gpx") return gpxCommand(words[1], words[2], location.value_or(""), *units);
  if (command == "gpx-areas") return gpxAreasCommand(words[1], words[2], words[3]);
  if (command == "export" || command == "import") {
    korv::Progress progress(command == "export" ? "exporting" : "importing", command == "export" ? "records" : "bytes", 0, quiet);
    const auto hear = [&progress](int64_t done, int64_t total) {
      progress.setTotal(total);
      progress.set(done);
      return keepGoing();
    };
    korv::ImportSummary imported;
    const korv::Problem error =
        command == "export" ? korv::exportLog(words[1], words[2], *units, hear) : korv::importLog(words[1], words[2], &imported, hear);
    progress.finish();
    if (error) {
      std::fprintf(stderr, "korvdata %s: %s\n", command.c_str(), error.message().c_str());
      return 1;
    }
    if (command == "export") std::printf("Exported the log to %s.\n", words[2].c_str());
    if (command == "import") {
      std::printf("Imported %d files: %lld trips, %lld catches", imported.files, static_cast<long long>(imported.trips),
                  static_cast<long long>(imported.catches));
      if (imported.largestFishCorrected > 0) {
        std::printf("; the largest fish of %lld trip(s) set from their catches", static_cast<long long>(imported.largestFishCorrected));
      }
      if (!imported.readAsWindows1252.empty()) {
        std::printf("; read as Windows-1252, not being UTF-8:");
        for (size_t i = 0; i < imported.readAsWindows1252.size(); ++i) {
          std::printf("%s %s", i ? "," : "", imported.readAsWindows1252[i].c_str());
        }
      }
      std::printf(".\n");
    }
    return 0;
  }
  const std::filesystem::path directory = words[1];
  if (const korv::Problem error = korv::createDataFiles(directory)) {
    std::fprintf(stderr, "korvdata: %s\n", error.message().c_str());
    return 1;
  }
  if (command == "init") return 0;
  return generateCommand(directory, {words.begin() + 2, words.end()}, quiet);
}
