/*
 * Rates a day from tallies and puts the rating into words. A RatingHistory is filled first,
 * through addTrip and addCatch; rateDay then reads it without changing it, and ratingWhy words the
 * DayRating it returns. Months and hours index the arrays directly from 1, so values out of range
 * are tested before the arrays are touched.
 */
#include "analysis/outlook/outlook_rating.h"

#include <cmath>
#include <cstdio>

#include "analysis/charts/chart_tally.h"

namespace korv::analysis {
namespace {

constexpr const char* kMonths[] = {"", "JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// Wraps at 24, so 24 gives "12 AM" like 0, while 12 gives "12 PM".
std::string clockHour(int start) {  // start 0 to 24
  const int h = start % 24;
  return std::to_string(h % 12 == 0 ? 12 : h % 12) + (h < 12 ? " AM" : " PM");
}

}  // namespace

// A trip whose month is out of range still counts in the overall and moon tallies.
void RatingHistory::addTrip(int month, const std::string& moon, int64_t fish) {
  overall.fish += fish;
  ++overall.trips;
  if (month >= 1 && month <= 12) {
    byMonth[static_cast<size_t>(month)].fish += fish;
    ++byMonth[static_cast<size_t>(month)].trips;
  }
  Tally& phase = byMoon[moon];
  phase.fish += fish;
  ++phase.trips;
}

void RatingHistory::addCatch(int month, int hour, int64_t fish) {
  if (month >= 1 && month <= 12 && hour >= 1 && hour <= 24) fishByHour[static_cast<size_t>(month)][static_cast<size_t>(hour)] += fish;
}

// With 30 fish in one trip and an overall rate of 2, this gives (30 + 10) / 6, about 6.7. A group
// without trips gets the overall rate itself, and the prior keeps the divisor from being 0.
double pulledRate(const Tally& group, double overallRate) {
  return (static_cast<double>(group.fish) + kPriorTrips * overallRate) / (static_cast<double>(group.trips) + kPriorTrips);
}

DayRating rateDay(const RatingHistory& history, int month, const std::string& moonCode) {
  DayRating rating;
  rating.trips = history.overall.trips;
  const double overall = history.overall.rate();
  if (month >= 1 && month <= 12) rating.month = history.byMonth[static_cast<size_t>(month)];
  if (const auto phase = history.byMoon.find(moonCode); phase != history.byMoon.end()) rating.moon = phase->second;
  rating.monthRate = pulledRate(rating.month, overall);
  rating.moonRate = pulledRate(rating.moon, overall);
  rating.rated = history.overall.trips >= kTripsToRate;
  // Filled in even when rated is false, so rated has to be looked at first.
  rating.fishPerTrip = std::sqrt(rating.monthRate * rating.moonRate);
  if (month >= 1 && month <= 12 && rating.month.trips > 0) {
    const auto& hours = history.fishByHour[static_cast<size_t>(month)];
    // The two hours in a row with the most fish; of equal pairs, the one that begins with the
    // better hour.
    int64_t best = 0, bestFirst = 0;
    for (int hour = 1; hour <= 24; ++hour) {
      const int64_t first = hours[static_cast<size_t>(hour)];
      const int64_t pair = first + (hour < 24 ? hours[static_cast<size_t>(hour + 1)] : 0);
      // With 2, 5 and 2 fish in hours 6, 7 and 8, both pairs hold 7; hour 7 wins, as 5 beats 2. A
      // month without fish leaves bestHour at 0.
      if (pair > best || (pair == best && pair > 0 && first > bestFirst)) best = pair, bestFirst = first, rating.bestHour = hour;
    }
  }
  return rating;
}

std::string hourSpan(int hour) {
  if (hour <= 0) return "";
  const std::string from = clockHour(hour - 1), to = clockHour(hour + 1);
  // "6-8 AM" when both ends share the half of the day, else "11 AM-1 PM".
  if (from.substr(from.size() - 2) == to.substr(to.size() - 2)) return from.substr(0, from.size() - 3) + "-" + to;
  return from + "-" + to;
}

std::string ratingWhy(const DayRating& rating, int month, const std::string& moonCode) {
  char text[160];
  if (!rating.rated) {
    std::snprintf(text, sizeof text, "%lld trip%s: not enough to rate", static_cast<long long>(rating.trips), rating.trips == 1 ? "" : "s");
    return text;
  }
  std::snprintf(text, sizeof text, "%s: %.1f fish/trip (%lld trips) / %s: %.1f/trip (%lld)",
                month >= 1 && month <= 12 ? kMonths[month] : "?", rating.monthRate, static_cast<long long>(rating.month.trips),
                ChartTally::moonName(moonCode).c_str(), rating.moonRate, static_cast<long long>(rating.moon.trips));
  std::string why = text;
  if (rating.bestHour > 0) why += " / best hours " + hourSpan(rating.bestHour);
  return why;
}

}  // namespace korv::analysis
