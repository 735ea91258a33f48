// The charts of an analysis set: fish caught by hour of day, by month, by moon phase, by
// water-temperature band and by sky, and fish per trip by year. The catches and trips of the
// set are tallied as they come (memory grows with the bars, not the catches); which catches
// and trips belong to the set is the analysis set's rule, applied by the caller.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "common/values/dates.h"
#include "common/values/times.h"

namespace korv::analysis {

struct Bar {
  std::string label;
  double value = 0;   // the bar's length against the chart's longest
  std::string shown;  // the figure written at its end
};

struct Chart {
  std::string title;
  std::string category;  // what the bars stand for ("Hour", "Month" ...)
  std::vector<Bar> bars;
  bool fractional = false;  // values with a decimal (fish per trip), else whole fish
};

// A catch of the set, as the charts see it.
struct ChartCatch {
  DayNumber day = 0;
  int month = 0;       // 1 to 12
  TimeValue time = 0;  // 0: no time (counted in the first hour, as the summary counts it)
  int64_t fish = 0;    // caught, positive
  std::string moon;    // of its trip, as recorded
  std::string sky;
  std::string waterTemp;  // as typed
};

class ChartTally {
 public:
  // `startMonth`/`endMonth` as the set has them: the month chart shows the set's months.
  ChartTally(int startMonth, int endMonth) : startMonth_(startMonth), endMonth_(endMonth) {}

  void addCatch(const ChartCatch& c);
  void addTrip(DayNumber day);  // a trip of the set (fish per trip)

  int64_t fish() const { return fish_; }
  std::vector<Chart> charts() const;

  // The water-temperature band a typed temperature falls in ("50-54"); blank for none.
  static std::string waterBand(const std::string& typed);
  // The name of a moon code as the trip form and the moon-phase rule record them.
  static std::string moonName(const std::string& code);

 private:
  int startMonth_;
  int endMonth_;
  int64_t fish_ = 0;
  std::array<int64_t, 25> byHour_{};   // 1 to 24
  std::array<int64_t, 13> byMonth_{};  // 1 to 12
  std::map<std::string, int64_t> byMoon_;
  std::map<int, int64_t> byBand_;  // band start; -1: not recorded
  struct Named {
    std::string label;  // as first seen
    int64_t fish = 0;
  };
  std::map<std::string, Named> bySky_;  // by key form
  std::map<int, int64_t> fishByYear_;
  std::map<int, int64_t> tripsByYear_;
};

}  // namespace korv::analysis
