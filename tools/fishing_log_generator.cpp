/*
 * Fills the data files with an invented fishing log: the reference tables in one transaction, then
 * trips at random places and days until enough catches are written. All random choices draw from
 * one seeded engine, so adding, removing or moving a draw changes everything generated after it. A
 * failed write leaves its message in failure_; run() looks there after the reference tables and
 * after each trip, and returns the message with the transaction uncommitted. An empty string from
 * run() means success.
 */
#include "tools/fishing_log_generator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <random>
#include <unordered_set>
#include <vector>

#include "common/fishing/trip_calendar.h"
#include "common/records/data_files.h"
#include "common/records/transaction.h"
#include "common/values/dates.h"
#include "common/values/times.h"

namespace korv {
namespace {

// One lake with everything drawn for it. The array sizes are tied to the index ranges drawn in
// writeTrip(), which are written there as plain numbers.
struct Place {
  const char* name;
  const char* city;
  const char* state;
  // A first letter of T makes coordinate() produce time differences; with L it produces degrees.
  const char* loranDisplay;
  double latitude;
  double longitude;
  // An area's position plus one is its waypoint number, in the area records and in the catches
  // alike.
  std::array<const char*, 6> areas;
  std::array<const char*, 4> species;  // what bites there, most often first
};

// The species codes here all have an entry in kSpecies. An area name may occur at two lakes
// ("Indian Point" does), so an area is identified only together with its location. The index of a
// place goes into the key of fished_, which has room for 64 places.
constexpr Place kPlaces[] = {
    {"Lake Erie",
     "Port Clinton",
     "OH",
     "L",
     41.6,
     -82.9,
     {"North Reef", "Kelleys Island Shoal", "Niagara Reef", "Gull Island", "West Sister", "Toussaint Reef"},
     {"WAL", "YP", "SMB", "WB"}},
    {"Lake Erie East",
     "Dunkirk",
     "NY",
     "T",
     42.5,
     -79.3,
     {"Dunkirk Harbor", "Van Buren Point", "Barcelona Shoal", "Cattaraugus Creek", "Sturgeon Point", "Evans Bar"},
     {"SMB", "WAL", "LT", "YP"}},
    {"Mille Lacs",
     "Garrison",
     "MN",
     "L",
     46.2,
     -93.6,
     {"Sherman's Point", "Resort Flats", "Hawkins Reef", "Sloughs", "Indian Point", "Cove Bay"},
     {"WAL", "NP", "MUSK", "SMB"}},
    {"Lake of the Woods",
     "Baudette",
     "MN",
     "L",
     48.9,
     -94.8,
     {"Pine Island", "Zippel Bay", "Four Mile Bay", "Morris Point Gap", "Big Traverse", "Rainy River Mouth"},
     {"WAL", "NP", "YP", "MUSK"}},
    {"Table Rock Lake",
     "Branson",
     "MO",
     "L",
     36.6,
     -93.3,
     {"Long Creek Arm", "Kings River", "Indian Point", "James River Arm", "Dam Area", "Baxter Cove"},
     {"LMB", "SMB", "CRP", "WB"}},
    {"Kentucky Lake",
     "Gilbertsville",
     "KY",
     "T",
     36.9,
     -88.2,
     {"Jonathan Creek", "Blood River", "Big Sandy", "Ledges", "Sugar Bay", "Pisgah Bay"},
     {"CRP", "LMB", "CAT", "BG"}},
    {"Lake Champlain",
     "Plattsburgh",
     "NY",
     "T",
     44.6,
     -73.4,
     {"Cumberland Head", "Valcour Island", "Missisquoi Bay", "Ticonderoga", "Point Au Roche", "Inland Sea"},
     {"LT", "SAL", "SMB", "NP"}},
    {"Green Bay",
     "Sturgeon Bay",
     "WI",
     "L",
     44.8,
     -87.4,
     {"Sawyer Harbor", "Little Sturgeon", "Chaudoir's Dock", "Henderson Point", "Geano Reef", "Larson's Reef"},
     {"WAL", "SMB", "YP", "NP"}},
};

constexpr std::pair<const char*, const char*> kSpecies[] = {
    {"WAL", "Walleye"},      {"SMB", "Smallmouth Bass"}, {"LMB", "Largemouth Bass"}, {"NP", "Northern Pike"},
    {"MUSK", "Muskellunge"}, {"YP", "Yellow Perch"},     {"CRP", "Crappie"},         {"BG", "Bluegill"},
    {"LT", "Lake Trout"},    {"SAL", "Coho Salmon"},     {"CAT", "Channel Catfish"}, {"WB", "White Bass"},
};

struct BaitKind {
  const char* type;
  const char* maker;
  // Empty entries fill up the array and are not written as colours. The first one must hold a
  // colour, and an empty second one marks a bait that comes in one colour only.
  std::array<const char*, 4> colours;
  const char* size;
};

constexpr BaitKind kBaits[] = {
    {"Jig", "Northland Fireball", {"Chartreuse", "Pink", "Orange", "White"}, "1/4 oz"},
    {"Crankbait", "Rapala Shad Rap", {"Firetiger", "Perch", "Silver", "Blue/Silver"}, "#7"},
    {"Spinnerbait", "Strike King", {"White", "Chartreuse/White", "Black", "Gold"}, "3/8 oz"},
    {"Nightcrawler", "Live bait", {"Natural", "", "", ""}, "Large"},
    {"Minnow", "Live bait", {"Natural", "", "", ""}, "3 in"},
    {"Leech", "Live bait", {"Natural", "", "", ""}, "Jumbo"},
    {"Spoon", "Dardevle", {"Red/White", "Silver", "Gold", "Five of Diamonds"}, "2/5 oz"},
    {"Plastic Worm", "Zoom", {"Green Pumpkin", "Junebug", "Watermelon", "Black"}, "7 in"},
    {"Tube Jig", "Berkley", {"Smoke", "Green Pumpkin", "Watermelon", "Brown"}, "3 1/2 in"},
    {"Blade Bait", "Silver Buddy", {"Silver", "Gold", "Chartreuse", ""}, "1/2 oz"},
    {"Jerkbait", "Smithwick Rogue", {"Clown", "Silver/Black", "Firetiger", "Ghost"}, "4 1/2 in"},
    {"Bucktail", "Mepps", {"Black", "Orange", "Brown", "White"}, "#5"},
};

// "Trolling" is compared by its text in writeTrip() to decide whether a catch has a trolling
// speed.
constexpr const char* kMethods[] = {"Trolling", "Casting", "Jigging", "Drifting", "Still Fishing", "Slip Bobber", "Backtrolling"};
constexpr const char* kTackle[] = {"Ultralight 4 lb",      "Light Spinning 6 lb", "Medium Spinning 8 lb", "Baitcasting 12 lb",
                                   "Heavy Trolling 20 lb", "Downrigger Setup",    "Planer Board Rig",     "Fly Rod 6 wt"};
constexpr const char* kSkies[] = {"Clear", "Partly Cloudy", "Overcast", "Light Rain", "Fog", "Sunny", "Hazy"};
constexpr const char* kWaterColours[] = {"Clear", "Stained", "Muddy", "Green", "Slightly Stained"};
constexpr const char* kWinds[] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};
// The position matters: entries from index 8 on are written as unproductive, so a new productive
// pattern belongs before them and moves that limit.
constexpr const char* kPatterns[] = {
    "Slow troll along the break in 18-22 ft", "Jig the reef edge at first light",        "Drift crawler harness over the flats",
    "Cast the weed line with a spinnerbait",  "Fish the wind-blown shore after a front", "Vertical jig the deep holes at midday",
    "Slip bobber with leeches on rock humps", "Topwater at dusk along the points",       "Nothing on the shallow flats all day",
    "Dead water after the cold front",
};
// Each sentence ends in a space because writeTrip() strings them together.
constexpr const char* kRemarks[] = {
    "Started slow, the bite turned on when the wind picked up out of the west. ",
    "Marked fish suspended at 25 feet over 40 feet of water. ",
    "Heavy boat traffic on the weekend; better early before the crowds. ",
    "Water temperature rose four degrees over the afternoon. ",
    "Lost a big one at the net, probably the fish of the trip. ",
    "Launch was busy; used the east ramp instead. ",
};

// Holds the state of a single run: the engine, the count of catches and the days already used. It
// keeps references to the files and options, which therefore have to outlive it. Each file has one
// record buffer that is cleared, filled and added again and again.
class Writer {
 public:
  Writer(DataFiles& files, const GeneratorOptions& options) : f_(files), options_(options), rng_(options.seed) {}

  std::string run();

 private:
  // Both ends are included, so an index needs the size minus one as its upper end.
  int uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
  double uniformReal(double low, double high) { return std::uniform_real_distribution<double>(low, high)(rng_); }
  bool chance(double p) { return std::bernoulli_distribution(p)(rng_); }
  // Returns a reference into the array. When called with a braced list, that array lives only to
  // the end of the statement, so the result has to be used or copied there.
  template <typename T, size_t N>
  const T& pick(const T (&items)[N]) {
    return items[static_cast<size_t>(uniform(0, static_cast<int>(N) - 1))];
  }
  std::string coordinate(double value, bool timeDifference) {
    char buf[16];
    if (timeDifference) {
      // Time differences ignore the place: a figure from 25000 to 65000 with one decimal. Degrees
      // below stay within 0.05 of the place's own.
      std::snprintf(buf, sizeof buf, "%.1f", 25000 + uniformReal(0, 40000));
    } else {
      std::snprintf(buf, sizeof buf, "%.4f", value + uniformReal(-0.05, 0.05));
    }
    return buf;
  }
  bool failed(RecordFile& file, const Result& result) {
    // A key that is already present does not stop the run; the record is passed over and
    // generation goes on. Any other error is kept with the file's name.
    if (!result && result.code() != ErrorCode::DuplicateKey) {
      failure_ = result.at(file.fileName()).message();
      return true;
    }
    return false;
  }

  void writeReferenceTables();
  void writeTrip(const Place& place, DayNumber day);

  DataFiles& f_;
  const GeneratorOptions& options_;
  std::mt19937 rng_;
  std::string failure_;
  int64_t written_ = 0;
  // run() sets this again before the first trip, once the number of available days is known.
  double catchesPerTrip_ = 4;
  std::unordered_set<int64_t> fished_;  // place and day of every trip written: one trip each
};

// Stops at the first failure and leaves the reason in failure_, so the caller has to look there
// before committing.
void Writer::writeReferenceTables() {
  for (const char* method : kMethods) {
    f_.MET.clear();
    f_.MET.METHOD = method;
    if (failed(f_.MET, f_.MET.add())) return;
  }
  for (const char* tackle : kTackle) {
    f_.TAC.clear();
    f_.TAC.DESCRIPTION = tackle;
    if (failed(f_.TAC, f_.TAC.add())) return;
  }
  for (auto [abbrev, description] : kSpecies) {
    f_.FIS.clear();
    f_.FIS.ABBREV = abbrev;
    f_.FIS.DESCRIPTION = description;
    if (failed(f_.FIS, f_.FIS.add())) return;
  }
  for (const BaitKind& bait : kBaits) {
    f_.BAI.clear();
    f_.BAI.TYPE = bait.type;
    f_.BAI.DESCRIPTION = bait.maker;
    if (failed(f_.BAI, f_.BAI.add())) return;
    for (const char* colour : bait.colours) {
      // Skips the fillers of baits with fewer than four colours.
      if (*colour == '\0') continue;
      f_.COL.clear();
      f_.COL.BAIT = bait.type;
      f_.COL.COLOR = colour;
      if (failed(f_.COL, f_.COL.add())) return;
    }
  }
  for (const Place& place : kPlaces) {
    const bool td = place.loranDisplay[0] == 'T';
    auto& LOC = f_.LOC;
    LOC.clear();
    LOC.NAME = place.name;
    LOC.CONTACT = std::string(place.city) + " Marina";
    LOC.ADDRESS1 = std::to_string(uniform(10, 9999)) + " Harbor Rd";
    LOC.CITY = place.city;
    LOC.STATE = place.state;
    LOC.ZIP = std::to_string(uniform(10000, 99999));
    // An area code followed by seven digits, as one number: 419 and 5551234 give 4195551234. That
    // is more than a 32-bit int holds, hence the double.
    LOC.PHONE = static_cast<double>(uniform(200, 989)) * 1e7 + uniform(2000000, 9999999);
    LOC.CONTACT_PERSON = "Harbor Master";
    // One to nine hours plus 0, 15, 30 or 45 minutes.
    LOC.TRAVEL_TIME = timeValue(uniform(1, 9), uniform(0, 3) * 15);
    LOC.TRAVEL_INFO1 = "Interstate to the state route, follow the signs to the public launch.";
    LOC.NOTES1 = "Launch fee at the ramp; bait shop opens at 5 AM.";
    LOC.RESET_LORAN = chance(0.5) ? "Y" : "N";
    LOC.LORAN_DISPLAY = place.loranDisplay;
    LOC.RESET_COORD1 = coordinate(place.latitude, td);
    LOC.RESET_COORD2 = coordinate(place.longitude, td);
    LOC.RESET_LOCATION = "Main launch ramp";
    LOC.RADIO = chance(0.7) ? "V" : "C";
    // Depends on the RADIO set just above: 16 for V, 9 for C.
    LOC.CHANNEL = LOC.RADIO == "V" ? 16 : 9;
    if (failed(LOC, LOC.add())) return;
    for (size_t i = 0; i < place.areas.size(); ++i) {
      f_.ARE.clear();
      f_.ARE.AREA = place.areas[i];
      f_.ARE.LOCATION = place.name;
      f_.ARE.DETAIL = "Structure near the marked waypoint";
      f_.ARE.WAYPOINT = static_cast<int64_t>(i + 1);
      f_.ARE.COORD1 = coordinate(place.latitude, td);
      f_.ARE.COORD2 = coordinate(place.longitude, td);
      if (failed(f_.ARE, f_.ARE.add())) return;
    }
    for (int h = 0; h < 2; ++h) {
      f_.HOT.clear();
      f_.HOT.NAME = std::string(h == 0 ? "Lakeside" : "Anglers") + " Motel";
      f_.HOT.ADDRESS = std::to_string(uniform(10, 999)) + " Shore Dr";
      f_.HOT.CITY = place.city;
      f_.HOT.STATE = place.state;
      f_.HOT.PHONE = static_cast<double>(uniform(200, 989)) * 1e7 + uniform(2000000, 9999999);
      // Drawn in cents and divided, so the rates have two decimals. The ranges meet at 99.00,
      // which keeps the best rate from exceeding the other one.
      f_.HOT.BEST_RATE = uniform(4500, 9900) / 100.0;
      f_.HOT.OTHER_RATE = uniform(9900, 18000) / 100.0;
      f_.HOT.LOCATION = place.name;
      if (failed(f_.HOT, f_.HOT.add())) return;
    }
  }
}

// Writes one trip with its catches and, for some trips, remarks and patterns. The header is filled
// first, because the catches copy its conditions from the record buffer, but added after them,
// because its biggest fish is known only then. Nothing in between may clear HDR.
void Writer::writeTrip(const Place& place, DayNumber day) {
  const int month = monthOf(day);
  // A yearly wave around 50: about 20 in January, 50 in April and October, 80 in July.
  const double seasonalTemp = 50 + 30 * std::sin((month - 4) * 3.14159 / 6);
  const bool td = place.loranDisplay[0] == 'T';
  auto& HDR = f_.HDR;
  HDR.clear();
  HDR.LOCATION = place.name;
  HDR.DATE.setDay(day);
  HDR.MONTH = month;
  HDR.SEASON = SEASON_FUNC(HDR);  // as the trip form derives them from the date
  HDR.AIR_TEMP = std::round(seasonalTemp + uniformReal(-8, 8));
  HDR.SKY = pick(kSkies);
  HDR.BAROMETER = uniformReal(29.4, 30.6);
  HDR.BARO_TREND = pick({"S", "F", "R"});
  HDR.BARO_CHANGE = uniformReal(0, 0.3);
  HDR.WIND_DIR = pick(kWinds);
  HDR.WIND_SPEED = std::to_string(uniform(0, 25));
  HDR.WATER_TEMP = std::to_string(static_cast<int>(seasonalTemp - 5 + uniform(-3, 3)));
  HDR.WATER_LEVEL = uniform(560, 575);
  HDR.LEVEL_TREND = pick({"S", "F", "R"});
  HDR.LEVEL_CHANGE = uniformReal(0, 1);
  HDR.WATER_COLOR = pick(kWaterColours);
  // The four times share this hour on a 12-hour clock. From 7 on the minor ones lie six hours
  // away: a major high at 9 AM goes with a minor high at 3 PM. An hour of 6 or less is kept, so
  // subtracting never yields hour 0 or below.
  const int majorHour = uniform(5, 11);
  HDR.MAJOR_HI = timeValue(majorHour, uniform(0, 59));
  HDR.MAJOR_HI_AMPM = "AM";
  HDR.MINOR_HI = timeValue(majorHour + 6 > 12 ? majorHour - 6 : majorHour, uniform(0, 59));
  HDR.MINOR_HI_AMPM = "PM";
  HDR.MAJOR_LO = timeValue(majorHour, uniform(0, 59));
  HDR.MAJOR_LO_AMPM = "PM";
  HDR.MINOR_LO = timeValue(majorHour > 6 ? majorHour - 6 : majorHour, uniform(0, 59));
  HDR.MINOR_LO_AMPM = "AM";
  HDR.MOON = MOON_PHASE(day);
  HDR.COMMENTS = pick({"Good day", "Slow bite", "Windy", "Limit by noon", "Cold front", "Great weather"});
  HDR.LORAN_DISPLAY = place.loranDisplay;
  HDR.PH = uniformReal(6.8, 8.4);

  double mean = catchesPerTrip_;
  // Puts known effects into the data: a new moon and June raise the mean, and both together
  // multiply, so 4 becomes 4 * 1.6 * 1.4 = 8.96.
  if (options_.conditionEffects) mean *= (HDR.MOON == "NM" ? 1.6 : 1.0) * (month == 6 ? 1.4 : 1.0);
  // The spread is half the mean, so some draws fall below zero; they are cut to 0 and make a trip
  // without a catch. Such a trip is still written but does not bring the run closer to its goal.
  const int catches = std::max(0, static_cast<int>(std::round(std::normal_distribution<double>(mean, mean / 2)(rng_))));
  // The largest fish as the catch screens keep it: the biggest, the first of equals in time.
  struct Fish {
    TimeValue time;
    double size;
    std::string species;
  };
  std::vector<Fish> fish;
  auto& DTL = f_.DTL;
  for (int i = 0; i < catches; ++i) {
    const BaitKind& bait = pick(kBaits);
    DTL.clear();
    DTL.LOCATION = place.name;
    DTL.DATE.setDay(day);
    DTL.MONTH = month;
    // Kept in a variable because the area's name and its waypoint must come from the same index.
    const size_t area = static_cast<size_t>(uniform(0, 5));
    DTL.AREA = place.areas[area];
    DTL.TIME = timeValue(uniform(5, 20), uniform(0, 59));
    DTL.SPECIES = place.species[static_cast<size_t>(std::min(uniform(0, 5), 3))];
    DTL.CAUGHT.setFish(uniform(1, 12));
    DTL.AVG_SIZE = uniformReal(9, 24);
    DTL.METHOD = pick(kMethods);
    DTL.DEPTH = uniformReal(3, 45);
    DTL.TACKLE = pick(kTackle);
    DTL.BAIT = bait.type;
    // A single-colour bait takes its first entry without a draw. Others take one of their first
    // two, which are both filled for these baits.
    const bool oneColour = *bait.colours[1] == '\0';
    DTL.BAIT_COLOR = bait.colours[oneColour ? 0 : static_cast<size_t>(uniform(0, 1))];
    DTL.BAIT_SIZE = bait.size;
    DTL.AREA_DETAIL = "Edge of the structure";
    DTL.WAYPOINT = static_cast<int64_t>(area + 1);
    DTL.COORD1 = coordinate(place.latitude, td);
    DTL.COORD2 = coordinate(place.longitude, td);
    // Reads the METHOD drawn above; other methods have no speed.
    DTL.TROLL_SPEED = DTL.METHOD == "Trolling" ? uniformReal(1.2, 2.8) : 0.0;
    // Stays near the trip's temperature, from 3 degrees below to 5 above.
    DTL.AIR_TEMP = static_cast<int64_t>(HDR.AIR_TEMP.value()) + uniform(-3, 5);
    // Four catches in five share the trip's sky; the others draw again and may get the same one.
    DTL.SKY = chance(0.8) ? HDR.SKY.str() : std::string(pick(kSkies));
    DTL.BAROMETER = HDR.BAROMETER.value();
    DTL.WIND_DIR = HDR.WIND_DIR;
    DTL.WIND_SPEED = HDR.WIND_SPEED;
    DTL.WATER_TEMP = HDR.WATER_TEMP;
    DTL.WATER_COLOR = HDR.WATER_COLOR;
    DTL.PH = HDR.PH.value();
    // The average plus up to 8, rounded to a quarter: 17.3 * 4 = 69.2 rounds to 69, which gives
    // 17.25.
    DTL.BIGGEST = std::round((DTL.AVG_SIZE + uniformReal(0, 8)) * 4) / 4;
    // Copied out now, since the next catch clears the record buffer.
    fish.push_back({DTL.TIME, DTL.BIGGEST, DTL.SPECIES.str()});
    if (failed(DTL, DTL.add())) return;
    ++written_;
  }
  // Catches are made in random order of time. The stable sort keeps those of the same minute in
  // the order they were written, and the strict comparison below lets the earliest of equal sizes
  // win.
  std::stable_sort(fish.begin(), fish.end(), [](const Fish& a, const Fish& b) { return a.time < b.time; });
  // A trip without catches keeps a size of 0 and a blank species.
  double biggest = 0;
  std::string biggestSpecies;
  for (const Fish& each : fish) {
    if (each.size > biggest) {
      biggest = each.size;
      biggestSpecies = each.species;
    }
  }
  HDR.BIGGEST = biggest;
  HDR.BIGGEST_SPECIES = biggestSpecies;
  if (failed(HDR, HDR.add())) return;

  if (chance(0.3)) {
    f_.REM.clear();
    f_.REM.LOCATION = place.name;
    f_.REM.DATE.setDay(day);
    std::string text;
    while (text.size() < 300) text += pick(kRemarks);
    f_.REM.REMARKS = text;
    if (failed(f_.REM, f_.REM.add())) return;
  }
  // Four trips in ten get one to three patterns, the rest none. Each pattern is drawn on its own,
  // so a trip can get the same one twice.
  for (int i = chance(0.4) ? uniform(1, 3) : 0; i > 0; --i) {
    f_.PAT.clear();
    f_.PAT.LOCATION = place.name;
    f_.PAT.DATE.setDay(day);
    // Drawn as an index instead of with pick(), because the position also decides whether the
    // pattern was productive.
    const size_t which = static_cast<size_t>(uniform(0, std::size(kPatterns) - 1));
    f_.PAT.PATTERN = kPatterns[which];
    f_.PAT.PRODUCTIVE = which >= 8 ? "U" : "P";
    f_.PAT.LEVEL = pick({"Primary", "Secondary", "Other"});
    f_.PAT.SEASON = HDR.SEASON;
    f_.PAT.SPECIES = place.species[0];
    if (failed(f_.PAT, f_.PAT.add())) return;
  }
}

// Writes the reference tables, works out the span of days and the catches per trip, then adds
// trips in batches. The first transaction has its own block, so it is over before the first batch
// opens another.
std::string Writer::run() {
  {
    Transaction tx({&f_.LOC, &f_.HOT, &f_.ARE, &f_.FIS, &f_.BAI, &f_.COL, &f_.MET, &f_.TAC});
    if (!tx.status()) return tx.status().at("transaction").message();
    writeReferenceTables();
    if (!failure_.empty()) return failure_;
    if (Result committed = tx.commit(); !committed) return committed.at("commit").message();
  }
  const DayNumber first = dayNumber(options_.firstYear, 1, 1);
  // No trip lies in the future.
  const DayNumber last = std::min(dayNumber(options_.lastYear, 12, 31), options_.today);
  // Happens when the first year lies after today or after the last year.
  if (last < first) return "no day to fish between the first year and today";
  // A place and day hold one trip. A log too large for that at four catches a trip fills at
  // most half of the places' days, with more catches a trip.
  const double placeDays = static_cast<double>(std::size(kPlaces)) * (last - first + 1);
  // For one year, 8 places * 365 days = 2920 place-days, half of which is 1460 trips; 14600
  // catches then need 10 a trip. Leaving half the days free matters because the search for an
  // unused day below draws at random until it finds one.
  catchesPerTrip_ = std::max(4.0, static_cast<double>(options_.catches) / (placeDays / 2));
  // Few, large transactions: each commit syncs four files.
  constexpr int kTripsPerTransaction = 50000;
  // The count is checked between trips, never within one, so the log can end with somewhat more
  // catches than asked for.
  while (written_ < options_.catches) {
    Transaction tx({&f_.HDR, &f_.DTL, &f_.REM, &f_.PAT});
    if (!tx.status()) return tx.status().at("transaction").message();
    for (int i = 0; i < kTripsPerTransaction && written_ < options_.catches; ++i) {
      // Fishing happens mostly from spring to fall.
      DayNumber day = 0;
      size_t place = 0;
      // Draws until the place and day are unused; insert() reports false for a pair already taken.
      // A day in January or February is drawn again with a chance of 0.7 each time, which makes
      // winter trips rare without ruling them out. The key is the day times 64 plus the place: day
      // 45000 at place 3 gives 2880003.
      do {
        day = uniform(first, last);
        while (monthOf(day) <= 2 && chance(0.7)) day = uniform(first, last);
        place = static_cast<size_t>(uniform(0, static_cast<int>(std::size(kPlaces)) - 1));
      } while (!fished_.insert(static_cast<int64_t>(day) * 64 + static_cast<int64_t>(place)).second);
      writeTrip(kPlaces[place], day);
      // Checked before the commit, so a batch with a failed write is not committed.
      if (!failure_.empty()) return failure_;
      // The count passed on includes catches of the batch that is not yet committed.
      if (options_.progress) options_.progress(written_);
    }
    if (Result committed = tx.commit(); !committed) return committed.at("commit").message();
  }
  return {};
}

}  // namespace

// The temporary Writer lives until this statement ends, so its references to files and options
// stay valid throughout the run.
Problem generateFishingLog(DataFiles& files, const GeneratorOptions& options) { return Problem(Writer(files, options).run()); }

}  // namespace korv
