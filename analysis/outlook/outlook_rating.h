// The outlook's rating of a day at a lake, from the angler's own history there: one small,
// pure rule, stated in the help topic.
//
//  - Rates compare like with like: fish per trip, over every trip to the lake (the trips
//    without fish count; they are the skunked days).
//  - A month's or a moon phase's rate is pulled toward the lake's overall rate by a weight of
//    kPriorTrips trips: (fish + kPriorTrips x overall) / (trips + kPriorTrips), so that one
//    lucky trip never tops the list.
//  - The day's rating is the geometric mean of the two: sqrt(month rate x moon rate), in fish
//    per trip. (A product over the overall rate would count a lucky trip twice, once in its
//    month and once in its moon; the mean never rises above the better of the two.)
//  - A lake with fewer than kTripsToRate trips is not rated.
//  - Within the day, hours rank by the history's fish per trip by hour in that month (the
//    fish caught in the hour over the month's trips); the best two hours in a row are named.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>

namespace korv::analysis {

inline constexpr double kPriorTrips = 5;
inline constexpr int64_t kTripsToRate = 10;

struct Tally {
  int64_t fish = 0;
  int64_t trips = 0;
  double rate() const { return trips == 0 ? 0 : static_cast<double>(fish) / static_cast<double>(trips); }
};

// What a lake's history holds for the rating: every trip once, with the set's fish.
struct RatingHistory {
  Tally overall;
  std::array<Tally, 13> byMonth{};                       // 1 to 12
  std::map<std::string, Tally> byMoon;                   // by moon code as recorded (NM, FQ, FM, LQ; "" none)
  std::array<std::array<int64_t, 25>, 13> fishByHour{};  // [month][hour 1 to 24]

  void addTrip(int month, const std::string& moon, int64_t fish);
  void addCatch(int month, int hour, int64_t fish);  // the trip itself added with addTrip
};

// A group's rate pulled toward the overall rate by kPriorTrips trips of it.
double pulledRate(const Tally& group, double overallRate);

struct DayRating {
  bool rated = false;
  int64_t trips = 0;       // of the whole history
  double fishPerTrip = 0;  // the rating
  Tally month;
  double monthRate = 0;  // pulled
  Tally moon;
  double moonRate = 0;  // pulled
  int bestHour = 0;     // the first of the two best hours in a row (1 to 24); 0 none
};

DayRating rateDay(const RatingHistory& history, int month, const std::string& moonCode);

// The figures that made the rating, in words an angler reads:
// "JUN: 3.1 fish/trip (22 trips) / New moon: 4.0/trip (9) / best hours 6-8 AM";
// "4 trips: not enough to rate".
std::string ratingWhy(const DayRating& rating, int month, const std::string& moonCode);

// "6-8 AM" for the two hours starting at hour `hour` (1: midnight); "" for 0.
std::string hourSpan(int hour);

}  // namespace korv::analysis
