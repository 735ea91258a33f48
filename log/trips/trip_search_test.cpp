#include "log/trips/trip_search.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "common/values/text.h"
#include "log/log_test_fixture.h"
#include "log/procedures.h"

namespace korv::log {
namespace {

std::string run(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return out;
  char chunk[4096];
  while (size_t n = std::fread(chunk, 1, sizeof chunk, pipe)) out.append(chunk, n);
  ::pclose(pipe);
  return out;
}

struct TripSearchTest : LogProgramTest {
  void SetUp() override {
    LogProgramTest::SetUp();
    // A remark is twenty lines of fifty characters; "Walleye" stands on the third line of one.
    const std::string thirdLine = std::string(100, ' ') + fit("Big WALLEYE on the reef", 50);
    addTrip("Erie", dayNumber(1994, 1, 11), "First ice", "Slow morning" + std::string(38, ' ') + "then a walleye bite");
    addTrip("Erie", dayNumber(1995, 7, 4), "Walleye on crawlers", "Walleye again, on the flats");  // both the trip's
    addTrip("Mille Lacs", dayNumber(1996, 8, 1), "", thirdLine);
    addTrip("Green Bay", dayNumber(1993, 5, 5), "100% done_", "Café on the dock, Crème brûlé");  // café, crème brûlé
    addTrip("Green Bay", dayNumber(1992, 6, 6), "Nothing", "Nothing to say");
    addTrip("Øyeren", dayNumber(1991, 6, 2), "Štika", "Szczupak łowiony przy trzcinach");
    // "boats" ends the first line, "shoulder" starts the next; and a doré at dusk
    const std::string full = "Trolled the weed edge past the point behind boats";
    ASSERT_EQ(full.size(), 49u);
    addTrip("Lake of the Woods", dayNumber(1997, 9, 20), "",
            full + " " + "shoulder to shoulder" + std::string(30, ' ') + "Doré at crépuscule");
    // a pattern and a catch's detail
    addTrip("Erie", dayNumber(1998, 5, 1), "Hump day", "");
    f.PAT.clear();
    f.PAT.LOCATION = "Erie";
    f.PAT.DATE = -dayNumber(1998, 5, 1);
    f.PAT.PATTERN = "Jigging the drop-off at first light";
    ASSERT_TRUE(f.PAT.add());
    f.DTL.clear();
    f.DTL.LOCATION = "Erie";
    f.DTL.DATE = -dayNumber(1998, 5, 1);
    f.DTL.AREA_DETAIL = "North side of the hump";
    ASSERT_TRUE(f.DTL.add());
    // a remark and a pattern whose trip is gone
    f.REM.clear();
    f.REM.LOCATION = "Erie";
    f.REM.DATE = -dayNumber(1990, 1, 1);
    f.REM.REMARKS = "walleye everywhere";
    ASSERT_TRUE(f.REM.add());
    f.PAT.clear();
    f.PAT.LOCATION = "Erie";
    f.PAT.DATE = -dayNumber(1990, 1, 1);
    f.PAT.PATTERN = "Walleye on the hump";
    ASSERT_TRUE(f.PAT.add());
  }
  void addTrip(const char* location, DayNumber day, const char* comment, const std::string& remarks) {
    f.HDR.clear();
    f.HDR.LOCATION = location;
    f.HDR.DATE = -day;
    f.HDR.MONTH = monthOf(day);
    f.HDR.COMMENTS = comment;
    f.HDR.AIR_TEMP = 50;
    f.HDR.SKY = "Clear";
    f.HDR.WATER_TEMP = "48";
    f.HDR.WATER_COLOR = "Clear";
    ASSERT_TRUE(f.HDR.add());
    if (remarks.empty()) return;
    f.REM.clear();
    f.REM.LOCATION = location;
    f.REM.DATE = -day;
    f.REM.REMARKS = remarks;
    ASSERT_TRUE(f.REM.add());
  }
  // "date location: words" of every trip found, in the order the list shows them.
  std::vector<std::string> found(std::string_view text) {
    FoundTripsFile results;
    EXPECT_TRUE(results.openScratch());
    TripSearch search;
    const Result searched = findTripsContaining(f, results, text, search);
    EXPECT_FALSE(searched.fault()) << searched.message();
    std::vector<std::string> rows;
    results.set(results.DATE_KEY);
    while (results.next()) {
      rows.push_back(formatDate(-results.DATE.value()) + " " + std::string(results.LOCATION.clip()) + ": " +
                     wordsAround(results.LINE.value(), 60));
    }
    EXPECT_EQ(static_cast<int64_t>(rows.size()), search.trips);
    return rows;
  }
};

// Words as typed, letter case and accents aside, across the remarks' line ends, the last
// word begun; in remarks, comments, patterns and catch details; a trip once, newest first.
TEST_F(TripSearchTest, FindsTripsByTheirWordsNewestFirst) {
  using Rows = std::vector<std::string>;
  struct Case {
    const char* text;
    Rows rows;
  };
  const std::string woods = "09/20/97 Lake of the Woods: ";
  const Case cases[] = {
      {"walleye",
       {"08/01/96 Mille Lacs: Big WALLEYE on the reef", "07/04/95 Erie: Walleye again, on the flats",
        "01/11/94 Erie: Slow morning then a walleye bite"}},
      {"walley",
       {"08/01/96 Mille Lacs: Big WALLEYE on the reef", "07/04/95 Erie: Walleye again, on the flats",
        "01/11/94 Erie: Slow morning then a walleye bite"}},
      {"FIRST ICE", {"01/11/94 Erie: First ice"}},  // the comment, when the remarks do not hold it
      {"boats shoulder", {woods + "...point behind boats shoulder to shoulder Doré at..."}},
      {"dore", {woods + "...behind boats shoulder to shoulder Doré at crépuscule"}},
      {"crepuscule", {woods + "...behind boats shoulder to shoulder Doré at crépuscule"}},
      {"CRÉPUSCULE", {woods + "...behind boats shoulder to shoulder Doré at crépuscule"}},
      {"café", {"05/05/93 Green Bay: Café on the dock, Crème brûlé"}},
      {"creme", {"05/05/93 Green Bay: Café on the dock, Crème brûlé"}},
      {"drop-off", {"05/01/98 Erie: Jigging the drop-off at first light"}},  // a pattern
      {"the hump", {"05/01/98 Erie: North side of the hump"}},               // a catch's detail
      {"hump", {"05/01/98 Erie: Hump day"}},  // the comment's words, read before the catch's
      {"100%", {"05/05/93 Green Bay: 100% done_"}},
      {"ŁOWIONY", {"06/02/91 Øyeren: Szczupak łowiony przy trzcinach"}},  // Polish, in the other case
      {"stika", {"06/02/91 Øyeren: Štika"}},                                // Czech, without its háček
      {"pike", {}},
      {"%%", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(found(c.text), c.rows);
  }
}

TEST(WordsAroundTest, TheFoundWordsStandInTheWidthWithTheirContext) {
  struct Case {
    std::string marked;
    size_t width;
    const char* shown;
  };
  const std::string before = "One two three four five six seven eight nine ten ";
  const Case cases[] = {
      {"Big \x01WALLEYE\x02 on the reef", 40, "Big WALLEYE on the reef"},
      {"Slow   morning\n\n  then a \x01walleye\x02", 40, "Slow morning then a walleye"},
      {before + before + "\x01walleye\x02 on the reef at dusk and more words after it", 30, "...ten walleye on the reef..."},
      {"\x01walleye\x02 " + before + before, 20, "walleye One two..."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(wordsAround(c.marked, c.width), c.shown);
    EXPECT_LE(wordsAround(c.marked, c.width).size(), c.width);
  }
}

// The words' index follows every write in the writing transaction, from this program or a plain
// sqlite3 shell, and the key rebuild makes it anew from the records.
TEST_F(TripSearchTest, TheWordsIndexFollowsEveryWrite) {
  f.REM.clear();
  f.REM.LOCATION = "Green Bay";
  f.REM.DATE = -dayNumber(1992, 6, 6);
  ASSERT_TRUE(f.REM.get(f.REM.LOCATION_KEY));
  f.REM.REMARKS = "A muskie followed the bait";
  ASSERT_TRUE(f.REM.put());
  EXPECT_EQ(found("muskie").size(), 1u);
  EXPECT_TRUE(found("nothing to say").empty());
  ASSERT_TRUE(f.REM.erase());
  EXPECT_TRUE(found("muskie").empty());

  for (RecordFile* file : f.all()) file->close();
  const std::string shell = "sqlite3 '" + (dir / "HDRLOG.DAT").string() + "' ";
  EXPECT_EQ(run(shell + "\"UPDATE HDR SET COMMENTS = 'Smallmouth galore' WHERE COMMENTS = 'Nothing'\""), "");
  EXPECT_EQ(run(shell + "\"SELECT count(*) FROM HDR_WORDS('smallmouth'); PRAGMA integrity_check;\""), "1\nok\n");
  EXPECT_EQ(run(shell + "\"INSERT INTO HDR_WORDS(HDR_WORDS) VALUES('integrity-check')\""), "");
  EXPECT_EQ(run(shell + "\"DELETE FROM HDR_WORDS\""), "");  // the index lost
  for (RecordFile* file : f.all()) ASSERT_TRUE(file->open(dir.path()));
  EXPECT_TRUE(found("smallmouth").empty());
  ASSERT_TRUE(f.HDR.build());
  EXPECT_EQ(found("smallmouth"), (std::vector<std::string>{"06/06/92 Green Bay: Smallmouth galore"}));
}

// The trip file's keys damaged on disk (each index's root page overwritten, the file's change
// counter moved so no cached copy hides it): the table itself still reads, so only the look-up
// that tells a remark's trip on file fails. The search stops with that fault.
TEST_F(TripSearchTest, AFaultTellingARemarksTripStopsTheSearch) {
  korv::testing::damageKeys(dir / "HDRLOG.DAT");

  FoundTripsFile results;
  ASSERT_TRUE(results.openScratch());
  TripSearch search;
  const Result searched = findTripsContaining(f, results, "walleye", search);
  EXPECT_TRUE(searched.fault()) << searched.message();
  EXPECT_EQ(searched.where(), "HDRLOG.DAT");
}

TEST_F(TripSearchTest, AltFFromTheTripListFindsAndOpensTheTrip) {
  f.HDR.clear();
  console.then([&] { EXPECT_TRUE(showing("<Alt-F>= Find Words")); });
  console.press(key::alt('F'));
  console.then([&] { EXPECT_TRUE(showing("patterns or catch details hold the words:")); });
  console.type("walleye").press(key::Enter);
  console.then([&] {
    EXPECT_TRUE(showing("TRIPS FOUND"));
    EXPECT_TRUE(showing("with \"walleye\""));
    EXPECT_EQ(rt.screen().text(6, 2, 8), "08/01/96");
    EXPECT_EQ(std::string(trim(rt.screen().text(6, 28, 50))), "Big WALLEYE on the reef");
    EXPECT_EQ(rt.screen().text(5, 28, 21), "Where the words stand");  // over its column
    EXPECT_EQ(rt.screen().text(8, 2, 8), "01/11/94");
  });
  console.press(key::Down).press(key::Enter);  // the second: Erie, 07/04/95
  console.then([&] {
    EXPECT_TRUE(showing("TRIP INFORMATION FORM"));
    EXPECT_TRUE(showing("Walleye on crawlers"));
  });
  console.press(key::CtrlEsc);
  console.then([&] { EXPECT_TRUE(showing("TRIPS FOUND")); });
  console.press(key::Esc);
  console.then([&] { EXPECT_TRUE(showing("PREVIOUS TRIPS")); });
  // Nothing found: said, and back to the list.
  console.press(key::alt('F')).type("muskie").press(key::Enter);
  console.then([&] { EXPECT_TRUE(showing("No trip's remarks, comments, patterns or catches hold \"muskie\"")); });
  console.press(key::Enter);
  console.press(key::alt('F')).press(key::Esc);  // leaving the question finds nothing
  console.press(key::Esc);
  TRPL_UPD_TBL(program);
}

}  // namespace
}  // namespace korv::log
