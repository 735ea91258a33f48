// The outlook's held-out check, for the record (not a test): on generated logs of several
// seeds, each trip's day is rated from the trips before it only, and Spearman's rho between
// those ratings and the trips' fish says whether the rating ranks later trips better than
// chance (with its 95% interval, by Fisher's z). Logs generated with conditionEffects (a new
// moon 1.6 times the catches, June 1.4 times) have an effect to find; plain ones have none.
//   outlook_check [CATCHES] [SEEDS]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <numeric>
#include <vector>

#include "analysis/outlook/outlook_rating.h"
#include "common/fishing/trip_calendar.h"
#include "common/records/data_files.h"
#include "common/records/key_range.h"
#include "tools/fishing_log_generator.h"

namespace {

using korv::analysis::RatingHistory;

std::vector<double> ranks(const std::vector<double>& values) {
  std::vector<size_t> order(values.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return values[a] < values[b]; });
  std::vector<double> rank(values.size());
  for (size_t i = 0; i < order.size();) {
    size_t j = i;
    while (j + 1 < order.size() && values[order[j + 1]] == values[order[i]]) ++j;
    for (size_t k = i; k <= j; ++k) rank[order[k]] = (static_cast<double>(i + j) / 2) + 1;  // ties share the mean rank
    i = j + 1;
  }
  return rank;
}

double pearson(const std::vector<double>& x, const std::vector<double>& y) {
  const double n = static_cast<double>(x.size());
  const double mx = std::accumulate(x.begin(), x.end(), 0.0) / n, my = std::accumulate(y.begin(), y.end(), 0.0) / n;
  double sxy = 0, sxx = 0, syy = 0;
  for (size_t i = 0; i < x.size(); ++i)
    sxy += (x[i] - mx) * (y[i] - my), sxx += (x[i] - mx) * (x[i] - mx), syy += (y[i] - my) * (y[i] - my);
  return sxx == 0 || syy == 0 ? 0 : sxy / std::sqrt(sxx * syy);
}

struct Trip {
  korv::DayNumber day;
  int month;
  std::string moon;
  int64_t fish = 0;
};

void check(int64_t catches, uint32_t seed, bool effects) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("korv-outlook-check-" + std::to_string(seed) + (effects ? "e" : "p"));
  std::filesystem::remove_all(dir);
  korv::DataFiles f;
  if (korv::createDataFiles(dir)) return;
  for (korv::RecordFile* file : f.all()) file->open(dir).ignore();
  korv::GeneratorOptions options{.catches = catches, .seed = seed};
  options.conditionEffects = effects;
  if (korv::generateFishingLog(f, options)) return;
  // Every location's trips in date order, with their fish.
  std::map<std::string, std::map<int32_t, Trip>> byLocation;
  {
    korv::KeyRange trips(f.HDR, f.HDR.LOCATION_KEY, {});
    while (trips.next()) {
      byLocation[std::string(f.HDR.LOCATION.clip())][f.HDR.DATE.value()] = {f.HDR.DATE.day(), f.HDR.MONTH, std::string(f.HDR.MOON.clip())};
    }
    korv::KeyRange details(f.DTL, f.DTL.TIME_KEY, {});
    while (details.next()) {
      auto& ofLocation = byLocation[std::string(f.DTL.LOCATION.clip())];
      if (auto t = ofLocation.find(f.DTL.DATE.value()); t != ofLocation.end()) t->second.fish += f.DTL.CAUGHT.fish();
    }
  }
  std::vector<double> rated, caught;
  for (auto& [location, trips] : byLocation) {
    std::vector<Trip> ordered;
    for (auto& [date, trip] : trips) ordered.push_back(trip);
    std::sort(ordered.begin(), ordered.end(), [](const Trip& a, const Trip& b) { return a.day < b.day; });
    RatingHistory history;
    for (const Trip& trip : ordered) {
      const korv::analysis::DayRating rating = korv::analysis::rateDay(history, trip.month, trip.moon);
      if (rating.rated) {
        rated.push_back(rating.fishPerTrip);
        caught.push_back(static_cast<double>(trip.fish));
      }
      history.addTrip(trip.month, trip.moon, trip.fish);  // only now does the trip join the history
    }
  }
  const double rho = pearson(ranks(rated), ranks(caught));
  const double z = std::atanh(rho), half = 1.96 / std::sqrt(static_cast<double>(rated.size()) - 3);
  std::printf("seed %u, %s: %zu trips rated, Spearman's rho %.3f (95%% %.3f to %.3f)\n", seed, effects ? "with effects" : "plain",
              rated.size(), rho, std::tanh(z - half), std::tanh(z + half));
  std::filesystem::remove_all(dir);
}

}  // namespace

int main(int argc, char** argv) {
  const int64_t catches = argc > 1 ? std::atoll(argv[1]) : 100000;
  const int seeds = argc > 2 ? std::atoi(argv[2]) : 5;
  for (int seed = 1; seed <= seeds; ++seed) {
    for (const bool effects : {true, false}) check(catches, static_cast<uint32_t>(seed), effects);
  }
}
