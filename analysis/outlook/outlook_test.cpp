#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "analysis/analysis_test_fixture.h"
#include "analysis/outlook/outlook_rating.h"
#include "analysis/procedures.h"
#include "common/fishing/trip_calendar.h"
#include "common/values/text.h"

namespace korv::analysis {
namespace {

// A lake whose new-moon June mornings are best, and a second lake with fewer fish; a third
// with four trips only. The outlook's figures are held against a model written from the
// rule as the help topic states it, not from the code.
class OutlookTest : public AnalysisProgramTest {
 protected:
  struct Trip {
    const char* location;
    DayNumber day;
    int fish;     // caught at 6:30 AM
    int evening;  // caught at 7:30 PM
  };
  void SetUp() override {
    AnalysisProgramTest::SetUp();
    program.printer = Printer(">>" + printed.string());
    for (const char* name : {"Lake Erie", "Mille Lacs", "Tiny Pond"}) addLocation(name);
    // Trips over three years: June new moons rich in the morning, other Junes and months less.
    for (int year = 2021; year <= 2023; ++year) {
      for (int month = 5; month <= 7; ++month) {
        for (int dayOfMonth = 2; dayOfMonth <= 28; dayOfMonth += 2) {
          const DayNumber day = dayNumber(year, month, dayOfMonth);
          const bool newMoon = MOON_PHASE(day) == "NM";
          const int fish = month == 6 ? (newMoon ? 9 : 3) : (dayOfMonth % 6 == 0 ? 2 : 0);  // skunked days too
          addTrip({"Lake Erie", day, fish, month == 6 ? 1 : 0});
          if (dayOfMonth % 4 == 0) addTrip({"Mille Lacs", day, fish / 3, 0});
        }
      }
    }
    for (int i = 0; i < 4; ++i) addTrip({"Tiny Pond", dayNumber(2023, 6, 3 + i), 5, 0});
  }
  void addTrip(const Trip& t) {
    f.HDR.clear();
    f.HDR.LOCATION = t.location;
    f.HDR.DATE.setDay(t.day);
    f.HDR.MONTH = monthOf(t.day);
    f.HDR.MOON = MOON_PHASE(t.day);
    ASSERT_TRUE(f.HDR.add());
    trips_.push_back(t);
    if (t.fish > 0) addCatch(t.location, t.day, timeValue(6, 30), "WAL", t.fish);
    if (t.evening > 0) addCatch(t.location, t.day, timeValue(19, 30), "WAL", t.evening);
  }

  // The model: fish per trip over every trip, month and moon pulled toward the lake's rate by
  // five trips, the day's rating the geometric mean of the two; none under ten trips.
  struct Model {
    bool rated;
    double rating;
  };
  Model model(const char* location, DayNumber day) const {
    double fish = 0, trips = 0, monthFish = 0, monthTrips = 0, moonFish = 0, moonTrips = 0;
    for (const Trip& t : trips_) {
      if (std::string_view(t.location) != location) continue;
      const double caught = t.fish + t.evening;
      fish += caught, ++trips;
      if (monthOf(t.day) == monthOf(day)) monthFish += caught, ++monthTrips;
      if (MOON_PHASE(t.day) == MOON_PHASE(day)) moonFish += caught, ++moonTrips;
    }
    const double lake = fish / trips;
    const double month = (monthFish + 5 * lake) / (monthTrips + 5);
    const double moon = (moonFish + 5 * lake) / (moonTrips + 5);
    return {trips >= 10, std::sqrt(month * moon)};
  }
  static std::string perTrip(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f/trip", value);
    return text;
  }
  std::string printedText() {
    std::ifstream in(printed, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
  }

  std::vector<Trip> trips_;
  std::filesystem::path printed = dir.path() / "printed.txt";
};

TEST_F(OutlookTest, DaysAreRatedAsTheRuleSaysAndTheNewMoonJuneMorningsComeFirst) {
  // Today: the first day of June 2024 (a new moon comes on the 6th).
  const DayNumber today = dayNumber(2024, 6, 1);
  clock.set({today, timeValue(10, 0)});
  program.GLO.LOCATION = "Lake Erie";
  program.GLO.FISH = "ALL";
  console.then([&] {
    EXPECT_TRUE(showing("OUTLOOK FOR Lake Erie"));
    for (int i = 0; i < 14; ++i) {
      const DayNumber day = today + i;
      const Model m = model("Lake Erie", day);
      ASSERT_TRUE(m.rated);
      const std::string row = rt.screen().rowText(5 + i);
      EXPECT_NE(row.find(formatDate(day).substr(0, 5)), std::string::npos) << row;
      EXPECT_NE(row.find(perTrip(m.rating)), std::string::npos) << row << " against " << perTrip(m.rating);
    }
  });
  // The new-moon day: its plan names the best hours, the morning.
  DayNumber newMoon = today;
  while (MOON_PHASE(newMoon) != "NM") ++newMoon;
  for (DayNumber d = today; d < newMoon; ++d) console.press(key::Down);
  console.then([&] { EXPECT_TRUE(showing("best hours 6-8 AM")); });
  console.press(key::Enter).then([&] {
    EXPECT_TRUE(showing("PLAN FOR"));
    EXPECT_TRUE(showing("moon New moon"));  // enough June trips under a new moon to look at them alone
    EXPECT_TRUE(showing("Areas:   Reef"));
  });
  console.press(key::Esc);
  // Every location, best first: Lake Erie's new-moon June days lead, the pond is not rated.
  console.press('A').then([&] {
    EXPECT_TRUE(showing("WHERE TO GO"));
    const std::string first = rt.screen().rowText(5);
    EXPECT_NE(first.find("Lake Erie"), std::string::npos) << first;
    EXPECT_NE(first.find("NM"), std::string::npos) << first;
  });
  console.press(key::End).then([&] { EXPECT_TRUE(showing("4 trips: not enough")); });
  console.press(key::Esc);
  console.press(key::alt('P')).press(key::Esc);
  OUTLOOK(program);

  const std::string paper = printedText();
  EXPECT_NE(paper.find("O U T L O O K"), std::string::npos);
  EXPECT_EQ(std::count(paper.begin(), paper.end(), '\f') >= 1, true);
  size_t plans = 0;
  for (size_t at = paper.find("PLAN FOR"); at != std::string::npos; at = paper.find("PLAN FOR", at + 1)) ++plans;
  EXPECT_EQ(plans, 14u);
}

// The set's species alone counts: the lake's walleye are no pike.
TEST_F(OutlookTest, OnlyTheSetsSpeciesIsCounted) {
  const DayNumber today = dayNumber(2024, 6, 1);
  clock.set({today, timeValue(10, 0)});
  program.GLO.LOCATION = "Lake Erie";
  for (const char* fish : {"PIK", "wal"}) {
    program.GLO.FISH = fish;
    console.then([&] {
      const std::string row = rt.screen().rowText(5);
      const bool counted = row.find("0.0/trip") == std::string::npos;
      EXPECT_EQ(counted, std::string_view(fish) == "wal") << fish << ": " << row;
    });
    console.press(key::Esc);
    OUTLOOK(program);
  }
}

TEST(OutlookRating, SmallSamplesArePulledTowardTheLakesRate) {
  RatingHistory history;
  for (int i = 0; i < 20; ++i) history.addTrip(5, "FQ", 2);  // 40 fish in 20 trips: 2 a trip
  history.addTrip(6, "NM", 30);                              // one lucky June trip
  const DayRating june = rateDay(history, 6, "NM");
  const double lake = 70.0 / 21;
  EXPECT_NEAR(june.monthRate, (30 + 5 * lake) / 6, 1e-9);  // not 30
  EXPECT_LE(june.fishPerTrip, june.monthRate);             // the lucky trip is not counted twice
  EXPECT_EQ(ratingWhy(rateDay(RatingHistory{}, 6, "NM"), 6, "NM"), "0 trips: not enough to rate");
  EXPECT_EQ(hourSpan(7), "6-8 AM");
  EXPECT_EQ(hourSpan(12), "11 AM-1 PM");
}

}  // namespace
}  // namespace korv::analysis
