/*
 * Runs KORV from its start to the closing key against data files in a temporary folder, with a
 * scripted console and a clock set by hand. Keys and checks are queued on the console before KORV
 * is called and take their turn in order while it waits for input; checks after the call look at
 * what the run left behind. The cases cover a normal opening, files that are missing or not data
 * files, and keys that need rebuilding.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "common/values/text.h"
#include "common/values/utf8.h"
#include "log/log_program.h"
#include "tests/support/scripted_console.h"
#include "tests/support/temp_dir.h"

namespace korv::log {
namespace {

using korv::testing::ScriptedConsole;
using korv::testing::TempDir;

struct StartupTest : ::testing::Test {
  // The body runs after all members are built, so the data files appear after LogProgram is
  // constructed but before KORV opens them.
  StartupTest() { dir.createDataFiles(); }

  // The order of these members matters: the console takes the clock, the runtime takes both, and
  // the program takes the runtime and the folder. Destruction goes the other way, so the folder
  // outlives the program that has files open in it.
  TempDir dir;
  ManualClock clock{{dayNumber(2026, 12, 16), timeValue(10, 41, 58)}};
  ScriptedConsole console{clock};
  Runtime rt{console, clock};
  LogProgram program{rt, dir.path()};

  Screen& screen() { return rt.screen(); }
  void expectText(int row, int col, std::string_view text, Attr attr) {
    // Counted in characters, not bytes, because a cell holds one character: "│ F1=HELP " is 12
    // bytes in UTF-8 but fills the 10 cells from column 71 to 80.
    const int cells = static_cast<int>(utf8::length(text));
    EXPECT_EQ(screen().text(row, col, cells), text) << "row " << row << " col " << col;
    for (int i = 0; i < cells; ++i) {
      EXPECT_EQ(screen().at(row, col + i).attr, attr) << "row " << row << " col " << col + i;
    }
  }
};

TEST_F(StartupTest, OpensTheTwelveFilesThenDrawsTheStartupScreen) {
  console.then([&] {
    // The pattern, the box and the product texts.
    EXPECT_EQ(screen().at(1, 1), (Cell{U'░', colours(3, 1)}));
    EXPECT_EQ(screen().at(24, 80), (Cell{U'░', colours(3, 1)}));
    // The border has corners at (8,21) and (18,60), a box of 11 rows by 40 columns with 20 columns
    // free on either side. The inside checked next therefore runs from (9,22) to (17,59).
    EXPECT_EQ(screen().at(8, 21).ch, U'▒');
    EXPECT_EQ(screen().at(18, 60).ch, U'▒');
    EXPECT_EQ(screen().at(9, 22), (Cell{U' ', colours(0, 7)}));
    EXPECT_EQ(screen().at(17, 59).attr, colours(0, 7));
    expectText(10, 23, "The ZANDERMOOR", colours(4, 7));
    expectText(10, 37, "(tm)", colours(4, 7));
    expectText(10, 42, "VELL Professional", colours(4, 7));
    expectText(11, 35, "Version 3.0", colours(4, 7));
    expectText(11, 46, "a", colours(4, 7));
    // The status line.
    expectText(25, 2, "Dec 16,2026", colours(0, 7));
    // The clock stands at 10:41:58, so the seconds are cut off, not rounded up.
    expectText(25, 14, "10:41AM", colours(0, 7));
    expectText(25, 21, "│", colours(0, 7));
    expectText(25, 25, "Zandermoor(tm) VELL/Professional", colours(4, 7));
    expectText(25, 60, "│", colours(0, 7));
    expectText(25, 71, "│ F1=HELP ", colours(0, 7));
    // The test does not fix the text in these seven cells, so it only asks that something stands
    // there.
    const std::string memory = screen().text(25, 62, 7);
    EXPECT_NE(trim(memory), "");
    EXPECT_EQ(screen().at(25, 62).attr, colours(0, 7));
    EXPECT_FALSE(screen().cursorVisible());
  });
  console.press('q');
  KORV(program);
  EXPECT_FALSE(console.exhausted());
  for (const char* name :
       {"methods", "location", "hotels", "hdrlog", "dtllog", "remlog", "fish", "bait", "patterns", "tackle", "areas", "colors"}) {
    EXPECT_TRUE(console.rendered(center(std::string("OPENING FILE: ") + name, 80))) << name;
  }
  EXPECT_FALSE(console.rendered("REBUILDING"));
  for (RecordFile* file : program.files.all()) EXPECT_TRUE(file->isOpen()) << file->fileName();
}

TEST_F(StartupTest, StatusLineClockAdvancesWhileWaiting) {
  // The run starts two seconds short of 10:42, so the minute turns only if the status line is
  // redrawn during the wait before 'q'. The screen keeps its last state after KORV returns, which
  // is what the next check reads.
  console.then([&] { EXPECT_EQ(screen().text(25, 14, 7), "10:41AM"); }).press(key::Right).press('q', 300);
  KORV(program);
  EXPECT_EQ(screen().text(25, 14, 7), "10:42AM");
}

TEST_F(StartupTest, MissingFileStopsUntilItIsBackAndEnterRepeatsTheStop) {
  std::filesystem::remove(dir / "HOTELS.DAT");
  // Files open in a fixed order with hotels third, so at this stop the location file is already
  // open and the trip file is not yet.
  auto stopShown = [&] {
    EXPECT_TRUE(console.rendered("Program Stop "));
    bool found = false;
    for (int row = 1; row <= kScreenRows; ++row) found |= screen().rowText(row).find("hotels: FILE NOT FOUND") != std::string::npos;
    EXPECT_TRUE(found);
    EXPECT_TRUE(program.files.LOC.isOpen());
    EXPECT_FALSE(program.files.HDR.isOpen());
  };
  // The first two Enters find the file still missing and bring the same stop back. The third check
  // writes the file before its Enter, so that Enter lets the opening go on to the startup screen.
  console.then(stopShown)
      .press(key::Enter)
      .then(stopShown)
      .press(key::Enter)
      .then([&] {
        stopShown();
        dir.write("HOTELS.DAT");
      })
      .press(key::Enter)
      .press('q');
  KORV(program);
  EXPECT_FALSE(console.exhausted());
  EXPECT_TRUE(program.files.COL.isOpen());
  EXPECT_EQ(screen().text(10, 23, 14), "The ZANDERMOOR");
}

TEST_F(StartupTest, EscAtTheStopEndsTheRun) {
  std::filesystem::remove(dir / "METHODS.DAT");
  console.press(key::Esc);
  // The death test runs KORV in a child process, so the exit ends that process and the test
  // program goes on.
  EXPECT_EXIT(KORV(program), ::testing::ExitedWithCode(1), "");
}

TEST_F(StartupTest, FileThatIsNotADataFileStopsNamingItAndStaysUntouched) {
  const std::string letter = "Dear angler, this is not a fishing log.\n";
  dir.write("FISH.DAT", letter);
  // The first Enter tries again with the letter still in place, which leads to another wait. Only
  // there is the file replaced, so the second Enter is the one that gets past the stop.
  console.then([&] { EXPECT_TRUE(console.rendered("fish: INVALID DATA FILE")); })
      .press(key::Enter)
      .then([&] {
        std::filesystem::remove(dir / "FISH.DAT");
        dir.write("FISH.DAT");
      })
      .press(key::Enter)
      .press('q');
  KORV(program);
  EXPECT_FALSE(console.exhausted());
  EXPECT_TRUE(program.files.FIS.isOpen());
}

TEST_F(StartupTest, UnusableKeysAreRebuiltUnderTheNoticeOnce) {
  {
    DtlLogFile dtl;  // an empty file becomes a data file on its first open
    ASSERT_TRUE(dtl.open(dir.path()));
  }
  // The block above has closed the file, so SQLite can change it directly. Dropping the index
  // leaves the records alone and takes away just one key.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir / "DTLLOG.DAT").c_str(), &db), SQLITE_OK);
  // The index name holds a colon, so SQL accepts it only in double quotes.
  ASSERT_EQ(sqlite3_exec(db, "DROP INDEX \"DTL:HOUR_KEY\"", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);

  console.press('q');
  KORV(program);
  EXPECT_TRUE(console.rendered(center("REBUILDING KEY FILES FOR dtllog", 80)));
  EXPECT_TRUE(program.files.DTL.isOpen());

  // The second run gets its own console, so notices from the first cannot be mistaken for its own.
  // The first program closes its files before KORV opens them again.
  ManualClock clock2;
  ScriptedConsole console2{clock2};
  Runtime rt2{console2, clock2};
  LogProgram again{rt2, dir.path()};
  program.files.closeAll();
  console2.press('q');
  KORV(again);
  EXPECT_FALSE(console2.rendered("REBUILDING"));
  // The colours file is the last to open, so its notice shows that the run got past dtllog without
  // a rebuild.
  EXPECT_TRUE(console2.rendered("OPENING FILE: colors"));
}

}  // namespace
}  // namespace korv::log
