/*
 * Steps two prepared statements once per run, one over a location's trips and one over its
 * catches, and folds the tallies into one sum. The trips go first because they fill the map by
 * date in which the second pass finds a catch's moon and marks the hours with fish. Statements and
 * connections live as long as the object; the tallies start empty in every run.
 */
#include "bench/charts_one_pass.h"

#include "bench/plain_sqlite.h"

#include <array>
#include <cctype>
#include <cstdlib>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace korv {
namespace {

using plain::openReadOnly;
using plain::prepare;
using plain::textOf;

// Skies and moons count by their upper case, as the charts compare them.
std::string upperCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}
using Texts = plain::Texts<std::string (*)(std::string)>;

// Rounds typed digits down to a multiple of five: "68" gives 65 and "4" gives 0. Empty text, zero
// and text holding anything but digits, such as "-3" or "68.5", give -1.
int bandOf(std::string_view typed) {
  int degrees = 0;
  for (char c : typed) {
    if (c < '0' || c > '9') return -1;
    degrees = degrees * 10 + (c - '0');
  }
  return degrees == 0 ? -1 : degrees / 5 * 5;
}

}  // namespace

OnePassCharts::OnePassCharts(const std::filesystem::path& log, CatchOrder order)
    : hdr_(openReadOnly(log / "HDRLOG.DAT")), dtl_(openReadOnly(log / "DTLLOG.DAT")) {
  trips_ = prepare(hdr_, "SELECT DATE, MONTH, MOON, SKY, WATER_TEMP FROM HDR WHERE LOCATION_KEYFORM = ?1");
  const std::string catches = "SELECT DATE, MONTH, TIME, CAUGHT, SKY, WATER_TEMP " + plain::locationCatches(static_cast<int>(order));
  catches_ = prepare(dtl_, catches.c_str());
}

OnePassCharts::~OnePassCharts() {
  for (sqlite3_stmt* stmt : {trips_, catches_}) sqlite3_finalize(stmt);
  sqlite3_close_v2(hdr_);
  sqlite3_close_v2(dtl_);
}

int64_t OnePassCharts::run(const std::string& locationKeyForm) {
  struct Trip {
    int month;
    uint32_t moon, sky;
    int band;
    uint32_t hours = 0;  // hours with a catch, a bit each
  };
  Texts moons(upperCase), skies(upperCase);
  std::unordered_map<int64_t, Trip> trips;  // by date as stored
  sqlite3_bind_text(trips_, 1, locationKeyForm.c_str(), -1, SQLITE_STATIC);
  std::array<int64_t, 13> tripsByMonth{};
  std::unordered_map<uint32_t, int64_t> tripsByMoon;
  while (sqlite3_step(trips_) == SQLITE_ROW) {
    const Trip trip{static_cast<int>(sqlite3_column_int64(trips_, 1)), moons.number(textOf(trips_, 2)), skies.number(textOf(trips_, 3)),
                    bandOf(textOf(trips_, 4))};
    // The first trip of a date stands for it; a later one with the same date is left out of the
    // tallies too.
    if (!trips.emplace(sqlite3_column_int64(trips_, 0), trip).second) continue;
    if (trip.month >= 1 && trip.month <= 12) ++tripsByMonth[static_cast<size_t>(trip.month)];
    ++tripsByMoon[trip.moon];
  }
  // SQLite refuses to bind to a statement that has been stepped and not reset, so the next run
  // depends on this.
  sqlite3_reset(trips_);

  std::array<int64_t, 25> fishByHour{};
  std::array<int64_t, 13> fishByMonth{};
  std::unordered_map<uint32_t, int64_t> fishByMoon, fishBySky;
  std::unordered_map<int, int64_t> fishByBand, fishByYear;
  std::unordered_set<uint64_t> skyTrips, bandTrips;  // (text, trip) pairs
  sqlite3_bind_text(catches_, 1, locationKeyForm.c_str(), -1, SQLITE_STATIC);
  while (sqlite3_step(catches_) == SQLITE_ROW) {
    const int64_t date = sqlite3_column_int64(catches_, 0);
    const int month = static_cast<int>(sqlite3_column_int64(catches_, 1));
    const int64_t time = sqlite3_column_int64(catches_, 2);
    const int64_t fish = -sqlite3_column_int64(catches_, 3);
    // Gives 1 to 24, which keeps the array index and the bit shift below in range. Times 1 to
    // 360000 fall in hour 1 and 360001 in hour 2; zero or less counts as hour 1.
    const int hour = time <= 0 ? 1 : static_cast<int>((time - 1) / 360000) % 24 + 1;
    const uint32_t sky = skies.number(textOf(catches_, 4));
    const int band = bandOf(textOf(catches_, 5));
    fishByHour[static_cast<size_t>(hour)] += fish;
    if (month >= 1 && month <= 12) fishByMonth[static_cast<size_t>(month)] += fish;
    fishBySky[sky] += fish;
    fishByBand[band] += fish;
    fishByYear[static_cast<int>(-date / 365)] += fish;
    const auto trip = trips.find(date);
    // Catches without a trip on file share one key of their own, apart from the numbered moons.
    fishByMoon[trip == trips.end() ? UINT32_MAX : trip->second.moon] += fish;
    if (trip != trips.end()) trip->second.hours |= 1u << (hour - 1);
    // The sky's number fills the upper 32 bits and the date with its sign turned the lower, so
    // three catches under one sky on one date leave a single entry and the set's size counts
    // pairs.
    skyTrips.insert((static_cast<uint64_t>(sky) << 32) | static_cast<uint32_t>(-date));
    bandTrips.insert((static_cast<uint64_t>(static_cast<uint32_t>(band)) << 32) | static_cast<uint32_t>(-date));
  }
  sqlite3_reset(catches_);

  int64_t sum = static_cast<int64_t>(skyTrips.size() + bandTrips.size());
  std::array<int64_t, 25> tripsByHour{};
  for (const auto& [date, trip] : trips) {
    // Hour 7 sits in bit 6; a trip adds at most one to an hour however many fish it had then.
    for (int hour = 1; hour <= 24; ++hour) tripsByHour[static_cast<size_t>(hour)] += (trip.hours >> (hour - 1)) & 1u;
    if (trip.hours == 0) sum += trip.sky + static_cast<int64_t>(trip.band);  // a trip without fish: its own record
  }
  for (size_t i = 0; i < 25; ++i) sum += fishByHour[i] + tripsByHour[i];
  for (size_t i = 0; i < 13; ++i) sum += fishByMonth[i] + tripsByMonth[i];
  for (const auto* tally : {&fishByMoon, &fishBySky, &tripsByMoon}) {
    for (const auto& [key, n] : *tally) sum += n;
  }
  for (const auto* tally : {&fishByBand, &fishByYear}) {
    for (const auto& [key, n] : *tally) sum += n;
  }
  return sum;
}

}  // namespace korv
