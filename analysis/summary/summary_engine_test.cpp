#include "analysis/summary/summary_engine.h"

#include <gtest/gtest.h>

#include "common/report/print_line.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "common/values/text.h"
#include "tests/support/golden.h"

namespace korv::analysis {
namespace {

const DayNumber kJun02 = dayNumber(1994, 6, 2);

TimeValue at(int hour, int minute) { return hour * kHundredthsPerHour + minute * 6000 + 1; }

// A catch of `caught` fish; the ranked value is the area, method or bait by the analysis.
SummaryEntry catchOf(const char* species, int caught, DayNumber date, const char* value, TimeValue time = at(7, 15)) {
  SummaryEntry e;
  e.species = species;
  e.caught = -caught;
  e.date = date;
  e.value = value;
  e.time = time;
  e.hour = hourOfDay(time);
  e.averageSize = 2.5;
  e.biggest = -(3.0 + caught / 10.0);
  e.depth = 18;
  e.airTemp = 65;
  e.waterTemp = 58;
  e.sky = "Overcast";
  e.waterColor = "Stained";
  e.barometer = 30.05;
  e.moon = "FQ";
  e.color = "Chartreuse";
  e.windDirection = "SW";
  e.windSpeed = "10";
  return e;
}

SummaryLookups lookups() {
  static const std::map<std::string, std::string> fish = {{"WAL", "Walleye"}, {"SMB", "Smallmouth Bass"}, {"YEL", ""}};
  return {
      .describe =
          [](std::string_view species) {
            const auto found = fish.find(std::string(species));
            return describeSpecies(species, found != fish.end(), found != fish.end() ? found->second : "");
          },
      .biggestFish =
          [](const SummaryEntry& e) {
            BiggestFishStory story;
            story.area = e.value;
            story.areaDetail = "North side of the reef";
            story.catchDetail = "Released after the photo";
            story.method = "Trolling";
            story.tackle = "Planer boards";
            story.bait = "#7 Chartreuse Shad Rap";
            story.depth = 18;
            story.trollingSpeed = 1.8;
            story.airTemp = 65;
            story.sky = "Overcast";
            story.barometer = 30.05;
            story.windDirection = "SW";
            story.windSpeed = "10";
            story.moon = "FQ";
            story.waterTemp = "58";
            story.waterColor = "Stained";
            story.ph = 7.4;
            story.time = e.time;
            story.waypoint = 12;
            story.coord1 = "43912.4";
            story.coord2 = "57011.9";
            return story;
          },
      .measures = MeasureText(Units::Imperial),
  };
}

// The report's lines as printed text: line feeds end lines, carriage returns and form feeds go.
std::vector<std::string> linesOf(const Report& report) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : report.bytes()) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else if (c != '\r' && c != '\f') {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

int countMatching(const std::vector<std::string>& lines, const std::string& pattern) {
  const std::regex re(pattern);
  int n = 0;
  for (const std::string& l : lines) n += std::regex_match(l, re) ? 1 : 0;
  return n;
}

std::string lineWith(const std::vector<std::string>& lines, std::string_view text) {
  for (const std::string& l : lines) {
    if (l.find(text) != std::string::npos) return l;
  }
  return "(no line with " + std::string(text) + ")";
}

void expectGolden(const std::string& bytes, const std::string& name) { testing::expectGolden(bytes, "analysis/summary/testdata/" + name); }

// A season on one lake: two species well known, one without a description, one not on file.
std::vector<SummaryEntry> aSeason() {
  std::vector<SummaryEntry> entries = {
      catchOf("WAL", 4, kJun02, "Reef", at(6, 10)),         catchOf("WAL", 2, kJun02 + 1, "Reef", at(7, 40)),
      catchOf("SMB", 2, kJun02 + 3, "Drop-off", at(7, 5)),  catchOf("WAL", 1, kJun02 + 7, "Weed line", at(23, 30)),
      catchOf("YEL", 6, kJun02 + 9, "Drop-off", at(14, 0)), catchOf("PIK", 1, kJun02 + 12, "Weed line", at(14, 50)),
  };
  entries[1].color = "Firetiger";
  entries[3].moon = "";  // a catch whose trip header is gone
  entries[4].sky = "";
  return entries;
}

TEST(SummaryEngine, WritesEachAnalysisAsItIsPrinted) {
  const struct {
    SummaryKind kind;
    const char* golden;
  } cases[] = {{SummaryKind::Time, "summary_time.txt"},
               {SummaryKind::Area, "summary_area.txt"},
               {SummaryKind::Method, "summary_method.txt"},
               {SummaryKind::Bait, "summary_bait.txt"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.golden);
    std::vector<SummaryEntry> entries = aSeason();
    expectGolden(writeSummary(c.kind, entries, lookups(), c.kind == SummaryKind::Bait).bytes(), c.golden);
  }
}

// The same season's area summary in metric: every measure converted in its own column, the
// rest of the report as the imperial one.
TEST(SummaryEngine, WritesTheMeasuresInMetricWhenAsked) {
  SummaryLookups metric = lookups();
  metric.measures = MeasureText(Units::Metric);
  expectGolden(writeSummary(SummaryKind::Area, aSeason(), metric, false).bytes(), "summary_area_metric.txt");
  const auto imperialLines = linesOf(writeSummary(SummaryKind::Area, aSeason(), lookups(), false));
  const auto metricLines = linesOf(writeSummary(SummaryKind::Area, aSeason(), metric, false));
  ASSERT_EQ(imperialLines.size(), metricLines.size());  // nothing moves to another line or page
  EXPECT_EQ(lineWith(imperialLines, "Air Temp:").substr(0, 37), "           Air Temp: 65.0 (65.0-65.0)");
  EXPECT_EQ(lineWith(metricLines, "Air Temp:").substr(0, 37), "           Air Temp: 18.3 (18.3-18.3)");
  EXPECT_NE(lineWith(metricLines, "SPEED:").find("SPEED: 2.9"), std::string::npos);  // 1.8 mph
}

// Read in any order, the catches give the same report: where everything the rules sort by
// is equal, the biggest fish named is the first in the analysis' key (most fish caught, then
// the first record), not the first read.
TEST(SummaryEngine, TheSameReportWhateverOrderTheCatchesCome) {
  for (const SummaryKind kind : {SummaryKind::Area, SummaryKind::Time}) {
    std::vector<SummaryEntry> entries = aSeason();
    for (size_t i = 0; i < entries.size(); ++i) entries[i].record = static_cast<int64_t>(100 + i);
    // Two more walleye as big as the biggest, on the same day at the same reef and time: one of
    // 2 fish (record 7), one of 5 fish (record 9), the second in the key (fewer caught first
    // as stored: -5 before -2).
    SummaryEntry tied = entries[0];
    tied.biggest = -9.5;
    tied.caught = -2;
    tied.record = 7;
    SummaryEntry tiedMore = tied;
    tiedMore.caught = -5;
    tiedMore.record = 9;
    entries.push_back(tied);
    entries.push_back(tiedMore);
    SummaryLookups naming = lookups();  // the story names the record it was read from
    const auto story = naming.biggestFish;
    naming.biggestFish = [story](const SummaryEntry& e) {
      BiggestFishStory told = story(e);
      told.catchDetail = "record " + std::to_string(e.record);
      return told;
    };
    const std::string inOrder = writeSummary(kind, entries, naming, false).bytes();
    EXPECT_NE(inOrder.find("record 9"), std::string::npos) << inOrder;
    std::reverse(entries.begin(), entries.end());
    EXPECT_EQ(writeSummary(kind, entries, naming, false).bytes(), inOrder);
    std::rotate(entries.begin(), entries.begin() + 3, entries.end());
    EXPECT_EQ(writeSummary(kind, entries, naming, false).bytes(), inOrder);
  }
}

// Tallies of parts of the catches, merged, write the report of all of them: however they are
// split, whichever part comes first, ties of the biggest fish included.
TEST(SummaryEngine, TalliesOfPartsMergeIntoTheTallyOfTheWhole) {
  std::vector<SummaryEntry> entries = aSeason();
  for (int i = 0; i < 30; ++i) {
    SummaryEntry e = catchOf(i % 3 == 0 ? "WAL" : i % 3 == 1 ? "SMB" : "PIK", 1 + i % 5, kJun02 + i % 7,
                             i % 4 == 0 ? "Reef" : i % 4 == 1 ? "Drop-off" : "Weed line", at(5 + i % 17, 7 * i % 60));
    e.biggest = -(4.0 + (i % 3));  // many equal sizes: the tie rule decides
    e.depth = i % 6 == 0 ? 0 : 10 + i % 9;
    e.airTemp = 50 + i % 20;
    e.sky = i % 5 == 0 ? "" : i % 2 == 0 ? "Sunny" : "Rain";
    e.moon = i % 4 == 0 ? "NM" : "FM";
    e.color = i % 2 == 0 ? "Pink" : "Chartreuse";
    entries.push_back(e);
  }
  for (size_t i = 0; i < entries.size(); ++i) entries[i].record = static_cast<int64_t>(1 + (i * 37) % entries.size());
  for (const SummaryKind kind : kSummaryKinds) {
    SCOPED_TRACE(static_cast<char>(kind));
    const std::string whole = writeSummary(kind, entries, lookups(), false).bytes();
    for (const size_t parts : {2u, 3u, 7u}) {
      std::vector<SummaryTally> tallies;
      for (size_t p = 0; p < parts; ++p) tallies.emplace_back(kind);
      for (size_t i = 0; i < entries.size(); ++i) tallies[(i * i + i / 3) % parts].add(entries[i]);
      SummaryTally forward(kind);
      for (const SummaryTally& t : tallies) forward.merge(t);
      SummaryTally backward(kind);
      for (auto t = tallies.rbegin(); t != tallies.rend(); ++t) backward.merge(*t);
      EXPECT_EQ(forward.entries(), static_cast<int64_t>(entries.size()));
      EXPECT_EQ(writeSummary(forward, lookups(), false).bytes(), whole) << parts << " parts";
      EXPECT_EQ(writeSummary(backward, lookups(), false).bytes(), whole) << parts << " parts, last first";
    }
  }
}

TEST(SummaryEngine, TimePeriodsComeInTimeOrderAndTheLastHourHoldsLateCatches) {
  std::vector<SummaryEntry> entries = {
      catchOf("WAL", 3, kJun02, "Reef", at(7, 15)),
      catchOf("WAL", 3, kJun02, "Reef", at(6, 10)),
      catchOf("WAL", 1, kJun02, "Reef", at(23, 30)),
  };
  const auto lines = linesOf(writeSummary(SummaryKind::Time, entries, lookups(), false));
  std::vector<std::string> periods;
  for (const std::string& l : lines) {
    if (l.find("PRODUCTIVE AREAS BY TIME") != std::string::npos) break;
    if (std::regex_match(l, std::regex("\\d\\d:\\d\\d[AP]M - .{60,}"))) periods.push_back(l.substr(0, 30));
  }
  ASSERT_EQ(periods.size(), 3u);
  EXPECT_EQ(clip(periods[0]), "06:00AM - 06:59AM");
  EXPECT_EQ(clip(periods[1]), "07:00AM - 07:59AM");
  EXPECT_EQ(clip(periods[2]), "11:00PM - 11:59PM");
}

// How many values a ranking lists, and whether a single occurrence shows its date.
TEST(SummaryEngine, ListsHalfOfManyValuesAndHidesSingleDatesWhenFewAreLeft) {
  struct Case {
    const char* name;
    SummaryKind kind;
    int values;
    int fishOfBest;  // the others catch one fish less each, down to 1
    int listed;
    bool singleDates;
  };
  const Case cases[] = {
      {"three areas: all", SummaryKind::Area, 3, 5, 3, true},
      {"nine areas: half is four, raised to five", SummaryKind::Area, 9, 30, 5, false},
      {"twenty areas: eight at most", SummaryKind::Area, 20, 30, 8, true},
      {"twenty methods: eight at most", SummaryKind::Method, 20, 30, 8, true},
      {"twenty baits: half, without a limit", SummaryKind::Bait, 20, 30, 10, true},
      {"nine baits: five", SummaryKind::Bait, 9, 30, 5, false},
      {"the best caught one fish: five", SummaryKind::Area, 7, 1, 5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<SummaryEntry> entries;
    for (int v = 0; v < c.values; ++v) {
      const std::string value = "Value " + std::to_string(10 + v);
      entries.push_back(catchOf("WAL", std::max(c.fishOfBest - v, 1), kJun02 + v, value.c_str()));
    }
    const auto lines = linesOf(writeSummary(c.kind, entries, lookups(), false));
    std::vector<std::string> ranked;
    int singleDates = 0;
    for (const std::string& l : lines) {
      if (l.find("BAIT/COLOR") != std::string::npos) break;  // the colours always show them
      if (std::regex_match(l, std::regex(" *Value \\d\\d *"))) ranked.push_back(std::string(trim(l)));
      if (std::regex_match(l, std::regex(".{54}\\*\\d\\d/\\d\\d/\\d\\d.*"))) ++singleDates;
    }
    ASSERT_EQ(static_cast<int>(ranked.size()), c.listed);
    EXPECT_EQ(ranked.front(), "Value 10");  // the most fish first
    EXPECT_EQ(singleDates > 0, c.singleDates);
  }
}

TEST(SummaryEngine, TheBaitColoursAlwaysShowSingleDates) {
  std::vector<SummaryEntry> entries;
  for (int v = 0; v < 9; ++v) entries.push_back(catchOf("WAL", 20 - v, kJun02, ("Bait " + std::to_string(10 + v)).c_str()));
  const auto lines = linesOf(writeSummary(SummaryKind::Bait, entries, lookups(), false));
  const auto colours =
      std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find("BAIT/COLOR") != std::string::npos; });
  ASSERT_NE(colours, lines.end());
  EXPECT_EQ(countMatching({lines.begin(), colours}, ".{54}\\*\\d\\d/.*"), 0);
  EXPECT_EQ(countMatching({colours, lines.end()}, "    Chartreuse.{40}\\*06/02/94.*"), 5);
}

// Only the catches of the listed values count towards the conditions.
TEST(SummaryEngine, ConditionsOverTheListedCatches) {
  struct Case {
    const char* name;
    std::vector<int> depths;
    std::vector<const char*> skies;  // with the fish: the first text catches most
    const char* depthLine;
    const char* sky;
  };
  const Case cases[] = {
      {"depths all 0", {0, 0}, {"Sunny", "Sunny"}, " 0.0 ( 0.0- 0.0)", "Sunny"},
      {"0 and 12", {0, 12}, {"Sunny", "Rain"}, "12.0 (12.0-12.0)", "Sunny"},
      {"8 and 13", {8, 13}, {"", "Rain"}, "10.5 ( 8.0-13.0)", "**Rain"},
      {"no sky at all", {5, 5}, {"", ""}, " 5.0 ( 5.0- 5.0)", "*No Data Available*"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<SummaryEntry> entries;
    for (size_t i = 0; i < c.depths.size(); ++i) {
      entries.push_back(catchOf("WAL", static_cast<int>(5 - i), kJun02, "Reef"));
      entries.back().depth = c.depths[i];
      entries.back().sky = c.skies[i];
    }
    const auto lines = linesOf(writeSummary(SummaryKind::Area, entries, lookups(), false));
    EXPECT_EQ(lineWith(lines, "Depth:").substr(21, 16), c.depthLine);
    EXPECT_EQ(clip(lineWith(lines, "Sky:").substr(56)), c.sky);
  }
}

TEST(SummaryEngine, ConditionsWithoutReadings) {
  std::vector<SummaryEntry> entries = {catchOf("WAL", 2, kJun02, "Reef")};
  entries[0].barometer = 0;
  entries[0].waterColor = "";
  entries[0].airTemp = 0;
  const auto lines = linesOf(writeSummary(SummaryKind::Method, entries, lookups(), false));
  EXPECT_EQ(clip(lineWith(lines, "Barometer:").substr(56)), "*No Data Available*");
  EXPECT_EQ(clip(lineWith(lines, "Water Color:").substr(56)), "*No Data Available*");
  EXPECT_EQ(lineWith(lines, "Air Temp:").substr(21, 16), " 0.0 ( 0.0- 0.0)");
}

// A decade of panfish: a total of 10,000 or more is printed whole, spilling left into the
// blank columns before it, and every other column stays where it stands.
TEST(SummaryEngine, TotalsTooWideForTheirColumnSpillLeft) {
  std::vector<SummaryEntry> entries;
  for (int day = 0; day < 20; ++day) entries.push_back(catchOf("WAL", 618, kJun02 + day, "Reef"));
  entries.push_back(catchOf("WAL", 3, kJun02 + 20, "Reef"));
  for (SummaryEntry& e : entries) e.biggest = -9.5;
  const auto lines = linesOf(writeSummary(SummaryKind::Area, entries, lookups(), false));
  for (const std::string& l : lines) EXPECT_EQ(l.find("####"), std::string::npos) << l;
  const std::string reef = lineWith(lines, "              Walleye");  // the row under Reef
  EXPECT_EQ(reef.substr(33, 6), " 12363");
  EXPECT_EQ(reef.substr(42, 4), "  21");  // the occurrences where they stand
  const std::string species = lineWith(lines, "Walleye");
  EXPECT_EQ(species.substr(2, 6), " 12363");
  EXPECT_EQ(species.substr(9, 7), "Walleye");  // the description at its column 10
}

// A species whose biggest fish are all 0 still has its date: the first catch's.
TEST(SummaryEngine, BiggestFishAllZeroGiveTheFirstCatchsDate) {
  std::vector<SummaryEntry> entries = {catchOf("WAL", 2, kJun02 + 3, "Reef"), catchOf("WAL", 1, kJun02, "Reef")};
  for (SummaryEntry& e : entries) e.biggest = 0;
  const auto lines = linesOf(writeSummary(SummaryKind::Area, entries, lookups(), false));
  EXPECT_EQ(clip(lineWith(lines, "   3 Walleye").substr(71)), formatDate(kJun02));
}

TEST(PrintLineTest, AFigureSpillsLeftOnlyIntoBlankColumns) {
  struct Case {
    const char* before;  // what stands at column 1 first
    const char* figure;
    const char* line;
  } cases[] = {{"", "123", "     123 x"},       {"", "12345", "   12345 x"},   {"", "12345678", "12345678 x"},
               {"", "123456789", "    #### x"}, {"ab", "12345", "ab 12345 x"}, {"abc", "12345", "abc #### x"}};
  for (const Case& c : cases) {
    EXPECT_EQ(PrintLine().at(1, c.before).figure(5, c.figure, 4).at(10, "x").str(), c.line) << c.figure;
  }
}

TEST(SummaryEngine, DescribesSpeciesOnFileOrNot) {
  EXPECT_EQ(describeSpecies("WAL", true, "Walleye"), "Walleye");
  EXPECT_EQ(describeSpecies("YEL", true, "   "), "YEL (No Desc.)");
  EXPECT_EQ(describeSpecies("PIK", false, ""), "PIK        (Unknown Type)");
}

TEST(SummaryEngine, ALongSummaryRepeatsItsHeaderOnTheNextPage) {
  std::vector<SummaryEntry> entries;
  for (int s = 0; s < 70; ++s) entries.push_back(catchOf(("S" + std::to_string(100 + s)).c_str(), 2, kJun02 + s, "Reef"));
  const auto lines = linesOf(writeSummary(SummaryKind::Area, entries, lookups(), false));
  std::vector<size_t> headers;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] != "                  * * * S U M M A R Y   A N A L Y S I S * * *") continue;
    headers.push_back(i);
    ASSERT_LT(i + 1, lines.size());
    EXPECT_EQ(lines[i + 1], "                         From 06/02/94  to  08/10/94");
  }
  ASSERT_GT(headers.size(), 1u);
  for (size_t p = 1; p < headers.size(); ++p) EXPECT_LE(headers[p] - headers[p - 1], 2u + 58u);
}

}  // namespace
}  // namespace korv::analysis
