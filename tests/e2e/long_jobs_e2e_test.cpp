// Long jobs in the real korv: the keyboard heard while they run, the screen whole after the
// user's own program, and a file-size limit met as a clear error with nothing half-written.
#include <gtest/gtest.h>

#include <fstream>

#include "common/records/data_files.h"
#include "common/runtime/text.h"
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
  EXPECT_TRUE(terminal.shows("SET BACK-UP DESTINATION"));  // for another try; the Esc was the copy's
  terminal.press("\x1b");
  terminal.press("\x1b");
  quit();
}

// The screen the user's backup program wrote over is drawn again whole, and its end is told.
TEST_F(LongJobs, TheScreenComesBackWholeAfterTheBackupProgram) {
  configureBackupProgram("clear; seq 1 200");
  startKorv();
  terminal.press("u");
  ASSERT_TRUE(terminal.waitForText(" File Backup "));
  const std::vector<std::string> before = rows();
  terminal.press("\x1b[B\x1b[B\r");
  ASSERT_TRUE(terminal.waitForText("EXTERNAL BACKUP PROGRAM"));
  terminal.press("\r");
  ASSERT_TRUE(terminal.waitFor([&] { return terminal.everShowed("Backup program ended"); }));
  ASSERT_TRUE(terminal.waitFor([&] { return !terminal.shows("Backup program ended"); }));
  terminal.settle();
  const std::vector<std::string> after = rows();
  for (size_t r = 0; r < before.size(); ++r) EXPECT_EQ(after[r], before[r]) << "row " << r + 1;
  terminal.press("\x1b");
  quit();
}

}  // namespace
}  // namespace korv::testing
