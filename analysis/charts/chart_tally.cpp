/*
 * Tallies the catches and trips handed in one at a time and turns them into six charts: hour,
 * month, moon, water temperature, sky and year. addCatch and addTrip may come in either order, but
 * charts() reads the finished tallies, so it belongs after the last of both. A catch also marks
 * its day in hoursOfTrip_; a trip whose day has no mark there is idle, and its own record supplies
 * its water band and sky. Pointers to the last look-ups lead into node-based maps, whose entries
 * stay where they are as the maps grow.
 */
#include "analysis/charts/chart_tally.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <set>

#include "common/records/key_form.h"
#include "common/values/numbers.h"
#include "common/values/text.h"

namespace korv::analysis {
namespace {

// The sorts recognise the blank bar by this exact text, in moonOrder and in barsFor, so labels for
// missing values must come from here.
constexpr const char* kNotRecorded = "(not recorded)";
constexpr int kNotRecordedBand = std::numeric_limits<int>::min();  // bands in °C go below 0
// The empty first entry lets a month number from 1 to 12 index the table directly.
constexpr const char* kMonths[] = {"",     "January", "February",  "March",   "April",    "May",     "June",
                                   "July", "August",  "September", "October", "November", "December"};

// "5 AM" for the hour that starts at 5:00.
std::string hourLabel(int hour) {
  // Hour 1 starts at midnight and gives "12 AM", hour 13 starts at 12 and gives "12 PM", hour 20
  // starts at 19 and gives "7 PM".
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
  // Unknown codes share rank 5, so the caller's earlier sort by name decides among them; the blank
  // comes after them.
  return name == kNotRecorded ? 6 : 5;
}

// A look-up that adds nothing: a key that is missing counts as 0, so bars can be built for months,
// bands or years that hold only fish or only trips.
template <typename Map, typename Key>
int64_t countOf(const Map& map, const Key& key) {
  const auto at = map.find(key);
  return at == map.end() ? 0 : at->second;
}

}  // namespace

// Rounded here, not just when printed, so that bars with the same figure also have the same length
// and rank: 7 fish in 3 trips count as 2.3.
double Bar::perTrip() const { return trips == 0 ? 0 : roundTo(static_cast<double>(fish) / static_cast<double>(trips), 1); }

std::string Bar::figure(ChartMeasure measure, bool compact) const {
  char text[96];
  // int64_t is not long long on every platform, while %lld demands exactly that type.
  const auto n = [](int64_t v) { return static_cast<long long>(v); };
  // Fish without trips can occur when catches have no trip record; no rate can be given then, so
  // the plain count shows for either measure.
  if (trips == 0) {
    if (fish == 0) return "no trips";
    std::snprintf(text, sizeof text, compact ? "%lld (no trips)" : "%lld fish (no trips on file)", n(fish));
  } else if (compact) {
    if (measure == ChartMeasure::PerTrip) {
      std::snprintf(text, sizeof text, "%.1f (%lld)", perTrip(), n(trips));
    } else {
      std::snprintf(text, sizeof text, "%lld (%lld)", n(fish), n(trips));
    }
  } else {
    const char* tripWord = trips == 1 ? "trip" : "trips";
    if (measure == ChartMeasure::PerTrip) {
      std::snprintf(text, sizeof text, "%.1f/trip (%lld %s)", perTrip(), n(trips), tripWord);
    } else {
      std::snprintf(text, sizeof text, "%lld fish (%lld %s)", n(fish), n(trips), tripWord);
    }
  }
  return text;
}

std::string Chart::title(ChartMeasure measure) const {
  return (measure == ChartMeasure::PerTrip ? "FISH PER TRIP BY " : "FISH CAUGHT BY ") + subject;
}

// Sorts a copy, as the order depends on the measure. The sort is stable, so equal bars keep their
// order in `bars`, and the blank bar goes last however many fish it has.
std::vector<Bar> Chart::barsFor(ChartMeasure measure) const {
  std::vector<Bar> shown = bars;
  if (ranked) {
    std::stable_sort(shown.begin(), shown.end(), [measure](const Bar& a, const Bar& b) {
      const bool aBlank = a.label == kNotRecorded, bBlank = b.label == kNotRecorded;
      return aBlank != bBlank ? bBlank : a.value(measure) > b.value(measure);
    });
  }
  return shown;
}

// Days may repeat in tripDays when catches of other conditions came between: 5, 7, 5 is two trips.
// The copy is sorted because unique drops adjacent repeats only.
int64_t ChartTally::PerCatch::trips() const {
  std::vector<DayNumber> days = tripDays;
  std::sort(days.begin(), days.end());
  return std::unique(days.begin(), days.end()) - days.begin();
}

int ChartTally::bandDegrees() const { return units_ == Units::Metric ? 3 : 5; }

// In 5-degree bands, band 70 ends at 70 + 5 - 1 and reads "70-74".
std::string ChartTally::bandLabel(int band) const {
  if (band == kNotRecordedBand) return kNotRecorded;
  const int last = band + bandDegrees() - 1;
  // Below freezing a hyphen would read as a minus: "-3 to -1", not "-3--1".
  return std::to_string(band) + (band < 0 ? " to " : "-") + std::to_string(last);
}

std::optional<int> ChartTally::waterBand(std::string_view typed) const {
  const std::string_view text = trim(typed);
  // Digits only, so a sign or decimal point makes the text count as not recorded; nine digits at
  // most keep the sum below within an int.
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  int fahrenheit = 0;
  for (const char digit : text) fahrenheit = fahrenheit * 10 + (digit - '0');
  if (fahrenheit == 0) return std::nullopt;  // as the summary takes it: not recorded
  // In °C by the whole degree the screens show, banded from below (floor, also under 0).
  const int degrees = units_ == Units::Metric ? static_cast<int>(std::lround(toMetric(Quantity::Temperature, fahrenheit))) : fahrenheit;
  const int width = bandDegrees();
  // Integer division rounds toward zero, so negatives are rounded up in size first: -4 °C with
  // width 3 gives -((4 + 2) / 3) * 3 = -6, the band -6 to -4.
  return (degrees >= 0 ? degrees / width : -((-degrees + width - 1) / width)) * width;
}

// Codes with the same meaning get one name and so share a bar; an unknown code keeps its own
// spelling as its name.
std::string ChartTally::moonName(const std::string& code) {
  const std::string form = keyForm(code);
  if (form.empty()) return kNotRecorded;
  if (form == "NM" || form == "N") return "New moon";
  if (form == "FQ") return "First quarter";
  if (form == "FM" || form == "F") return "Full moon";
  if (form == "LQ") return "Last quarter";
  return code;
}

// The returned reference outlives later insertions, since a rehash does not move the map's
// elements.
const std::string& ChartTally::moonNameOf(std::string_view code) {
  auto known = moonNames_.find(code);
  if (known == moonNames_.end()) known = moonNames_.emplace(std::string(code), moonName(std::string(code))).first;
  return known->second;
}

// Counts the catch for its spelling on both the short and the long path, since skyLabels picks the
// label by these counts. Call it once per catch.
ChartTally::PerCatch& ChartTally::skyOf(std::string_view sky) {
  if (SkySpelling* last = lastSky_.of(sky)) {
    ++last->catches;
    return *last->bar;
  }
  const std::string_view clipped = clip(sky);
  auto known = skySpellings_.find(clipped);
  if (known == skySpellings_.end()) {
    std::string form = keyForm(clipped);
    PerCatch* bar = &bySky_[form];
    known = skySpellings_.emplace(std::string(clipped), SkySpelling{std::move(form), bar, 0}).first;
  }
  ++known->second.catches;
  return *lastSky_.remember(sky, known->second).bar;
}

std::map<std::string, std::string> ChartTally::skyLabels() const {
  std::map<std::string, std::pair<std::string, int64_t>> most;  // by key form: spelling, how many
  auto count = [&most](const std::string& form, const std::string& spelling, int64_t n) {
    auto& [label, times] = most[form];
    // Ties go to the smaller text, whatever order the spellings come in: with 3 catches each under
    // one form, "CLOUDY" beats "Cloudy".
    if (n > times || (n == times && spelling < label)) {
      label = spelling;
      times = n;
    }
  };
  for (const auto& [spelling, sky] : skySpellings_) count(sky.form, spelling, sky.catches);
  // A sky only trips without fish had: the spelling most of those trips have.
  std::map<std::string, int64_t> tripSpellings;
  for (const ChartTrip& trip : trips_) {
    if (!hoursOfTrip_.count(trip.day)) ++tripSpellings[std::string(clip(trip.sky))];
  }
  for (const auto& [spelling, n] : tripSpellings) {
    const std::string form = keyForm(spelling);
    // A form that has catches is labelled by them alone; idle trips do not outvote their spelling.
    if (!bySky_.count(form)) count(form, spelling, n);
  }
  std::map<std::string, std::string> labels;
  // An empty spelling becomes the blank label, which barsFor needs to put that bar last.
  for (const auto& [form, spelling] : most) labels[form] = spelling.first.empty() ? kNotRecorded : spelling.first;
  return labels;
}

ChartTally::PerCatch& ChartTally::bandOf(std::string_view waterTemp) {
  if (PerCatch* last = lastBand_.of(waterTemp)) return *last;
  const int band = waterBand(waterTemp).value_or(kNotRecordedBand);
  PerCatch& banded = byBand_[band];
  if (banded.label.empty()) banded.label = bandLabel(band);
  return lastBand_.remember(waterTemp, banded);
}

// Adds the fish to each tally and marks the hour in the trip's bits. The hour must be 1 to 24, as
// it serves as array index and, less one, as shift.
void ChartTally::addCatch(const ChartCatch& c) {
  fish_ += c.fish;
  const int hour = hourOfDay(c.time);
  fishByHour_[static_cast<size_t>(hour)] += c.fish;
  // Catches of one trip mostly follow each other, so the map look-ups are done again only when the
  // day changes. A day of 0 or less has no year, and its fish stay out of the year chart.
  if (lastDay_ != c.day) {
    lastDay_ = c.day;
    lastHours_ = &hoursOfTrip_[c.day];
    lastYearFish_ = c.day > 0 ? &fishByYear_[yearOf(c.day)] : nullptr;
  }
  *lastHours_ |= 1u << (hour - 1);
  if (c.month >= 1 && c.month <= 12) fishByMonth_[static_cast<size_t>(c.month)] += c.fish;
  int64_t* moonFish = lastMoonFish_.of(c.moon);
  if (moonFish == nullptr) moonFish = &lastMoonFish_.remember(c.moon, fishByMoon_[moonNameOf(c.moon)]);
  *moonFish += c.fish;
  for (PerCatch* condition : {&bandOf(c.waterTemp), &skyOf(c.sky)}) {
    condition->fish += c.fish;
    // Compared per condition, not per tally: a trip whose catches change from one band to another
    // counts once in each.
    if (condition->lastTrip == c.day) continue;
    condition->tripDays.push_back(c.day);
    condition->lastTrip = c.day;
  }
  if (lastYearFish_ != nullptr) *lastYearFish_ += c.fish;
}

void ChartTally::addTrip(const ChartTrip& trip) {
  if (trip.month >= 1 && trip.month <= 12) ++tripsByMonth_[static_cast<size_t>(trip.month)];
  ++tripsByMoon_[moonNameOf(trip.moon)];
  if (trip.day > 0) ++tripsByYear_[yearOf(trip.day)];
  // Whether the trip has a catch in the set may not be known yet, so the record is kept until
  // charts() can tell.
  trips_.push_back(trip);
}

std::vector<Chart> ChartTally::charts() const {
  std::vector<Chart> charts;

  // Trips without a catch of the set stand behind the water band and sky of their own record.
  std::map<int, int64_t> idleByBand;
  std::map<std::string, int64_t> idleBySky;  // key form: trips
  for (const ChartTrip& trip : trips_) {
    if (hoursOfTrip_.count(trip.day)) continue;
    ++idleByBand[waterBand(trip.waterTemp).value_or(kNotRecordedBand)];
    ++idleBySky[keyForm(clip(trip.sky))];
  }
  const std::map<std::string, std::string> skyLabels = this->skyLabels();

  Chart hours{"HOUR OF DAY", "Hour", "Trips: those with a catch in the hour", {}};
  std::array<int64_t, 25> tripsByHour{};
  for (const auto& [day, hoursCaught] : hoursOfTrip_) {
    // Each trip adds at most 1 to an hour, however many catches it had there.
    for (int hour = 1; hour <= 24; ++hour) tripsByHour[static_cast<size_t>(hour)] += (hoursCaught >> (hour - 1)) & 1u;
  }
  // Empty hours are trimmed at both ends but kept in between: fish in hours 6 and 20 give bars
  // from 5 AM to 7 PM.
  int first = 1, last = 24;
  while (first < 24 && fishByHour_[static_cast<size_t>(first)] == 0) ++first;
  while (last > first && fishByHour_[static_cast<size_t>(last)] == 0) --last;
  for (int hour = first; hour <= last; ++hour) {
    hours.bars.push_back({hourLabel(hour), fishByHour_[static_cast<size_t>(hour)], tripsByHour[static_cast<size_t>(hour)]});
  }
  charts.push_back(std::move(hours));

  // The set's months in the order of its range (November to February across the year end).
  const char* everyTrip = "Trips: every trip to the location in the set's months, with fish or without";
  Chart months{"MONTH", "Month", everyTrip, {}};
  const int start = startMonth_ == 0 ? 1 : startMonth_;
  // November to February is (2 - 11 + 12) % 12 + 1 = 4 months; the modulo below then wraps
  // December to January.
  const int count = startMonth_ == 0 ? 12 : endMonth_ == 0 ? 1 : (endMonth_ - startMonth_ + 12) % 12 + 1;
  for (int i = 0; i < count; ++i) {
    const auto month = static_cast<size_t>((start - 1 + i) % 12 + 1);
    months.bars.push_back({kMonths[month], fishByMonth_[month], tripsByMonth_[month]});
  }
  charts.push_back(std::move(months));

  Chart moon{"MOON PHASE", "Moon", everyTrip, {}};
  std::vector<std::string> phases;
  for (const auto& [name, fish] : fishByMoon_) phases.push_back(name);
  for (const auto& [name, trips] : tripsByMoon_) {
    // Takes just the names without fish, so a phase with both fish and trips gets one bar.
    if (!fishByMoon_.count(name)) phases.push_back(name);
  }
  // By name first; the stable sort after it keeps that order among codes of equal rank.
  std::sort(phases.begin(), phases.end());
  std::stable_sort(phases.begin(), phases.end(), [](const auto& a, const auto& b) { return moonOrder(a) < moonOrder(b); });
  for (const std::string& name : phases) moon.bars.push_back({name, countOf(fishByMoon_, name), countOf(tripsByMoon_, name)});
  charts.push_back(std::move(moon));

  // Every band from the coldest to the warmest recorded, empty ones too; not recorded last.
  const char* caughtUnder = "Trips: those with a catch in it, and trips without fish by their own record";
  Chart water{units_ == Units::Metric ? "WATER TEMPERATURE (°C)" : "WATER TEMPERATURE", "Water temp.", caughtUnder, {}};
  std::set<int> bands;
  for (const auto& [band, condition] : byBand_) bands.insert(band);
  for (const auto& [band, trips] : idleByBand) bands.insert(band);
  // The blank marker is the smallest int; left in, it would be the start of the loop below.
  bands.erase(kNotRecordedBand);
  if (!bands.empty()) {
    // Band starts are multiples of the width, so stepping by it meets each recorded band.
    for (int band = *bands.begin(); band <= *bands.rbegin(); band += bandDegrees()) {
      const auto caught = byBand_.find(band);
      const bool any = caught != byBand_.end();
      water.bars.push_back({bandLabel(band), any ? caught->second.fish : 0,
                            (any ? caught->second.trips() : 0) + countOf(idleByBand, band)});
    }
  }
  const auto blankBand = byBand_.find(kNotRecordedBand);
  const int64_t idleBlank = countOf(idleByBand, kNotRecordedBand);
  if (blankBand != byBand_.end() || idleBlank > 0) {
    const bool any = blankBand != byBand_.end();
    water.bars.push_back(
        {kNotRecorded, any ? blankBand->second.fish : 0, (any ? blankBand->second.trips() : 0) + idleBlank});
  }
  charts.push_back(std::move(water));

  // Skies best first (barsFor); not recorded last.
  Chart sky{"SKY", "Sky", caughtUnder, {}, true};
  std::map<std::string, Bar> skies;
  for (const auto& [form, condition] : bySky_) {
    skies[form] = {skyLabels.at(form), condition.fish, condition.trips()};
  }
  for (const auto& [form, trips] : idleBySky) {
    Bar& bar = skies[form];
    // A fresh entry means no catch had this sky. at() finds a label because skyLabels covers the
    // forms of idle trips as well.
    if (bar.label.empty()) bar.label = skyLabels.at(form);
    bar.trips += trips;
  }
  // Goes in by key form, the order that equal bars keep when ranked.
  for (auto& [form, bar] : skies) sky.bars.push_back(std::move(bar));
  charts.push_back(std::move(sky));

  // Every year from the first trip to the last, a year without trips too.
  Chart trend{"YEAR", "Year", everyTrip, {}};
  std::set<int> years;
  for (const auto& [year, trips] : tripsByYear_) years.insert(year);
  for (const auto& [year, fish] : fishByYear_) years.insert(year);
  if (!years.empty()) {
    // Fish or trips alone are enough to stretch the range; years between with neither show zeros.
    for (int year = *years.begin(); year <= *years.rbegin(); ++year) {
      trend.bars.push_back({std::to_string(year), countOf(fishByYear_, year), countOf(tripsByYear_, year)});
    }
  }
  charts.push_back(std::move(trend));
  return charts;
}

}  // namespace korv::analysis
