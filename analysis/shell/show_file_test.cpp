#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>

#include "analysis/analysis_test_fixture.h"
#include "analysis/procedures.h"
#include "analysis/shell/text_viewer.h"
#include "common/values/text.h"

namespace korv::analysis {
namespace {

class ShowFileTest : public AnalysisProgramTest {
 protected:
  // A report of `count` lines "line 001" ... with the word Walleye on every tenth.
  std::string writeReport(int count, const char* name = "view.txt") {
    std::ofstream out(dir.path() / name, std::ios::binary);
    for (int n = 1; n <= count; ++n) {
      out << "line " << fit(std::to_string(1000 + n).substr(1), 3) << (n % 10 == 0 ? "  Walleye" : "") << "\r\n";
    }
    return name;
  }
  std::string row(int r) { return std::string(clip(rt.screen().rowText(r))); }
  int64_t lineShown() { return std::stoll(rt.screen().text(24, 56, 6)); }
  int columnShown() { return std::stoi(rt.screen().text(24, 68, 3)); }
  // After the keys so far: the line at the top of the window and the line in the status.
  void expectTop(int line) {
    console.then([this, line] {
      EXPECT_EQ(row(1), "line " + std::to_string(1000 + line).substr(1) + (line % 10 == 0 ? "  Walleye" : ""));
      EXPECT_EQ(lineShown(), line);
    });
  }
};

TEST_F(ShowFileTest, PagesThroughTheReportAndStaysWithinIt) {
  const std::string name = writeReport(100);
  expectTop(1);
  console.press(key::Up);  // on line 1: nothing to do
  expectTop(1);
  console.press(key::Down);
  expectTop(2);
  console.press(key::PgDn);
  expectTop(24);
  console.press(key::End);
  console.then([this] {
    EXPECT_EQ(lineShown(), 79);  // the last page: line 100 on row 22, the end line below it
    EXPECT_EQ(row(22), "line 100  Walleye");
    EXPECT_NE(row(23).find("End of Report"), std::string::npos);
  });
  console.press(key::Down);  // at the end: nothing to do
  expectTop(79);
  console.press(key::PgUp);
  expectTop(57);
  console.press(key::CtrlPgUp);
  expectTop(1);
  console.press(key::CtrlPgDn);
  expectTop(79);
  console.press(key::Home);
  expectTop(1);
  console.press(key::F(2));  // no key of the viewer: a beep
  expectTop(1);
  console.then([&] {
    EXPECT_EQ(rt.screen().at(24, 2).ch, U'↑');  // code page 437's 0x18
    EXPECT_EQ(rt.screen().text(24, 72, 8), "Esc=Quit");
  });
  console.press(key::Esc);
  SHOW_FILE(program, name, 1);
  EXPECT_FALSE(showing("Esc=Quit"));  // the viewer's screen is gone
}

TEST_F(ShowFileTest, JumpsWithinTheFile) {
  const std::string name = writeReport(100);
  struct Case {
    const char* typed;
    int top;
  };
  const Case cases[] = {{"0", 1}, {"-5", 1}, {"40", 40}, {"500", 100}, {"90", 90}};
  for (const Case& c : cases) {
    console.press(key::ctrl('J')).type(c.typed).press(key::Enter);
    expectTop(c.top);
  }
  // Esc in the jump window leaves the view where it was.
  console.press(key::ctrl('J')).type("12").press(key::Esc);
  expectTop(90);
  console.press(key::Esc);
  SHOW_FILE(program, name, 1);
}

TEST_F(ShowFileTest, SearchesForwardAgainAndBack) {
  const std::string name = writeReport(100);
  auto marked = [this](int r) { return rt.screen().at(r, 11).attr == colours(7, 1) && rt.screen().at(r, 17).attr == colours(7, 1); };
  console.press(key::ctrl('S')).type("walleye").press(key::Enter).press(key::Enter);  // letter case aside
  console.then([&] {
    EXPECT_EQ(lineShown(), 1);  // line 10 is on the first page already
    EXPECT_TRUE(marked(10));
    EXPECT_FALSE(marked(20));
  });
  console.press(key::ctrl('N'));
  console.then([&] { EXPECT_TRUE(marked(20)); });
  console.press(key::ctrl('P'));
  console.then([&] { EXPECT_TRUE(marked(10)); });
  // Once the view has moved away, again searches from the top of the window; a line found
  // beyond it comes to the top.
  console.press(key::ctrl('J')).type("55").press(key::Enter).press(key::ctrl('N'));
  expectTop(55);
  console.then([&] { EXPECT_TRUE(marked(6)); });  // line 60
  console.press(key::ctrl('J')).type("60").press(key::Enter);
  console.press(key::ctrl('N'));
  console.then([&] { EXPECT_TRUE(marked(11)); });  // line 70
  // Letter case counted: "walleye" is nowhere, and the view stays.
  console.press(key::ctrl('S')).press(key::End).press(key::Right).press(key::Enter);
  expectTop(60);
  // A search window left with Esc starts nothing.
  console.press(key::ctrl('S')).press(key::Esc);
  expectTop(60);
  console.press(key::ctrl('S')).press(key::CtrlEsc);
  expectTop(60);
  console.press(key::Esc);
  SHOW_FILE(program, name, 1);
  EXPECT_TRUE(console.rendered("Searching File"));
}

// Letters beyond ASCII are found in either case, and marked where they stand on the screen.
TEST_F(ShowFileTest, SearchesLettersOfAnyAlphabetInEitherCase) {
  {
    std::ofstream out(dir.path() / "nordic.txt", std::ios::binary);
    for (int n = 1; n <= 40; ++n) out << (n == 10 ? "Båt ──  Ørret 3" : n == 30 ? "båt ──  ØRRET 1" : "line") << "\r\n";
  }
  auto marked = [this](int r) { return rt.screen().at(r, 9).attr == colours(7, 1) && rt.screen().at(r, 13).attr == colours(7, 1); };
  console.press(key::ctrl('S')).type("øRRet").press(key::Enter).press(key::Enter);
  console.then([&] {
    EXPECT_TRUE(marked(10));
    EXPECT_NE(rt.screen().at(10, 8).attr, colours(7, 1));  // the word only, counted in characters
    EXPECT_FALSE(marked(30));
  });
  console.press(key::ctrl('N'));
  console.then([&] {  // line 30, beyond the window, comes to its top
    EXPECT_TRUE(rt.screen().rowText(1).starts_with("båt"));
    EXPECT_TRUE(marked(1));
  });
  console.press(key::Esc);
  SHOW_FILE(program, "nordic.txt", 1);
}

TEST_F(ShowFileTest, ScrollsSideways) {
  {
    std::ofstream out(dir.path() / "wide.txt");
    out << std::string(150, 'x') << "END\r\n";  // a printed line ends in a carriage return
  }
  console.press(key::Right);
  console.then([&] { EXPECT_EQ(columnShown(), 11); });
  console.press(key::CtrlRight);
  console.then([&] {
    EXPECT_EQ(columnShown(), 74);  // 153 characters, 80 shown: END in the last columns
    EXPECT_EQ(rt.screen().rowText(1).substr(77, 3), "END");
  });
  console.press(key::Left);
  console.then([&] { EXPECT_EQ(columnShown(), 64); });
  console.press(key::CtrlLeft);
  console.then([&] { EXPECT_EQ(columnShown(), 1); });
  console.press(key::Esc);
  SHOW_FILE(program, "wide.txt", 1);
}

TEST_F(ShowFileTest, AFileThatCannotBeReadIsReportedAndTheViewEnds) {
  console.then([&] {
    EXPECT_TRUE(showing("Error **"));
    EXPECT_TRUE(showing("No such file or directory"));
  });
  console.press(key::Enter);
  SHOW_FILE(program, "nowhere.txt", 1);
}

TEST_F(ShowFileTest, RoutingDeletesTheReportAfterTheView) {
  program.GLO.RPT_FILE = "rp3.tmp";
  writeReport(5, "rp3.tmp");
  console.then([&] { EXPECT_EQ(row(5), "line 005"); });
  console.press(key::Esc);
  ROUTE_FILE(program, "rp3.tmp", 1);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "rp3.tmp"));
}

TEST(TextViewer, AFileLongerThanItTakesIsShownUpToThePrematureEnd) {
  korv::testing::TempDir dir;
  {
    std::ofstream out(dir.path() / "long.txt");
    for (int n = 1; n <= 50; ++n) out << "row " << n << "\n";
  }
  Screen screen;
  TextViewer viewer(dir.path(), 30);
  ViewBlock block = initialViewBlock();
  block.topRow = 1, block.leftCol = 1, block.rows = 23, block.cols = 80;
  block.textForeground = 0, block.textBackground = 7;
  setBlockText(block.fileName, "long.txt");
  block.command = view::kOpen;
  ASSERT_EQ(viewer.call(block, screen).message(), "");
  EXPECT_EQ(block.numberOfLines, 30);
  block.command = view::kLastPage;
  ASSERT_EQ(viewer.call(block, screen).message(), "");
  EXPECT_EQ(clip(screen.rowText(22)), "row 30");
  EXPECT_NE(screen.rowText(23).find("PREMATURE END -- Report too large to display"), std::string::npos);
  // What lies beyond is never searched.
  setBlockText(block.searchText, "row 40");
  block.command = view::kSearch;
  block.currentLine = 1;
  ASSERT_EQ(viewer.call(block, screen).message(), "");
  EXPECT_EQ(viewer.foundLine(), 0);
}

// The lines are counted only as far as the view needs them: paging, jumping, searching and
// the end of a long file all land on the right line all the same.
TEST(TextViewer, ALongFileIsCountedAsFarAsItIsViewed) {
  korv::testing::TempDir dir;
  constexpr int kLines = 5000;
  {
    std::ofstream out(dir.path() / "long.txt", std::ios::binary);
    for (int n = 1; n <= kLines; ++n) out << "row " << n << (n == 4990 ? " Needle" : "") << "\r\n";
  }
  Screen screen;
  TextViewer viewer(dir.path());
  ViewBlock block = initialViewBlock();
  block.topRow = 1, block.leftCol = 1, block.rows = 23, block.cols = 80;
  block.textForeground = 0, block.textBackground = 7;
  setBlockText(block.fileName, "long.txt");
  auto command = [&](int16_t c) {
    block.command = c;
    ASSERT_EQ(viewer.call(block, screen).message(), "");
  };
  command(view::kOpen);
  EXPECT_EQ(clip(screen.rowText(1)), "row 1");
  int pages = 0;
  for (int32_t before = 0; block.currentLine != before; ++pages) {
    before = block.currentLine;
    command(view::kPageDown);
  }
  EXPECT_EQ(int32_t{block.currentLine}, kLines - 21);  // the last line above the end line
  EXPECT_EQ(pages, (kLines - 22) / 22 + 2);
  EXPECT_NE(screen.rowText(23).find("End of Report"), std::string::npos);

  command(view::kFirstLine);
  block.currentLine = 3000;  // a jump
  command(view::kShowCurrent);
  EXPECT_EQ(clip(screen.rowText(1)), "row 3000");
  command(view::kFirstLine);
  setBlockText(block.searchText, "needle");
  command(view::kSearch);
  EXPECT_EQ(viewer.foundLine(), 4990);
  EXPECT_EQ(clip(screen.rowText(1)), "row 4990 Needle");
  block.currentLine = 1;
  command(view::kLastPage);
  EXPECT_EQ(int32_t{block.currentLine}, kLines - 21);
  EXPECT_EQ(block.numberOfLines, kLines);
}

// A search finds the text wherever it stands in a file of many 64 KiB stretches, across
// the end of one stretch too, letter case aside unless the case is to count.
TEST(TextViewer, ASearchFindsTheTextWhereverItStands) {
  korv::testing::TempDir dir;
  constexpr int kLines = 3000;  // of 100 bytes: 300,000 bytes
  const std::string filler(99, 'x');
  struct Case {
    const char* name;
    int64_t at;  // the byte the text begins on (never on a line's end)
    const char* text;
    const char* wanted;
    bool caseCounts;
    int64_t foundLine;  // 0: not found
  };
  const Case cases[] = {
      {"at the start", 0, "NeEdLe", "needle", false, 1},
      {"across the first stretch's end", 65536 - 3, "NeEdLe", "needle", false, 65536 / 100 + 1},
      {"just past it", 65536, "NeEdLe", "NEEDLE", false, 65536 / 100 + 1},
      {"across a later stretch's end", 3 * 65536 - 5, "NeEdLe", "nEEDLE", false, 3 * 65536 / 100 + 1},
      {"in the last line", 299'990, "needle", "needle", false, kLines},
      {"nowhere, case aside", 0, "x", "needle", false, 0},
      {"in another case, the case counting", 65536 - 3, "NeEdLe", "needle", true, 0},
      {"in its own case, the case counting", 65536 - 3, "NeEdLe", "NeEdLe", true, 65536 / 100 + 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      std::string text;
      for (int n = 0; n < kLines; ++n) text += filler + "\n";
      text.replace(static_cast<size_t>(c.at), std::strlen(c.text), c.text);
      std::ofstream(dir.path() / "long.txt", std::ios::binary) << text;
    }
    Screen screen;
    TextViewer viewer(dir.path());
    ViewBlock block = initialViewBlock();
    block.topRow = 1, block.leftCol = 1, block.rows = 23, block.cols = 80;
    setBlockText(block.fileName, "long.txt");
    block.command = view::kOpen;
    ASSERT_EQ(viewer.call(block, screen).message(), "");
    setBlockText(block.searchText, c.wanted);
    block.caseSensitive = c.caseCounts ? 1 : 0;
    block.command = view::kSearch;
    ASSERT_EQ(viewer.call(block, screen).message(), "");
    EXPECT_EQ(viewer.foundLine(), c.foundLine);
  }
}

// A report of one enormous line is shown with memory for the window, not for the line:
// under a limit on the program's data far below the line's size it is shown whole.
TEST(TextViewer, OneEnormousLineTakesNoMoreMemoryThanTheWindow) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer's own memory passes any limit on the program's data";
#endif
  korv::testing::TempDir dir;
  {
    std::ofstream out(dir.path() / "one.txt", std::ios::binary);
    const std::string chunk(1 << 20, 'x');
    for (int mb = 0; mb < 96; ++mb) out << chunk;
    out << "END\r\n";
  }
  const pid_t child = ::fork();
  if (child == 0) {
    const rlimit limit{32 << 20, 32 << 20};
    ::setrlimit(RLIMIT_DATA, &limit);
    Screen screen;
    TextViewer viewer(dir.path());
    ViewBlock block = initialViewBlock();
    block.topRow = 1, block.leftCol = 1, block.rows = 23, block.cols = 80;
    block.textForeground = 0, block.textBackground = 7;
    setBlockText(block.fileName, "one.txt");
    block.command = view::kOpen;
    if (viewer.call(block, screen)) ::_exit(2);
    block.command = view::kTenRight;
    if (viewer.call(block, screen)) ::_exit(3);
    ::_exit(clip(screen.rowText(1)) == std::string(80, 'x') ? 0 : 4);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(TextViewer, RefusesABadBlock) {
  struct Case {
    const char* name;
    void (*spoil)(ViewBlock&);
    const char* error;
  };
  const Case cases[] = {
      {"a window off the screen", [](ViewBlock& b) { b.rows = 30; }, "bad window parms"},
      {"a foreground beyond 15", [](ViewBlock& b) { b.textForeground = 16; }, "bad normal colors"},
      {"a mark background beyond 7", [](ViewBlock& b) { b.markBackground = 9; }, "bad mark colors"},
      {"no file name", [](ViewBlock& b) { setBlockText(b.fileName, ""); }, "missing filename"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Screen screen;
    TextViewer viewer;
    ViewBlock block = initialViewBlock();
    block.topRow = 1, block.leftCol = 1, block.rows = 23, block.cols = 80;
    block.textForeground = 0, block.textBackground = 7;
    setBlockText(block.fileName, "/etc/hostname");
    c.spoil(block);
    EXPECT_EQ(viewer.call(block, screen).message(), c.error);
  }
}

}  // namespace
}  // namespace korv::analysis
