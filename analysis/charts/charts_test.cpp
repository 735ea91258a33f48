#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "analysis/analysis_test_fixture.h"
#include "analysis/charts/chart_drawing.h"
#include "analysis/charts/chart_tally.h"
#include "analysis/procedures.h"
#include "analysis/set/analysis_set.h"
#include "common/values/text.h"
#include "common/values/utf8.h"

namespace korv::analysis {
namespace {

TEST(ChartDrawing, BarsScalesFiguresAndTicks) {
  struct Case {
    std::vector<Bar> bars;
    ChartMeasure measure;
    double scale;
  };
  const auto fish = [](std::initializer_list<int64_t> counts) {
    std::vector<Bar> bars;
    for (int64_t n : counts) bars.push_back({"b", n, 1});
    return bars;
  };
  const Case cases[] = {{fish({37, 5}), ChartMeasure::Total, 40},
                        {fish({40}), ChartMeasure::Total, 40},
                        {fish({3}), ChartMeasure::Total, 4},
                        {fish({0}), ChartMeasure::Total, 1},
                        {fish({109}), ChartMeasure::Total, 120},
                        {fish({130}), ChartMeasure::Total, 160},
                        {{{"b", 24, 10}, {"b", 11, 10}}, ChartMeasure::PerTrip, 2.4},
                        {{{"b", 3, 10}}, ChartMeasure::PerTrip, 0.4},
                        {{{"b", 1, 20}}, ChartMeasure::PerTrip, 0.4},  // 0.05 shows as 0.1
                        {{{"b", 37, 1}, {"b", 200, 40}}, ChartMeasure::PerTrip, 40}};
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(chartScale(Chart{"T", "X", "", c.bars}, c.measure), c.scale) << c.bars[0].fish;
  }
  // Fish per trip rounds halves away from zero, as the rest of the program does.
  struct Figure {
    Bar bar;
    const char* perTrip;
    const char* total;
    const char* compact;
  };
  const Figure figures[] = {{{"x", 65, 4}, "16.3/trip (4 trips)", "65 fish (4 trips)", "16.3 (4)"},
                            {{"x", 3, 1}, "3.0/trip (1 trip)", "3 fish (1 trip)", "3.0 (1)"},
                            {{"x", 0, 7}, "0.0/trip (7 trips)", "0 fish (7 trips)", "0.0 (7)"},
                            {{"x", 0, 0}, "no trips", "no trips", "no trips"}};
  for (const Figure& f : figures) {
    EXPECT_EQ(f.bar.figure(ChartMeasure::PerTrip), f.perTrip);
    EXPECT_EQ(f.bar.figure(ChartMeasure::Total), f.total);
    EXPECT_EQ(f.bar.figure(ChartMeasure::PerTrip, true), f.compact);
  }

  EXPECT_EQ(barCells(40, 40, 36, BarStyle::Screen), repeat("█", 36));
  EXPECT_EQ(barCells(10, 40, 36, BarStyle::Screen), repeat("█", 9));
  EXPECT_EQ(barCells(1, 80, 36, BarStyle::Screen), "▌");      // 0.45 cells: one half block
  EXPECT_EQ(barCells(0.001, 40, 36, BarStyle::Screen), "▌");  // something shows
  EXPECT_EQ(barCells(0, 40, 36, BarStyle::Screen), "");
  EXPECT_EQ(barCells(10, 40, 36, BarStyle::Paper), repeat("▄", 9));  // lower halves: a gap above each bar
  EXPECT_EQ(barCells(0.001, 40, 36, BarStyle::Paper), "▄");
  std::string line;
  placeBar(line, {"6 AM", 10, 4}, 10, ChartMeasure::PerTrip, kChartWide, BarStyle::Paper);
  EXPECT_EQ(line, " 6 AM           │" + repeat("▄", 9) + " 2.5/trip (4 trips)");
  placeBar(line, {"An overlong label", 10, 4}, 10, ChartMeasure::PerTrip, kChartHalves[1], BarStyle::Screen);
  EXPECT_EQ(sub(line, 42, 9), "An over │");  // two columns on one line: the label cut short of the axis

  // Counts only an edited file holds: the figure shortened or marked, never past the line's end.
  for (const ChartColumns& columns : {kChartWide, kChartHalves[0], kChartHalves[1]}) {
    std::string huge;
    placeBar(huge, {"x", int64_t{1} << 62, 3}, 4e18, ChartMeasure::PerTrip, columns, BarStyle::Paper);
    EXPECT_LE(static_cast<int>(utf8::length(huge)), columns.lastCol) << huge;
    EXPECT_NE(huge.find_first_of("#0123456789", static_cast<size_t>(columns.axisCol)), std::string::npos) << huge;
  }

  std::string rule;
  placeAxisRule(rule, kChartWide);
  EXPECT_EQ(sub(rule, 17, 11), "└" + repeat("─", 8) + "┬─");
  // Tick figures never run into each other: one that would is left out.
  for (const auto& [scale, columns] : {std::pair{40.0, kChartWide}, std::pair{1000.0, kChartHalves[0]}, std::pair{120000.0, kChartWide}}) {
    std::string ticks;
    placeAxisFigures(ticks, scale, ChartMeasure::Total, columns);
    std::istringstream words(ticks);
    int shown = 0;
    for (double figure; words >> figure; ++shown) {
      EXPECT_DOUBLE_EQ(std::fmod(figure, scale / kChartTicks), 0) << ticks;
    }
    EXPECT_GE(shown, 3) << ticks;
  }
  std::string ticks;
  placeAxisFigures(ticks, 40, ChartMeasure::Total, kChartWide);
  EXPECT_EQ(ticks.substr(16, 1), "0");
  EXPECT_EQ(ticks.substr(24, 2), "10");
  EXPECT_EQ(ticks.substr(51, 2), "40");
}

// Each bar holds its fish and the trips behind them: month, moon and year count every trip
// (the skunked ones too), hours the trips with a catch in the hour, water and sky the trips
// with a catch in them and trips without fish by their own record.
TEST(ChartTally, EveryBarHasItsFishAndTheTripsBehindThem) {
  ChartTally tally(11, 2);  // November to February
  const DayNumber nov = dayNumber(2023, 11, 20), jan = dayNumber(2024, 1, 5), feb = dayNumber(2024, 2, 9), feb20 = dayNumber(2024, 2, 20),
                  dec = dayNumber(2022, 12, 1);
  tally.addCatch({nov, 11, timeValue(6, 30), 4, "FQ", "Overcast", "41"});
  tally.addCatch({nov, 11, timeValue(7, 10), 2, "FQ", "overcast", "44"});
  tally.addCatch({jan, 1, timeValue(13, 0), 5, "F", "Clear", ""});
  tally.addCatch({feb, 2, 0, 1, "", "", "38"});  // no time: the first hour
  tally.addTrip({nov, 11, "FQ", "Overcast", "41"});
  tally.addTrip({jan, 1, "F", "Clear", ""});
  tally.addTrip({feb, 2, "", "", "38"});
  tally.addTrip({feb20, 2, "NM", "Rain", "33"});  // trips without fish
  tally.addTrip({dec, 12, "nm", "", ""});
  EXPECT_EQ(tally.fish(), 12);

  const std::vector<Chart> charts = tally.charts();
  ASSERT_EQ(charts.size(), 6u);
  const auto bars = [](const Chart& chart) {
    std::vector<std::string> out;
    for (const Bar& bar : chart.barsFor(ChartMeasure::PerTrip)) {
      out.push_back(bar.label + "=" + std::to_string(bar.fish) + "/" + std::to_string(bar.trips));
    }
    return out;
  };
  using Bars = std::vector<std::string>;
  EXPECT_EQ(charts[0].title(ChartMeasure::PerTrip), "FISH PER TRIP BY HOUR OF DAY");
  EXPECT_EQ(charts[0].title(ChartMeasure::Total), "FISH CAUGHT BY HOUR OF DAY");
  EXPECT_EQ(bars(charts[0]).front(), "12 AM=1/1");
  EXPECT_EQ(bars(charts[0])[6], "6 AM=4/1");
  EXPECT_EQ(bars(charts[0])[8], "8 AM=0/0");
  EXPECT_EQ(bars(charts[0]).back(), "1 PM=5/1");
  EXPECT_EQ(bars(charts[1]), (Bars{"November=6/1", "December=0/1", "January=5/1", "February=1/2"}));
  EXPECT_EQ(bars(charts[2]), (Bars{"New moon=0/2", "First quarter=6/1", "Full moon=5/1", "(not recorded)=1/1"}));
  EXPECT_EQ(bars(charts[3]), (Bars{"30-34=0/1", "35-39=1/1", "40-44=6/1", "(not recorded)=5/2"}));    // the empty band shows
  EXPECT_EQ(bars(charts[4]), (Bars{"Overcast=6/1", "Clear=5/1", "Rain=0/1", "(not recorded)=1/2"}));  // best first
  EXPECT_EQ(charts[4].barsFor(ChartMeasure::Total).front().label, "Overcast");
  EXPECT_EQ(bars(charts[5]), (Bars{"2022=0/1", "2023=6/1", "2024=6/3"}));
  for (const Chart& chart : charts) {
    int64_t sum = 0;
    for (const Bar& bar : chart.bars) sum += bar.fish;
    EXPECT_EQ(sum, 12) << chart.subject;
  }
}

// Raw totals mislead where the bars stand for spans of unequal effort: more fish in the first
// quarter, but more fish per trip at the new moon.
TEST(ChartTally, TheMoonChartComparesFishPerTrip) {
  ChartTally tally(0, 0);
  DayNumber day = dayNumber(2020, 1, 1);
  const auto trips = [&](const char* moon, int count, int64_t fish) {
    for (int i = 0; i < count; ++i, ++day) {
      tally.addTrip({day, monthOf(day), moon, "", ""});
      tally.addCatch({day, monthOf(day), timeValue(7, 0), fish / count + (i < fish % count ? 1 : 0), moon, "", ""});
    }
  };
  trips("NM", 4, 114);
  trips("FQ", 10, 261);
  const Chart moon = tally.charts()[2];
  ASSERT_EQ(moon.bars.size(), 2u);
  EXPECT_GT(moon.bars[1].value(ChartMeasure::Total), moon.bars[0].value(ChartMeasure::Total));
  EXPECT_GT(moon.bars[0].value(ChartMeasure::PerTrip), moon.bars[1].value(ChartMeasure::PerTrip));
  EXPECT_EQ(moon.bars[0].figure(ChartMeasure::PerTrip), "28.5/trip (4 trips)");
  EXPECT_EQ(moon.bars[1].figure(ChartMeasure::PerTrip), "26.1/trip (10 trips)");
}

// Water temperatures as the log keeps them (°F) fall in 5 °F bands, or in metric in 3 °C
// bands of the whole degrees the screens show; below freezing bands count down from 0.
TEST(ChartTally, WaterBandsInEitherUnit) {
  const ChartTally imperial(0, 0);
  const ChartTally metric(0, 0, Units::Metric);
  struct Case {
    const char* typed;
    std::optional<int> fahrenheitBand, celsiusBand;
  };
  const Case cases[] = {{"55", 55, 12},  // 12.8 °C shows as 13
                        {"53", 50, 12},  // 11.7 °C shows as 12
                        {"52", 50, 9},
                        {"32", 30, 0},
                        {"30", 30, -3},
                        {"  ", std::nullopt, std::nullopt},
                        {"0", std::nullopt, std::nullopt},
                        {"5O", std::nullopt, std::nullopt}};
  for (const Case& c : cases) {
    EXPECT_EQ(imperial.waterBand(c.typed), c.fahrenheitBand) << c.typed;
    EXPECT_EQ(metric.waterBand(c.typed), c.celsiusBand) << c.typed;
  }
  EXPECT_EQ(imperial.bandLabel(55), "55-59");
  EXPECT_EQ(metric.bandLabel(12), "12-14");
  EXPECT_EQ(metric.bandLabel(-3), "-3 to -1");

  ChartTally tally(0, 0, Units::Metric);
  const DayNumber day = dayNumber(2020, 6, 1);
  tally.addTrip({day, 6, "NM", "", "50"});
  tally.addCatch({day, 6, timeValue(7, 0), 3, "NM", "", "50"});
  tally.addTrip({day + 1, 6, "NM", "", "61"});
  tally.addCatch({day + 1, 6, timeValue(7, 0), 5, "NM", "", "61"});
  const std::vector<Chart> charts = tally.charts();
  const auto found = std::find_if(charts.begin(), charts.end(), [](const Chart& c) { return c.category == "Water temp."; });
  ASSERT_NE(found, charts.end());
  const Chart& water = *found;
  EXPECT_EQ(water.subject, "WATER TEMPERATURE (°C)");
  ASSERT_EQ(water.bars.size(), 3u);  // 9-11, the empty 12-14, 15-17
  EXPECT_EQ(water.bars[0].label, "9-11");
  EXPECT_EQ(water.bars[1].fish, 0);
  EXPECT_EQ(water.bars[2].label, "15-17");
  EXPECT_EQ(water.bars[2].fish, 5);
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
      const size_t axis = line.find("│");  // the axis
      if (axis == std::string::npos || line.size() <= axis + 3 || trim(line.substr(0, axis)).empty()) continue;
      const std::string rest = line.substr(axis + 3);
      if (rest.starts_with(" fish")) continue;  // the legend under the title
      charts[title][std::string(trim(line.substr(0, axis)))] = std::string(trim(rest.substr(rest.find(' ') + 1)));
    }
    return charts;
  }
  // The summary analysis of the set: fish by species total and by moon code.
  std::pair<int64_t, std::map<std::string, int64_t>> summary() {
    std::filesystem::remove(printed);
    TIME_RPT(program, PrintMode::SummaryOnly, ReportOutput::Printer);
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
    const char* months;
  };
  for (const Set set : {Set{0, 0, "ALL", "ALL"}, Set{10, 4, "ALL", "OCT-APR"}, Set{0, 0, "WAL", "ALL"}}) {
    SCOPED_TRACE(::testing::Message() << set.start << "-" << set.end << " " << set.fish);
    program.GLO.START_MONTH = set.start;
    program.GLO.END_MONTH = set.end;
    program.GLO.MONTH_TEXT = set.months;
    program.GLO.SEASON_TEXT = set.start == 0 ? "ALL" : "Date Range";
    program.GLO.FISH = set.fish;
    const auto [total, byMoon] = summary();
    ASSERT_GT(total, 0);
    std::map<std::string, int64_t> tripsByMoon;  // every trip of the set's months, counted here
    f.HDR.set(f.HDR.LOCATION_KEY);
    while (f.HDR.next()) {
      if (f.HDR.LOCATION.clip() == "Erie" && monthInRange(f.HDR.MONTH, set.start, set.end))
        ++tripsByMoon[ChartTally::moonName(f.HDR.MOON.str())];
    }

    std::filesystem::remove(printed);
    console.then([&] {
      EXPECT_TRUE(showing("FISH PER TRIP BY HOUR OF DAY"));
      EXPECT_TRUE(showing("Page 1 of 6"));
      EXPECT_TRUE(showing(std::string("Months: ") + set.months));
      EXPECT_FALSE(showing("Date Range"));
    });
    console.press(key::PgDn).then([&] { EXPECT_TRUE(showing("FISH PER TRIP BY MONTH")); });
    console.press(key::End).then([&] { EXPECT_TRUE(showing("FISH PER TRIP BY YEAR")); });
    const int beeps = rt.screen().beeps();
    console.press(key::PgDn).then([&] { EXPECT_EQ(rt.screen().beeps(), beeps + 1); });  // no page after the last
    console.press(key::alt('P'));
    console.press('T').then([&] {
      EXPECT_TRUE(showing("FISH CAUGHT BY YEAR"));
      EXPECT_TRUE(showing("<T>=Per Trip"));
    });
    console.press(key::alt('P')).press(key::Esc);
    CHARTS(program);

    const auto charts = printedCharts();
    ASSERT_EQ(charts.size(), 12u);  // six charts, in fish per trip and in totals
    for (const auto& [title, bars] : charts) {
      if (title.find("CAUGHT") == std::string::npos) continue;
      int64_t sum = 0;
      for (const auto& [label, shown] : bars) sum += std::atoll(shown.c_str());
      EXPECT_EQ(sum, total) << title;
    }
    std::map<std::string, int64_t> summaryMoons;
    for (const auto& [code, fish] : byMoon) summaryMoons[ChartTally::moonName(code)] += fish;
    for (const auto& [label, shown] : charts.at("* * * FISH CAUGHT BY MOON PHASE * * *")) {
      EXPECT_EQ(std::atoll(shown.c_str()), summaryMoons[label]) << label;
    }
    for (const auto& [label, shown] : charts.at("* * * FISH PER TRIP BY MOON PHASE * * *")) {
      const int64_t trips = tripsByMoon[label];
      ASSERT_GT(trips, 0) << label;
      EXPECT_NEAR(std::atof(shown.c_str()), static_cast<double>(summaryMoons[label]) / static_cast<double>(trips), 0.05)
          << label << " " << shown;
      EXPECT_NE(shown.find("/trip (" + std::to_string(trips) + " trip"), std::string::npos) << shown;
    }
    // Each sheet is headed by the day printed, the set and its number; the six charts share sheets.
    const std::vector<std::string> lines = printedLines();
    int sheets = 0;
    for (const std::string& line : lines) {
      if (line.find("C H A R T S") == std::string::npos) continue;
      ++sheets;
      EXPECT_TRUE(line.starts_with(formatDate(rt.today()))) << line;
      EXPECT_NE(line.find("Page "), std::string::npos) << line;
    }
    EXPECT_GE(sheets, 2);
    EXPECT_LE(sheets, 4);                    // two prints
    for (const std::string& line : lines) {  // within the sheet's 80 columns
      const auto characters =
          std::count_if(line.begin(), line.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
      EXPECT_LE(characters, 80) << line;
    }
  }
}

// A day's 24 hours stand on one page, two columns abreast.
TEST_F(ChartsScreenTest, TheHoursOfADayStandOnOnePage) {
  for (int hour = 0; hour < 24; ++hour) addCatch("Erie", dayNumber(1995, 1, 9), timeValue(hour, 30), "WAL", 1);
  console.then([&] {
    EXPECT_TRUE(showing("FISH PER TRIP BY HOUR OF DAY"));
    EXPECT_TRUE(showing("Page 1 of 6"));
    EXPECT_TRUE(showing("12 AM"));
    EXPECT_TRUE(showing("11 AM"));
    EXPECT_TRUE(showing("12 PM"));
    EXPECT_TRUE(showing("11 PM"));
  });
  console.press(key::PgDn).then([&] { EXPECT_TRUE(showing("FISH PER TRIP BY MONTH")); });
  console.press(key::Esc);
  CHARTS(program);
  EXPECT_FALSE(console.exhausted());
}

TEST_F(ChartsScreenTest, AnEmptySetSaysSoAndAltGOpensTheChartsFromAList) {
  program.GLO.FISH = "PIKE";
  console.then([&] { EXPECT_TRUE(showing("No Information Available!")); });  // for three seconds
  CHARTS(program);
  program.GLO.FISH = "ALL";
  console.press(key::alt('G')).then([&] { EXPECT_TRUE(showing("FISH PER TRIP BY HOUR OF DAY")); });
  console.press(key::Esc).then([&] { EXPECT_TRUE(showing("TIME Analysis")); });
  console.press(key::Esc);
  BST_TIME_TBL(program);
}

}  // namespace
}  // namespace korv::analysis
