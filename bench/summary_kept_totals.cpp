/*
 * Turns one location's stored totals into a few figures and a checksum, walking three prepared
 * statements in turn and then fetching a single catch by rowid. Names become numbers as rows
 * arrive, so species and areas can index vectors and pairs of numbers can key maps. The totals
 * loop and the texts loop share the species and area numbering, so a name means the same number in
 * both. The statements live as long as the object and are reset after use, so run can be repeated,
 * one call at a time.
 */
#include "bench/summary_kept_totals.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "bench/plain_sqlite.h"

namespace korv {
namespace {

using plain::prepare;
using plain::textOf;
using Texts = plain::Texts<>;

// The first number fills the high half and the second the low half: pairOf(2, 5) is 2 * 4294967296
// + 5 = 8589934597. Casting a key to uint32_t gives back the second, which run uses to sum over
// areas.
uint64_t pairOf(uint32_t a, uint32_t b) { return (static_cast<uint64_t>(a) << 32) | b; }

struct Row {
  int64_t fish = 0, occurrences = 0, sizeHundredths = 0, biggestDay = 0;
  double biggest = 0;
  void merge(int64_t f, int64_t o, int64_t size, double big, int64_t day) {
    // Taken before occurrences grows, as 0 there marks a row that has received nothing.
    const bool first = occurrences == 0;
    fish += f;
    occurrences += o;
    sizeHundredths += size;
    if (first || big > biggest || (big == biggest && day < biggestDay)) {
      biggest = big;
      biggestDay = day;
    }
  }
};

// Parts merge in any order: (30, 2, 10, 20) and then (5, 1, 5, 5) leave sum 35, count 3, low 5,
// high 20.
struct Spread {
  int64_t sum = 0, count = 0, low = 0, high = 0;
  void merge(int64_t s, int64_t c, int64_t l, int64_t h) {
    // A part without readings has no real range, so its low and high must not widen this one.
    if (c == 0) return;
    if (count == 0 || l < low) low = l;
    if (count == 0 || h > high) high = h;
    sum += s;
    count += c;
  }
};

struct Group {
  int64_t fish = 0;
  Spread air, water, depth;
  int64_t pressureHundredths = 0, readings = 0;
};

}  // namespace

KeptTotalsSummary::KeptTotalsSummary(const std::filesystem::path& log) : dtl_(plain::openReadOnly(log / "DTLLOG.DAT")) {
  totals_ = prepare(dtl_,
                    "SELECT SPECIES, GRP, ENTRIES, FISH, SIZE_HUNDREDTHS, BIGGEST, BIGGEST_DATE, AIR_SUM, AIR_COUNT, AIR_LOW, AIR_HIGH, "
                    "WATER_SUM, WATER_COUNT, WATER_LOW, WATER_HIGH, DEPTH_SUM, DEPTH_COUNT, DEPTH_LOW, DEPTH_HIGH, PRESSURE_HUNDREDTHS, "
                    "READINGS FROM DTL_TOTALS WHERE LOCATION_KEYFORM = ?1 AND KIND = 'A'");
  texts_ = prepare(dtl_, "SELECT SPECIES, GRP, FACET, TEXT, FISH FROM DTL_TOTAL_TEXTS WHERE LOCATION_KEYFORM = ?1 AND KIND = 'A'");
  best_ = prepare(dtl_, "SELECT BIGGEST, RECORD FROM DTL_TOTAL_BEST WHERE LOCATION_KEYFORM = ?1 AND KIND = 'A'");
  story_ = prepare(dtl_, "SELECT * FROM DTL WHERE rowid = ?1");
}

KeptTotalsSummary::~KeptTotalsSummary() {
  // Statements go before their connection; finalizing a null one does nothing.
  for (sqlite3_stmt* stmt : {totals_, texts_, best_, story_}) sqlite3_finalize(stmt);
  sqlite3_close_v2(dtl_);
}

OnePassFigures KeptTotalsSummary::run(const std::string& locationKeyForm) {
  OnePassFigures figures;
  Texts speciesNames, areaNames, texts;
  std::vector<Row> species;
  std::vector<Group> groups;
  std::unordered_map<uint64_t, Row> rows;  // by area and species
  // SQLITE_STATIC leaves the text uncopied, so locationKeyForm must stay alive while the rows are
  // stepped. The next run binds its own text before it steps.
  sqlite3_bind_text(totals_, 1, locationKeyForm.c_str(), -1, SQLITE_STATIC);
  while (sqlite3_step(totals_) == SQLITE_ROW) {
    const uint32_t fish = speciesNames.number(textOf(totals_, 0));
    const uint32_t area = areaNames.number(textOf(totals_, 1));
    if (fish >= species.size()) species.resize(fish + 1);
    // Grown before the reference to groups[area] is taken, since resize may move the elements.
    if (area >= groups.size()) groups.resize(area + 1);
    auto integer = [this](int column) { return sqlite3_column_int64(totals_, column); };
    // FISH is stored negated: -3 in the table counts as 3 fish.
    const int64_t caught = -integer(3);
    species[fish].merge(caught, integer(2), integer(4), sqlite3_column_double(totals_, 5), integer(6));
    rows[pairOf(area, fish)].merge(caught, integer(2), integer(4), sqlite3_column_double(totals_, 5), integer(6));
    Group& group = groups[area];
    group.fish += caught;
    group.air.merge(integer(7), integer(8), integer(9), integer(10));
    group.water.merge(integer(11), integer(12), integer(13), integer(14));
    group.depth.merge(integer(15), integer(16), integer(17), integer(18));
    group.pressureHundredths += integer(19);
    group.readings += integer(20);
    figures.catches += integer(2);
    figures.fish += caught;
  }
  sqlite3_reset(totals_);
  // Fish by area and sky, area and water colour, moon and species.
  std::unordered_map<uint64_t, int64_t> sky, colour, moonSpecies;
  sqlite3_bind_text(texts_, 1, locationKeyForm.c_str(), -1, SQLITE_STATIC);
  while (sqlite3_step(texts_) == SQLITE_ROW) {
    // A name first met in this loop may get a number past the end of species or groups, so the
    // numbers serve only as map keys here.
    const uint32_t fish = speciesNames.number(textOf(texts_, 0));
    const uint32_t area = areaNames.number(textOf(texts_, 1));
    const char facet = textOf(texts_, 2).front();
    const uint32_t text = texts.number(textOf(texts_, 3));
    const int64_t caught = -sqlite3_column_int64(texts_, 4);
    if (facet == 'S') sky[pairOf(area, text)] += caught;
    if (facet == 'C') colour[pairOf(area, text)] += caught;
    if (facet == 'M') moonSpecies[pairOf(text, fish)] += caught;
  }
  sqlite3_reset(texts_);
  // The biggest fish of every month and species, the biggest of them read back.
  double biggest = 1;
  int64_t record = 0;
  sqlite3_bind_text(best_, 1, locationKeyForm.c_str(), -1, SQLITE_STATIC);
  while (sqlite3_step(best_) == SQLITE_ROW) {
    const double big = sqlite3_column_double(best_, 0);
    // The lowest stored value wins, and the first one read stays on a tie. Record 0 means none has
    // been taken yet.
    if (record == 0 || big < biggest) {
      biggest = big;
      record = sqlite3_column_int64(best_, 1);
    }
  }
  sqlite3_reset(best_);

  // The areas ranked by fish, the conditions of the listed ones merged.
  std::vector<uint32_t> ranked(groups.size());
  for (uint32_t i = 0; i < ranked.size(); ++i) ranked[i] = i;
  // Areas with 5, 9 and 5 fish rank as 1, 0, 2: equal ones keep their number order.
  std::stable_sort(ranked.begin(), ranked.end(), [&](uint32_t a, uint32_t b) { return groups[a].fish > groups[b].fish; });
  Spread air, water, depth;
  int64_t pressureHundredths = 0, readings = 0;
  for (const uint32_t area : ranked) {
    const Group& g = groups[area];
    air.merge(g.air.sum, g.air.count, g.air.low, g.air.high);
    water.merge(g.water.sum, g.water.count, g.water.low, g.water.high);
    depth.merge(g.depth.sum, g.depth.count, g.depth.low, g.depth.high);
    pressureHundredths += g.pressureHundredths;
    readings += g.readings;
  }
  std::unordered_map<uint32_t, int64_t> skyFish, colourFish;
  for (const auto& [key, fish] : sky) skyFish[static_cast<uint32_t>(key)] += fish;
  for (const auto& [key, fish] : colour) colourFish[static_cast<uint32_t>(key)] += fish;
  for (const auto& m : {skyFish, colourFish}) {
    // An empty map leaves -1, so a location without sky or colour texts lowers the checksum by 2.
    int64_t most = -1;
    for (const auto& [text, fish] : m) most = std::max(most, fish);
    figures.checksum += static_cast<double>(most);
  }
  for (const Row& r : species) figures.checksum += r.biggest + static_cast<double>(r.sizeHundredths);
  for (const auto& [key, r] : rows) figures.checksum += static_cast<double>(r.occurrences);
  for (const auto& [key, fish] : moonSpecies) figures.checksum += static_cast<double>(fish);
  figures.checksum += static_cast<double>(air.sum + water.high + depth.low + pressureHundredths + readings);
  figures.rows = static_cast<int64_t>(species.size() + rows.size() + moonSpecies.size());
  sqlite3_bind_int64(story_, 1, record);
  if (sqlite3_step(story_) == SQLITE_ROW) figures.checksum += sqlite3_column_double(story_, 1);
  // The single step can leave the statement on its row; the reset ends that read and allows the
  // next bind.
  sqlite3_reset(story_);
  return figures;
}

}  // namespace korv
