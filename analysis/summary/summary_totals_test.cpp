// The kept totals against the catches: whatever is written, by the record layer or behind
// its back, settled or not, a summary from the totals is the summary of a pass over every
// catch, byte for byte.
#include <gtest/gtest.h>

#include <random>

#include "analysis/summary/summary_engine.h"
#include "common/fishing/catch_totals.h"
#include "common/records/data_files.h"
#include "common/records/key_form.h"
#include "common/records/key_range.h"
#include "common/records/transaction.h"
#include "tests/support/shell_sql.h"
#include "tests/support/temp_dir.h"
#include "tests/support/trip_records.h"

namespace korv::analysis {
namespace {

using F = DtlLogFile::F;

// A set of the analysis: months (none: every month) and a species (none: every species).
struct Set {
  const char* name;
  int start = 0;
  int end = 0;
  const char* species = nullptr;
  bool inMonths(int month) const {
    if (start == 0) return true;
    if (end == 0) return month == start;
    if (start <= end) return month >= start && month <= end;
    return month >= start || (month >= 1 && month <= end);
  }
  bool ofSpecies(std::string_view s) const { return species == nullptr || sameKeyForm(s, species); }
};
const Set kSets[] = {{"every month"}, {"June", 6}, {"winter", 12, 2}, {"spring walleye", 3, 5, "wal"}, {"smallmouth", 0, 0, "SMB"}};

class SummaryTotalsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.createDataFiles();
    for (RecordFile* file : files.all()) ASSERT_TRUE(file->open(dir.path())) << file->fileName();
  }

  // The report of a tally, with the biggest fish's record in its story so that ties show.
  static std::string reportOf(const SummaryTally& tally) {
    const SummaryLookups lookups{
        .describe = [](std::string_view species) { return std::string(species); },
        .biggestFish =
            [](const SummaryEntry& e) {
              BiggestFishStory story;
              story.catchDetail = "record " + std::to_string(e.record);
              return story;
            },
        .measures = MeasureText(Units::Imperial),
    };
    return writeSummary(tally, lookups, false).bytes();
  }

  // The summary of a set as a pass over every catch of the location gives it.
  std::string fromTheCatches(const char* location, const Set& set, SummaryKind kind) {
    MoonsByDate moons;
    EXPECT_TRUE(readTripMoons(files.HDR, location, moons));
    SummaryTally tally(kind);
    SummaryEntry entry;
    const FieldValue at[] = {{F::LOCATION, location}};
    KeyRange catches(files.DTL, files.DTL.TIME_KEY, at);
    while (catches.next()) {
      auto& DTL = files.DTL;
      if (!set.inMonths(DTL.MONTH) || !set.ofSpecies(DTL.SPECIES.value())) continue;
      const auto moon = moons.find(DTL.DATE.value());
      fillSummaryEntry(DTL, moon == moons.end() ? "" : moon->second, kind, entry);
      tally.add(entry);
    }
    EXPECT_FALSE(catches.status().fault());
    files.DTL.endScan();  // no read lock left for the shell's writes
    return reportOf(tally);
  }

  std::string fromTheTotals(const char* location, const Set& set, SummaryKind kind, TotalsRead* read = nullptr) {
    SummaryTally tally(kind);
    const TotalsQuery query{.location = location,
                            .kind = kind,
                            .inMonths = [&set](int month) { return set.inMonths(month); },
                            .ofSpecies = [&set](std::string_view species) { return set.ofSpecies(species); }};
    const TotalsRead outcome = tallyFromTotals(files.DTL, files.HDR, query, tally);
    EXPECT_TRUE(outcome.status) << outcome.status.message();
    if (read != nullptr) *read = outcome;
    return reportOf(tally);
  }

  void expectEverySummaryAsTheCatchesGiveIt(const std::string& step) {
    SCOPED_TRACE(step);
    for (const char* location : {"Erie", "Lake of the Woods", "Big Lake"}) {
      for (const Set& set : kSets) {
        for (const SummaryKind kind : kSummaryKinds) {
          ASSERT_EQ(fromTheTotals(location, set, kind), fromTheCatches(location, set, kind))
              << location << ", " << set.name << ", kind " << static_cast<char>(kind);
        }
      }
    }
  }

  void addTrip(const char* location, DayNumber day, const char* moon) { testing::addTrip(files.HDR, location, day, moon); }
  // A catch of the trip with conditions drawn from `random`: few values of each, so that sizes,
  // texts and the biggest fish tie often.
  void addCatch(const char* location, DayNumber day) {
    auto& DTL = files.DTL;
    auto pick = [this](std::initializer_list<const char*> texts) { return texts.begin()[random() % texts.size()]; };
    DTL.clear();
    DTL.LOCATION = location;
    DTL.DATE = -day;
    DTL.MONTH = monthOf(day);
    DTL.TIME = static_cast<TimeValue>(random() % 25) * kHundredthsPerHour + static_cast<TimeValue>(random() % 3);
    DTL.SPECIES = pick({"WAL", "wal", "SMB", "PIK", "Walleye"});
    DTL.CAUGHT = -static_cast<int>(random() % 4);
    DTL.AREA = pick({"Reef", "reef", "Drop-off", "Weed line", ""});
    DTL.METHOD = pick({"Trolling", "Jigging", "Casting"});
    DTL.BAIT = pick({"Jig", "Crankbait", "Minnow"});
    DTL.BAIT_COLOR = pick({"Pink", "Chartreuse", ""});
    DTL.TACKLE = "Light";
    DTL.AVG_SIZE = static_cast<double>(random() % 4) * 1.25;
    DTL.BIGGEST = static_cast<double>(random() % 3) * 2.5;
    DTL.DEPTH = static_cast<double>(random() % 5) * 3.5;
    DTL.AIR_TEMP = static_cast<int>(random() % 4) * 10;
    DTL.WATER_TEMP = pick({"58", "6", "", "x", "61"});
    DTL.SKY = pick({"Sunny", "", "Overcast"});
    DTL.WATER_COLOR = pick({"Clear", "Stained", ""});
    DTL.BAROMETER = static_cast<double>(random() % 3) * 0.15 + (random() % 2 == 0 ? 0 : 29.9);
    ASSERT_TRUE(DTL.add());
  }
  // A species renamed in every catch, in one transaction as the species table renames it.
  void renameSpecies(const char* from, const char* to) {
    Transaction renaming({&files.DTL});
    ASSERT_TRUE(files.DTL.rewriteWhere(std::vector<FieldValue>{{F::SPECIES, from}}, std::vector<FieldValue>{{F::SPECIES, to}}));
    ASSERT_TRUE(renaming.commit());
  }
  // A location renamed in its catches and trips, in one transaction.
  void renameLocation(const char* from, const char* to) {
    Transaction renaming({&files.DTL, &files.HDR});
    ASSERT_TRUE(files.DTL.rewriteWhere(std::vector<FieldValue>{{F::LOCATION, from}}, std::vector<FieldValue>{{F::LOCATION, to}}));
    ASSERT_TRUE(files.HDR.rewriteWhere(std::vector<FieldValue>{{HdrLogFile::F::LOCATION, from}},
                                       std::vector<FieldValue>{{HdrLogFile::F::LOCATION, to}}));
    ASSERT_TRUE(renaming.commit());
  }
  // The record of a catch of a location drawn at random (0 when it has none).
  RecordPointer someCatch(const char* location) {
    std::vector<RecordPointer> records;
    const FieldValue at[] = {{F::LOCATION, location}};
    const int fields[] = {F::DATE};
    KeyRange catches(files.DTL, files.DTL.TIME_KEY, at, ReadOptions{.fields = fields});
    while (catches.next()) records.push_back(files.DTL.pointer());
    return records.empty() ? 0 : records[random() % records.size()];
  }

  testing::TempDir dir;
  DataFiles files;
  std::mt19937 random{1994};
};

// A log written every way a log is written, the summaries compared after each step: catches
// added, changed and deleted, a species renamed, trips moved and their moons changed, by the
// record layer and from the sqlite3 shell; now and then settled in a transaction, as the log
// program does after each write, and once settled every month comes from the totals.
TEST_F(SummaryTotalsTest, EverySummaryFromTheTotalsIsTheSummaryOfTheCatches) {
  files.DTL.keepBeforeCommit([this] { return settleCatchTotals(files.DTL, files.HDR); });
  const char* moons[] = {"NM", "FQ", "FM", "LQ", "F", ""};
  const DayNumber first = dayNumber(1994, 1, 3);
  std::vector<std::pair<const char*, DayNumber>> trips;
  for (int t = 0; t < 100; ++t) {
    const char* location = t % 3 == 0 ? "Lake of the Woods" : "Erie";
    const DayNumber day = first + t * 23;
    if (t % 7 != 3) addTrip(location, day, moons[t % 6]);  // a few catches have no trip header
    trips.emplace_back(location, day);
    for (int c = 0; c < 6; ++c) addCatch(location, day);
  }
  expectEverySummaryAsTheCatchesGiveIt("nothing settled yet");
  const Result settled = settleCatchTotals(files.DTL, files.HDR);
  ASSERT_TRUE(settled) << settled.number() << " " << settled.message() << " " << settled.where() << " " << settled.why();
  TotalsRead read;
  fromTheTotals("Erie", kSets[0], SummaryKind::Area, &read);
  EXPECT_EQ(read.monthsFromCatches, 0);
  EXPECT_EQ(read.catchesRead, 0);
  expectEverySummaryAsTheCatchesGiveIt("settled");

  auto& DTL = files.DTL;
  auto& HDR = files.HDR;
  auto findTrip = [&](const std::pair<const char*, DayNumber>& trip) {
    return HDR.find(HDR.LOCATION_KEY, {{HdrLogFile::F::LOCATION, trip.first}, {HdrLogFile::F::DATE, -trip.second}});
  };
  const std::vector<std::pair<const char*, std::function<void()>>> steps = {
      {"a catch added", [&] { addCatch("Erie", trips[4].second); }},
      {"a catch's fish changed",
       [&] {
         ASSERT_TRUE(DTL.get(someCatch("Erie")));
         DTL.CAUGHT = -7;
         ASSERT_TRUE(DTL.put());
       }},
      {"a catch's biggest fish changed",
       [&] {
         ASSERT_TRUE(DTL.get(someCatch("Lake of the Woods")));
         DTL.BIGGEST = 12.5;
         ASSERT_TRUE(DTL.put());
       }},
      {"a catch deleted",
       [&] {
         ASSERT_TRUE(DTL.get(someCatch("Erie")));
         ASSERT_TRUE(DTL.erase());
       }},
      {"a species renamed", [&] { renameSpecies("wal", "WALLEYE"); }},
      {"a species renamed in another letter case", [&] { renameSpecies("walleye", "Walleye"); }},
      {"a species renamed into another", [&] { renameSpecies("PIK", "SMB"); }},
      {"a trip's moon changed",
       [&] {
         ASSERT_TRUE(findTrip(trips[7]));
         HDR.MOON = "LQ";
         ASSERT_TRUE(HDR.put());
       }},
      {"a trip moved to another month with its catches",
       [&] {
         Transaction moving({&DTL, &HDR});
         ASSERT_TRUE(findTrip(trips[11]));
         HDR.DATE = -(trips[11].second + 40);
         HDR.MONTH = monthOf(trips[11].second + 40);
         ASSERT_TRUE(HDR.put());
         ASSERT_TRUE(
             DTL.rewriteWhere(std::vector<FieldValue>{{F::LOCATION, trips[11].first}, {F::DATE, -trips[11].second}},
                              std::vector<FieldValue>{{F::DATE, -(trips[11].second + 40)}, {F::MONTH, monthOf(trips[11].second + 40)}}));
         ASSERT_TRUE(moving.commit());
       }},
      {"a trip deleted, its catches left",
       [&] {
         ASSERT_TRUE(findTrip(trips[13]));
         ASSERT_TRUE(HDR.erase());
       }},
      {"a trip added for catches that had none", [&] { addTrip(trips[3].first, trips[3].second, "FM"); }},
      {"a new trip and its first catches",
       [&] {
         addTrip("Erie", trips[5].second + 1, "FQ");
         addCatch("Erie", trips[5].second + 1);
         addCatch("Erie", trips[5].second + 1);
       }},
      {"many catches added to a month at once",
       [&] {
         Transaction adding({&DTL});
         for (int c = 0; c < 60; ++c) addCatch("Erie", trips[16].second);
         ASSERT_TRUE(adding.commit());
       }},
      {"moons set from the sqlite3 shell",
       [&] { testing::shellRun(dir / "HDRLOG.DAT", "UPDATE HDR SET MOON = 'NM' WHERE rowid % 3 = 0"); }},
      {"moons changed behind the trips' triggers, then the trips' keys rebuilt",
       [&] {
         testing::shellRun(dir / "HDRLOG.DAT", "DROP TRIGGER \"HDR_MOON_STAMPS:CHANGE\"; UPDATE HDR SET MOON = 'FQ' WHERE rowid % 4 = 1");
         HDR.close();
         ASSERT_EQ(HDR.open(dir.path()).code(), ErrorCode::KeyFileMustBeRebuilt);
         ASSERT_TRUE(HDR.build());
         HDR.close();
         ASSERT_TRUE(HDR.open(dir.path()));
         // The new run of stamps begins past the stamps the totals counted (it starts at
         // random): they are behind it without being of it, and no trip is listed in it.
         testing::shellRun(dir / "HDRLOG.DAT",
                           "UPDATE HDR_MOON_STAMPS SET STAMP = STAMP + 281474976710656, ORIGIN = ORIGIN + 281474976710656");
       }},
      {"skies set from the sqlite3 shell",
       [&] { testing::shellRun(dir / "DTLLOG.DAT", "UPDATE DTL SET SKY = 'Rain' WHERE rowid % 5 = 0"); }},
      {"a location renamed to a name of its own", [&] { renameLocation("Lake of the Woods", "Big Lake"); }},
      {"and back, in other letter case", [&] { renameLocation("big lake", "Lake of the Woods"); }},
      {"a catch added, then its location renamed in other letter case",
       [&] {
         addCatch("Lake of the Woods", trips[9].second);
         renameLocation("Lake of the Woods", "LAKE OF THE WOODS");
       }},
      {"a location renamed into another", [&] { renameLocation("erie", "Lake of the Woods"); }},
  };
  for (const auto& [name, write] : steps) {
    write();
    expectEverySummaryAsTheCatchesGiveIt(std::string(name) + ", as written");
    ASSERT_TRUE(settleCatchTotals(DTL, HDR));
    expectEverySummaryAsTheCatchesGiveIt(std::string(name) + ", settled");
    TotalsFaults faults;
    ASSERT_TRUE(checkCatchTotals(DTL, HDR, faults));
    EXPECT_FALSE(faults.any()) << name;
    EXPECT_EQ(faults.stale, 0) << name;
  }
}

// The totals are derived: when they cannot be written (a table refusing every row here), the
// catch is saved and the species renamed all the same, the months stay stale, and every
// summary is still the catches'; once they can, settling brings them up to date.
TEST_F(SummaryTotalsTest, AFaultOfTheTotalsNeverRefusesTheChangeThatCalledForThem) {
  for (int t = 0; t < 6; ++t) {
    addTrip("Erie", dayNumber(1994, 5, 1) + t * 9, "FQ");
    for (int c = 0; c < 4; ++c) addCatch("Erie", dayNumber(1994, 5, 1) + t * 9);
  }
  ASSERT_TRUE(settleCatchTotals(files.DTL, files.HDR));
  const std::string refusing =
      "CREATE TRIGGER refusing BEFORE INSERT ON DTL_TOTALS BEGIN SELECT RAISE(ABORT, 'refused'); END;"
      "CREATE TRIGGER refusingToo BEFORE DELETE ON DTL_TOTALS BEGIN SELECT RAISE(ABORT, 'refused'); END;";
  testing::shellRun(dir / "DTLLOG.DAT", refusing);
  const int64_t before = files.DTL.records();
  {
    Transaction adding({&files.DTL, &files.HDR});
    addCatch("Erie", dayNumber(1994, 5, 10));
    ASSERT_TRUE(adding.commit());
  }
  renameSpecies("smb", "BASS");
  EXPECT_EQ(files.DTL.records(), before + 1);
  expectEverySummaryAsTheCatchesGiveIt("the totals refused");
  testing::shellRun(dir / "DTLLOG.DAT", "DROP TRIGGER refusing; DROP TRIGGER refusingToo");
  ASSERT_TRUE(settleCatchTotals(files.DTL, files.HDR));
  TotalsRead read;
  fromTheTotals("Erie", kSets[0], SummaryKind::Bait, &read);
  EXPECT_EQ(read.monthsFromCatches, 0);
  expectEverySummaryAsTheCatchesGiveIt("settled again");
}

}  // namespace
}  // namespace korv::analysis
