/*
 * Checks the membership rule on buffers filled by hand, then the lists and windows built on it by
 * way of scripted keys and the text on the screen. In the window tests the keys and checks are
 * queued on the console first and the procedure is called afterwards, since it holds control until
 * it closes. The fixture's catches at two locations feed the lists, and the set lives in
 * program.GLO, which carries over from one call to the next within a test.
 */
#include "analysis/set/analysis_set.h"

#include "analysis/analysis_test_fixture.h"
#include "analysis/procedures.h"
#include "common/values/text.h"

namespace korv::analysis {
namespace {

// The membership rule as one table: the month range, the fish, the kind of pattern.
TEST(AnalysisSet, MembershipRule) {
  struct Case {
    const char* name;
    int start, end;
    const char* fish;
    const char* kind;
    int month;
    const char* species;
    const char* productive;
    bool inSet;
  };
  const Case cases[] = {
      {"no range: any month", 0, 0, "ALL", "All", 7, "WAL", "P", true},
      {"a start alone: that month", 6, 0, "ALL", "All", 6, "WAL", "P", true},
      {"a start alone: not the next", 6, 0, "ALL", "All", 7, "WAL", "P", false},
      {"start to end: inside", 3, 5, "ALL", "All", 5, "WAL", "P", true},
      {"start to end: outside", 3, 5, "ALL", "All", 6, "WAL", "P", false},
      {"across the year end: December", 11, 2, "ALL", "All", 12, "WAL", "P", true},
      {"across the year end: January", 11, 2, "ALL", "All", 1, "WAL", "P", true},
      {"across the year end: not March", 11, 2, "ALL", "All", 3, "WAL", "P", false},
      {"DEC-FEB: February", 12, 2, "ALL", "All", 2, "WAL", "P", true},
      {"a fish: that one, letter case aside", 0, 0, "WAL", "All", 7, "wal", "P", true},
      {"a fish: not another", 0, 0, "WAL", "All", 7, "SMB", "P", false},
      {"productive patterns only", 0, 0, "ALL", "Productive", 7, "WAL", "U", false},
      {"un-productive patterns only", 0, 0, "ALL", "Un-Productive", 7, "WAL", "U", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AnalysisGlobals GLO;
    GLO.START_MONTH = static_cast<int16_t>(c.start);
    GLO.END_MONTH = static_cast<int16_t>(c.end);
    GLO.FISH = c.fish;
    GLO.PATTERN_KIND = c.kind;
    DtlLogFile DTL;
    DTL.MONTH = c.month;
    DTL.SPECIES = c.species;
    PatternsFile PAT;
    // The date is stored as the negated day number; the 15th is just a day well inside the month.
    PAT.DATE = -dayNumber(1994, c.month, 15);
    PAT.SPECIES = c.species;
    PAT.PRODUCTIVE = c.productive;
    EXPECT_EQ(patternInSet(GLO, PAT), c.inSet);
    // catchInSet knows nothing of the pattern kind: the row with "Productive" and "U" is out for
    // the pattern, while its catch would be in. Only the rows with "All" expect the same of both.
    if (std::string_view(c.kind) == "All") {
      EXPECT_EQ(catchInSet(GLO, DTL), c.inSet);
    }
  }
  EXPECT_EQ(firstMonthToRead(11, 2), 1);
  EXPECT_EQ(firstMonthToRead(6, 0), 6);
  EXPECT_EQ(firstMonthToRead(0, 0), 0);
}

struct BestListsTest : AnalysisProgramTest {
  void SetUp() override {
    AnalysisProgramTest::SetUp();
    addLocation("Erie");
    addLocation("Huron");
    program.GLO.LOCATION = "Erie";
    // June and July at Erie; one catch at Huron, which no list of Erie shows.
    addCatch("Erie", dayNumber(1994, 6, 2), timeValue(6, 30), "WAL", 2, "Reef", 18);
    // Same month and time as the catch above, but a week later and with more fish, so a list in
    // date order would fail the checks.
    addCatch("Erie", dayNumber(1994, 6, 9), timeValue(6, 30), "WAL", 7, "Bay", 22);
    addCatch("Erie", dayNumber(1994, 6, 9), timeValue(14, 0), "SMB", 3, "Reef", 15);
    addCatch("Erie", dayNumber(1995, 7, 4), timeValue(5, 45), "WAL", 1, "Bay", 25);
    // With its 9 fish this row would stand out at once in a list that strayed from Erie.
    addCatch("Huron", dayNumber(1994, 6, 2), timeValue(6, 0), "WAL", 9, "Reef", 30);
  }
  // The rows of a list: the text of the columns given, one string a row.
  std::vector<std::string> rows(int col, int width) {
    std::vector<std::string> shown;
    // Rows 5 to 21 are read as the list's body; blank ones are skipped, so a short list gives just
    // its filled rows. trim takes off only the outer blanks, and the gaps between columns stay in
    // the expected texts.
    for (int row = 5; row <= 21; ++row) {
      const std::string text(trim(rt.screen().text(row, col, width)));
      if (!text.empty()) shown.push_back(text);
    }
    return shown;
  }
};

// Within each month and time of day the most fish come first; details outside the set are
// passed over without ending the list.
TEST_F(BestListsTest, TimeListOrderAndColumns) {
  console.then([&] {
    EXPECT_TRUE(showing("TIME Analysis"));
    // June comes before July, so the 05:45AM row of July stands last although its hour is the
    // earliest. Within June at 06:30AM, 7 fish come before 2.
    EXPECT_EQ(rows(2, 20), (std::vector<std::string>{"06:30AM   7 WAL", "06:30AM   2 WAL", "02:00PM   3 SMB", "05:45AM   1 WAL"}));
    // Row 5 is the 7-fish catch, so its date, area and last figure must be those given for June 9.
    EXPECT_EQ(trim(rt.screen().text(5, 25, 8)), "06/09/94");
    EXPECT_EQ(trim(rt.screen().text(5, 34, 30)), "Bay");
    EXPECT_EQ(rt.screen().text(5, 74, 6), " 22.00");
  });
  console.press(key::Esc);
  BST_TIME_TBL(program);

  // Limited to WAL, the list loses its third row, and the July row behind it must still appear.
  program.GLO.FISH = "WAL";
  console.then([&] { EXPECT_EQ(rows(2, 20), (std::vector<std::string>{"06:30AM   7 WAL", "06:30AM   2 WAL", "05:45AM   1 WAL"})); });
  console.press(key::Esc);
  BST_TIME_TBL(program);
}

TEST_F(BestListsTest, AreaMethodAndBaitListsShowTheirColumns) {
  console.then([&] {
    EXPECT_TRUE(showing("AREA Analysis for"));
    const std::string gap(30, ' ');
    // The fish figure begins 33 columns after the area does: "Bay" and 30 blanks, or "Reef" and
    // 29.
    EXPECT_EQ(rows(5, 40), (std::vector<std::string>{"Bay" + gap + "7 WAL", "Reef" + gap.substr(1) + "3 SMB",
                                                     "Reef" + gap.substr(1) + "2 WAL", "Bay" + gap + "1 WAL"}));
  });
  console.press(key::Esc);
  BST_AREA_TBL(program);
  console.then([&] {
    EXPECT_TRUE(showing("METHOD Analysis for"));
    // No catch added in SetUp names a method or a bait; "Trolling" here and "Jig Pink" below come
    // from what addCatch fills in itself.
    EXPECT_EQ(trim(rt.screen().text(5, 2, 30)), "Trolling" + std::string(14, ' ') + "7 WAL");
  });
  console.press(key::Esc);
  BST_METH_TBL(program);
  console.then([&] {
    EXPECT_TRUE(showing("BAIT Analysis for"));
    EXPECT_EQ(trim(rt.screen().text(5, 3, 45)), "Jig Pink");
    EXPECT_EQ(trim(rt.screen().text(5, 49, 8)), "7 WAL");
  });
  console.press(key::Esc);
  BST_BAIT_TBL(program);
}

// Each list's headings and key line stand inside its frame, every key readable to "=Return"
// (the area list's written "= Return").
TEST_F(BestListsTest, HeadingsAndKeysStayInsideTheFrame) {
  struct List {
    void (*open)(AnalysisProgram&);
    const char* last;
  };
  for (const List l : {List{BST_TIME_TBL, "<Esc>=Return"}, List{BST_METH_TBL, "<Esc>=Return"}, List{BST_BAIT_TBL, "<Esc>=Return"},
                       List{BST_AREA_TBL, "<Esc>= Return"}}) {
    const auto list = l.open;
    console.then([&] {
      // Column 80 of the heading and key rows must still hold the frame's edge; a text running too
      // far would overwrite it.
      for (int row : {4, 23}) EXPECT_EQ(rt.screen().text(row, 80, 1), "║") << rt.screen().rowText(row);
      EXPECT_NE(rt.screen().rowText(23).find(l.last), std::string::npos) << rt.screen().rowText(23);
      EXPECT_NE(rt.screen().rowText(4).find("BigFish"), std::string::npos);
    });
    console.press(key::Esc);
    list(program);
  }
}

// A set with nothing in it: "No Information Available!" for three seconds, and the list closes.
TEST_F(BestListsTest, EmptySetShowsNoInformationAndCloses) {
  // December to February matches none of the catches, which lie in June and July.
  program.GLO.START_MONTH = 12;
  program.GLO.END_MONTH = 2;
  console.press('x', 400);  // a key long after: the notice waits its three seconds, needing none
  BST_TIME_TBL(program);
  EXPECT_TRUE(console.rendered("No Information Available!"));
  // Three seconds are 300 ticks, fewer than the key's 400, so the notice ended by the clock and
  // not by the key.
  EXPECT_EQ(clock.ticks(), 300);
  EXPECT_EQ(rt.screen().beeps(), 1);
  EXPECT_EQ(rt.getKey(), 'x');  // left for the screen that comes next
}

TEST_F(BestListsTest, SeasonWindowSetsTheRangeAndEscMeansAll) {
  program.GLO.START_MONTH = 4;
  program.GLO.END_MONTH = 6;
  // One step right from where the window opens is SPRING. It opens on WINTER whatever range is
  // set, as Enter alone shows at the end of this test.
  console.press(key::Right).then([&] { EXPECT_TRUE(showing("Mar-May")); }).press(key::Enter);
  SET_SEASON(program);
  EXPECT_EQ(program.GLO.SEASON_TEXT.clip(), "SPRING");
  EXPECT_EQ(program.GLO.MONTH_TEXT.clip(), "MAR-MAY");
  EXPECT_EQ(program.GLO.START_MONTH, 3);
  EXPECT_EQ(program.GLO.END_MONTH, 5);

  console.press(key::Esc);
  SET_SEASON(program);
  EXPECT_EQ(program.GLO.SEASON_TEXT.clip(), "ALL");
  EXPECT_EQ(program.GLO.MONTH_TEXT.clip(), "ALL");
  EXPECT_EQ(program.GLO.START_MONTH, 0);
  EXPECT_EQ(program.GLO.END_MONTH, 0);

  // Left from WINTER wraps round to FALL, the last season.
  console.press(key::Left).press(key::Enter);  // FALL
  SET_SEASON(program);
  EXPECT_EQ(program.GLO.MONTH_TEXT.clip(), "SEP-NOV");
  console.press(key::Enter);  // WINTER, across the year end
  SET_SEASON(program);
  EXPECT_EQ(program.GLO.START_MONTH, 12);
  EXPECT_EQ(program.GLO.END_MONTH, 2);
}

TEST_F(BestListsTest, MonthRangeWindowAndAStartMonthAlone) {
  // A start month chosen alone stays, whichever way the window is left, and the month text
  // names the set it makes: June alone after start-up, June to May after a range ending in May.
  struct Case {
    int16_t start, end;
    const char* text;
    KeyCode leave;
    const char* after;
    int16_t endAfter;
  };
  for (const Case& c : {Case{0, 0, "ALL", key::Esc, "JUN-JUN", 0}, Case{0, 0, "ALL", key::CtrlEsc, "JUN-JUN", 0},
                        Case{3, 5, "MAR-MAY", key::CtrlEsc, "JUN-MAY", 5}}) {
    SCOPED_TRACE(c.text);
    program.GLO.START_MONTH = c.start;
    program.GLO.END_MONTH = c.end;
    program.GLO.MONTH_TEXT = c.text;
    program.GLO.SEASON_TEXT = "ALL";
    const bool fromStart = std::string_view(c.text) == "ALL";
    // The window opens on January when the text is "ALL", otherwise on the start of the range:
    // five steps or three reach June.
    for (int i = 0; i < (fromStart ? 5 : 3); ++i) console.press(key::Right);  // MAR + 3 = JUN
    console.press(key::Enter).press(c.leave);
    if (c.leave == key::Esc) console.press(key::Esc);  // back to the start menu, then out
    SET_RANGE(program);
    EXPECT_EQ(program.GLO.START_MONTH, 6);
    EXPECT_EQ(program.GLO.END_MONTH, c.endAfter);
    EXPECT_EQ(program.GLO.MONTH_TEXT.clip(), c.after);
    EXPECT_EQ(program.GLO.SEASON_TEXT.clip(), "Date Range");
  }
  // Left at once, nothing changes.
  console.press(key::Esc);
  SET_RANGE(program);
  EXPECT_EQ(program.GLO.MONTH_TEXT.clip(), "JUN-MAY");

  // June to June: that month alone.
  program.GLO.MONTH_TEXT = "ALL";
  for (int i = 0; i < 5; ++i) console.press(key::Right);
  // The first Enter takes June as the start, the second takes it as the stop, which opens on the
  // start month, and the third runs the analysis.
  console.press(key::Enter).press(key::Enter).press(key::Enter);
  SET_RANGE(program);
  EXPECT_EQ(program.GLO.MONTH_TEXT.clip(), "JUN-JUN");
  // An end of 6 and an end of 0 both mean June alone, so the test asks monthInRange and leaves
  // END_MONTH itself open.
  EXPECT_TRUE(monthInRange(6, program.GLO.START_MONTH, program.GLO.END_MONTH));
  EXPECT_FALSE(monthInRange(7, program.GLO.START_MONTH, program.GLO.END_MONTH));

  // November to February through the stop.
  program.GLO.MONTH_TEXT = "ALL";
  // Ten steps from January reach November, though START_MONTH still holds 6 from the run before.
  for (int i = 0; i < 10; ++i) console.press(key::Right);
  console.press(key::Enter);
  console.press(key::Right).press(key::Right).press(key::Right).press(key::Enter);  // NOV then DEC, JAN, FEB
  console.then([&] {
    EXPECT_TRUE(showing("Starting Month:  NOV"));
    // "Press", the Enter glyph and " to Run..." all blink.
    for (int row = 1; row <= kScreenRows; ++row) {
      const std::optional<int> at = rt.screen().columnOf(row, "Press");
      if (!at) continue;
      for (const int offset : {0, 6, 9}) EXPECT_TRUE(blinks(rt.screen().at(row, *at + offset).attr)) << offset;
    }
  });
  console.press(key::Enter);
  SET_RANGE(program);
  EXPECT_EQ(program.GLO.MONTH_TEXT.clip(), "NOV-FEB");
  EXPECT_EQ(program.GLO.SEASON_TEXT.clip(), "Date Range");
  EXPECT_EQ(program.GLO.START_MONTH, 11);
  EXPECT_EQ(program.GLO.END_MONTH, 2);
}

TEST_F(BestListsTest, FishWindowPicksOrLeavesAll) {
  for (auto [abbrev, name] : {std::pair{"SMB", "Smallmouth"}, std::pair{"WAL", "Walleye"}}) {
    f.FIS.clear();
    f.FIS.ABBREV = abbrev;
    f.FIS.DESCRIPTION = name;
    ASSERT_TRUE(f.FIS.add());
  }
  program.GLO.FISH = "SMB";
  console.then([&] {  // each heading over its column
    int row = 0;
    // Goes through all the rows and keeps the last that holds the heading; 0 means none was found,
    // and the ASSERT stops before row + 1 is used.
    for (int r = 1; r <= kScreenRows; ++r) row = rt.screen().rowText(r).find("Description") != std::string::npos ? r : row;
    ASSERT_GT(row, 0);
    EXPECT_EQ(rt.screen().columnOf(row, "Description"), rt.screen().columnOf(row + 1, "Smallmouth"));
    EXPECT_EQ(rt.screen().columnOf(row, "Fish"), rt.screen().columnOf(row + 1, "SMB"));
  });
  // Esc drops the fish chosen before: SMB gives way to ALL.
  console.press(key::Esc);
  SET_FISH(program);
  EXPECT_EQ(program.GLO.FISH.clip(), "ALL");
  // SMB is the first row and WAL the next, so one step down picks WAL.
  console.press(key::Down).press(key::Enter);
  SET_FISH(program);
  EXPECT_EQ(program.GLO.FISH.clip(), "WAL");
  // Typed letters find the fish, as in every list.
  console.type("WA").then([&] { EXPECT_TRUE(showing("Find: WA")); }).press(key::Enter);
  SET_FISH(program);
  EXPECT_EQ(program.GLO.FISH.clip(), "WAL");
}

TEST_F(BestListsTest, ParameterWindowShowsTheSetAndOpensItsWindows) {
  program.GLO.LOCATION = "Erie";
  console.then([&] {
    EXPECT_TRUE(showing("CURRENT ANALYSIS PARAMETERS"));
    EXPECT_TRUE(showing("ALL"));
  });
  // F8 opens the season window from this one; two steps right from WINTER pass SPRING and land on
  // SUMMER.
  console.press(key::F(8)).press(key::Right).press(key::Right).press(key::Enter);  // SUMMER
  console.then([&] { EXPECT_TRUE(showing("SUMMER")); });
  console.press(key::Enter);  // starts the analysis: back to the menu
  SET_PARAM(program);
  EXPECT_EQ(program.GLO.SEASON_TEXT.clip(), "SUMMER");
  EXPECT_EQ(program.GLO.START_MONTH, 6);
}

TEST_F(BestListsTest, PatternListShowsTheSetsPatternsNewestFirst) {
  // Clears the buffer first, so that no field carries over from the pattern before. Negating the
  // day makes a later trip the smaller number, which puts the newest first in an ascending order.
  auto addPattern = [&](DayNumber day, const char* text, const char* productive, const char* season) {
    f.PAT.clear();
    f.PAT.LOCATION = "Erie";
    f.PAT.DATE = -day;
    f.PAT.PATTERN = text;
    f.PAT.PRODUCTIVE = productive;
    f.PAT.LEVEL = "Primary";
    f.PAT.SEASON = season;
    f.PAT.SPECIES = "WAL";
    ASSERT_TRUE(f.PAT.add());
  };
  // Added oldest first, so that the newest-first order expected below cannot come from the order
  // of adding. The third shares its date with the second and falls out by its "U" alone.
  addPattern(dayNumber(1994, 6, 2), "Jig the breaks", "P", "SPRING");
  addPattern(dayNumber(1995, 7, 4), "Crawlers on the flats", "P", "SUMMER");
  addPattern(dayNumber(1995, 7, 4), "Fast trolling", "U", "SUMMER");
  program.GLO.PATTERN_KIND = "Productive";
  console.then([&] {
    EXPECT_TRUE(showing("PATTERNS for Erie"));
    EXPECT_TRUE(showing("Productive Patterns for ALL Fish"));
    // The 20 columns read cut the last letter off "Crawlers on the flats".
    EXPECT_EQ(rows(3, 20), (std::vector<std::string>{"Crawlers on the flat", "Jig the breaks"}));
    EXPECT_EQ(rt.screen().text(5, 65, 2), "SU");
    EXPECT_EQ(rt.screen().text(5, 68, 8), "07/04/95");
  });
  console.press(key::Esc);
  BST_PTRN_TBL(program);
}

}  // namespace
}  // namespace korv::analysis
