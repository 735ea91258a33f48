/*
 * Drives Runtime with a scripted console and a manual clock, so waits and idle times can be
 * checked to the exact tick. A test first queues its keys, with delays where time matters, and
 * then makes the call that reads them; checks passed to then() run in the middle of that call,
 * while a window is still open. The tests of run() start real shell commands, and the one for Esc
 * ends a real process. The HelpFile tests need none of this and work on plain strings.
 */
#include "common/ui/runtime.h"

#include <gtest/gtest.h>

#include "common/report/report_delivery.h"
#include "common/ui/help_file.h"
#include "tests/support/scripted_console.h"
#include "tests/support/temp_dir.h"

namespace korv {
namespace {

using testing::ScriptedConsole;
using testing::TempDir;

struct RuntimeTest : ::testing::Test {
  // Every scripted key was taken: a script the screens stopped reading early proves nothing.
  void TearDown() override { EXPECT_TRUE(console.scriptDone()) << "keys left unread"; }

  // The order of these members matters: the console is built on the clock, and the runtime on
  // both.
  ManualClock clock;
  ScriptedConsole console{clock};
  Runtime rt{console, clock};
  TempDir dir;

  // Looks within single rows, so a text broken over two rows is not found. The cast is needed
  // because screen() is not const, though nothing is changed here.
  bool screenShows(std::string_view text) const {
    for (int row = 1; row <= kScreenRows; ++row) {
      if (const_cast<Runtime&>(rt).screen().rowText(row).find(text) != std::string::npos) return true;
    }
    return false;
  }
};

TEST_F(RuntimeTest, IdleProcedureRunsAboutOnceASecondWhileWaiting) {
  int calls = 0;
  rt.setIdle([&] { ++calls; }, 1);
  // The idle procedure runs at 100, 200 and 300 before 'a' comes at 350. 'b' comes at 390, only 90
  // after the last run, so the count stays 3.
  console.press('a', 350).press('b', 40);
  EXPECT_EQ(rt.getKey(), 'a');
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(rt.getKey(), 'b');
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(clock.ticks(), 390);
}

TEST_F(RuntimeTest, PeekWaitsAtMostTheTimeAndLeavesTheKey) {
  // Delays count from the key before: 'x' is due at 30 and 'y' at 110. The second peek costs no
  // time, the third gives up at 80, and getKey waits the last 30.
  console.press('x', 30).press('y', 80);
  EXPECT_EQ(rt.peekKey(50), 'x');
  EXPECT_EQ(rt.peekKey(50), 'x');
  EXPECT_EQ(rt.getKey(), 'x');
  EXPECT_EQ(rt.peekKey(50), std::nullopt);  // 'y' is 80 away
  EXPECT_FALSE(rt.keyboard());
  EXPECT_EQ(rt.getKey(), 'y');
  EXPECT_EQ(clock.ticks(), 110);
}

TEST_F(RuntimeTest, HelpMessagesForMissingTopicFileAndEntry) {
  struct Case {
    const char* topic;
    bool file;
    const char* message;
  };
  dir.write("korv.hlp", "[known]\nCatch and release.\n");
  // One case for each early return in showHelp. The empty name is pushed like any other topic and
  // must still count as having no help.
  const Case cases[] = {{"", true, "No help is available"},
                        {"known", false, "Help file cannot be found"},
                        {"unknown", true, "No help for this topic can be found"}};
  for (const auto& c : cases) {
    rt.setHelpFile(c.file ? dir / "korv.hlp" : dir / "none.hlp");
    HelpTopic topic(rt, c.topic);
    // F1 opens the notice and Esc closes it; getKey must return neither of them, only the 'z'
    // behind them.
    console.press(key::F1).then([&] { EXPECT_TRUE(screenShows(c.message)) << c.message; }).press(key::Esc).press('z');
    EXPECT_EQ(rt.getKey(), 'z');
    EXPECT_FALSE(screenShows(c.message));
  }
}

// A character no cell can keep is not dropped in silence: a beep and a word naming it, then
// the next key.
TEST_F(RuntimeTest, ACharacterThatCannotBeKeptIsNamed) {
  // With no moment to wait the flash only looks at the keyboard. If it finds 'a' already there,
  // the key has to stay waiting for getKey.
  rt.setFlashMoment(0);
  console.press(key::unkeepable(U'中')).press('a');
  EXPECT_EQ(rt.getKey(), 'a');
  EXPECT_EQ(rt.screen().beeps(), 1);
  // Asks what was shown at some time, since the flash is gone from the screen by now.
  EXPECT_TRUE(console.rendered("U+4E2D TAKES TWO COLUMNS: NOT KEPT"));
}

// The screen's title (the topic's first line) heads the window; text beyond it is said on
// the frame ("more" and the arrow) until the user scrolls to it.
TEST_F(RuntimeTest, HelpWindowShowsTheTopicAndScrolls) {
  // The blank second line is what makes the first one a title; without it the frame would show
  // "Help: fish".
  std::string text = "[fish]\nAVAILABLE FISH\n\nSpecies you catch.\n";
  for (int i = 1; i <= 30; ++i) text += "line " + std::to_string(i) + "\n";
  text += "[other]\nnot this\n";
  dir.write("korv.hlp", text);
  rt.setHelpFile(dir / "korv.hlp");
  HelpTopic topic(rt, "fish");
  console.press(key::F1)
      .then([&] {
        EXPECT_TRUE(screenShows("Species you catch."));
        EXPECT_TRUE(screenShows("Help: AVAILABLE FISH"));
        EXPECT_FALSE(screenShows("Help: fish"));
        EXPECT_TRUE(screenShows(" more ↓ "));
        EXPECT_FALSE(screenShows(" more ↑ "));
        EXPECT_FALSE(screenShows("line 19"));
        EXPECT_FALSE(screenShows("not this"));
      })
      .press(key::PgDn)
      .then([&] {
        // 31 lines are left after the title, so PgDn stops at 12 and not at 19: the last page is
        // full, and only the upper mark is shown.
        EXPECT_TRUE(screenShows("line 30"));
        EXPECT_FALSE(screenShows(" more ↓ "));
        EXPECT_TRUE(screenShows(" more ↑ "));
      })
      .press(key::Esc)
      .press(key::Enter);
  // The Enter behind Esc shows that the window is closed: had it still been open, it would have
  // taken this key too.
  EXPECT_EQ(rt.getKey(), key::Enter);
  EXPECT_FALSE(screenShows("line 30"));
}

TEST_F(RuntimeTest, StopReturnsOnEnterAndRestoresTheScreen) {
  rt.screen().show(12, 30, "underneath");
  // 'x' is no answer to the window: it costs a beep and the window must still be there for the
  // check that follows.
  console.press('x')
      .then([&] {
        EXPECT_TRUE(screenShows("Program Stop "));
        EXPECT_TRUE(screenShows("hotels: FILE NOT FOUND"));
        EXPECT_TRUE(screenShows("Press Esc to quit program, Enter to continue"));
      })
      .press(key::Enter);
  rt.stop("hotels: FILE NOT FOUND");
  EXPECT_EQ(rt.screen().beeps(), 1);  // the stray key
  EXPECT_TRUE(screenShows("underneath"));
  EXPECT_FALSE(screenShows("Program Stop"));
}

TEST_F(RuntimeTest, StopEndsTheProgramOnEsc) {
  // The block runs in a process of its own, so its key does not count in this one's script. Status
  // 1 is the one stop passes to halt; a stop that returned would end in 3 or 4.
  EXPECT_EXIT(
      {
        bool hookRan = false;
        rt.atHalt([&] { hookRan = true; });
        console.press(key::Esc);
        rt.stop("methods: FILE NOT FOUND");
        std::exit(hookRan ? 3 : 4);  // not reached
      },
      ::testing::ExitedWithCode(1), "");
}

TEST_F(RuntimeTest, ChainToAMissingProgramStopsWithTheRuntimesMessage) {
  // Answers the stop window; with Esc the whole test program would end.
  console.press(key::Enter);
  rt.chain("korvan2");  // no korvan beside the test binary
  EXPECT_TRUE(console.rendered("korvan2: PROGRAM NOT FOUND"));
  // The console was not shut down, as the program is looked for before the terminal is given back.
  EXPECT_EQ(console.shutdowns(), 0);
}

TEST_F(RuntimeTest, RunHandsTheTerminalOverAndTakesItBack) {
  EXPECT_EQ(rt.run("exit 3"), 3);
  // The quotes are for the shell, which splits the command into words; test gives 0 when the
  // directory exists.
  EXPECT_EQ(rt.run("test -d '" + dir.path().string() + "'"), 0);
  EXPECT_EQ(console.suspends(), 2);
  EXPECT_EQ(console.resumes(), 2);
  // An interrupt meant for the command does not end this program.
  EXPECT_EQ(rt.run("kill -INT $PPID; exit 4"), 4);
  // After the interrupt a further command still runs and reports its own status.
  EXPECT_EQ(rt.run("exit 5"), 5);
}

TEST_F(RuntimeTest, RemoveDeletesAFileOnce) {
  dir.write("rp3.tmp", "summary");
  EXPECT_TRUE(removeFile(dir / "rp3.tmp"));
  EXPECT_FALSE(std::filesystem::exists(dir / "rp3.tmp"));
  // The second try is an error of its own kind, not a silent success.
  EXPECT_EQ(removeFile(dir / "rp3.tmp").code(), ErrorCode::FileNotFound);
}

TEST_F(RuntimeTest, UndeliveredPrintIsReportedOnTheScreen) {
  Report report({});
  report.open();
  report.print({"Trip Results Report"});
  report.close();
  // No key comes before the check, so it runs when the notice first asks for one; Enter then
  // closes the notice.
  console.then([&] { EXPECT_TRUE(screenShows("NOT PRINTED: PRINTER REFUSED THE JOB (1)")); }).press(key::Enter);
  EXPECT_FALSE(printReport(rt, Printer("exit 1"), report, "trip-report"));
  EXPECT_FALSE(screenShows("NOT PRINTED"));
  // No key is scripted here, because a print that succeeds is to return without a notice.
  EXPECT_TRUE(printReport(rt, Printer(">>" + (dir / "printed.txt").string()), report, "trip-report"));
  EXPECT_TRUE(console.scriptDone());
}

TEST(HelpFile, TopicsAreTheLinesUnderTheirHeading) {
  // Covers text before the first heading, a heading and a line ending in CR LF, and blank lines at
  // a topic's end, which must not appear in the result.
  const HelpFile help = HelpFile::parse("intro ignored\n[a]\nfirst\n\n[b]\r\nsecond °\r\n\n\n");
  ASSERT_NE(help.topic("a"), nullptr);
  EXPECT_EQ(*help.topic("a"), std::vector<std::string>{"first"});
  EXPECT_EQ(*help.topic("b"), std::vector<std::string>{"second °"});
  EXPECT_EQ(help.topic("intro"), nullptr);
}

}  // namespace
}  // namespace korv

namespace korv {
namespace {

// A line too wide for the help window is broken at blanks, keeping its indentation, so no
// text is cut off at the window's edge.
TEST(HelpFile, WideLinesWrapAtBlanksKeepingTheirIndentation) {
  // 12 characters, 40, a blank, 30 and 4 make 87. The last blank within the width of 70 is at
  // index 52, so the cut falls between the a's and the b's. The second line gets the 2 leading
  // blanks back, not the 12 before the text column.
  const std::string line = "  Enter     " + std::string(40, 'a') + " " + std::string(30, 'b') + " end";
  const std::vector<std::string> lines = wrapLine(line, kHelpTextWidth);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "  Enter     " + std::string(40, 'a'));
  EXPECT_EQ(lines[1], "  " + std::string(30, 'b') + " end");
  // Without a blank to cut at, 150 characters are cut hard into 70, 70 and 10.
  for (const auto& part : wrapLine(std::string(150, 'x'), kHelpTextWidth)) EXPECT_LE(part.size(), 70u);
  EXPECT_EQ(wrapLine("fits", kHelpTextWidth), std::vector<std::string>{"fits"});
}

}  // namespace
}  // namespace korv
