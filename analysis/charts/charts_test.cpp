#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "analysis/analysis_test_fixture.h"
#include "analysis/charts/chart_drawing.h"
#include "analysis/charts/chart_tally.h"
#include "analysis/procedures.h"
#include "common/values/text.h"

namespace korv::analysis {
namespace {

TEST(ChartDrawing, BarsScalesAndTicks) {
  struct Case {
    std::vector<double> values;
    bool fractional;
    double scale;
  };
  const Case cases[] = {{{37, 5}, false, 40}, {{40}, false, 40},       {{3}, false, 4},    {{0}, false, 1},
                        {{1}, false, 4},      {{2.4, 1.1}, true, 2.4}, {{0.3}, true, 0.4}, {{0.05}, true, 0.4},
                        {{109}, false, 120},  {{130}, false, 160},     {{9}, false, 12},   {{90}, false, 100}};
  for (const Case& c : cases) {
    Chart chart{"T", "X", {}, c.fractional};
    for (double v : c.values) chart.bars.push_back({"b", v, ""});
    EXPECT_DOUBLE_EQ(chartScale(chart), c.scale) << c.values[0];
  }
  EXPECT_EQ(barCells(40, 40), std::string(44, '\xDB'));
  EXPECT_EQ(barCells(10, 40), std::string(11, '\xDB'));
  EXPECT_EQ(barCells(1, 80), "\xDD");      // 0.55 cells: one half block
  EXPECT_EQ(barCells(0.001, 40), "\xDD");  // something shows
  EXPECT_EQ(barCells(0, 40), "");
  EXPECT_EQ(barLine({"6 AM", 10, "10"}, 40), " 6 AM           \xB3" + std::string(11, '\xDB') + " 10");
  EXPECT_EQ(axisRule().substr(16, 13), "\xC0" + std::string(10, '\xC4') + "\xC2\xC4");
  const std::string figures = axisFigures(Chart{"T", "X", {}, false}, 40);
  EXPECT_EQ(figures.substr(16, 1), "0");
  EXPECT_EQ(figures.substr(26, 2), "10");
  EXPECT_EQ(figures.substr(59, 2), "40");
}

TEST(ChartTally, EveryChartAddsUpToTheFishOfTheSet) {
  ChartTally tally(11, 2);  // November to February
  const DayNumber nov = dayNumber(2023, 11, 20), jan = dayNumber(2024, 1, 5), feb = dayNumber(2024, 2, 9);
  tally.addCatch({nov, 11, timeValue(6, 30), 4, "FQ", "Overcast", "41"});
  tally.addCatch({nov, 11, timeValue(7, 10), 2, "FQ", "overcast", "44"});
  tally.addCatch({jan, 1, timeValue(13, 0), 5, "F", "Clear", ""});
  tally.addCatch({feb, 2, 0, 1, "", "", "38"});  // no time: the first hour
  for (DayNumber day : {nov, jan, feb, dayNumber(2024, 2, 20)}) tally.addTrip(day);
  tally.addTrip(dayNumber(2022, 12, 1));  // a trip without fish, a year before
  EXPECT_EQ(tally.fish(), 12);

  const std::vector<Chart> charts = tally.charts();
  ASSERT_EQ(charts.size(), 6u);
  const auto labels = [](const Chart& chart) {
    std::vector<std::string> out;
    for (const Bar& bar : chart.bars) out.push_back(bar.label + "=" + bar.shown);
    return out;
  };
  using Labels = std::vector<std::string>;
  EXPECT_EQ(labels(charts[0]).front(), "12 AM=1");
  EXPECT_EQ(labels(charts[0])[6], "6 AM=4");
  EXPECT_EQ(labels(charts[0])[7], "7 AM=2");
  EXPECT_EQ(labels(charts[0]).back(), "1 PM=5");
  EXPECT_EQ(labels(charts[1]), (Labels{"November=6", "December=0", "January=5", "February=1"}));
  EXPECT_EQ(labels(charts[2]), (Labels{"First quarter=6", "Full moon=5", "(not recorded)=1"}));
  EXPECT_EQ(labels(charts[3]), (Labels{"35-39=1", "40-44=6", "(not recorded)=5"}));
  EXPECT_EQ(labels(charts[4]), (Labels{"Overcast=6", "Clear=5", "(not recorded)=1"}));
  EXPECT_EQ(labels(charts[5]), (Labels{"2022=0.0 (0/1)", "2023=6.0 (6/1)", "2024=2.0 (6/3)"}));
  for (size_t c = 0; c + 1 < charts.size(); ++c) {
    double sum = 0;
    for (const Bar& bar : charts[c].bars) sum += bar.value;
    EXPECT_EQ(sum, 12) << charts[c].title;
  }
}

}  // namespace
}  // namespace korv::analysis

namespace korv::analysis {
namespace {

// The charts of a set on a small log, on the screen and printed, against the summary
// analysis of the same set: the fish of every chart and of each moon phase agree.
class ChartsScreenTest : public AnalysisProgramTest {
 protected:
  void SetUp() override {
    AnalysisProgramTest::SetUp();
    program.printer = Printer(">>" + printed.string());
    addLocation("Erie");
    program.GLO.LOCATION = "Erie";
    const char* moons[] = {"FM", "NM", "FQ", "F", ""};
    const char* skies[] = {"Clear", "Overcast", "clear", ""};
    const char* waters[] = {"52", "58", "", "61"};
    int n = 0;
    for (int month = 1; month <= 12; month += 3) {
      for (int day = 1; day <= 2; ++day) {
        const DayNumber date = dayNumber(1994 + day, month, day * 9);
        f.HDR.clear();
        f.HDR.LOCATION = "Erie";
        f.HDR.DATE = -date;
        f.HDR.MONTH = month;
        f.HDR.MOON = moons[(month + day) % 5];
        ASSERT_TRUE(f.HDR.add());
        for (int c = 0; c < 3; ++c, ++n) {
          addCatch("Erie", date, timeValue(5 + n % 9, 10), n % 2 ? "WAL" : "PER", 1 + n % 4);
          f.DTL.SKY = skies[n % 4];
          f.DTL.WATER_TEMP = waters[n % 4];
          ASSERT_TRUE(f.DTL.put());
        }
      }
    }
    addCatch("Huron", dayNumber(1995, 6, 1), timeValue(6, 0), "WAL", 50);  // another location's
  }
  std::vector<std::string> printedLines() {
    std::ifstream in(printed, std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    for (char c; in.get(c);) {
      if (c == '\n' || c == '\f') {
        lines.push_back(line);
        line.clear();
      } else if (c != '\r') {
        line += c;
      }
    }
    lines.push_back(line);
    return lines;
  }
  // The figures of the printed charts: per chart title, label -> figure.
  std::map<std::string, std::map<std::string, std::string>> printedCharts() {
    std::map<std::string, std::map<std::string, std::string>> charts;
    std::string title;
    for (const std::string& line : printedLines()) {
      if (line.find("* * * ") != std::string::npos) title = std::string(trim(line));
      const size_t axis = line.find("\xE2\x94\x82");  // the axis, as the printer gets it (UTF-8)
      if (axis == std::string::npos || line.size() <= axis + 3 || trim(line.substr(0, axis)).empty()) continue;
      const std::string rest = line.substr(axis + 3);
      charts[title][std::string(trim(line.substr(0, axis)))] = std::string(trim(rest.substr(rest.find(' ') + 1)));
    }
    return charts;
  }
  // The summary analysis of the set: fish by species total and by moon code.
  std::pair<int64_t, std::map<std::string, int64_t>> summary() {
    std::filesystem::remove(printed);
    program.GLO.PRINT_MODE = "S";
    program.GLO.OUTPUT = "P";
    TIME_RPT(program);
    int64_t total = 0;
    std::map<std::string, int64_t> byMoon;
    std::string section, moon;
    for (const std::string& line : printedLines()) {
      if (line.starts_with("Species Total:")) section = "species";
      if (line.find("Productivity by Moon Phase") != std::string::npos) section = "moon";
      if (line.find("Biggest Fish Information") != std::string::npos) section = "";
      if (trim(line).empty() || line.find("Phase") != std::string::npos) {
        if (trim(line).empty()) section = "";  // a section ends at a blank line
        continue;
      }
      if (section == "species" && !line.starts_with("Species")) total += std::atoll(line.c_str());
      if (section == "moon") {
        if (!trim(line.substr(26, 2)).empty()) moon = std::string(trim(line.substr(26, 2)));
        byMoon[moon] += std::atoll(line.substr(line.find_last_of(' ') + 1).c_str());
      }
    }
    return {total, byMoon};
  }

  std::filesystem::path printed = dir.path() / "printed.txt";
};

TEST_F(ChartsScreenTest, ChartsAgreeWithTheSummaryAndPageAndPrint) {
  struct Set {
    int start, end;
    const char* fish;
  };
  for (const Set set : {Set{0, 0, "ALL"}, Set{10, 4, "ALL"}, Set{0, 0, "WAL"}}) {
    SCOPED_TRACE(::testing::Message() << set.start << "-" << set.end << " " << set.fish);
    program.GLO.START_MONTH = set.start;
    program.GLO.END_MONTH = set.end;
    program.GLO.FISH = set.fish;
    const auto [total, byMoon] = summary();
    ASSERT_GT(total, 0);

    std::filesystem::remove(printed);
    console.then([&] {
      EXPECT_TRUE(showing("FISH CAUGHT BY HOUR OF DAY"));
      EXPECT_TRUE(showing("Page 1 of 6"));
    });
    console.press(key::PgDn).then([&] { EXPECT_TRUE(showing("FISH CAUGHT BY MONTH")); });
    console.press(key::End).then([&] { EXPECT_TRUE(showing("FISH PER TRIP BY YEAR")); });
    const int beeps = rt.screen().beeps();
    console.press(key::PgDn).then([&] { EXPECT_EQ(rt.screen().beeps(), beeps + 1); });  // no page after the last
    console.press(key::alt('P')).press(key::Esc);
    CHARTS(program);

    const auto charts = printedCharts();
    ASSERT_EQ(charts.size(), 6u);
    for (const auto& [title, bars] : charts) {
      if (title.find("PER TRIP") != std::string::npos) continue;
      int64_t sum = 0;
      for (const auto& [label, shown] : bars) sum += std::atoll(shown.c_str());
      EXPECT_EQ(sum, total) << title;
    }
    std::map<std::string, int64_t> summaryMoons;
    for (const auto& [code, fish] : byMoon) summaryMoons[ChartTally::moonName(code)] += fish;
    std::map<std::string, int64_t> chartMoons;
    for (const auto& [label, shown] : charts.at("* * * FISH CAUGHT BY MOON PHASE * * *")) chartMoons[label] = std::atoll(shown.c_str());
    EXPECT_EQ(chartMoons, summaryMoons);
  }
}

TEST_F(ChartsScreenTest, AnEmptySetSaysSoAndAltGOpensTheChartsFromAList) {
  program.GLO.FISH = "PIKE";
  console.then([&] { EXPECT_TRUE(showing("No Information Available!")); });  // for three seconds
  CHARTS(program);
  program.GLO.FISH = "ALL";
  console.press(key::alt('G')).then([&] { EXPECT_TRUE(showing("FISH CAUGHT BY HOUR OF DAY")); });
  console.press(key::Esc).then([&] { EXPECT_TRUE(showing("TIME Analysis")); });
  console.press(key::Esc);
  BST_TIME_TBL(program);
}

}  // namespace
}  // namespace korv::analysis
