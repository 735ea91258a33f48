// A lake's history as the outlook reads it from the log: every trip to the location (fish or
// none) with the set's fish, for the rating; and for one day's plan, what worked there in that
// month and moon phase.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/analysis_program.h"
#include "analysis/outlook/outlook_rating.h"

namespace korv::analysis {

// Every trip to `location` and the set's fish of its catches (the set's species; every month).
Result readRatingHistory(AnalysisProgram& program, std::string_view location, RatingHistory& history);
// The same of each of `locations`, read side by side by threads, each on files of its own
// (this one on the program's): what each read came to, in the order of `locations`.
std::vector<Result> readRatingHistories(AnalysisProgram& program, const std::vector<std::string>& locations,
                                        std::vector<RatingHistory>& histories);

struct PlanItem {
  std::string name;
  int64_t fish = 0;
  int64_t catches = 0;
  double perTrip = 0;  // the fish over the trips the plan looks at
};

struct DayPlan {
  int month = 0;
  std::string moon;
  bool underThisMoon = false;              // the trips looked at are those of the month under this moon
  Tally trips;                             // the trips looked at, and their fish
  std::array<double, 25> perTripByHour{};  // the month's fish per trip by hour (1 to 24)
  int64_t monthTrips = 0;
  std::vector<PlanItem> areas, methods, baits, colours;  // best first, three of each at most
  std::vector<std::string> patterns;                     // the productive ones of the month
};

// The trips under the day's moon are looked at when there are at least this many.
inline constexpr int64_t kTripsUnderAMoon = 3;

Result readDayPlan(AnalysisProgram& program, std::string_view location, int month, const std::string& moon, DayPlan& plan);

}  // namespace korv::analysis
