#include <fstream>
#include <sstream>

#include "analysis/analysis_test_fixture.h"
#include "analysis/procedures.h"
#include "common/values/text.h"

namespace korv::analysis {
namespace {

TimeValue at(int hour, int minute) { return hour * kHundredthsPerHour + minute * 6000 + 1; }

class AnalysisReportTest : public AnalysisProgramTest {
 protected:
  void SetUp() override {
    AnalysisProgramTest::SetUp();
    program.printer = Printer(">>" + printed.string());
    addLocation("Erie");
    ASSERT_TRUE(f.LOC.get(f.LOC.NAME_KEY));  // the location chosen, in its buffer
    program.GLO.LOCATION = "Erie";
  }
  // Everything the printer got, as pages (split at form feeds) of text lines.
  std::vector<std::vector<std::string>> pages() {
    std::ifstream in(printed, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    std::vector<std::vector<std::string>> result(1);
    std::string line;
    for (char c : all.str()) {
      if (c == '\f') {
        result.back().push_back(line);
        line.clear();
        result.emplace_back();
      } else if (c == '\n') {
        result.back().push_back(line);
        line.clear();
      } else if (c != '\r') {
        line += c;
      }
    }
    result.back().push_back(line);
    return result;
  }
  static int starting(const std::vector<std::string>& lines, std::string_view prefix) {
    int n = 0;
    for (const std::string& l : lines) n += l.starts_with(prefix) ? 1 : 0;
    return n;
  }
  static bool holds(const std::vector<std::string>& lines, std::string_view text) {
    for (const std::string& l : lines) {
      if (l.find(text) != std::string::npos) return true;
    }
    return false;
  }
  using DetailReportFn = void (*)(AnalysisProgram&, PrintMode, ReportOutput);
  void run(DetailReportFn report, const char* mode) { report(program, static_cast<PrintMode>(mode[0]), ReportOutput::Printer); }

  std::filesystem::path printed = dir.path() / "printed.txt";
  const DayNumber jun02 = dayNumber(1994, 6, 2);
};

TEST_F(AnalysisReportTest, ShortFormsThirteenToAPageAndTheSummaryOnAFreshOne) {
  for (int n = 0; n < 14; ++n) addCatch("Erie", jun02, at(5, n), "WAL", 1 + n % 3);
  run(TIME_RPT, "P");
  const auto p = pages();
  ASSERT_GE(p.size(), 4u);
  EXPECT_TRUE(holds(p[0], "BEST TIME ANALYSIS"));
  EXPECT_TRUE(holds(p[0], "Print Screen & Summary"));
  EXPECT_TRUE(holds(p[0], "Page   1"));
  EXPECT_EQ(starting(p[0], "***"), 13);
  EXPECT_TRUE(holds(p[1], "Page   2"));
  EXPECT_EQ(starting(p[1], "***"), 1);
  EXPECT_TRUE(holds(p[2], "Page   3"));
  EXPECT_EQ(starting(p[2], "***"), 0);
  EXPECT_TRUE(holds(p[2], "S U M M A R Y   A N A L Y S I S"));  // under the third header
  EXPECT_TRUE(holds(p[2], "  27 WAL        (Unknown"));
}

// The detail report and the summary under its last header go to the printer as one job, and
// that job ends with the summary, not with an empty page.
TEST_F(AnalysisReportTest, TheDetailsAndTheirSummaryAreOneJob) {
  const std::filesystem::path jobs = dir.path() / "jobs.txt";
  program.printer = Printer("raw:cat >> " + printed.string() + " && echo job >> " + jobs.string());
  for (int n = 0; n < 14; ++n) addCatch("Erie", jun02, at(5, n), "WAL", 1);
  for (const char* mode : {"P", "D", "S"}) {
    SCOPED_TRACE(mode);
    std::filesystem::remove(printed);
    std::filesystem::remove(jobs);
    run(TIME_RPT, mode);
    std::ifstream in(jobs);
    int count = 0;
    for (std::string line; std::getline(in, line);) ++count;
    EXPECT_EQ(count, 1);
    const auto p = pages();
    int summaries = 0;
    for (const auto& page : p) summaries += holds(page, "S U M M A R Y   A N A L Y S I S") ? 1 : 0;
    EXPECT_EQ(summaries, 1);
    EXPECT_TRUE(holds(p[p.size() - 2], "S U M M A R Y   A N A L Y S I S"));  // the last page before the final eject
  }
}

// The page number stands at column 78 in every report (the bait report's "Page" one column
// further left), and the area report's long form leaves a calm wind blank.
TEST_F(AnalysisReportTest, PageNumbersAndACalmWind) {
  addCatch("Erie", jun02, at(6, 0), "WAL", 2, "Reef");
  f.DTL.WIND_DIR = "SW";
  f.DTL.WIND_SPEED = "0";
  ASSERT_TRUE(f.DTL.put());
  for (auto report : {TIME_RPT, METH_RPT, BAIT_RPT, AREA_RPT}) {
    std::filesystem::remove(printed);
    run(report, "D");
    const std::string first = pages()[0][0];
    ASSERT_GE(first.size(), 80u) << first;
    EXPECT_EQ(first.substr(77, 3), "  1") << first;
    EXPECT_EQ(first.substr(report == BAIT_RPT ? 71 : 72, 4), "Page") << first;
  }
  std::filesystem::remove(printed);
  run(AREA_RPT, "D");
  const auto areaPages = pages();
  for (const std::string& line : areaPages[0]) {
    if (line.find("Wind:") == std::string::npos) continue;
    EXPECT_EQ((line + std::string(80, ' ')).substr(36, 8), "SW  @   ") << line;  // direction, "@", no speed
  }
}

TEST_F(AnalysisReportTest, LongFormsSixToAPageNumberedThroughTheReport) {
  for (int n = 0; n < 8; ++n) addCatch("Erie", jun02, at(5, n), "WAL", 2);
  run(TIME_RPT, "D");
  const auto p = pages();
  ASSERT_GE(p.size(), 3u);
  EXPECT_TRUE(holds(p[0], "Detail & Summary"));
  EXPECT_EQ(starting(p[0], "***"), 6);
  EXPECT_EQ(starting(p[0], "***6  "), 1);
  EXPECT_EQ(starting(p[1], "***7  "), 1);
  EXPECT_EQ(starting(p[1], "***8  "), 1);
}

TEST_F(AnalysisReportTest, AreaTextInTheLongAndShortForms) {
  addCatch("Erie", jun02, at(6, 0), "WAL", 2, "Reef");
  f.ARE.clear();
  f.ARE.LOCATION = "Erie";
  f.ARE.AREA = "Reef";
  ASSERT_TRUE(f.ARE.add());  // an area without detail text
  run(METH_RPT, "D");
  EXPECT_TRUE(holds(pages()[0], "    Area: Reef                           ()"));
  std::filesystem::remove(printed);
  run(AREA_RPT, "P");
  EXPECT_EQ(clip(pages()[0][4]), "** Reef");  // nothing after the area name
}

// The bait text is the size, one blank, the colour, one blank and the bait, blank parts and
// all: a bare jig reads "  Jig" wherever a report prints it.
TEST_F(AnalysisReportTest, TheBaitTextKeepsItsBlanks) {
  addCatch("Erie", jun02, at(6, 0), "WAL", 2);
  f.DTL.BAIT_COLOR = "";
  ASSERT_TRUE(f.DTL.put());
  struct Case {
    DetailReportFn report;
    const char* mode;
    const char* line;
  } cases[] = {{METH_RPT, "P", "            Using   Jig"},
               {BAIT_RPT, "P", "***   Jig"},
               {TIME_RPT, "D", "      Bait:   Jig"},
               {AREA_RPT, "D", "   Bait:   Jig"},
               {BAIT_RPT, "D", "***1     Jig"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::filesystem::remove(printed);
    run(c.report, c.mode);
    const auto printedPages = pages();
    bool found = false;
    std::string all;
    for (const std::string& line : printedPages[0]) {
      found = found || clip(line) == c.line;
      all += line + "\n";
    }
    EXPECT_TRUE(found) << all;
  }
}

TEST_F(AnalysisReportTest, ARangeAcrossTheYearEndReadsJanuaryFirst) {
  addCatch("Erie", dayNumber(1994, 11, 20), at(6, 0), "WAL", 1);
  addCatch("Erie", dayNumber(1994, 12, 5), at(6, 0), "WAL", 2);
  addCatch("Erie", dayNumber(1995, 1, 8), at(6, 0), "WAL", 3);
  addCatch("Erie", dayNumber(1995, 2, 12), at(6, 0), "WAL", 4);
  addCatch("Erie", dayNumber(1995, 3, 1), at(6, 0), "WAL", 5);  // outside
  program.GLO.START_MONTH = 11;
  program.GLO.END_MONTH = 2;
  run(TIME_RPT, "P");
  const auto p = pages();
  std::vector<std::string> dates;
  for (const std::string& l : p[0]) {
    if (l.starts_with("***")) dates.push_back(l.substr(44, 8));
  }
  EXPECT_EQ(dates, (std::vector<std::string>{"01/08/95", "02/12/95", "11/20/94", "12/05/94"}));
  EXPECT_TRUE(holds(p[1], "From 11/20/94  to  02/12/95"));
  EXPECT_TRUE(holds(p[1], "  10 WAL        (Unknown"));
}

TEST_F(AnalysisReportTest, CtrlEscStopsWithoutASummary) {
  for (int n = 0; n < 5; ++n) addCatch("Erie", jun02, at(5, n), "WAL", 1);
  console.press(key::CtrlEsc);
  run(TIME_RPT, "P");
  const auto p = pages();
  EXPECT_EQ(starting(p[0], "***"), 1);  // stopped after the first catch
  for (const auto& page : p) EXPECT_FALSE(holds(page, "S U M M A R Y"));

  // The next run starts a collection of its own: the abandoned catch is not counted twice.
  std::filesystem::remove(printed);
  run(TIME_RPT, "S");
  EXPECT_TRUE(holds(pages()[0], "   5 WAL        (Unknown"));
}

// The last hundredth of an hour is in that hour, in the time periods and in the areas by
// time alike.
TEST_F(AnalysisReportTest, ACatchAtTheLastHundredthOfAnHourIsInThatHour) {
  addCatch("Erie", jun02, timeValue(23, 59, 59, 99), "WAL", 7, "Reef");
  addCatch("Erie", jun02, timeValue(0, 59, 59, 99), "WAL", 3, "Reef");
  run(TIME_RPT, "S");
  int lastHour = 0, firstHour = 0;
  for (const auto& page : pages()) {
    for (const std::string& line : page) {
      const bool counted = clip(line).size() > 20;  // a period's row, not a heading over areas
      if (line.starts_with("11:00PM - 11:59PM")) {
        ++lastHour;
        if (counted) {
          EXPECT_EQ(line.substr(35, 4), "   7") << line;
        }
      }
      if (line.starts_with("12:00AM - 12:59AM")) {
        ++firstHour;
        if (counted) {
          EXPECT_EQ(line.substr(35, 4), "   3") << line;
        }
      }
    }
  }
  EXPECT_EQ(lastHour, 2);  // the period's row, and its heading over the areas by time
  EXPECT_EQ(firstHour, 2);
}

// Summed up alone, the catches are read another way than when they are printed; the summary
// is the same either way, for every report and every kind of set.
TEST_F(AnalysisReportTest, TheSummaryAloneIsTheSummaryAfterTheDetails) {
  const char* species[] = {"WAL", "PER", "wal "};
  const char* areas[] = {"Reef", "Bay", "reef", "Point"};
  const char* moons[] = {"FM", "NM", "FQ"};
  int n = 0;
  for (int month = 1; month <= 12; month += 2) {
    for (int day = 1; day <= 3; ++day) {
      const DayNumber date = dayNumber(1994, month, day * 7);
      f.HDR.clear();
      f.HDR.LOCATION = "Erie";
      f.HDR.DATE = -date;
      f.HDR.MONTH = month;
      f.HDR.MOON = moons[(month + day) % 3];
      ASSERT_TRUE(f.HDR.add());
      for (int c = 0; c < 4; ++c, ++n) {
        addCatch("Erie", date, at(5 + n % 7, n % 4 * 15), species[n % 3], 1 + n % 3, areas[n % 4], 2 + n % 5);
      }
    }
  }
  // The biggest fish twice, in catches whose keys are equal: the first logged is the one told.
  addCatch("Erie", dayNumber(1994, 7, 20), at(9, 0), "WAL", 3, "Reef", 30);
  addCatch("Erie", dayNumber(1994, 7, 20), at(10, 0), "WAL", 3, "Reef", 30);
  addCatch("Huron", dayNumber(1994, 6, 14), at(6, 0), "WAL", 9);  // another location's
  // The summary's lines, from its first page on, without the page headers.
  auto summaryLines = [&] {
    std::vector<std::string> lines;
    bool inSummary = false;
    for (const auto& page : pages()) {
      inSummary = inSummary || holds(page, "S U M M A R Y");
      if (!inSummary) continue;
      for (size_t i = 4; i < page.size(); ++i) lines.push_back(page[i]);
    }
    return lines;
  };
  struct Set {
    int start, end;
    const char* fish;
  };
  for (auto report : {TIME_RPT, METH_RPT, BAIT_RPT, AREA_RPT}) {
    for (const Set set : {Set{0, 0, "ALL"}, Set{5, 9, "ALL"}, Set{11, 3, "ALL"}, Set{7, 0, "WAL"}, Set{0, 0, "PER"}}) {
      SCOPED_TRACE(::testing::Message() << set.start << "-" << set.end << " " << set.fish);
      program.GLO.START_MONTH = set.start;
      program.GLO.END_MONTH = set.end;
      program.GLO.FISH = set.fish;
      std::filesystem::remove(printed);
      run(report, "D");
      const auto afterDetails = summaryLines();
      std::filesystem::remove(printed);
      run(report, "S");
      const auto alone = summaryLines();
      ASSERT_FALSE(alone.empty());
      EXPECT_EQ(alone, afterDetails);
    }
  }
}

TEST_F(AnalysisReportTest, EscDuringAScreenSummaryCancelsIt) {
  for (int n = 0; n < 3; ++n) addCatch("Erie", jun02, at(5, n), "WAL", 1);
  console.press(key::Esc);
  TIME_RPT(program, PrintMode::SummaryOnly, ReportOutput::Screen);
  EXPECT_FALSE(console.rendered("S U M M A R Y"));
  EXPECT_FALSE(std::filesystem::exists(program.reportFile()));
}

TEST_F(AnalysisReportTest, PatternGroupsFollowSeasonAndProductivity) {
  auto pattern = [&](int day, const char* season, const char* productive, const char* text) {
    f.PAT.clear();
    f.PAT.LOCATION = "Erie";
    f.PAT.DATE = -(jun02 + day);
    f.PAT.PATTERN = text;
    f.PAT.PRODUCTIVE = productive;
    f.PAT.LEVEL = "Primary";
    f.PAT.SEASON = season;
    f.PAT.SPECIES = "WAL";
    ASSERT_TRUE(f.PAT.add());
  };
  // Newest first: two summer productive, one summer un-productive, spring, then summer again.
  pattern(40, "SUMMER", "P", "Crank baits on the reef edge");
  pattern(39, "SUMMER", "P", "Spinners over weed tops");
  pattern(38, "SUMMER", "U", "Jigging the shallows");
  pattern(-30, "SPRING", "P", "Jigs in the river mouth");
  pattern(-60, "SUMMER", "P", "Late ice-out summer-like day");
  PATTERN_RPT(program);
  const auto lines = pages()[0];
  std::vector<std::string> headings;
  for (size_t i = 0; i + 2 < lines.size(); ++i) {
    if (lines[i] == "******************") {
      headings.push_back(std::string(clip(lines[i + 1].substr(2, 10))) + " " + std::string(clip(lines[i + 2].substr(2, 14))));
      i += 3;
    }
  }
  EXPECT_EQ(headings, (std::vector<std::string>{"SUMMER PRODUCTIVE", "SUMMER UN-PRODUCTIVE", "SPRING PRODUCTIVE", "SUMMER PRODUCTIVE"}));
  EXPECT_TRUE(holds(lines, "BEST PATTERNS REPORT"));
}

TEST_F(AnalysisReportTest, PrintOptionChosenOrCancelled) {
  console.press(key::Down).press(key::Enter);
  EXPECT_EQ(PRINT_OPTION(program), PrintMode::DetailAndSummary);

  console.press(key::Esc);
  EXPECT_EQ(PRINT_OPTION(program), std::nullopt);

  console.press(key::Down).press(key::Down).press(key::CtrlEnter);
  EXPECT_EQ(PRINT_OPTION(program), PrintMode::SummaryOnly);
}

}  // namespace
}  // namespace korv::analysis
