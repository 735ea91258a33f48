#include "common/forms/block_editor.h"
#include "common/values/text.h"
#include "log/log_test_fixture.h"
#include "log/procedures.h"

namespace korv::log {
namespace {

const DayNumber kJun02 = dayNumber(1994, 6, 2);

struct RemarksPatternsTest : LogProgramTest {
  void SetUp() override {
    LogProgramTest::SetUp();
    f.HDR.clear();
    f.HDR.LOCATION = "Erie";
    f.HDR.DATE = -kJun02;
    f.HDR.MONTH = 6;
    f.HDR.SEASON = "SPRING";
    ASSERT_TRUE(f.HDR.add());
    for (auto [abbrev, name] : {std::pair{"WAL", "Walleye"}, std::pair{"SMB", "Smallmouth"}}) {
      f.FIS.clear();
      f.FIS.ABBREV = abbrev;
      f.FIS.DESCRIPTION = name;
      ASSERT_TRUE(f.FIS.add());
    }
  }
  bool hasRemark() {
    f.REM.clear();
    f.REM.LOCATION = "Erie";
    f.REM.DATE = -kJun02;
    return static_cast<bool>(f.REM.get(f.REM.LOCATION_KEY));
  }
};

TEST_F(RemarksPatternsTest, RemarksAreWrittenShownAgainAndDeletedOnlyWhenConfirmed) {
  // No remark yet: an empty page; Enter belongs to the text; Ctrl+Enter writes it.
  console.then([&] { EXPECT_TRUE(showing("Record will be ADDED")); });
  console.type("Fish on the edge").press(key::Enter).press(key::Enter).type("of the weeds");
  console.press(key::alt('D'));  // nothing to delete yet
  console.press(key::CtrlEnter);
  TRIP_REM_FRM(program);
  ASSERT_TRUE(hasRemark());
  EXPECT_EQ(clip(f.REM.REMARKS.line(1, 50)), "Fish on the edge");
  EXPECT_EQ(clip(f.REM.REMARKS.line(2, 50)), "");
  EXPECT_EQ(clip(f.REM.REMARKS.line(3, 50)), "of the weeds");
  EXPECT_EQ(f.REM.LOCATION.clip(), "Erie");

  // Shown again with Alt+D offered; Esc in the confirmation keeps it, Enter deletes it.
  console.then([&] {
    EXPECT_TRUE(showing("Fish on the edge"));
    EXPECT_TRUE(showing("Record will be CHANGED"));
  });
  console.press(key::alt('D'));
  console.then([&] { EXPECT_TRUE(showing("DELETE THESE REMARKS?")); }).press(key::Esc);
  console.then([&] { EXPECT_FALSE(showing("DELETE THESE REMARKS?")); }).press(key::CtrlEsc);
  TRIP_REM_FRM(program);
  EXPECT_TRUE(hasRemark());

  console.press(key::alt('D')).press('x').press(key::Enter);
  TRIP_REM_FRM(program);
  EXPECT_FALSE(hasRemark());
  EXPECT_FALSE(console.exhausted());
}

// Nothing typed or already there is lost: text typed past a line's end goes on below, a full
// line pushes its last character down, and a full block refuses a character with a beep.
TEST(TextBlock, TypingNeverLosesText) {
  TextBlock block(std::string(50, 'a') + std::string(50, 'b'), 3, 50);
  int row = 0;
  int col = 50;  // after the last character of the first line
  ASSERT_TRUE(block.insert(row, col, 'x'));
  EXPECT_EQ(row, 1);
  EXPECT_EQ(std::string(block.line(1)), "x" + std::string(49, 'b'));
  EXPECT_EQ(clip(block.line(2)), "b");  // pushed down from the full line

  row = 0;
  col = 0;
  ASSERT_TRUE(block.insert(row, col, 'y'));
  EXPECT_EQ(std::string(block.line(0)), "y" + std::string(49, 'a'));
  EXPECT_EQ(std::string(block.line(1)), "ax" + std::string(48, 'b'));
  EXPECT_EQ(clip(block.line(2)), "bb");

  TextBlock full(std::string(150, 'z'), 3, 50);
  row = 1;
  col = 10;
  EXPECT_FALSE(full.insert(row, col, 'q'));
  EXPECT_EQ(full.text(), std::string(150, 'z'));

  // Backspace at the start of a line joins it to the line before when both fit.
  TextBlock lines(fit("first", 50) + fit("second", 50) + std::string(50, ' '), 3, 50);
  row = 1;
  col = 0;
  lines.backspace(row, col);
  EXPECT_EQ(row, 0);
  EXPECT_EQ(col, 5);
  EXPECT_EQ(clip(lines.line(0)), "firstsecond");
  EXPECT_EQ(clip(lines.line(1)), "");
}

// The remarks are one text run on from line to line: a blank at the end of a line after a word
// is the space before the next line's first word, and typing never loses it. Only blanks that
// separate nothing (a short line's padding, the end of the last line) make room.
TEST(TextBlock, TypingKeepsEverySpace) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;  // 10 columns each
    int row, col;
    std::string typed;
    std::vector<std::string> saved;
  };
  const Case cases[] = {
      {"a word ends a line, its space at the end",
       {"big fishy ", "over fifty", " feet     "},
       0,
       0,
       "X",
       {"Xbig fishy", " over fift", "y feet    "}},
      {"several typed mid-line", {"big fishy ", "over fifty", " feet     "}, 0, 4, "old ", {"big old fi", "shy over f", "ifty feet "}},
      {"a short line keeps its padding", {"hello     ", "world     ", "          "}, 0, 0, "X", {"Xhello    ", "world     ", "          "}},
      {"two spaces at a line's end leave room",
       {"end.  Next", "line  here", "          "},
       1,
       0,
       "a",
       {"end.  Next", "aline  her", "e         "}},
      {"a word typed past the line's end goes down whole",
       {"big fish o", "          ", "          "},
       0,
       10,
       "n a",
       {"big fish  ", "on a      ", "          "}},
      {"a word as long as the line is cut where it is", {"abcdefghij", "          "}, 0, 10, "k", {"abcdefghij", "k         "}},
      {"the last line's last blank separates nothing", {"abcdefghij", "klmnopqrs "}, 0, 0, "X", {"Xabcdefghi", "jklmnopqrs"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text;
    for (const std::string& line : c.lines) text += line;
    TextBlock block(text, static_cast<int>(c.lines.size()), 10);
    int row = c.row;
    int col = c.col;
    for (char typed : c.typed) ASSERT_TRUE(block.insert(row, col, typed));
    std::vector<std::string> saved;
    for (int r = 0; r < block.rows(); ++r) saved.emplace_back(block.line(r));
    EXPECT_EQ(saved, c.saved);
  }
}

TEST_F(RemarksPatternsTest, PatternsProductiveFirstWithTheTripsSeason) {
  const struct {
    const char* pattern;
    const char* productive;
    const char* level;
  } patterns[] = {{"Slow trolling", "U", "Primary"},
                  {"Jig the breaks", "P", "Secondary"},
                  {"Crawler harness", "P", "Other"},
                  {"No record", "", "Primary"}};
  for (const auto& p : patterns) {
    f.PAT.clear();
    f.PAT.LOCATION = "Erie";
    f.PAT.DATE = -kJun02;
    f.PAT.PATTERN = p.pattern;
    f.PAT.PRODUCTIVE = p.productive;
    f.PAT.LEVEL = p.level;
    ASSERT_TRUE(f.PAT.add());
  }
  console.then([&] {
    EXPECT_EQ(trim(rt.screen().text(10, 4, 20)), "No record");  // rows from screen row 10
    EXPECT_EQ(rt.screen().text(10, 77, 1), "P");                // a blank productive shows P
    EXPECT_EQ(trim(rt.screen().text(11, 4, 20)), "Crawler harness");
    EXPECT_EQ(trim(rt.screen().text(12, 4, 20)), "Jig the breaks");
    EXPECT_EQ(trim(rt.screen().text(13, 4, 20)), "Slow trolling");
    EXPECT_EQ(rt.screen().text(13, 77, 1), "U");
  });
  // A new pattern: the species through its look-up; it takes the trip's season as it is now.
  f.HDR.SEASON = "SUMMER";
  console.press(key::Ins).type("XX").press(key::Enter);
  console.then([&] { EXPECT_TRUE(showing("AVAILABLE FISH")); });
  console.press(key::Down).press(key::Enter);  // WAL
  console.type("Deep weed edges").press(key::Enter).press(key::Enter).press('s').press(key::Enter);
  console.press(key::Esc);
  PATT_TBL(program);
  std::vector<std::string> stored;
  f.PAT.set(f.PAT.LOCATION_KEY);
  while (f.PAT.next()) {
    stored.push_back(std::string(f.PAT.PATTERN.clip()) + "/" + std::string(f.PAT.SPECIES.clip()) + "/" + std::string(f.PAT.SEASON.clip()));
  }
  EXPECT_EQ(stored, (std::vector<std::string>{"No record//", "Crawler harness//", "Jig the breaks//", "Deep weed edges/WAL/SUMMER",
                                              "Slow trolling//"}));
  EXPECT_FALSE(console.exhausted());
}

}  // namespace
}  // namespace korv::log
