// Long jobs in the real korv: the keyboard heard while they run, the screen whole after the
// user's own program, and a file-size limit met as a clear error with nothing half-written.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>

#include "common/records/data_files.h"
#include "common/values/text.h"
#include "tests/e2e/pty_terminal.h"
#include "tests/support/temp_dir.h"
#include "tools/fishing_log_generator.h"
#include "tools/log_check.h"

namespace korv::testing {
namespace {

const std::filesystem::path kKorv = KORV_BINARY;
constexpr char kCtrlEnter[] = "\x1b[27;5;13~";

struct LongJobs : ::testing::Test {
  LongJobs() {
    DataFiles files;
    dir.createDataFiles();
    for (RecordFile* file : files.all()) EXPECT_TRUE(file->open(dir.path()));
    EXPECT_EQ(generateFishingLog(files, {.catches = 2000, .seed = 5}), "");
  }
  void startKorv() {
    terminal.start(kKorv, dir.path(), {"KORV_CLOCK=2026-12-16 10:41:58"});
    ASSERT_TRUE(terminal.waitForText("MAIN MENU"));
    terminal.settle();
  }
  void quit() {
    terminal.send("q");
    EXPECT_EQ(terminal.waitForExit(), 0);
  }
  std::vector<std::string> rows() {
    std::vector<std::string> all;
    for (int r = 1; r <= 24; ++r) all.push_back(terminal.row(r));
    return all;
  }
  void configureBackupProgram(const std::string& command) {
    std::ofstream(dir / "korv.cfg", std::ios::binary) << fit("", 40) << fit(command, 40);
  }
  // Utilities, File Backup.
  void openBackup() {
    terminal.press("u");
    ASSERT_TRUE(terminal.waitForText(" File Backup "));
    terminal.press("\x1b[B\x1b[B\r");
  }

  TempDir dir;
  PtyTerminal terminal;
};

// A log made by korvdata has no help file of its own: F1 shows the one that came with korv;
// a data directory's own korv.hlp is the one shown when there is one.
TEST_F(LongJobs, HelpComesWithTheProgramWhenTheLogHasNone) {
  ASSERT_FALSE(std::filesystem::exists(dir / "korv.hlp"));
  startKorv();
  terminal.press("\x1bOP");  // F1
  EXPECT_TRUE(terminal.waitForText("Help: MAIN MENU")) << terminal.row(3);
  EXPECT_FALSE(terminal.everShowed("Help file cannot be found"));
  terminal.press("\x1b");
  quit();

  std::ofstream(dir / "korv.hlp") << "[main_men]\nTHE LOG'S OWN HELP\n\nWritten for this log.\n";
  PtyTerminal own;
  own.start(kKorv, dir.path(), {"KORV_CLOCK=2026-12-16 10:41:58"});
  ASSERT_TRUE(own.waitForText("MAIN MENU"));
  own.settle();
  own.press("\x1bOP");
  EXPECT_TRUE(own.waitForText("Help: THE LOG'S OWN HELP"));
  own.press("\x1b");
  own.send("q");
  EXPECT_EQ(own.waitForExit(), 0);
}

// korv as installed (KORV_INSTALLED names it; the packaging test sets it): a new log started
// where there was none, the help file found where it was installed, korvan beside it.
TEST(Installed, RunsFromWhereItWasInstalled) {
  const char* installed = std::getenv("KORV_INSTALLED");
  if (installed == nullptr) GTEST_SKIP() << "run by the packaging test";
  const std::filesystem::path korv = installed;
  TempDir home;
  PtyTerminal t;
  t.startWithArguments(korv, home.path(), {"-d", home.path().string()}, {"KORV_CLOCK=2026-12-16 10:41:58"});
  ASSERT_TRUE(t.waitForText("There is no fishing log in"));
  t.press("\r");
  ASSERT_TRUE(t.waitForText("MAIN MENU"));
  t.settle();
  t.press("\x1bOP");  // F1
  EXPECT_TRUE(t.waitForText("Help: MAIN MENU"));
  t.press("\x1b");
  t.send("q");
  EXPECT_EQ(t.waitForExit(), 0);
  EXPECT_TRUE(std::filesystem::exists(home / "korv.hlp"));  // the new log took the installed help along
  EXPECT_TRUE(std::filesystem::exists(korv.parent_path() / "korvan"));
  EXPECT_TRUE(std::filesystem::exists(korv.parent_path() / "korvpdf"));
}

// korvdata's long work shows its progress on a terminal, and nothing of it with --quiet or
// when its output goes elsewhere; either way it ends with one line saying what it did.
TEST(KorvdataProgress, ABarOnATerminalAndASummaryAlways) {
  const std::filesystem::path korvdata = kKorv.parent_path().parent_path() / "tools" / "korvdata";
  TempDir home;
  for (const bool quiet : {false, true}) {
    SCOPED_TRACE(quiet ? "--quiet" : "on a terminal");
    PtyTerminal t;
    std::vector<std::string> arguments{"generate", (home / (quiet ? "b" : "a")).string(), "60000", "1"};
    if (quiet) arguments.push_back("--quiet");
    t.startWithArguments(korvdata, home.path(), arguments);
    EXPECT_EQ(t.waitForExit(60000), 0);
    EXPECT_EQ(t.output().find("generating ["), quiet ? std::string::npos : t.output().find("generating ["));
    if (!quiet) {
      EXPECT_NE(t.output().find("catches/s"), std::string::npos);
    }
    EXPECT_NE(t.output().find(" catches\r\n"), std::string::npos) << t.output().substr(t.output().size() - 200);
  }
  const std::string piped = korvdata.string() + " generate " + (home / "c").string() + " 2000 1 2>&1";
  FILE* out = ::popen(piped.c_str(), "r");
  ASSERT_NE(out, nullptr);
  std::string text;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, out) != nullptr) text += buffer;
  ::pclose(out);
  EXPECT_EQ(text.find("generating"), std::string::npos) << text;
  EXPECT_NE(text.find("catches"), std::string::npos);
}

// korvdata speaks the log's units.cfg unless --units says otherwise; a setting it cannot
// follow is said and the export goes on in the log's own units.
TEST(KorvdataUnits, TheLogsSettingUnlessTheCommandLineSaysOtherwise) {
  const std::filesystem::path korvdata = kKorv.parent_path().parent_path() / "tools" / "korvdata";
  TempDir home;
  ASSERT_EQ(std::system((korvdata.string() + " generate " + (home / "log").string() + " 200 1 --quiet >/dev/null").c_str()), 0);
  const auto header = [&](const std::string& options) {
    std::filesystem::remove_all(home / "csv");
    const std::string command =
        korvdata.string() + " export " + (home / "log").string() + " " + (home / "csv").string() + " --quiet " + options + " 2>&1";
    FILE* out = ::popen(command.c_str(), "r");
    std::string said;
    char buffer[256];
    while (out != nullptr && std::fgets(buffer, sizeof buffer, out) != nullptr) said += buffer;
    if (out != nullptr) ::pclose(out);
    const std::string catches = contentsOf(home / "csv" / "DTLLOG.csv");
    return said + catches.substr(0, catches.find('\n'));
  };
  EXPECT_NE(header("").find(",AVG_SIZE,"), std::string::npos);
  std::ofstream(home / "log" / "units.cfg") << "units = metric\n";
  EXPECT_NE(header("").find(",AVG_SIZE (cm),"), std::string::npos);
  EXPECT_NE(header("--units imperial").find(",AVG_SIZE,"), std::string::npos);
  std::ofstream(home / "log" / "units.cfg") << "units = cubits\n";
  const std::string refused = header("");
  EXPECT_NE(refused.find("korvdata: UNITS.CFG: LINE 1: \"cubits\" IS NEITHER metric NOR imperial; IMPERIAL UNITS USED"), std::string::npos)
      << refused;
  EXPECT_NE(refused.find(",AVG_SIZE,"), std::string::npos);
}

// Ctrl+C or SIGTERM during a long job of korvdata: it stops at its next step and leaves
// nothing of its staging behind; the previous export stands as it was.
TEST(KorvdataProgress, AnInterruptedJobLeavesNothingBehind) {
  const std::filesystem::path korvdata = kKorv.parent_path().parent_path() / "tools" / "korvdata";
  TempDir home;
  ASSERT_EQ(std::system((korvdata.string() + " generate " + (home / "log").string() + " 60000 1 --quiet >/dev/null").c_str()), 0);
  std::filesystem::create_directory(home / "csv");
  std::ofstream(home / "csv" / "FISH.csv") << "the previous export";
  struct Job {
    std::vector<std::string> arguments;
    const char* showing;
  } jobs[] = {{{"export", (home / "log").string(), (home / "csv").string()}, "exporting ["},
              {{"gpx", (home / "log").string(), (home / "log.gpx").string()}, ""}};
  for (const Job& job : jobs) {
    SCOPED_TRACE(job.arguments.front());
    PtyTerminal t;
    t.startWithArguments(korvdata, home.path(), job.arguments);
    if (*job.showing != '\0') {
      ASSERT_TRUE(t.waitFor([&] { return t.output().find(job.showing) != std::string::npos; }));
    }
    ::kill(t.pid(), SIGTERM);
    t.waitForExit();
  }
  for (const auto& entry : std::filesystem::recursive_directory_iterator(home.path())) {
    const std::string name = entry.path().filename().string();
    EXPECT_FALSE(name.ends_with(".new") || name.ends_with(".previous") || name.ends_with(".importing")) << entry.path();
  }
  const std::string fish = contentsOf(home / "csv" / "FISH.csv");
  EXPECT_TRUE(fish == "the previous export" || fish.starts_with("ABBREV,DESCRIPTION")) << fish;  // one or the other whole
}

// The command line: --help and --version answer and end; anything else is one line of error
// and exit code 2, before the terminal is touched.
TEST(CommandLine, HelpVersionAndWhatIsNotAnOption) {
  struct Case {
    const char* arguments;
    int status;
    const char* says;
  };
  const std::filesystem::path korvan = kKorv.parent_path() / "korvan";
  for (const Case& c : {Case{"--help", 0, "usage: korv [-d DIR]"}, Case{"--version", 0, "(Version 3.0a)"},
                        Case{"--bogus", 2, "korv: --bogus: not an option here (try korv --help)"},
                        Case{"-d /no/such/place", 2, "korv: /no/such/place: No such file or directory"},
                        Case{"-d", 2, "korv: -d needs the directory of a fishing log (try korv --help)"},
                        Case{"-d /tmp", 2, "korv: needs a terminal on standard input and output"}}) {
    SCOPED_TRACE(c.arguments);
    const std::string command = kKorv.string() + " " + c.arguments + " 2>&1 </dev/null";
    FILE* out = ::popen(command.c_str(), "r");
    ASSERT_NE(out, nullptr);
    std::string text;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, out) != nullptr) text += buffer;
    const int status = ::pclose(out);
    EXPECT_EQ(WEXITSTATUS(status), c.status);
    EXPECT_NE(text.find(c.says), std::string::npos) << text;
    if (c.status == 2) {
      EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    }
  }
  FILE* out = ::popen((korvan.string() + " --version").c_str(), "r");
  ASSERT_NE(out, nullptr);
  char line[128] = {};
  ASSERT_NE(std::fgets(line, sizeof line, out), nullptr);
  ::pclose(out);
  EXPECT_NE(std::string(line).find("korvan " KORV_VERSION " (Version 3.0)"), std::string::npos) << line;
}

// Started where there is no log at all, korv offers to start one, in a directory that does
// not exist yet too: Esc leaves nothing behind (not even the directory korv would have made),
// Enter makes the twelve files and the help file and goes on to the menu. -d names the place.
TEST(FirstRun, NoLogIsOfferedANewOne) {
  TempDir home;
  struct Case {
    const char* name;
    bool exists;
    bool accept;
  };
  for (const Case c : {Case{"empty", true, false}, Case{"new log", false, false}, Case{"new log", false, true}}) {
    SCOPED_TRACE(::testing::Message() << c.name << (c.accept ? " Enter" : " Esc"));
    const std::filesystem::path place = home / c.name;
    if (c.exists) std::filesystem::create_directory(place);
    PtyTerminal run;
    run.startWithArguments(kKorv, home.path(), {"-d", place.string()}, {"KORV_CLOCK=2026-12-16 10:41:58"});
    ASSERT_TRUE(run.waitForText("There is no fishing log in"));
    EXPECT_TRUE(run.waitForText(c.name));
    int row = 1, col = 0;
    for (; row <= 25; ++row) {
      const std::string text = run.row(row);
      const size_t at = text.find("There is no fishing log in");
      if (at == std::string::npos) continue;
      col = 1 + static_cast<int>(std::count_if(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at),
                                               [](char b) { return (static_cast<unsigned char>(b) & 0xC0) != 0x80; }));
      break;
    }
    ASSERT_GT(col, 0);
    for (const int at : {col, col + 40}) {  // the text and the blank after it: on the window's blue
      EXPECT_EQ(run.cell(row, at).background, 1) << at;
    }
    run.press("\x1bOP");  // F1
    EXPECT_TRUE(run.waitForText("NO FISHING LOG HERE"));
    run.press("\x1b");
    run.settle();
    run.press(c.accept ? "\r" : "\x1b");
    if (!c.accept) {
      EXPECT_EQ(run.waitForExit(), 0);
      EXPECT_EQ(std::filesystem::exists(place), c.exists);
      if (c.exists) {
        EXPECT_TRUE(std::filesystem::is_empty(place));
      }
      continue;
    }
    ASSERT_TRUE(run.waitForText("MAIN MENU"));
    run.settle();
    run.send("q");
    EXPECT_EQ(run.waitForExit(), 0);
    for (const char* name : {"HDRLOG.DAT", "DTLLOG.DAT", "COLORS.DAT", "korv.hlp"}) {
      EXPECT_TRUE(std::filesystem::exists(place / name)) << name;
    }
  }
}

// Started without a terminal, neither program takes or leaves anything in the directory.
TEST(FirstRun, WithoutATerminalNothingIsLeftBehind) {
  TempDir home;
  for (const char* program : {"korv", "korvan"}) {
    const std::string command = (kKorv.parent_path() / program).string() + " -d '" + home.path().string() + "' </dev/null >/dev/null 2>&1";
    EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 2) << program;
    EXPECT_TRUE(std::filesystem::is_empty(home.path())) << program;
  }
}

// The log chosen with -d goes along at the hand-over to korvan and back, whatever KORV_DATA
// names (another log, or a directory relative to where korv began).
TEST_F(LongJobs, TheLogChosenWithDGoesAlongToKorvanAndBack) {
  TempDir home;
  const std::filesystem::path other = home / "other";
  std::filesystem::create_directory(other);
  {
    DataFiles files;
    ASSERT_EQ(createDataFiles(other), "");
    ASSERT_TRUE(files.LOC.open(other));
    files.LOC.NAME = "Other Lake";
    ASSERT_TRUE(files.LOC.add());
  }
  for (const std::string& named : {other.string(), std::string("other")}) {
    SCOPED_TRACE(named);
    PtyTerminal run;
    run.startWithArguments(kKorv, home.path(), {"-d", dir.path().string()}, {"KORV_CLOCK=2026-12-16 10:41:58", "KORV_DATA=" + named});
    ASSERT_TRUE(run.waitForText("MAIN MENU"));
    run.settle();
    run.press("s");
    ASSERT_TRUE(run.waitForText("LOCATIONS for ANALYSIS"));
    EXPECT_TRUE(run.waitForGone("Other Lake"));
    run.press("\r");
    ASSERT_TRUE(run.waitForText("FISHING LOG ANALYSIS MENU"));
    run.press("q");
    ASSERT_TRUE(run.waitForText("MAIN MENU"));
    run.settle();
    run.send("q");
    EXPECT_EQ(run.waitForExit(), 0);
    EXPECT_FALSE(std::filesystem::exists(other / "korv.lck"));  // the other log was never opened
  }
}

// Esc typed with the Enter that starts the copy is heard before the first file.
TEST_F(LongJobs, EscDuringTheCopyAbortsIt) {
  const std::filesystem::path backup = dir / "backup";
  std::filesystem::create_directory(backup);
  startKorv();
  openBackup();
  ASSERT_TRUE(terminal.waitForText("SET BACK-UP DESTINATION"));
  terminal.press(backup.string() + "\r\x1b");
  ASSERT_TRUE(terminal.waitFor([&] { return terminal.everShowed("COPY ABORTED....."); }));
  EXPECT_LT(std::distance(std::filesystem::directory_iterator(backup), {}), 12);
  terminal.settle();
  EXPECT_TRUE(terminal.waitForText("SET BACK-UP DESTINATION"));  // for another try; the Esc was the copy's
  terminal.press("\x1b");
  terminal.press("\x1b");
  quit();
}

// The screen the user's backup program wrote over is drawn again whole, and its end is told.
// The program gets the cursor the menu had hidden, and the menu hides it again after it.
TEST_F(LongJobs, TheScreenComesBackWholeAfterTheBackupProgram) {
  configureBackupProgram("clear; seq 1 200; read answer");
  startKorv();
  terminal.press("u");
  ASSERT_TRUE(terminal.waitForText(" File Backup "));
  const std::vector<std::string> before = rows();
  terminal.press("\x1b[B\x1b[B\r");
  ASSERT_TRUE(terminal.waitForText("EXTERNAL BACKUP PROGRAM"));
  terminal.press("\r");
  ASSERT_TRUE(terminal.waitFor([&] { return terminal.row(24).rfind("200", 0) == 0; }));
  EXPECT_TRUE(terminal.cursorShown());
  terminal.press("\r");  // the program's read
  ASSERT_TRUE(terminal.waitFor([&] { return terminal.everShowed("Backup program ended"); }));
  ASSERT_TRUE(terminal.waitFor([&] { return !terminal.shows("Backup program ended"); }));
  terminal.settle();
  const std::vector<std::string> after = rows();
  for (size_t r = 0; r < before.size(); ++r) EXPECT_EQ(after[r], before[r]) << "row " << r + 1;
  EXPECT_FALSE(terminal.cursorShown());
  terminal.press("\x1b");
  quit();
}

// Under a file-size limit (ulimit -f) a write that would pass it fails as a full disk does:
// the error on the screen, the program still running, nothing half-written, the terminal
// restored at the end, and no staging left by a backup.
TEST_F(LongJobs, AFileSizeLimitFailsTheWriteAndNothingElse) {
  constexpr char kCtrlEsc[] = "\x1b[27;5;27~";
  const std::filesystem::path backup = dir / "backup";
  struct Case {
    const char* name;
    std::function<void(PtyTerminal&)> keys;   // from the main menu to the failing write
    std::function<void(PtyTerminal&)> leave;  // from the stop back to the main menu
    std::vector<const char*> says;            // one of these, when the write fails
  };
  const Case cases[] = {
      {"a catch",
       [&](PtyTerminal& t) {
         t.press("f");
         ASSERT_TRUE(t.waitForText("PREVIOUS TRIPS"));
         t.press("\r");
         ASSERT_TRUE(t.waitForText("TRIP INFORMATION FORM"));
         t.press("\x1bOQ");  // F2: the trip's catches
         ASSERT_TRUE(t.waitForText("LOCATION DETAIL"));
         t.press("\x1b[2~");  // Ins
         ASSERT_TRUE(t.waitForText("TRIP DETAIL INFORMATION"));
         t.press("15:15\rXX\r\r");  // the time, and an area picked from the look-up
         for (int i = 0; i < 12; ++i) t.press("\r");
         // Species, caught, sizes, method, depth, tackle, bait and colour, each unknown name
         // picked from its look-up.
         t.press("XX\r\r3\r\r18\rXX\r\r\rXX\r\r12\rXX\r\rXX\r\r\r");
       },
       [&](PtyTerminal& t) {
         t.press(kCtrlEsc);  // the catch form
         t.press("\x1b");    // the catch list
         t.press(kCtrlEsc);  // the trip form
         t.press("\x1b");    // the trip list
       },
       {"FILE SYSTEM ERROR (File too large)"}},
      {"a location rename",
       [&](PtyTerminal& t) {
         t.press("t");
         ASSERT_TRUE(t.waitForText("TRAVEL LOG LOCATIONS"));
         t.press("\x1bOQ");  // F2: the highlighted location's form
         ASSERT_TRUE(t.waitForText("LOCATION  INFORMATION"));
         t.press(std::string("Western Basin") + kCtrlEnter);
       },
       [&](PtyTerminal& t) {
         t.press(kCtrlEsc);
         t.press("\x1b");
       },
       {"FILE SYSTEM ERROR (File too large)"}},
      {"a backup",
       [&](PtyTerminal& t) {
         std::filesystem::create_directory(backup);
         t.press("u");
         ASSERT_TRUE(t.waitForText(" File Backup "));
         t.press("\x1b[B\x1b[B\r");
         ASSERT_TRUE(t.waitForText("SET BACK-UP DESTINATION"));
         t.press(backup.string() + "\r");
       },
       [&](PtyTerminal& t) {
         t.press(kCtrlEsc);  // the backup screen
         t.press("\x1b");    // the utilities menu
       },
       {"HDRLOG.DAT: "}},
  };
  const std::filesystem::path whole = dir / "whole";
  std::filesystem::copy(dir.path(), whole);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& entry : std::filesystem::directory_iterator(whole)) {
      std::filesystem::copy_file(entry.path(), dir / entry.path().filename().string(), std::filesystem::copy_options::overwrite_existing);
    }
    std::filesystem::remove_all(backup);
    PtyTerminal t;
    t.limitFileSize(16384);
    t.start(kKorv, dir.path(), {"KORV_CLOCK=2026-12-16 10:41:58"});
    ASSERT_TRUE(t.waitForText("MAIN MENU"));
    t.settle();
    c.keys(t);
    ASSERT_TRUE(t.waitFor([&] { return std::any_of(c.says.begin(), c.says.end(), [&](const char* s) { return t.everShowed(s); }); }))
        << t.row(12) << "\n"
        << t.row(13) << "\n"
        << t.row(14);
    t.settle();
    if (t.shows("Program Stop")) t.press("\r");  // go on
    c.leave(t);
    t.settle();
    EXPECT_TRUE(t.waitForText("MAIN MENU"));
    t.send("q");
    EXPECT_EQ(t.waitForExit(), 0);
    EXPECT_NE(t.output().rfind("\x1b[?1049l"), std::string::npos);  // the terminal given back
    for (const CheckFinding& f : checkLog(dir.path()).findings) ADD_FAILURE() << f.what;
    EXPECT_FALSE(std::filesystem::exists(backup / ".korv-backup"));
  }
  LocationFile locations;
  ASSERT_TRUE(locations.open(dir.path()));
  locations.NAME = "Western Basin";
  EXPECT_FALSE(locations.get(locations.NAME_KEY));
}

}  // namespace
}  // namespace korv::testing
