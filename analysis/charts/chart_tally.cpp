#include "analysis/charts/chart_tally.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "common/records/key_form.h"
#include "common/values/text.h"

namespace korv::analysis {
namespace {

constexpr const char* kNotRecorded = "(not recorded)";
constexpr const char* kMonths[] = {"",     "January", "February",  "March",   "April",    "May",     "June",
                                   "July", "August",  "September", "October", "November", "December"};

std::string whole(int64_t n) { return std::to_string(n); }

// "5 AM" for the hour that starts at 5:00.
std::string hourLabel(int hour) {
  const int start = hour - 1;  // 0 to 23
  const int shown = start % 12 == 0 ? 12 : start % 12;
  return std::to_string(shown) + (start < 12 ? " AM" : " PM");
}

// The moon codes in the order of the lunar month; others after them, in their own order.
int moonOrder(const std::string& name) {
  static const char* const kOrder[] = {"New moon", "First quarter", "Full moon", "Last quarter"};
  for (int i = 0; i < 4; ++i) {
    if (name == kOrder[i]) return i;
  }
  return name == kNotRecorded ? 6 : 5;
}

}  // namespace

std::string ChartTally::waterBand(const std::string& typed) {
  const std::string_view text = trim(typed);
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return {};
  const int degrees = std::atoi(std::string(text).c_str());
  if (degrees == 0) return {};  // as the summary takes it: not recorded
  const int start = degrees / 5 * 5;
  return std::to_string(start) + "-" + std::to_string(start + 4);
}

std::string ChartTally::moonName(const std::string& code) {
  const std::string form = keyForm(code);
  if (form.empty()) return kNotRecorded;
  if (form == "NM" || form == "N") return "New moon";
  if (form == "FQ") return "First quarter";
  if (form == "FM" || form == "F") return "Full moon";
  if (form == "LQ") return "Last quarter";
  return code;
}

void ChartTally::addCatch(const ChartCatch& c) {
  fish_ += c.fish;
  byHour_[static_cast<size_t>(hourOfDay(c.time))] += c.fish;
  if (c.month >= 1 && c.month <= 12) byMonth_[static_cast<size_t>(c.month)] += c.fish;
  byMoon_[moonName(c.moon)] += c.fish;
  const std::string band = waterBand(c.waterTemp);
  byBand_[band.empty() ? -1 : std::atoi(band.c_str())] += c.fish;
  const std::string sky(clip(c.sky));
  Named& named = bySky_[keyForm(sky)];
  if (named.label.empty()) named.label = sky.empty() ? kNotRecorded : sky;
  named.fish += c.fish;
  if (c.day > 0) fishByYear_[yearOf(c.day)] += c.fish;
}

void ChartTally::addTrip(DayNumber day) {
  if (day > 0) ++tripsByYear_[yearOf(day)];
}

std::vector<Chart> ChartTally::charts() const {
  std::vector<Chart> charts;

  Chart hours{"FISH CAUGHT BY HOUR OF DAY", "Hour", {}};
  int first = 1, last = 24;
  while (first < 24 && byHour_[static_cast<size_t>(first)] == 0) ++first;
  while (last > first && byHour_[static_cast<size_t>(last)] == 0) --last;
  for (int hour = first; hour <= last; ++hour) {
    const int64_t n = byHour_[static_cast<size_t>(hour)];
    hours.bars.push_back({hourLabel(hour), static_cast<double>(n), whole(n)});
  }
  charts.push_back(std::move(hours));

  // The set's months in the order of its range (November to February across the year end).
  Chart months{"FISH CAUGHT BY MONTH", "Month", {}};
  const int start = startMonth_ == 0 ? 1 : startMonth_;
  const int count = startMonth_ == 0 ? 12 : endMonth_ == 0 ? 1 : (endMonth_ - startMonth_ + 12) % 12 + 1;
  for (int i = 0; i < count; ++i) {
    const int month = (start - 1 + i) % 12 + 1;
    const int64_t n = byMonth_[static_cast<size_t>(month)];
    months.bars.push_back({kMonths[month], static_cast<double>(n), whole(n)});
  }
  charts.push_back(std::move(months));

  Chart moon{"FISH CAUGHT BY MOON PHASE", "Moon", {}};
  std::vector<std::pair<std::string, int64_t>> phases(byMoon_.begin(), byMoon_.end());
  std::stable_sort(phases.begin(), phases.end(), [](const auto& a, const auto& b) { return moonOrder(a.first) < moonOrder(b.first); });
  for (const auto& [name, n] : phases) moon.bars.push_back({name, static_cast<double>(n), whole(n)});
  charts.push_back(std::move(moon));

  Chart water{"FISH CAUGHT BY WATER TEMPERATURE", "Water temp.", {}};
  for (const auto& [band, n] : byBand_) {
    if (band >= 0) water.bars.push_back({std::to_string(band) + "-" + std::to_string(band + 4), static_cast<double>(n), whole(n)});
  }
  if (const auto blank = byBand_.find(-1); blank != byBand_.end()) {
    water.bars.push_back({kNotRecorded, static_cast<double>(blank->second), whole(blank->second)});
  }
  charts.push_back(std::move(water));

  // Skies with the most fish first; not recorded last.
  Chart sky{"FISH CAUGHT BY SKY", "Sky", {}};
  std::vector<Named> skies;
  for (const auto& [form, named] : bySky_) skies.push_back(named);
  std::stable_sort(skies.begin(), skies.end(), [](const Named& a, const Named& b) {
    const bool aBlank = a.label == kNotRecorded, bBlank = b.label == kNotRecorded;
    return aBlank != bBlank ? bBlank : a.fish > b.fish;
  });
  for (const Named& named : skies) sky.bars.push_back({named.label, static_cast<double>(named.fish), whole(named.fish)});
  charts.push_back(std::move(sky));

  // Every year from the first trip to the last, a year without trips too.
  Chart trend{"FISH PER TRIP BY YEAR", "Year", {}, true};
  if (!tripsByYear_.empty()) {
    for (int year = tripsByYear_.begin()->first; year <= tripsByYear_.rbegin()->first; ++year) {
      const auto trips = tripsByYear_.find(year);
      const auto fish = fishByYear_.find(year);
      const int64_t t = trips == tripsByYear_.end() ? 0 : trips->second;
      const int64_t f = fish == fishByYear_.end() ? 0 : fish->second;
      const double perTrip = t == 0 ? 0 : static_cast<double>(f) / static_cast<double>(t);
      char shown[48];
      std::snprintf(shown, sizeof shown, "%.1f (%lld/%lld)", perTrip, static_cast<long long>(f), static_cast<long long>(t));
      trend.bars.push_back({std::to_string(year), perTrip, t == 0 ? "no trips" : shown});
    }
  }
  charts.push_back(std::move(trend));
  return charts;
}

}  // namespace korv::analysis
