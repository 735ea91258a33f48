/*
 * Turns a location's log records into the figures for rating days and for one day's plan. Trips
 * are read first into a map by date, then catches are joined to it by their date, so a trip
 * without fish still counts and a catch whose date has no trip is left out. The rating reads go
 * through one routine that is handed its files, which lets several threads run it at once on
 * separate file objects. The day plan uses the program's own files and adds the productive
 * patterns.
 */
#include "analysis/outlook/outlook_history.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <thread>
#include <map>
#include <unordered_map>

#include "analysis/set/analysis_set.h"
#include "common/records/key_form.h"
#include "common/records/key_range.h"
#include "common/values/text.h"

namespace korv::analysis {
namespace {

// One trip as the catches are matched to it. The moon is held in key form, so it must be compared
// with a value in that form. The fish stay 0 until a rating read adds them; the day plan keeps its
// sums elsewhere.
struct TripSeen {
  int month = 0;
  std::string moon;
  int64_t fish = 0;
};

// The location's trips by their stored date.
Result readTrips(HdrLogFile& HDR, std::string_view location, std::unordered_map<int32_t, TripSeen>& trips) {
  const FieldValue leading[] = {{HdrLogFile::F::LOCATION, location}};
  const int fields[] = {HdrLogFile::F::DATE, HdrLogFile::F::MONTH, HdrLogFile::F::MOON};
  // Trips are keyed by date alone, and try_emplace keeps the first record of a date, so a second
  // one neither replaces it nor adds a trip.
  KeyRange read(HDR, HDR.LOCATION_KEY, leading, ReadOptions{.fields = fields});
  while (read.next()) trips.try_emplace(HDR.DATE.value(), TripSeen{HDR.MONTH, std::string(keyForm(HDR.MOON.clip())), 0});
  return read.status();
}

// The best `count` of the items by fish, over `trips` trips.
std::vector<PlanItem> best(const std::map<std::string, PlanItem>& items, int64_t trips, size_t count) {
  std::vector<PlanItem> ranked;
  for (const auto& [form, item] : items) {
    PlanItem shown = item;
    // 12 fish over 4 trips give 3.0. The divisor is every trip looked at, not just those on which
    // the item was used.
    shown.perTrip = trips == 0 ? 0 : static_cast<double>(item.fish) / static_cast<double>(trips);
    ranked.push_back(shown);
  }
  // The map hands the items over in key order and the sort is stable, so items with equal fish
  // stay in that order from run to run.
  std::stable_sort(ranked.begin(), ranked.end(), [](const PlanItem& a, const PlanItem& b) { return a.fish > b.fish; });
  if (ranked.size() > count) ranked.resize(count);
  return ranked;
}

// Names with the same key form share one item, which shows the spelling met first. Blank names are
// skipped, and a record with 0 fish still adds a catch.
void count(std::map<std::string, PlanItem>& items, std::string_view name, int64_t fish) {
  if (clip(name).empty()) return;
  PlanItem& item = items[keyForm(name)];
  if (item.name.empty()) item.name = std::string(clip(name));
  item.fish += fish;
  ++item.catches;
}

// The rating history read from the files given (the program's, or a thread's own).
Result readRatingHistoryFrom(HdrLogFile& HDR, DtlLogFile& DTL, const AnalysisGlobals& GLO, std::string_view location,
                             RatingHistory& history) {
  history = {};
  std::unordered_map<int32_t, TripSeen> trips;
  if (const Result read = readTrips(HDR, location, trips); read.fault()) return read;
  const FieldValue leading[] = {{DtlLogFile::F::LOCATION, location}};
  // When true, the test in the loop must short-circuit before it looks at SPECIES, as that field
  // was not asked for.
  const bool everySpecies = everySpeciesInSet(GLO);  // the species then not read
  const int fields[] = {DtlLogFile::F::DATE, DtlLogFile::F::TIME, DtlLogFile::F::CAUGHT, DtlLogFile::F::SPECIES};
  KeyRange catches(DTL, DTL.TIME_KEY, leading, ReadOptions{.fields = catchFieldsOfSet(GLO, fields)});
  while (catches.next()) {
    const auto trip = trips.find(DTL.DATE.value());
    // A catch without its trip counts nowhere.
    if (trip == trips.end() || (!everySpecies && !speciesInSet(GLO, DTL.SPECIES.value()))) continue;
    trip->second.fish += DTL.CAUGHT.fish();
    history.addCatch(trip->second.month, hourOfDay(DTL.TIME), DTL.CAUGHT.fish());
  }
  if (catches.status().fault()) return catches.status();
  // Trips go in only after the last catch, when their fish are complete. After a fault above, the
  // history holds hours but no trips, so the result must be checked before it is used.
  for (const auto& [date, trip] : trips) history.addTrip(trip.month, trip.moon, trip.fish);
  return {};
}

}  // namespace

Result readRatingHistory(AnalysisProgram& program, std::string_view location, RatingHistory& history) {
  return readRatingHistoryFrom(program.files.HDR, program.files.DTL, program.GLO, location, history);
}

std::vector<Result> readRatingHistories(AnalysisProgram& program, const std::vector<std::string>& locations,
                                        std::vector<RatingHistory>& histories) {
  // Both vectors get their full size before a thread starts; each thread then writes only to the
  // slots of the indexes it took, and nothing is moved under it.
  histories.assign(locations.size(), {});
  std::vector<Result> read(locations.size());
  const std::filesystem::path directory = program.files.DTL.path().parent_path();
  // Hands out each index once, so a quick thread takes more locations and no lock is needed.
  std::atomic<size_t> next{0};
  auto work = [&](HdrLogFile& HDR, DtlLogFile& DTL) {
    for (size_t i = next++; i < locations.size(); i = next++) {
      read[i] = readRatingHistoryFrom(HDR, DTL, program.GLO, locations[i], histories[i]);
    }
  };
  // A thread that cannot open files of its own takes no location: this one, on the program's
  // files, reads whatever is left.
  auto helper = [&] {
    HdrLogFile HDR;
    DtlLogFile DTL;
    if (HDR.open(directory) && DTL.open(directory)) work(HDR, DTL);
  };
  // hardware_concurrency may return 0, hence the floor of 1. With 3 locations and 8 cores this
  // gives 3: two helpers and the calling thread.
  const size_t threads = std::min<size_t>(locations.size(), std::max(1u, std::thread::hardware_concurrency()));
  std::vector<std::thread> helpers;
  for (size_t t = 1; t < threads; ++t) helpers.emplace_back(helper);
  work(program.files.HDR, program.files.DTL);
  // The helpers hold references to this function's locals, so they must end before it returns.
  for (std::thread& thread : helpers) thread.join();
  return read;
}

Result readDayPlan(AnalysisProgram& program, std::string_view location, int month, const std::string& moon, DayPlan& plan) {
  plan = {};
  plan.month = month;
  plan.moon = keyForm(moon);
  std::unordered_map<int32_t, TripSeen> trips;
  if (const Result read = readTrips(program.files.HDR, location, trips); read.fault()) return read;
  int64_t underThisMoon = 0;
  for (const auto& [date, trip] : trips) {
    if (trip.month != month) continue;
    ++plan.monthTrips;
    if (trip.moon == plan.moon) ++underThisMoon;
  }
  // With 5 trips in the month, 2 under this moon are too few and all 5 are looked at; with 3,
  // those 3 alone are.
  plan.underThisMoon = underThisMoon >= kTripsUnderAMoon;
  plan.trips.trips = plan.underThisMoon ? underThisMoon : plan.monthTrips;
  const auto looked = [&](const TripSeen& trip) { return trip.month == month && (!plan.underThisMoon || trip.moon == plan.moon); };

  auto& DTL = program.files.DTL;
  const FieldValue leading[] = {{DtlLogFile::F::LOCATION, location}};
  const int fields[] = {DtlLogFile::F::DATE, DtlLogFile::F::TIME,   DtlLogFile::F::CAUGHT, DtlLogFile::F::SPECIES,
                        DtlLogFile::F::AREA, DtlLogFile::F::METHOD, DtlLogFile::F::BAIT,   DtlLogFile::F::BAIT_COLOR};
  std::map<std::string, PlanItem> areas, methods, baits, colours;
  std::array<int64_t, 25> byHour{};
  KeyRange catches(DTL, DTL.TIME_KEY, leading, ReadOptions{.fields = fields});
  while (catches.next()) {
    const auto trip = trips.find(DTL.DATE.value());
    if (trip == trips.end() || trip->second.month != month || !speciesInSet(program.GLO, DTL.SPECIES.value())) continue;
    const int64_t fish = DTL.CAUGHT.fish();
    // Added before the moon test, because the hours cover the whole month and are divided by
    // monthTrips below, while the items and plan.trips cover only the trips looked at.
    byHour[static_cast<size_t>(hourOfDay(DTL.TIME))] += fish;
    if (!looked(trip->second)) continue;
    plan.trips.fish += fish;
    count(areas, DTL.AREA.clip(), fish);
    count(methods, DTL.METHOD.clip(), fish);
    count(baits, DTL.BAIT.clip(), fish);
    // A colour is counted together with its bait, so one colour on two baits makes two items.
    // Without a colour the name is empty and count drops it.
    count(colours, std::string(DTL.BAIT_COLOR.clip()) + (DTL.BAIT_COLOR.empty() ? "" : " " + std::string(DTL.BAIT.clip())), fish);
  }
  if (catches.status().fault()) return catches.status();
  for (int hour = 1; hour <= 24; ++hour) {
    plan.perTripByHour[static_cast<size_t>(hour)] =
        plan.monthTrips == 0 ? 0 : static_cast<double>(byHour[static_cast<size_t>(hour)]) / static_cast<double>(plan.monthTrips);
  }
  plan.areas = best(areas, plan.trips.trips, 3);
  plan.methods = best(methods, plan.trips.trips, 3);
  plan.baits = best(baits, plan.trips.trips, 3);
  plan.colours = best(colours, plan.trips.trips, 3);

  auto& PAT = program.files.PAT;
  const FieldValue ofLocation[] = {{PatternsFile::F::LOCATION, location}};
  const int patternFields[] = {PatternsFile::F::DATE, PatternsFile::F::PATTERN, PatternsFile::F::PRODUCTIVE, PatternsFile::F::SPECIES};
  KeyRange patterns(PAT, PAT.LOCATION_KEY, ofLocation, ReadOptions{.fields = patternFields});
  while (patterns.next()) {
    // Patterns are chosen by the month of their own date, in whatever year; neither the moon nor a
    // matching trip matters.
    if (PAT.PRODUCTIVE != "P" || monthOf(PAT.DATE.day()) != month || !speciesInSet(program.GLO, PAT.SPECIES.value())) continue;
    const std::string pattern(PAT.PATTERN.clip());
    // Repeats are dropped by exact text, and the rest stay in the order read.
    if (!pattern.empty() && std::find(plan.patterns.begin(), plan.patterns.end(), pattern) == plan.patterns.end()) {
      plan.patterns.push_back(pattern);
    }
  }
  return patterns.status().fault() ? patterns.status() : Result();
}

}  // namespace korv::analysis
