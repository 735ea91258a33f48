// The charts of an analysis set: fish by hour of day, month, moon phase, water-temperature
// band, sky and year, each bar with the effort behind it (the trips) so that a chart shows
// fish per trip, like with like, and its totals one key away. The catches and trips of the
// set are tallied as they come (memory grows with the bars and the trips, not the catches);
// which catches and trips belong to the set is the analysis set's rule, applied by the caller.
//
// Which trips stand behind a bar:
//  - month, moon and year: every trip of the set's location in its months that was made in
//    that month, under that moon, in that year (trips without fish count: the skunked days);
//  - hour: the trips with a catch in that hour (the log keeps no hours of a trip without fish);
//  - water temperature and sky, recorded catch by catch: the trips with a catch in that band
//    or sky, and a trip without a catch of the set by the band or sky on its own record.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/values/dates.h"
#include "common/values/times.h"
#include "common/values/units.h"

namespace korv::analysis {

// What a bar's length shows: fish per trip (like with like) or all the fish.
enum class ChartMeasure { PerTrip, Total };

struct Bar {
  std::string label;
  int64_t fish = 0;
  int64_t trips = 0;  // the effort behind the fish

  double perTrip() const;  // rounded as the figures show it; 0 without trips
  double value(ChartMeasure measure) const { return measure == ChartMeasure::PerTrip ? perTrip() : static_cast<double>(fish); }
  // The figure at the bar's end: "28.5/trip (41 trips)" or "123 fish (41 trips)"; compact
  // where the bars stand two abreast: "28.5 (41)" or "123 (41)".
  std::string figure(ChartMeasure measure, bool compact = false) const;
};

struct Chart {
  std::string subject;   // what the bars stand for, in the title ("HOUR OF DAY")
  std::string category;  // over the labels ("Hour")
  std::string effort;    // which trips stand behind a bar, in words
  std::vector<Bar> bars;
  bool ranked = false;  // bars in order of what they show, best first ("not recorded" last), not of their labels

  std::string title(ChartMeasure measure) const;
  // The bars in the order they are shown for `measure`.
  std::vector<Bar> barsFor(ChartMeasure measure) const;  // "FISH PER TRIP BY HOUR OF DAY", "FISH CAUGHT BY ..."
};

// A catch of the set, as the charts see it.
struct ChartCatch {
  DayNumber day = 0;   // its trip's day: with the location, the trip
  int month = 0;       // 1 to 12
  TimeValue time = 0;  // 0: no time (counted in the first hour, as the summary counts it)
  int64_t fish = 0;    // caught, positive
  // Views of the record's texts, read while the catch is added.
  std::string_view moon;  // of its trip, as recorded
  std::string_view sky;
  std::string_view waterTemp;  // as typed
};

// A trip of the set's location in its months, fish or none.
struct ChartTrip {
  DayNumber day = 0;
  int month = 0;
  std::string moon;
  std::string sky;
  std::string waterTemp;
};

class ChartTally {
 public:
  // `startMonth`/`endMonth` as the set has them: the month chart shows the set's months.
  // Water temperatures are banded in `units`: 5 °F bands, or 3 °C bands.
  ChartTally(int startMonth, int endMonth, Units units = Units::Imperial) : startMonth_(startMonth), endMonth_(endMonth), units_(units) {}
  // It keeps where its last look-ups led, inside itself.
  ChartTally(const ChartTally&) = delete;
  ChartTally& operator=(const ChartTally&) = delete;

  void addCatch(const ChartCatch& c);
  void addTrip(const ChartTrip& trip);

  int64_t fish() const { return fish_; }
  std::vector<Chart> charts() const;

  // The water-temperature band a typed temperature (°F, as the log keeps it) falls in, by its
  // first degree in the tally's units; nullopt for none recorded.
  std::optional<int> waterBand(std::string_view typed) const;
  // The degrees a band spans in the tally's units.
  int bandDegrees() const;
  std::string bandLabel(int band) const;
  // The name of a moon code as the trip form and the moon-phase rule record them.
  static std::string moonName(const std::string& code);

 private:
  // A condition recorded catch by catch (a water band, a sky): its fish, and the trips with
  // a catch under it.
  struct PerCatch {
    std::string label;  // a band's; a sky's is its spelling on most catches (skyLabels)
    int64_t fish = 0;
    // The trip of each run of its catches; a trip comes again where another condition's
    // catches came between (a set would cost an allocation a trip).
    std::vector<DayNumber> tripDays;
    std::optional<DayNumber> lastTrip;  // the trip last put in `tripDays`
    int64_t trips() const;              // how many trips, each once
  };
  // The last text looked up in a tally and what it led to: a trip's catches come one after
  // another and mostly share its moon, sky and water, so most look-ups end here.
  template <typename Found>
  struct LastLookup {
    std::string text;
    Found* found = nullptr;
    Found* of(std::string_view typed) const { return found != nullptr && typed == text ? found : nullptr; }
    Found& remember(std::string_view typed, Found& f) {
      text.assign(typed);
      found = &f;
      return f;
    }
  };
  PerCatch& skyOf(std::string_view sky);
  PerCatch& bandOf(std::string_view waterTemp);
  const std::string& moonNameOf(std::string_view code);
  // Each sky's label, by key form: the spelling most of its catches (or, without catches, its
  // trips) have, the first in code-point order among equals; so a bar's label does not hang
  // on the order the records are read in.
  std::map<std::string, std::string> skyLabels() const;

  // Texts as the records spell them, each looked up once: a sky spelling's bar and how many
  // catches spell it so; a moon code's name.
  struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
  };
  struct SkySpelling {
    std::string form;  // the key form: the bar
    PerCatch* bar = nullptr;
    int64_t catches = 0;
  };
  std::unordered_map<std::string, SkySpelling, TextHash, std::equal_to<>> skySpellings_;
  std::unordered_map<std::string, std::string, TextHash, std::equal_to<>> moonNames_;
  LastLookup<SkySpelling> lastSky_;
  LastLookup<PerCatch> lastBand_;
  LastLookup<int64_t> lastMoonFish_;
  // The last catch's trip: its hours and its year's fish.
  std::optional<DayNumber> lastDay_;
  uint32_t* lastHours_ = nullptr;
  int64_t* lastYearFish_ = nullptr;

  int startMonth_;
  int endMonth_;
  Units units_;
  int64_t fish_ = 0;
  std::array<int64_t, 25> fishByHour_{};       // 1 to 24
  std::map<DayNumber, uint32_t> hoursOfTrip_;  // bit h-1 set: a catch in hour h
  std::array<int64_t, 13> fishByMonth_{};      // 1 to 12
  std::array<int64_t, 13> tripsByMonth_{};
  std::map<std::string, int64_t> fishByMoon_;
  std::map<std::string, int64_t> tripsByMoon_;
  std::map<int, PerCatch> byBand_;         // band start; -1: not recorded
  std::map<std::string, PerCatch> bySky_;  // by key form
  std::map<int, int64_t> fishByYear_;
  std::map<int, int64_t> tripsByYear_;
  std::vector<ChartTrip> trips_;  // for the conditions of trips without a catch
};

}  // namespace korv::analysis
