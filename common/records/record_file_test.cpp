#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>

#include <fstream>
#include <sstream>

#include "common/records/data_files.h"
#include "common/records/key_form.h"
#include "common/records/key_range.h"
#include "common/records/schema.h"
#include "common/records/sqlite_statement.h"
#include "common/records/transaction.h"
#include "common/values/cp437.h"
#include "common/values/dates.h"
#include "common/values/text.h"
#include "common/values/utf8.h"
#include "tests/support/shell_sql.h"
#include "tests/support/temp_dir.h"

namespace korv {
namespace {

using testing::TempDir;

std::string readAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// SQL on a data file behind the record layer's back, as another tool would run it.
void tamper(const std::filesystem::path& file, const std::string& sql) { testing::shellRun(file, sql); }

class RecordFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.createDataFiles();
    for (RecordFile* file : files.all()) ASSERT_TRUE(file->open(dir.path())) << file->fileName();
  }

  // Reads the whole key in order (or backwards) and returns one field of each record.
  template <typename File>
  std::vector<std::string> walk(File& file, KeyRef key, int field, bool forward = true) {
    std::vector<std::string> seen;
    file.set(key);
    while (forward ? file.next() : file.previous()) {
      const FieldDesc& f = file.record().field(field);
      seen.push_back(f.isText() ? std::string(clip(file.record().text(field))) : std::to_string(file.record().integer(field)));
    }
    return seen;
  }

  TempDir dir;
  DataFiles files;
};

TEST(Layouts, RecordSizesAndKeyLengths) {
  DataFiles files;
  const std::vector<std::pair<int, std::vector<int>>> expected = {
      {20, {20}},      {547, {30}}, {284, {60}}, {181, {34, 36, 34}}, {359, {38, 66, 66, 40, 56}}, {44, {34}}, {30, {10}}, {60, {30}},
      {114, {44, 54}}, {30, {30}},  {132, {60}}, {60, {60}},
  };
  const auto all = files.all();
  for (size_t i = 0; i < all.size(); ++i) {
    const Layout& layout = all[i]->layout();
    SCOPED_TRACE(layout.fileName);
    EXPECT_EQ(layout.recordSize(), expected[i].first);
    ASSERT_EQ(layout.keys.size(), expected[i].second.size());
    for (size_t k = 0; k < layout.keys.size(); ++k) EXPECT_EQ(layout.keyLength(static_cast<int>(k)), expected[i].second[k]);
  }
  EXPECT_EQ(files.REM.layout().memo.size, 1000);
  EXPECT_TRUE(files.REM.layout().keys[0].unique);
  EXPECT_FALSE(files.BAI.layout().keys[0].unique);
}

// Letters of many alphabets, the PC's box drawing and signs, numbers at their limits.
TEST_F(RecordFileTest, EveryCharacterAndNumberRoundTripsThroughStorage) {
  std::string text;
  for (int c = 32; c <= 254; ++c) utf8::append(text, cp437::toUnicode(static_cast<uint8_t>(c)));
  text += "ØøÅåÆæ ŁłŚśŹźŻżĆćŃńĘęĄą ŠšČčŘřŽžĚěŮů ÎîÀÈÊÔÛ ÄäÖöÜüß €—ΩЖ";
  auto& HOT = files.HOT;
  HOT.clear();
  HOT.NAME = sub(text, 1, 30);
  HOT.ADDRESS = sub(text, 31, 20);
  HOT.CITY = sub(text, 51, 20);
  HOT.NOTES1 = sub(text, 71, 70);
  HOT.NOTES2 = sub(text, 141, 70);
  HOT.LOCATION = sub(text, 211, 30);
  HOT.PHONE = 99999999999.0;
  HOT.BEST_RATE = -999.99;
  HOT.OTHER_RATE = 0.01;
  ASSERT_TRUE(HOT.add());
  const std::string written(HOT.record().bytes());

  auto& REM = files.REM;
  REM.clear();
  REM.LOCATION = "  leading blanks stay";
  REM.DATE = -dayNumber(1994, 1, 11);
  REM.REMARKS = text + text + text + text;
  ASSERT_TRUE(REM.add());
  const std::string memo(REM.REMARKS.value());

  for (RecordFile* file : files.all()) file->close();
  ASSERT_TRUE(HOT.open(dir.path()));
  ASSERT_TRUE(REM.open(dir.path()));
  HOT.clear();
  REM.clear();
  HOT.set();
  REM.set();
  ASSERT_TRUE(HOT.next());
  ASSERT_TRUE(REM.next());
  EXPECT_EQ(HOT.record().bytes(), written);
  EXPECT_EQ(HOT.BEST_RATE.scaled(), -99999);
  EXPECT_DOUBLE_EQ(HOT.PHONE, 99999999999.0);
  EXPECT_EQ(REM.REMARKS.value(), memo);
  EXPECT_EQ(REM.LOCATION.str().substr(0, 21), "  leading blanks stay");
  EXPECT_EQ(REM.FILLER.str(), std::string(10, ' '));
}

TEST_F(RecordFileTest, StoredAsReadableColumns) {
  auto& HDR = files.HDR;
  HDR.clear();
  HDR.LOCATION = "Lake Erie";
  HDR.DATE = -70506;
  HDR.PH = 7.5;
  ASSERT_TRUE(HDR.add());
  sqlite3* db = nullptr;
  sqlite3_open((dir / "HDRLOG.DAT").c_str(), &db);
  sqlite3_stmt* stmt = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT LOCATION, DATE, PH, typeof(PH) FROM HDR", -1, &stmt, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "Lake Erie");
  EXPECT_EQ(sqlite3_column_int(stmt, 1), -70506);
  EXPECT_EQ(sqlite3_column_double(stmt, 2), 7.5);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 3)), "real");
  sqlite3_finalize(stmt);
  sqlite3_close(db);
}

TEST_F(RecordFileTest, KeysFoldLetterCaseAndUniqueKeysRefuseSecondValue) {
  auto& LOC = files.LOC;
  for (const char* name : {"lake erie", "Cherry Lake", "APPLE PIE POND", "apple"}) {
    LOC.clear();
    LOC.NAME = name;
    ASSERT_TRUE(LOC.add()) << name;
  }
  LOC.clear();
  LOC.NAME = "LAKE ERIE";
  EXPECT_TRUE(LOC.duplicate(LOC.NAME_KEY));
  EXPECT_EQ(LOC.add().code(), ErrorCode::DuplicateKey);
  EXPECT_EQ(LOC.lastError().text(), "CREATES DUPLICATE KEY");
  EXPECT_EQ(LOC.records(), 4);
  EXPECT_EQ(walk(LOC, LOC.NAME_KEY, LocationFile::F::NAME),
            (std::vector<std::string>{"apple", "APPLE PIE POND", "Cherry Lake", "lake erie"}));

  // A record read back is no duplicate of itself; the put of a clash is refused whole.
  LOC.NAME = "apple";
  ASSERT_TRUE(LOC.get(LOC.NAME_KEY));
  EXPECT_FALSE(LOC.duplicate(LOC.NAME_KEY));
  LOC.NAME = "Cherry LAKE";
  LOC.CITY = "changed";
  EXPECT_TRUE(LOC.duplicate(LOC.NAME_KEY));
  EXPECT_EQ(LOC.put().code(), ErrorCode::DuplicateKey);
  LOC.NAME = "APPLE";
  ASSERT_TRUE(LOC.get(LOC.NAME_KEY));
  EXPECT_EQ(LOC.CITY.clip(), "");
}

TEST_F(RecordFileTest, UniqueAndDuplicatesKeysOfTheTripFiles) {
  // Two trips at one place on one date are two headers; only one remark can exist for them.
  for (int i = 0; i < 2; ++i) {
    files.HDR.clear();
    files.HDR.LOCATION = "Lake Erie";
    files.HDR.DATE = -70506;
    EXPECT_TRUE(files.HDR.add());
    files.REM.clear();
    files.REM.LOCATION = i == 0 ? "Lake Erie" : "LAKE ERIE";
    files.REM.DATE = -70506;
    EXPECT_EQ(files.REM.add().code(), i == 0 ? ErrorCode::None : ErrorCode::DuplicateKey);
  }
  EXPECT_EQ(files.REM.records(), 1);
  // A colour is unique within its bait only.
  const std::pair<const char*, const char*> colours[] = {{"Jig", "Chartreuse"}, {"JIG", "chartreuse"}, {"Spinner", "Chartreuse"}};
  std::vector<ErrorCode> outcomes;
  for (auto [bait, colour] : colours) {
    files.COL.clear();
    files.COL.BAIT = bait;
    files.COL.COLOR = colour;
    outcomes.push_back(files.COL.add().code());
  }
  EXPECT_EQ(outcomes, (std::vector<ErrorCode>{ErrorCode::None, ErrorCode::DuplicateKey, ErrorCode::None}));
}

TEST_F(RecordFileTest, NegatedDatesAndCatchesGiveNewestAndBiggestFirst) {
  auto& HDR = files.HDR;
  const std::pair<const char*, DayNumber> trips[] = {{"Lake Erie", dayNumber(1994, 1, 11)},
                                                     {"Lake Erie", dayNumber(1995, 6, 1)},
                                                     {"Lake Erie East", dayNumber(1990, 1, 1)},
                                                     {"lake erie", dayNumber(1993, 3, 3)}};
  for (auto [location, day] : trips) {
    HDR.clear();
    HDR.LOCATION = location;
    HDR.DATE = -day;
    HDR.MONTH = monthOf(day);
    ASSERT_TRUE(HDR.add());
  }
  EXPECT_EQ(walk(HDR, HDR.LOCATION_KEY, HdrLogFile::F::DATE),
            (std::vector<std::string>{std::to_string(-dayNumber(1995, 6, 1)), std::to_string(-dayNumber(1994, 1, 11)),
                                      std::to_string(-dayNumber(1993, 3, 3)), std::to_string(-dayNumber(1990, 1, 1))}));
  EXPECT_EQ(walk(HDR, HDR.DATE_KEY, HdrLogFile::F::LOCATION).front(), "Lake Erie");

  auto& DTL = files.DTL;
  struct Catch {
    const char* location;
    int month;
    const char* area;
    int caught;
  };
  const Catch catches[] = {{"Erie", 6, "Reef", 3}, {"Erie", 0, "Bay", 1}, {"Erie", 12, "Bay", 2}, {"Erie", 6, "reef", 10},
                           {"Erie", 6, "Bay", 1},  {"Aaa", 6, "Bay", 50}, {"Erie", 6, "Reef", 7}, {"Fff", 1, "Bay", 99}};
  for (const auto& c : catches) {
    DTL.clear();
    DTL.LOCATION = c.location;
    DTL.MONTH = c.month;
    DTL.AREA = c.area;
    DTL.CAUGHT = -c.caught;
    ASSERT_TRUE(DTL.add());
  }
  std::vector<std::string> order;
  DTL.set(DTL.AREA_KEY);
  while (DTL.next()) {
    order.push_back(std::string(DTL.LOCATION.clip()) + "/" + std::to_string(DTL.MONTH) + "/" + std::string(DTL.AREA.clip()) + "/" +
                    std::to_string(-DTL.CAUGHT));
  }
  EXPECT_EQ(order, (std::vector<std::string>{"Aaa/6/Bay/50", "Erie/0/Bay/1", "Erie/6/Bay/1", "Erie/6/reef/10", "Erie/6/Reef/7",
                                             "Erie/6/Reef/3", "Erie/12/Bay/2", "Fff/1/Bay/99"}));
}

TEST_F(RecordFileTest, PositionsNextPreviousSkipAndEnds) {
  auto& FIS = files.FIS;
  EXPECT_TRUE(FIS.eof());
  FIS.set(FIS.ABBREV_KEY);
  EXPECT_EQ(FIS.next().code(), ErrorCode::RecordNotAvailable);
  for (const char* abbrev : {"WAL", "PERCH", "BASS", "PIKE", "CARP"}) {
    FIS.clear();
    FIS.ABBREV = abbrev;
    ASSERT_TRUE(FIS.add());
  }
  // At a value: NEXT reads the first entry not less, PREVIOUS the last not greater.
  FIS.clear();
  FIS.ABBREV = "pe";
  FIS.setAt(FIS.ABBREV_KEY);
  ASSERT_TRUE(FIS.next());
  EXPECT_EQ(FIS.ABBREV.clip(), "PERCH");
  FIS.ABBREV = "pe";
  FIS.setAt(FIS.ABBREV_KEY);
  ASSERT_TRUE(FIS.previous());
  EXPECT_EQ(FIS.ABBREV.clip(), "CARP");
  ASSERT_TRUE(FIS.next());
  EXPECT_EQ(FIS.ABBREV.clip(), "PERCH");
  EXPECT_FALSE(FIS.eof());
  // SKIP moves without reading.
  ASSERT_TRUE(FIS.skip(1));
  EXPECT_EQ(FIS.ABBREV.clip(), "PERCH");
  ASSERT_TRUE(FIS.next());
  EXPECT_EQ(FIS.ABBREV.clip(), "WAL");
  EXPECT_TRUE(FIS.eof());
  EXPECT_EQ(FIS.next().code(), ErrorCode::RecordNotAvailable);
  EXPECT_EQ(FIS.skip(-2).code(), ErrorCode::None);  // back over PIKE to PERCH
  ASSERT_TRUE(FIS.previous());
  EXPECT_EQ(FIS.ABBREV.clip(), "CARP");
  // Beyond the last key: nothing for NEXT, the last entry for PREVIOUS.
  FIS.ABBREV = "ZZZ";
  FIS.setAt(FIS.ABBREV_KEY);
  EXPECT_TRUE(FIS.eof());
  ASSERT_TRUE(FIS.previous());
  EXPECT_EQ(FIS.ABBREV.clip(), "WAL");
  // From the start of a key PREVIOUS reads from its end.
  FIS.set(FIS.ABBREV_KEY);
  ASSERT_TRUE(FIS.previous());
  EXPECT_EQ(FIS.ABBREV.clip(), "WAL");
  ASSERT_TRUE(FIS.skip(-4));  // PIKE, PERCH, CARP, BASS
  EXPECT_TRUE(FIS.bof());
  EXPECT_EQ(FIS.skip(-1).code(), ErrorCode::RecordNotAvailable);
}

TEST_F(RecordFileTest, BookmarksAndLeadingKeyParts) {
  auto& COL = files.COL;
  const std::pair<const char*, const char*> colours[] = {
      {"Jig", "Pink"}, {"Crankbait", "Perch"}, {"jig", "Chartreuse"}, {"Spoon", "Gold"}, {"JIG", "White"}};
  for (auto [bait, colour] : colours) {
    COL.clear();
    COL.BAIT = bait;
    COL.COLOR = colour;
    ASSERT_TRUE(COL.add());
  }
  // The leading part alone: the first and the last colour of one bait.
  COL.clear();
  COL.BAIT = "JIG";
  COL.setAt(COL.BAIT_KEY, 1);
  ASSERT_TRUE(COL.next());
  EXPECT_EQ(COL.COLOR.clip(), "Chartreuse");
  const Bookmark first = COL.bookmark(COL.BAIT_KEY);
  COL.BAIT = "jig";
  COL.setAt(COL.BAIT_KEY, 1);
  ASSERT_TRUE(COL.previous());
  EXPECT_EQ(COL.COLOR.clip(), "White");
  EXPECT_TRUE(RecordFile::samePrefix(first, COL.bookmark(COL.BAIT_KEY), 1));
  EXPECT_FALSE(RecordFile::samePrefix(first, COL.bookmark(COL.BAIT_KEY), 2));
  // A bait with no colours: NEXT goes on to the next bait, PREVIOUS back to the one before.
  COL.BAIT = "Minnow";
  COL.setAt(COL.BAIT_KEY, 1);
  ASSERT_TRUE(COL.next());
  EXPECT_EQ(COL.BAIT.clip(), "Spoon");
  COL.BAIT = "Minnow";
  COL.setAt(COL.BAIT_KEY, 1);
  ASSERT_TRUE(COL.previous());
  EXPECT_EQ(COL.COLOR.clip(), "White");

  // Before a bookmark NEXT reads its entry; after it, the entry that follows; a bookmark of
  // a record that is gone still marks its place.
  COL.setBefore(COL.BAIT_KEY, first);
  ASSERT_TRUE(COL.next());
  EXPECT_EQ(COL.COLOR.clip(), "Chartreuse");
  COL.setBefore(COL.BAIT_KEY, first);
  ASSERT_TRUE(COL.previous());
  EXPECT_EQ(COL.COLOR.clip(), "Perch");
  COL.setAfter(COL.BAIT_KEY, first);
  ASSERT_TRUE(COL.next());
  EXPECT_EQ(COL.COLOR.clip(), "Pink");
  ASSERT_TRUE(COL.get(first.pointer));
  ASSERT_TRUE(COL.erase());
  COL.setBefore(COL.BAIT_KEY, first);
  ASSERT_TRUE(COL.next());
  EXPECT_EQ(COL.COLOR.clip(), "Pink");
  COL.clear();
  EXPECT_EQ(COL.bookmark(COL.BAIT_KEY).pointer, 0);
}

TEST_F(RecordFileTest, GetByKeyAndPointerPutAndErase) {
  auto& TAC = files.TAC;
  TAC.clear();
  EXPECT_EQ(TAC.put().code(), ErrorCode::RecordNotAvailable);
  EXPECT_EQ(TAC.erase().code(), ErrorCode::RecordNotAvailable);
  TAC.DESCRIPTION = "Light spinning";
  ASSERT_TRUE(TAC.add());
  const RecordPointer pointer = TAC.pointer();
  TAC.clear();
  TAC.DESCRIPTION = "Heavy trolling";
  ASSERT_TRUE(TAC.add());
  TAC.DESCRIPTION = "nothing";
  EXPECT_EQ(TAC.get(TAC.DESCRIPTION_KEY).code(), ErrorCode::RecordNotFound);
  EXPECT_EQ(TAC.lastError().text(), "RECORD NOT FOUND");
  ASSERT_TRUE(TAC.get(pointer));
  EXPECT_EQ(TAC.DESCRIPTION.clip(), "Light spinning");
  TAC.DESCRIPTION = "Ultralight spinning";
  ASSERT_TRUE(TAC.put());
  TAC.DESCRIPTION = "HEAVY TROLLING";
  ASSERT_TRUE(TAC.get(TAC.DESCRIPTION_KEY));
  ASSERT_TRUE(TAC.erase());
  EXPECT_EQ(TAC.get(RecordPointer{9999}).code(), ErrorCode::RecordNotFound);
  EXPECT_EQ(walk(TAC, TAC.DESCRIPTION_KEY, TackleFile::F::DESCRIPTION), (std::vector<std::string>{"Ultralight spinning"}));
}

TEST_F(RecordFileTest, EqualEntriesComeInRecordOrderBothWays) {
  auto& BAI = files.BAI;
  for (int i = 0; i < 40; ++i) {
    BAI.clear();
    BAI.TYPE = i % 2 == 0 ? "jig" : "JIG";
    BAI.DESCRIPTION = std::to_string(i);
    ASSERT_TRUE(BAI.add());
  }
  std::vector<std::string> forward = walk(BAI, BAI.TYPE_KEY, BaitFile::F::DESCRIPTION);
  std::vector<std::string> backward = walk(BAI, BAI.TYPE_KEY, BaitFile::F::DESCRIPTION, false);
  ASSERT_EQ(forward.size(), 40u);
  for (int i = 0; i < 40; ++i) EXPECT_EQ(forward[static_cast<size_t>(i)], std::to_string(i));
  std::reverse(backward.begin(), backward.end());
  EXPECT_EQ(forward, backward);
}

TEST_F(RecordFileTest, EveryReadIsAnIndexSeek) {
  // The plan of every statement behind SET/NEXT/PREVIOUS/GET/DUPLICATE uses an index in
  // its own order: no sort, and a search (seek) wherever a position is given, so the cost
  // does not grow with the file. The first/last entry is the first row of an index walk.
  // The plans are asked of a plain connection: nothing in them needs this program.
  for (RecordFile* file : files.all()) {
    const Layout& layout = file->layout();
    sqlite3* db = nullptr;
    sqlite3_open((dir / std::string(layout.fileName)).c_str(), &db);
    const schema::Sql sql(layout, "main");
    std::vector<std::pair<std::string, const char*>> statements;
    for (int key = 0; key < static_cast<int>(layout.keys.size()); ++key) {
      statements.emplace_back(sql.equal(key), "SEARCH");
      statements.emplace_back(sql.duplicate(key), "SEARCH");
      for (bool forward : {true, false}) {
        statements.emplace_back(sql.first(key, forward), "USING");
        statements.emplace_back(sql.after(key, forward), "SEARCH");
        for (int parts = 1; parts <= layout.keys[static_cast<size_t>(key)].count; ++parts) {
          statements.emplace_back(sql.from(key, parts, forward), "SEARCH");
        }
      }
    }
    for (const auto& [statement, access] : statements) {
      sqlite3_stmt* plan = nullptr;
      ASSERT_EQ(sqlite3_prepare_v2(db, ("EXPLAIN QUERY PLAN " + statement).c_str(), -1, &plan, nullptr), SQLITE_OK) << statement << "\n"
                                                                                                                    << sqlite3_errmsg(db);
      std::string detail;
      while (sqlite3_step(plan) == SQLITE_ROW) detail += std::string(reinterpret_cast<const char*>(sqlite3_column_text(plan, 3))) + "\n";
      sqlite3_finalize(plan);
      EXPECT_NE(detail.find(access), std::string::npos) << statement << "\n" << detail;
      EXPECT_NE(detail.find("INDEX"), std::string::npos) << statement << "\n" << detail;
      EXPECT_EQ(detail.find("TEMP B-TREE"), std::string::npos) << statement << "\n" << detail;
      if (std::string_view(access) == "SEARCH") {
        EXPECT_EQ(detail.find("SCAN"), std::string::npos) << statement << "\n" << detail;
      }
    }
    sqlite3_close(db);
  }
}

TEST_F(RecordFileTest, OpenReportsMissingOpenTwiceAndNeverCreates) {
  EXPECT_EQ(files.MET.open(dir.path()).code(), ErrorCode::FileAlreadyOpen);
  EXPECT_EQ(files.MET.lastError().text(), "FILE ALREADY OPEN");
  TempDir empty;
  MethodsFile methods;
  EXPECT_EQ(methods.open(empty.path()).code(), ErrorCode::FileNotFound);
  EXPECT_EQ(methods.lastError().text(), "FILE NOT FOUND");
  EXPECT_EQ(methods.lastError().message(), "METHODS.DAT: FILE NOT FOUND (No such file or directory)");  // where and why
  EXPECT_FALSE(std::filesystem::exists(empty / "METHODS.DAT"));
  EXPECT_EQ(methods.next().code(), ErrorCode::FileNotOpen);
}

TEST_F(RecordFileTest, FilesThatAreNotDataFilesOfTheLayoutAreRefusedUntouched) {
  files.closeAll();
  dir.write("FISH.DAT", "this is a letter, not a fishing log\n");
  std::filesystem::copy_file(dir / "BAIT.DAT", dir / "TACKLE.DAT", std::filesystem::copy_options::overwrite_existing);
  tamper(dir / "AREAS.DAT", "DROP TABLE ARE; CREATE TABLE ARE(AREA TEXT, LOCATION TEXT)");
  std::filesystem::copy_file(dir / "BAIT.DAT", dir / "COLORS.DAT", std::filesystem::copy_options::overwrite_existing);
  tamper(dir / "COLORS.DAT", "PRAGMA application_id = 7; ALTER TABLE BAI RENAME TO COL");
  for (RecordFile* file : {static_cast<RecordFile*>(&files.FIS), static_cast<RecordFile*>(&files.TAC), static_cast<RecordFile*>(&files.ARE),
                           static_cast<RecordFile*>(&files.COL)}) {
    const std::string before = readAll(file->path().empty() ? dir / std::string(file->fileName()) : file->path());
    EXPECT_EQ(file->open(dir.path()).code(), ErrorCode::InvalidDataFile) << file->fileName();
    EXPECT_EQ(file->lastError().text(), "INVALID DATA FILE");
    EXPECT_TRUE(file->lastError().message().starts_with(std::string(file->fileName()) + ": INVALID DATA FILE"));
    EXPECT_FALSE(file->isOpen());
    EXPECT_EQ(readAll(dir / std::string(file->fileName())), before) << file->fileName();
  }
}

TEST_F(RecordFileTest, UnusableKeysReportRebuildUntilBuilt) {
  for (int i = 0; i < 3; ++i) {
    files.DTL.clear();
    files.DTL.LOCATION = "Erie";
    files.DTL.CAUGHT = -i;
    ASSERT_TRUE(files.DTL.add());
  }
  files.closeAll();
  tamper(dir / "DTLLOG.DAT", "DROP INDEX \"DTL:AREA_KEY\"");
  tamper(dir / "FISH.DAT", "DROP INDEX \"FIS:ABBREV_KEY\"; CREATE INDEX \"FIS:ABBREV_KEY\" ON FIS(ABBREV)");
  tamper(dir / "BAIT.DAT", "CREATE UNIQUE INDEX stray ON BAI(DESCRIPTION)");
  for (RecordFile* file :
       {static_cast<RecordFile*>(&files.DTL), static_cast<RecordFile*>(&files.FIS), static_cast<RecordFile*>(&files.BAI)}) {
    SCOPED_TRACE(file->fileName());
    EXPECT_EQ(file->open(dir.path()).code(), ErrorCode::KeyFileMustBeRebuilt);
    EXPECT_EQ(file->lastError().text(), "KEY FILE MUST BE REBUILT");
    ASSERT_TRUE(file->isOpen());
    EXPECT_TRUE(file->build());
    file->close();
    EXPECT_TRUE(file->open(dir.path()));
  }
  EXPECT_EQ(files.DTL.records(), 3);
  EXPECT_EQ(walk(files.DTL, files.DTL.AREA_KEY, DtlLogFile::F::CAUGHT), (std::vector<std::string>{"-2", "-1", "0"}));
}

TEST_F(RecordFileTest, RecordWrittenByOneProcessReadsIdenticallyInAnother) {
  files.closeAll();
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  const pid_t child = fork();
  if (child == 0) {
    DtlLogFile dtl;
    if (!dtl.open(dir.path())) _exit(1);
    dtl.clear();
    dtl.LOCATION = "Lake Erie";
    dtl.DATE = -70506;
    dtl.MONTH = 1;
    dtl.TIME = 4320001;
    dtl.SPECIES = "WAL";
    dtl.CAUGHT = -3;
    dtl.AVG_SIZE = 21.25;
    dtl.TROLL_SPEED = 2.5;
    dtl.PH = 7.1;
    dtl.BIGGEST = 27.75;
    if (!dtl.add()) _exit(2);
    const std::string bytes(dtl.record().bytes());
    if (write(pipeFds[1], bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) _exit(3);
    _exit(0);
  }
  close(pipeFds[1]);
  std::string written;
  char buffer[4096];
  for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) written.append(buffer, static_cast<size_t>(n));
  close(pipeFds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_EQ(WEXITSTATUS(status), 0);

  DtlLogFile dtl;
  ASSERT_TRUE(dtl.open(dir.path()));
  dtl.set(dtl.TIME_KEY);
  ASSERT_TRUE(dtl.next());
  EXPECT_EQ(dtl.record().bytes(), written);
  EXPECT_EQ(dtl.SEASON.str(), std::string(10, ' '));
}

TEST_F(RecordFileTest, TransactionsAreAllOrNothingAcrossFiles) {
  auto addTrip = [&](const char* location) {
    files.HDR.clear();
    files.HDR.LOCATION = location;
    files.HDR.DATE = -70506;
    files.DTL.clear();
    files.DTL.LOCATION = location;
    files.DTL.DATE = -70506;
    files.REM.clear();
    files.REM.LOCATION = location;
    files.REM.DATE = -70506;
    return files.HDR.add() && files.DTL.add() && files.REM.add();
  };
  {
    Transaction tx({&files.HDR, &files.DTL, &files.REM});
    ASSERT_TRUE(tx.status());
    ASSERT_TRUE(addTrip("Erie"));
  }  // ends without commit
  EXPECT_EQ(files.HDR.records() + files.DTL.records() + files.REM.records(), 0);
  {
    Transaction tx({&files.HDR, &files.DTL, &files.REM});
    ASSERT_TRUE(addTrip("Erie"));
    EXPECT_FALSE(addTrip("ERIE"));  // the remark's unique key refuses the second trip's remark
    ASSERT_TRUE(tx.commit());
  }
  EXPECT_EQ(files.HDR.records(), 2);
  EXPECT_EQ(files.DTL.records(), 2);
  EXPECT_EQ(files.REM.records(), 1);
  {
    // A file a transaction carries, hosting it or not, takes no second one; the first goes on.
    Transaction tx({&files.HDR, &files.DTL});
    for (RecordFile* file : {static_cast<RecordFile*>(&files.HDR), static_cast<RecordFile*>(&files.DTL)}) {
      EXPECT_TRUE(file->inTransaction());
      EXPECT_EQ(Transaction({&files.REM, file}).status().code(), ErrorCode::FileLocked);
      EXPECT_EQ(file->beginReading().code(), ErrorCode::FileLocked);
    }
    EXPECT_FALSE(files.REM.inTransaction());
    EXPECT_TRUE(files.HDR.inTransaction());
    ASSERT_TRUE(addTrip("Huron"));
    ASSERT_TRUE(tx.commit());
    EXPECT_FALSE(files.HDR.inTransaction());
  }
  EXPECT_EQ(files.HDR.records(), 3);

  // A process that dies inside a transaction leaves nothing of it behind.
  const pid_t child = fork();
  if (child == 0) {
    Transaction tx({&files.HDR, &files.DTL});
    files.HDR.clear();
    files.HDR.LOCATION = "Dies";
    if (!files.HDR.add()) _exit(1);
    files.DTL.clear();
    files.DTL.LOCATION = "Dies";
    if (!files.DTL.add()) _exit(1);
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(files.HDR.records(), 3);
  EXPECT_EQ(files.DTL.records(), 3);
  files.HDR.clear();
  files.HDR.LOCATION = "Lives";
  EXPECT_TRUE(files.HDR.add());
}

// A transaction over the files an earlier one carried finds them attached still, but only as
// they are open now: a file put in another's place and opened again is written, not the one
// it replaced. A transaction over other files takes none of those left attached.
TEST_F(RecordFileTest, TransactionsWriteTheFilesAsTheyAreOpenNow) {
  auto addCatch = [&](const char* location) {
    Transaction tx({&files.HDR, &files.DTL});
    files.HDR.clear();
    files.HDR.LOCATION = location;
    files.DTL.clear();
    files.DTL.LOCATION = location;
    return tx.status() && files.HDR.add() && files.DTL.add() && tx.commit();
  };
  ASSERT_TRUE(addCatch("Erie"));
  ASSERT_TRUE(addCatch("Huron"));  // through the attachment the first left
  const std::filesystem::path catches = dir.path() / "DTLLOG.DAT";
  EXPECT_EQ(testing::shellRows(catches, "SELECT count(*) FROM DTL"), std::vector<std::string>{"2"});

  // Another log's (empty) catches put in place of these, and opened.
  TempDir other;
  other.createDataFiles();
  {
    DtlLogFile made;
    ASSERT_TRUE(made.open(other.path()));
  }
  files.DTL.close();
  std::filesystem::rename(other.path() / "DTLLOG.DAT", catches);
  ASSERT_TRUE(files.DTL.open(dir.path()));
  ASSERT_TRUE(addCatch("Ontario"));
  EXPECT_EQ(testing::shellRows(catches, "SELECT LOCATION FROM DTL"), std::vector<std::string>{"Ontario"});

  // The trips alone: the catches stay free for a transaction of their own meanwhile.
  Transaction trips({&files.HDR});
  ASSERT_TRUE(trips.status());
  Transaction alone({&files.DTL});
  EXPECT_TRUE(alone.status());
}

// A transaction locks its first file for writing when it begins, and a file it carries
// besides only once it reads or writes it: another program may write that one meanwhile (the
// transaction sees what it wrote), never the first; what the transaction writes of both is
// committed together.
TEST_F(RecordFileTest, ATransactionLocksItsOtherFilesAsItUsesThem) {
  auto otherWrites = [&](const char* file, const char* sql) {
    sqlite3* other = nullptr;
    EXPECT_EQ(sqlite3_open((dir.path() / file).c_str(), &other), SQLITE_OK);
    const int rc = sqlite3_exec(other, sql, nullptr, nullptr, nullptr);  // no waiting for a lock
    sqlite3_close(other);
    return rc == SQLITE_OK;
  };
  Transaction tx({&files.HDR, &files.DTL});
  ASSERT_TRUE(tx.status());
  EXPECT_FALSE(otherWrites("HDRLOG.DAT", "INSERT INTO HDR(LOCATION) VALUES('Shell')"));
  EXPECT_TRUE(otherWrites("DTLLOG.DAT", "INSERT INTO DTL(LOCATION) VALUES('Shell')"));
  EXPECT_EQ(files.DTL.records(), 1);
  files.HDR.clear();
  files.HDR.LOCATION = "Erie";
  ASSERT_TRUE(files.HDR.add());
  files.DTL.clear();
  files.DTL.LOCATION = "Erie";
  ASSERT_TRUE(files.DTL.add());
  EXPECT_FALSE(otherWrites("DTLLOG.DAT", "INSERT INTO DTL(LOCATION) VALUES('Shell')"));
  ASSERT_TRUE(tx.commit());
  EXPECT_EQ(testing::shellRows(dir.path() / "HDRLOG.DAT", "SELECT LOCATION FROM HDR"), std::vector<std::string>{"Erie"});
  EXPECT_EQ(testing::shellRows(dir.path() / "DTLLOG.DAT", "SELECT LOCATION FROM DTL ORDER BY rowid"),
            (std::vector<std::string>{"Shell", "Erie"}));
}

// Makes a directory read-only for this process, also for root (which permissions do not
// bind): the immutable attribute where the file system has it.
class ReadOnlyDirectory {
 public:
  explicit ReadOnlyDirectory(const std::filesystem::path& dir) : dir_(dir) {
    if (geteuid() != 0) {
      std::filesystem::permissions(dir, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
      made_ = true;
    } else {
      made_ = std::system(("chattr +i '" + dir.string() + "' 2>/dev/null").c_str()) == 0;
    }
  }
  ~ReadOnlyDirectory() {
    if (geteuid() == 0 && made_) [[maybe_unused]]
      int ignored = std::system(("chattr -i '" + dir_.string() + "'").c_str());
  }
  bool made() const { return made_; }

 private:
  std::filesystem::path dir_;
  bool made_ = false;
};

TEST_F(RecordFileTest, ReadOnlyDirectoryRefusesWritesAndKeepsData) {
  files.FIS.clear();
  files.FIS.ABBREV = "WAL";
  ASSERT_TRUE(files.FIS.add());
  files.closeAll();
  ReadOnlyDirectory readOnly(dir.path());
  if (!readOnly.made()) GTEST_SKIP() << "no way to make a directory read-only here";
  ASSERT_TRUE(files.FIS.open(dir.path()));
  EXPECT_EQ(files.FIS.records(), 1);
  files.FIS.clear();
  files.FIS.ABBREV = "PIKE";
  EXPECT_EQ(files.FIS.add().code(), ErrorCode::AccessDenied);
  EXPECT_EQ(files.FIS.lastError().text(), "ACCESS DENIED");
  EXPECT_EQ(files.FIS.records(), 1);
  files.FIS.ABBREV = "WAL";
  ASSERT_TRUE(files.FIS.get(files.FIS.ABBREV_KEY));
  files.FIS.close();
}

}  // namespace
}  // namespace korv

namespace korv {
namespace {

struct RangeTest : ::testing::Test {
  void SetUp() override {
    dir.createDataFiles();
    for (RecordFile* file : files.all()) ASSERT_TRUE(file->open(dir.path()));
    // Two trips at Erie, one on the same day at a place whose name begins the same way.
    for (auto [location, day, count] : {std::tuple{"Erie", 70506, 3}, std::tuple{"ERIE", 70000, 2}, std::tuple{"Erie East", 70506, 2}}) {
      for (int i = 0; i < count; ++i) {
        files.DTL.clear();
        files.DTL.LOCATION = location;
        files.DTL.DATE = -day;
        files.DTL.MONTH = 1;
        files.DTL.TIME = 100 * (i + 1);
        ASSERT_TRUE(files.DTL.add());
      }
    }
  }
  std::vector<std::string> catches() {
    std::vector<std::string> seen;
    files.DTL.set(files.DTL.TIME_KEY);
    while (files.DTL.next()) {
      seen.push_back(std::string(files.DTL.LOCATION.clip()) + "/" + std::to_string(-files.DTL.DATE) + "/" +
                     std::to_string(files.DTL.MONTH));
    }
    return seen;
  }

  TempDir dir;
  DataFiles files;
};

// One operation rewrites every record sharing the leading key values (letter case aside),
// and nothing else: not the trip on another day, not the place with a longer name.
TEST_F(RangeTest, RewriteTakesExactlyTheRecordsOfItsRange) {
  using F = DtlLogFile::F;
  const FieldValue trip[] = {{F::LOCATION, "erie"}, {F::DATE, -70506}};
  const FieldValue moved[] = {{F::LOCATION, "Huron"}, {F::DATE, -71000}, {F::MONTH, 7}};
  RewriteCounts counts;
  ASSERT_TRUE(files.DTL.rewriteWhere(trip, moved, &counts));
  EXPECT_EQ(counts.changed, 3);
  EXPECT_EQ(catches(), (std::vector<std::string>{"ERIE/70000/1", "ERIE/70000/1", "Erie East/70506/1", "Erie East/70506/1", "Huron/71000/7",
                                                 "Huron/71000/7", "Huron/71000/7"}));
  // The moved records are found by their new key.
  files.DTL.clear();
  files.DTL.LOCATION = "HURON";
  files.DTL.DATE = -71000;
  files.DTL.setAt(files.DTL.TIME_KEY, 2);
  ASSERT_TRUE(files.DTL.next());
  EXPECT_EQ(files.DTL.TIME.value(), 100);

  const FieldValue place[] = {{F::LOCATION, "Erie"}};
  int64_t deleted = 0;
  ASSERT_TRUE(files.DTL.deleteWhere(place, &deleted));
  EXPECT_EQ(deleted, 2);
  EXPECT_EQ(files.DTL.records(), 5);
}

// Inside a transaction a failure part way undoes every record of the range, and of the
// other files the transaction carries.
TEST_F(RangeTest, InjectedFailureUndoesTheWholeRange) {
  files.closeAll();
  tamper(dir / "DTLLOG.DAT", "CREATE TRIGGER injected BEFORE UPDATE ON DTL WHEN OLD.TIME = 300 BEGIN SELECT RAISE(ABORT, 'injected'); END");
  for (RecordFile* file : files.all()) ASSERT_TRUE(file->open(dir.path()));
  files.HDR.clear();
  files.HDR.LOCATION = "Erie";
  files.HDR.DATE = -70506;
  ASSERT_TRUE(files.HDR.add());
  const std::vector<std::string> before = catches();
  using F = DtlLogFile::F;
  {
    Transaction tx({&files.HDR, &files.DTL});
    files.HDR.LOCATION = "Huron";
    ASSERT_TRUE(files.HDR.put());
    const FieldValue trip[] = {{F::LOCATION, "Erie"}, {F::DATE, -70506}};
    const FieldValue moved[] = {{F::LOCATION, "Huron"}};
    const Result result = files.DTL.rewriteWhere(trip, moved);
    EXPECT_TRUE(result.fault());
    EXPECT_FALSE(result.end());
  }
  EXPECT_EQ(catches(), before);
  files.HDR.set(files.HDR.LOCATION_KEY);
  ASSERT_TRUE(files.HDR.next());
  EXPECT_EQ(files.HDR.LOCATION.clip(), "Erie");
}

// A rewrite that would give a unique key twice either fails whole or keeps those records.
TEST_F(RangeTest, ClashesFailWholeOrAreKept) {
  for (auto [bait, colour] : {std::pair{"Jig", "Pink"}, std::pair{"Jig", "White"}, std::pair{"Spoon", "Pink"}}) {
    files.COL.clear();
    files.COL.BAIT = bait;
    files.COL.COLOR = colour;
    ASSERT_TRUE(files.COL.add());
  }
  using F = ColorsFile::F;
  const FieldValue jig[] = {{F::BAIT, "JIG"}};
  const FieldValue spoon[] = {{F::BAIT, "Spoon"}};
  EXPECT_EQ(files.COL.rewriteWhere(jig, spoon).code(), ErrorCode::DuplicateKey);
  RewriteCounts counts;
  ASSERT_TRUE(files.COL.rewriteWhere(jig, spoon, &counts, OnClash::Keep));
  EXPECT_EQ(counts.changed, 1);
  EXPECT_EQ(counts.kept, 1);
  std::vector<std::string> chart;
  files.COL.set(files.COL.BAIT_KEY);
  while (files.COL.next()) chart.push_back(std::string(files.COL.BAIT.clip()) + "/" + std::string(files.COL.COLOR.clip()));
  EXPECT_EQ(chart, (std::vector<std::string>{"Jig/Pink", "Spoon/Pink", "Spoon/White"}));
}

}  // namespace
}  // namespace korv

namespace korv {
namespace {

// A location file from before the time zone (no TIME_ZONE column) opens with its keys to
// rebuild; the rebuild adds the column, blank, and keeps every record.
TEST_F(RecordFileTest, ALocationFileFromBeforeTheTimeZoneIsUpgraded) {
  auto& LOC = files.LOC;
  LOC.clear();
  LOC.NAME = "Erie";
  LOC.CONTACT = "Marina";
  ASSERT_TRUE(LOC.add());
  LOC.close();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir / "LOCATION.DAT").c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "ALTER TABLE LOC DROP COLUMN TIME_ZONE", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  EXPECT_EQ(LOC.open(dir.path()).code(), ErrorCode::KeyFileMustBeRebuilt);
  ASSERT_TRUE(LOC.build());
  LOC.close();
  ASSERT_TRUE(LOC.open(dir.path()));  // as this layout has it now
  LOC.NAME = "erie";
  ASSERT_TRUE(LOC.get(LOC.NAME_KEY));
  EXPECT_EQ(LOC.CONTACT.clip(), "Marina");
  EXPECT_TRUE(LOC.TIME_ZONE.empty());
  LOC.TIME_ZONE = "America/Detroit";
  ASSERT_TRUE(LOC.put());
  ASSERT_TRUE(LOC.get(LOC.NAME_KEY));
  EXPECT_EQ(LOC.TIME_ZONE.clip(), "America/Detroit");
}

// A file whose key forms were made by the code page's upper case (an earlier schema) is
// rebuilt with the Unicode key forms, every record kept, and found by them afterwards; plain
// ASCII keys come out byte for byte as they were.
TEST_F(RecordFileTest, KeysOfTheCodePageAreRebuiltAsUnicodeKeys) {
  auto& LOC = files.LOC;
  for (const char* name : {"Lake Erie", "Doré Bay", "Øyeren", "Jezioro Śniardwy"}) {
    LOC.clear();
    LOC.NAME = name;
    ASSERT_TRUE(LOC.add());
  }
  LOC.close();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir / "LOCATION.DAT").c_str(), &db), SQLITE_OK);
  // As the earlier schema kept them: the code page's capitals as code points U+0080 to U+00FF
  // ("é" is 0x82, its capital 0x90), letters it lacks dropped.
  const char* earlier =
      "PRAGMA user_version = 4;"
      "UPDATE LOC SET NAME_KEYFORM = 'DOR' || char(0x90) || ' BAY' WHERE NAME = 'Doré Bay';"
      "UPDATE LOC SET NAME_KEYFORM = 'YEREN' WHERE NAME = 'Øyeren';"
      "UPDATE LOC SET NAME_KEYFORM = 'JEZIORO NIARDWY' WHERE NAME = 'Jezioro Śniardwy';";
  ASSERT_EQ(sqlite3_exec(db, earlier, nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);

  EXPECT_EQ(LOC.open(dir.path()).code(), ErrorCode::KeyFileMustBeRebuilt);
  ASSERT_TRUE(LOC.build());
  LOC.close();
  ASSERT_TRUE(LOC.open(dir.path()));
  EXPECT_EQ(LOC.records(), 4);
  for (const char* name : {"lake erie", "DORÉ BAY", "øyeren", "jezioro śniardwy"}) {
    LOC.clear();
    LOC.NAME = name;
    EXPECT_TRUE(LOC.get(LOC.NAME_KEY)) << name;
  }
  LOC.close();
  ASSERT_EQ(sqlite3_open((dir / "LOCATION.DAT").c_str(), &db), SQLITE_OK);
  std::string forms;
  ASSERT_EQ(sqlite3_exec(
                db, "SELECT NAME_KEYFORM FROM LOC ORDER BY NAME_KEYFORM",
                [](void* out, int, char** values, char**) {
                  *static_cast<std::string*>(out) += std::string(values[0]) + "|";
                  return 0;
                },
                &forms, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  EXPECT_EQ(forms, "DORÉ BAY|JEZIORO ŚNIARDWY|LAKE ERIE|ØYEREN|");
}

// A pass over a key's range that reads only some fields: the records of the leading value
// (letter case aside) and, when asked, of a range of the next key part, in key order and
// equal entries in record order; the other fields blank; the buffer as it was afterwards.
TEST_F(RecordFileTest, ScanFieldsReadsAFewFieldsOverAKeyRange) {
  using F = DtlLogFile::F;
  auto& DTL = files.DTL;
  struct Catch {
    const char* location;
    int month;
    const char* area;
    int caught;
  };
  const Catch catches[] = {{"Erie", 6, "Reef", 3},  {"erie ", 5, "Bay", 2},  {"Erie", 6, "Bay", 4}, {"Erie East", 6, "Reef", 9},
                           {"Erie", 9, "Point", 1}, {"Huron", 6, "Reef", 7}, {"ERIE", 6, "Reef", 3}};
  std::vector<RecordPointer> added;
  for (const Catch& c : catches) {
    DTL.clear();
    DTL.LOCATION = c.location;
    DTL.MONTH = c.month;
    DTL.AREA = c.area;
    DTL.CAUGHT = -c.caught;
    DTL.METHOD = "Trolling";
    ASSERT_TRUE(DTL.add());
    added.push_back(DTL.pointer());
  }
  DTL.clear();
  DTL.LOCATION = "in hand";
  const FieldValue erie[] = {{F::LOCATION, "ERIE"}};
  const int fields[] = {F::MONTH, F::AREA, F::CAUGHT};
  auto read = [&](std::optional<RecordFile::NumberRange> months, RecordFile::RowOrder order = RecordFile::RowOrder::Key) {
    std::vector<std::string> seen;
    KeyRange rows(DTL, DTL.AREA_KEY, erie, ReadOptions{.fields = fields, .within = months, .order = order});
    while (rows.next()) {
      EXPECT_TRUE(DTL.LOCATION.empty() && DTL.METHOD.empty());  // not asked for
      seen.push_back(std::to_string(DTL.MONTH) + " " + std::string(DTL.AREA.clip()) + " " + std::to_string(DTL.CAUGHT.fish()) + " #" +
                     std::to_string(std::find(added.begin(), added.end(), DTL.pointer()) - added.begin()));
    }
    EXPECT_TRUE(rows.status().ok());
    return seen;
  };
  EXPECT_EQ(read(std::nullopt), (std::vector<std::string>{"5 Bay 2 #1", "6 Bay 4 #2", "6 Reef 3 #0", "6 Reef 3 #6", "9 Point 1 #4"}));
  EXPECT_EQ(read(RecordFile::NumberRange{6, 8}), (std::vector<std::string>{"6 Bay 4 #2", "6 Reef 3 #0", "6 Reef 3 #6"}));
  EXPECT_EQ(DTL.LOCATION.clip(), "in hand");
  // The same records front to back; a small file is read in key order even when asked for
  // the fastest, and a large part of a large file in record order.
  EXPECT_EQ(read(std::nullopt, RecordFile::RowOrder::Record),
            (std::vector<std::string>{"6 Reef 3 #0", "5 Bay 2 #1", "6 Bay 4 #2", "9 Point 1 #4", "6 Reef 3 #6"}));
  EXPECT_EQ(read(RecordFile::NumberRange{6, 8}, RecordFile::RowOrder::Record),
            (std::vector<std::string>{"6 Reef 3 #0", "6 Bay 4 #2", "6 Reef 3 #6"}));
  EXPECT_EQ(read(std::nullopt, RecordFile::RowOrder::Fastest), read(std::nullopt));
  EXPECT_EQ(DTL.LOCATION.clip(), "in hand");
  EXPECT_FALSE(RecordFile::recordOrderReadsFaster(5, 7));               // a small file: its pages stay at hand
  EXPECT_TRUE(RecordFile::recordOrderReadsFaster(126'000, 1'000'000));  // a location of a large log
  EXPECT_FALSE(RecordFile::recordOrderReadsFaster(9'000, 1'000'000));   // a small part of it

  // The same range pulled a record at a time, begun further in (month 6) and left at the
  // next location; whole records this time.
  const FieldValue fromJune[] = {{F::LOCATION, "ERIE"}, {F::MONTH, 6}};
  KeyRange range(DTL, DTL.AREA_KEY, fromJune, 1);
  std::vector<std::string> pulled;
  while (range.next()) pulled.push_back(std::string(DTL.AREA.clip()) + " " + std::string(DTL.METHOD.clip()));
  EXPECT_FALSE(range.next());
  EXPECT_TRUE(range.status().ok());
  EXPECT_EQ(pulled, (std::vector<std::string>{"Bay Trolling", "Reef Trolling", "Reef Trolling", "Point Trolling"}));

  // A pass left early (its range gone) leaves the file as it found it.
  DTL.clear();
  DTL.LOCATION = "in hand";
  {
    KeyRange rows(DTL, DTL.AREA_KEY, erie, ReadOptions{.fields = fields});
    EXPECT_TRUE(rows.next());
  }
  EXPECT_EQ(DTL.LOCATION.clip(), "in hand");

  // Passes of one kind take up the statement of one that ended, left early or not, and two
  // alive at once each have their own: every one reads the whole range from its start.
  const std::vector<std::string> whole = read(std::nullopt);
  {
    KeyRange left(DTL, DTL.AREA_KEY, erie, ReadOptions{.fields = fields});
    EXPECT_TRUE(left.next());
  }
  EXPECT_EQ(read(std::nullopt), whole);
  KeyRange outer(DTL, DTL.AREA_KEY, erie, ReadOptions{.fields = fields});
  ASSERT_TRUE(outer.next());
  const std::string first = std::string(DTL.AREA.clip());
  EXPECT_EQ(read(std::nullopt), whole);
  ASSERT_TRUE(outer.next());
  EXPECT_EQ(DTL.MONTH * 100 + DTL.CAUGHT.fish(), 604);  // the second of the range, after "5 Bay 2"
  EXPECT_EQ(first, "Bay");
}

// Reads with a sieve pass over the records whose field differs (texts by key form, accented
// letters too) both ways, and end where no record is left that passes.
TEST_F(RecordFileTest, ASievedReadPassesOverTheRecordsThatDiffer) {
  using F = DtlLogFile::F;
  auto& DTL = files.DTL;
  const std::pair<const char*, int> catches[] = {{"Pike", 1}, {"Perch", 2}, {"pike ", 3}, {"Truite é", 4}, {"Perch", 5}, {"TRUITE É", 6}};
  for (const auto& [species, month] : catches) {
    DTL.clear();
    DTL.LOCATION = "Erie";
    DTL.MONTH = month;
    DTL.SPECIES = species;
    ASSERT_TRUE(DTL.add());
  }
  auto months = [&](const char* species, bool forward) {
    const FieldValue sieve[] = {{F::SPECIES, species}};
    std::string seen;
    DTL.set(DTL.AREA_KEY);
    while (forward ? DTL.next(sieve) : DTL.previous(sieve)) seen += std::to_string(DTL.MONTH);
    EXPECT_EQ((forward ? DTL.next(sieve) : DTL.previous(sieve)).code(), ErrorCode::RecordNotAvailable);  // and stays there
    return seen;
  };
  EXPECT_EQ(months("PIKE", true), "13");
  EXPECT_EQ(months("perch", false), "52");
  EXPECT_EQ(months("truite e\u0301", true), "46");  // the accent typed apart from its letter
  EXPECT_EQ(months("Walleye", true), "");
}

// A text field holds its width in characters of any size, composed; malformed bytes (a file
// another program wrote) are kept as U+FFFD and never spill out of the field.
TEST(RecordBuffer, ATextFieldHoldsItsWidthInCharacters) {
  FishFile FIS;
  RecordBuffer& record = FIS.record();
  FIS.ABBREV = "Štika obecná";  // ten wide
  FIS.DESCRIPTION = "e\u0301";
  EXPECT_EQ(FIS.ABBREV.value(), "Štika obec");
  EXPECT_EQ(FIS.DESCRIPTION.clip(), "é");
  FIS.ABBREV = std::string(40, '\x80');
  EXPECT_EQ(FIS.ABBREV.value(), repeat("\uFFFD", 10));
  EXPECT_EQ(FIS.DESCRIPTION.clip(), "é");  // the field after it untouched
  FIS.ABBREV = "WAL";
  const std::string image(record.bytes());
  FIS.ABBREV = "ÄSC";
  FIS.ABBREV = "WAL";
  EXPECT_EQ(record.bytes(), image);  // the same value, the same image
}

TEST(KeyForm, SameKeyFormAgreesWithTheKeyForms) {
  const std::pair<const char*, const char*> pairs[] = {
      {"Erie", "ERIE"},   {"Erie  ", "erie"}, {"Erie", "Erie East"}, {"", "   "},      {" Erie", "Erie"},   {"été", "ÉTÉ"},
      {"é", "â"},         {"Lake", "Lakf"},   {"a\x7F", "A\x7F"},    {"", "x"},        {"ÅL", "ål"},        {"Ørret", "ØRRET"},
      {"Štika", "ŠTIKA"}, {"łosoś", "ŁOSOŚ"}, {"Straße", "STRASSE"}, {"e\u0301", "É"}, {"Øyeren", "Oyeren"}};
  for (const auto& [a, b] : pairs) {
    EXPECT_EQ(sameKeyForm(a, b), keyForm(a) == keyForm(b)) << a << " / " << b;
    EXPECT_EQ(sameKeyForm(b, a), keyForm(a) == keyForm(b)) << b << " / " << a;
  }
}

TEST_F(RecordFileTest, AReadingStretchHoldsItsViewAndRefusesWrites) {
  for (const char* abbrev : {"BLG", "WAL"}) {
    files.FIS.clear();
    files.FIS.ABBREV = abbrev;
    ASSERT_TRUE(files.FIS.add());
  }
  {
    ReadingStretch stretch{&files.FIS};
    files.FIS.clear();
    files.FIS.setAt(files.FIS.ABBREV_KEY);
    ASSERT_TRUE(files.FIS.next());
    EXPECT_EQ(files.FIS.ABBREV.clip(), "BLG");
    // Another program's write meanwhile waits for the stretch, and gives up here.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dir.path() / "FISH.DAT").c_str(), &other), SQLITE_OK);
    sqlite3_busy_timeout(other, 50);
    EXPECT_NE(sqlite3_exec(other, "INSERT INTO FIS(ABBREV, ABBREV_KEYFORM) VALUES('CAT', 'CAT')", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    files.FIS.clear();
    files.FIS.ABBREV = "PIK";
    EXPECT_EQ(files.FIS.add().code(), ErrorCode::FileLocked);
    EXPECT_EQ(Transaction({&files.FIS}).status().code(), ErrorCode::FileLocked);
  }
  files.FIS.clear();
  files.FIS.ABBREV = "PIK";
  EXPECT_TRUE(files.FIS.add());
  EXPECT_EQ(files.FIS.records(), 3);
}

// A disk that fills up (here: a file-size limit on the writing process) gives a clear error,
// and the file holds every record added before it, whole, and nothing of the one that failed.
TEST_F(RecordFileTest, AFullDiskGivesAClearErrorAndNothingHalfWritten) {
  files.closeAll();
  const std::filesystem::path counted = dir.path() / "added.txt";
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    DtlLogFile dtl;
    if (!dtl.open(dir.path())) ::_exit(10);
    const auto size = static_cast<rlim_t>(std::filesystem::file_size(dir.path() / "DTLLOG.DAT"));
    const struct rlimit limit { size + 64 * 1024, size + 64 * 1024 };
    ::setrlimit(RLIMIT_FSIZE, &limit);
    for (int added = 0; added < 100000; ++added) {
      dtl.clear();
      dtl.LOCATION = "Erie";
      dtl.DATE = -(1000 + added);
      dtl.AREA_DETAIL = std::string(50, 'x');
      const Result result = dtl.add();
      if (!result) {
        std::ofstream(counted) << added << " " << result.number() << "\n" << result.message();
        ::_exit(0);
      }
    }
    ::_exit(11);  // the limit never came
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  int64_t added = 0;
  int code = 0;
  std::ifstream in(counted);
  in >> added >> code;
  std::string message;
  std::getline(in >> std::ws, message);
  EXPECT_TRUE(code == 90 || code == 91) << code;
  ASSERT_TRUE(files.DTL.open(dir.path()));
  EXPECT_EQ(files.DTL.records(), added);
  // Where and SQLite's own words, kept with the code.
  EXPECT_TRUE(message == "DTLLOG.DAT: DISK FULL (database or disk is full)" || message == "DTLLOG.DAT: FILE SYSTEM ERROR (disk I/O error)")
      << message;
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir.path() / "DTLLOG.DAT").c_str(), &db), SQLITE_OK);
  sqlite3_stmt* check = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok");
  sqlite3_finalize(check);
  sqlite3_close(db);
}

TEST(FirstSchema, FilesAreUpgradedByTheirKeyRebuild) {
  TempDir dir;
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "FISH.DAT").c_str(), &db), SQLITE_OK);
    registerFirstSchemaCollation(db);
    const char* sql =
        "PRAGMA application_id = 1263489622; PRAGMA user_version = 1;"
        "CREATE TABLE FIS(ABBREV TEXT, DESCRIPTION TEXT);"
        "CREATE UNIQUE INDEX \"FIS:ABBREV_KEY\" ON FIS(ABBREV COLLATE KORVKEY);"
        "INSERT INTO FIS VALUES('wal', 'Walleye'), ('BASS', 'Smallmouth'), ('Pike', 'Northern');";
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
  }
  FishFile fish;
  EXPECT_EQ(fish.open(dir.path()).code(), ErrorCode::KeyFileMustBeRebuilt);
  ASSERT_TRUE(fish.build());
  fish.close();
  ASSERT_TRUE(fish.open(dir.path()));
  std::vector<std::string> order;
  fish.set(fish.ABBREV_KEY);
  while (fish.next()) order.emplace_back(fish.ABBREV.clip());
  EXPECT_EQ(order, (std::vector<std::string>{"BASS", "Pike", "wal"}));
  fish.clear();
  fish.ABBREV = "WAL";
  ASSERT_TRUE(fish.get(fish.ABBREV_KEY));
  EXPECT_EQ(fish.DESCRIPTION.clip(), "Walleye");
  fish.close();

  sqlite3* plain = nullptr;
  ASSERT_EQ(sqlite3_open((dir / "FISH.DAT").c_str(), &plain), SQLITE_OK);
  std::string answers;
  auto collect = [](void* out, int, char** values, char**) {
    *static_cast<std::string*>(out) += std::string(values[0] ? values[0] : "NULL") + ";";
    return 0;
  };
  ASSERT_EQ(sqlite3_exec(plain,
                         "PRAGMA integrity_check; SELECT COUNT(*) FROM FIS; "
                         "SELECT DESCRIPTION FROM FIS WHERE ABBREV_KEYFORM = 'PIKE'",
                         collect, &answers, nullptr),
            SQLITE_OK)
      << sqlite3_errmsg(plain);
  EXPECT_EQ(answers, "ok;3;Northern;");
  sqlite3_close(plain);
}

}  // namespace
}  // namespace korv
