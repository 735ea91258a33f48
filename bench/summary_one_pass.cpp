/*
 * Tallies a location's catches in a single read and boils the tallies down to a few counts and a
 * checksum. The constructor opens both databases and prepares three statements, which run binds,
 * steps and resets, so one object can answer many locations in turn. A run first loads the moons
 * by trip date, then adds the catches to tallies keyed by text numbers, and last ranks and merges
 * those tallies in memory.
 */
#include "bench/summary_one_pass.h"

#include "bench/plain_sqlite.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace korv {
namespace {

using plain::openReadOnly;
using plain::prepare;
using plain::textOf;
using Texts = plain::Texts<>;

struct Row {
  int64_t fish = 0;
  int64_t occurrences = 0;
  int64_t sizeHundredths = 0;
  double biggest = 0;
  int64_t biggestDay = 0;
  int64_t biggestRowid = 0;
  void add(int64_t caught, double average, double big, int64_t day, int64_t rowid) {
    const bool first = occurrences == 0;
    fish += caught;
    ++occurrences;
    sizeHundredths += caught * static_cast<int64_t>(average * 100 + 0.5);
    // Of equal sizes the earlier day wins, and the rowid moves along with it so that the record
    // can be fetched afterwards.
    if (first || big > biggest || (big == biggest && day < biggestDay)) {
      biggest = big;
      biggestDay = day;
      biggestRowid = rowid;
    }
  }
};

struct Spread {
  int64_t sum = 0, count = 0, low = 0, high = 0;
  void add(int64_t v) {
    // Zero and negative readings stay out of the sum, count and bounds; low and high mean
    // something once count is above zero.
    if (v <= 0) return;
    if (count == 0 || v < low) low = v;
    if (count == 0 || v > high) high = v;
    sum += v;
    ++count;
  }
};

// Puts a in the upper 32 bits and b in the lower, so a cast to uint32_t gives b back: (2, 5)
// becomes 2 * 2^32 + 5.
uint64_t pairOf(uint32_t a, uint32_t b) { return (static_cast<uint64_t>(a) << 32) | b; }

struct Group {
  int64_t fish = 0;
  Spread air, water, depth;
  int64_t pressureHundredths = 0, readings = 0;
};

// The text (by number) with the most fish.
uint32_t mostFish(const std::unordered_map<uint32_t, int64_t>& tally) {
  uint32_t best = 0;
  // Starts below zero so that a text with no fish can still win; an empty tally gives 0.
  int64_t most = -1;
  for (const auto& [text, fish] : tally) {
    if (fish > most) {
      most = fish;
      best = text;
    }
  }
  return best;
}

}  // namespace

OnePassSummary::OnePassSummary(const std::filesystem::path& log, CatchOrder order)
    : hdr_(openReadOnly(log / "HDRLOG.DAT")), dtl_(openReadOnly(log / "DTLLOG.DAT")) {
  trips_ = prepare(hdr_, "SELECT DATE, MOON FROM HDR WHERE LOCATION_KEYFORM = ?1");
  // run reads these columns by position, from 0 for SPECIES to 12 for rowid, so a change of order
  // here must be matched there.
  const std::string catches =
      "SELECT SPECIES, CAUGHT, DATE, DEPTH, AIR_TEMP, SKY, WATER_TEMP, WATER_COLOR, BAROMETER, BIGGEST, "
      "AVG_SIZE, AREA, rowid " +
      plain::locationCatches(static_cast<int>(order));
  catches_ = prepare(dtl_, catches.c_str());
  story_ = prepare(dtl_, "SELECT * FROM DTL WHERE rowid = ?1");
}

OnePassSummary::~OnePassSummary() {
  for (sqlite3_stmt* stmt : {trips_, catches_, story_}) sqlite3_finalize(stmt);
  sqlite3_close_v2(hdr_);
  sqlite3_close_v2(dtl_);
}

OnePassFigures OnePassSummary::run(const std::string& locationKeyForm) {
  // The moon of each of the location's trips, by its date as stored.
  sqlite3_stmt* trips = trips_;
  sqlite3_bind_text(trips, 1, locationKeyForm.c_str(), -1, SQLITE_STATIC);
  // emplace keeps the first moon met when a date has several trips. The text is copied because
  // SQLite's buffer does not outlast the next step.
  std::unordered_map<int64_t, std::string> moons;
  while (sqlite3_step(trips) == SQLITE_ROW) moons.emplace(sqlite3_column_int64(trips, 0), std::string(textOf(trips, 1)));
  sqlite3_reset(trips);
  sqlite3_stmt* catches = catches_;
  sqlite3_bind_text(catches, 1, locationKeyForm.c_str(), -1, SQLITE_STATIC);

  OnePassFigures figures;
  Texts speciesNames, areaNames, skies, colours, moonNames;
  std::unordered_map<int64_t, uint32_t> moonOfTrip;  // by date as stored
  for (const auto& [date, moon] : moons) moonOfTrip.emplace(date, moonNames.number(moon));
  const uint32_t noMoon = moonNames.number("");
  std::vector<Row> species;
  std::vector<Group> groups;
  std::unordered_map<uint64_t, Row> rows;             // by area and species
  std::unordered_map<uint64_t, int64_t> sky, colour;  // fish by area and text
  std::unordered_map<uint64_t, int64_t> moonSpecies;  // fish by moon and species
  while (sqlite3_step(catches) == SQLITE_ROW) {
    const uint32_t fish = speciesNames.number(textOf(catches, 0));
    const uint32_t area = areaNames.number(textOf(catches, 11));
    // CAUGHT and DATE are stored negated: a stored -3 counts as 3 fish, and the date changes sign
    // where it is passed on as a day.
    const int64_t caught = -sqlite3_column_int64(catches, 1);
    const int64_t date = sqlite3_column_int64(catches, 2);
    const double big = std::abs(sqlite3_column_double(catches, 9));
    const double average = sqlite3_column_double(catches, 10);
    const int64_t rowid = sqlite3_column_int64(catches, 12);
    // The text numbers index these vectors, so they grow before use. The reference to a group is
    // taken after this, since resize may move the elements.
    if (fish >= species.size()) species.resize(fish + 1);
    if (area >= groups.size()) groups.resize(area + 1);
    species[fish].add(caught, average, big, -date, rowid);
    rows[pairOf(area, fish)].add(caught, average, big, -date, rowid);
    Group& group = groups[area];
    group.fish += caught;
    group.depth.add(static_cast<int64_t>(sqlite3_column_double(catches, 3)));
    group.air.add(sqlite3_column_int64(catches, 4));
    group.water.add(std::atoi(reinterpret_cast<const char*>(sqlite3_column_text(catches, 6))));
    sky[pairOf(area, skies.number(textOf(catches, 5)))] += caught;
    colour[pairOf(area, colours.number(textOf(catches, 7)))] += caught;
    const double pressure = sqlite3_column_double(catches, 8);
    // Readings of zero or less enter neither the sum nor the count; 29.92 adds 2992.
    if (pressure > 0) {
      group.pressureHundredths += static_cast<int64_t>(pressure * 100 + 0.5);
      ++group.readings;
    }
    // Both files' dates are compared as stored, with no change of sign; a catch without a trip on
    // its date goes under noMoon.
    const auto moon = moonOfTrip.find(date);
    moonSpecies[pairOf(moon == moonOfTrip.end() ? noMoon : moon->second, fish)] += caught;
    ++figures.catches;
    figures.fish += caught;
  }
  sqlite3_reset(catches);

  // The areas ranked by fish, their rows and merged conditions, the biggest fish read back.
  std::vector<uint32_t> ranked(groups.size());
  for (uint32_t i = 0; i < ranked.size(); ++i) ranked[i] = i;
  std::stable_sort(ranked.begin(), ranked.end(), [&](uint32_t a, uint32_t b) { return groups[a].fish > groups[b].fish; });
  Spread air, water, depth;
  int64_t pressureHundredths = 0, readings = 0;
  for (uint32_t area : ranked) {
    const Group& group = groups[area];
    for (const Spread* s : {&group.air, &group.water, &group.depth}) figures.checksum += static_cast<double>(s->sum + s->low + s->high);
    air.sum += group.air.sum;
    water.sum += group.water.sum;
    depth.sum += group.depth.sum;
    pressureHundredths += group.pressureHundredths;
    readings += group.readings;
  }
  // Points into rows, which does not change from here on; stays null when the location has no
  // catches.
  const Row* biggest = nullptr;
  for (const auto& [key, row] : rows) {
    figures.checksum += static_cast<double>(row.sizeHundredths) / static_cast<double>(row.fish ? row.fish : 1) + row.biggest;
    if (!biggest || row.biggest > biggest->biggest) biggest = &row;
  }
  // The cast drops the area half of the key, which adds up a text's fish over the areas.
  std::unordered_map<uint32_t, int64_t> skyFish, colourFish;
  for (const auto& [key, fish] : sky) skyFish[static_cast<uint32_t>(key)] += fish;
  for (const auto& [key, fish] : colour) colourFish[static_cast<uint32_t>(key)] += fish;
  figures.rows = static_cast<int64_t>(rows.size() + species.size() + moonSpecies.size());
  figures.checksum +=
      static_cast<double>(mostFish(skyFish) + mostFish(colourFish) + pressureHundredths + readings + air.sum + water.sum + depth.sum);
  if (biggest) {
    sqlite3_bind_int64(story_, 1, biggest->biggestRowid);
    if (sqlite3_step(story_) == SQLITE_ROW) figures.checksum += static_cast<double>(sqlite3_column_count(story_));
    sqlite3_reset(story_);
  }
  return figures;
}

}  // namespace korv
