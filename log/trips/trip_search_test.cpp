#include "log/trips/trip_search.h"

#include <sqlite3.h>

#include <cstdlib>
#include <fstream>
#include <vector>

#include "common/values/text.h"
#include "log/log_test_fixture.h"
#include "log/procedures.h"

namespace korv::log {
namespace {

struct TripSearchTest : LogProgramTest {
  void SetUp() override {
    LogProgramTest::SetUp();
    // A remark is twenty lines of fifty characters; "Walleye" stands on the third line of one.
    const std::string thirdLine = std::string(100, ' ') + fit("Big WALLEYE on the reef", 50);
    addTrip("Erie", dayNumber(1994, 1, 11), "First ice", "Slow morning" + std::string(38, ' ') + "then a walleye bite");
    addTrip("Erie", dayNumber(1995, 7, 4), "Walleye on crawlers", "");
    addTrip("Mille Lacs", dayNumber(1996, 8, 1), "", thirdLine);
    addTrip("Green Bay", dayNumber(1993, 5, 5), "100% done_", "Caf\x82 on the dock, Cr\x8Ame br\x96l\x82");  // café, crème brûlé
    addTrip("Green Bay", dayNumber(1992, 6, 6), "Nothing", "Nothing to say");
    // a remark whose trip is gone
    f.REM.clear();
    f.REM.LOCATION = "Erie";
    f.REM.DATE = -dayNumber(1990, 1, 1);
    f.REM.REMARKS = "walleye everywhere";
    ASSERT_TRUE(f.REM.add());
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
  // "date location: line" of every trip found, in the order the list shows them.
  std::vector<std::string> found(std::string_view text) {
    FoundTripsFile results;
    EXPECT_TRUE(results.openScratch());
    const TripSearch search = findTripsContaining(f, results, text);
    EXPECT_EQ(search.faulted, nullptr) << search.status.message();
    std::vector<std::string> rows;
    results.set(results.DATE_KEY);
    while (results.next()) {
      rows.push_back(formatDate(-results.DATE.value()) + " " + std::string(results.LOCATION.clip()) + ": " +
                     std::string(results.LINE.clip()));
    }
    EXPECT_EQ(static_cast<int64_t>(rows.size()), search.trips);
    return rows;
  }
};

TEST_F(TripSearchTest, FindsTripsByRemarksOrCommentNewestFirstWithTheLine) {
  using Rows = std::vector<std::string>;
  struct Case {
    const char* text;
    Rows rows;
  };
  const Case cases[] = {
      {"walleye",
       {"08/01/96 Mille Lacs: Big WALLEYE on the reef", "07/04/95 Erie: Walleye on crawlers", "01/11/94 Erie: then a walleye bite"}},
      {"FIRST ICE", {"01/11/94 Erie: First ice"}},                                     // the comment, when the remarks do not hold it
      {"CAF\x90", {"05/05/93 Green Bay: Caf\x82 on the dock, Cr\x8Ame br\x96l\x82"}},  // accented letters fold too
      {"br\x96l", {"05/05/93 Green Bay: Caf\x82 on the dock, Cr\x8Ame br\x96l\x82"}},
      {"100%", {"05/05/93 Green Bay: 100% done_"}},  // LIKE's wildcards are taken as typed
      {"0% d", {"05/05/93 Green Bay: 100% done_"}},
      {"e_", {"05/05/93 Green Bay: 100% done_"}},
      {"pike", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(found(c.text), c.rows);
  }
}

// The trip file's keys damaged on disk (each index's root page overwritten, the file's change
// counter moved so no cached copy hides it): the table itself still reads, so only the look-up
// that tells a remark's trip on file fails. The search stops with that fault.
TEST_F(TripSearchTest, AFaultTellingARemarksTripStopsTheSearch) {
  korv::testing::damageKeys(dir / "HDRLOG.DAT");

  FoundTripsFile results;
  ASSERT_TRUE(results.openScratch());
  const TripSearch search = findTripsContaining(f, results, "walleye");
  EXPECT_EQ(search.faulted, &f.HDR);
  EXPECT_TRUE(search.status.fault()) << search.status.message();
}

TEST_F(TripSearchTest, AltFFromTheTripListFindsAndOpensTheTrip) {
  f.HDR.clear();
  program.GLO.ACTION = Request::None;
  console.then([&] { EXPECT_TRUE(showing("<Alt-F>= Find Words")); });
  console.press(key::alt('F'));
  console.then([&] { EXPECT_TRUE(showing("Find trips whose remarks or comments contain:")); });
  console.type("walleye").press(key::Enter);
  console.then([&] {
    EXPECT_TRUE(showing("TRIPS FOUND"));
    EXPECT_TRUE(showing("with \"walleye\""));
    EXPECT_EQ(rt.screen().text(6, 2, 8), "08/01/96");
    EXPECT_EQ(std::string(trim(rt.screen().text(6, 28, 50))), "Big WALLEYE on the reef");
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
  console.then([&] { EXPECT_TRUE(showing("No trip's remarks or comments contain \"muskie\"")); });
  console.press(key::Enter);
  console.press(key::alt('F')).press(key::Esc);  // leaving the question finds nothing
  console.press(key::Esc);
  TRPL_UPD_TBL(program);
}

}  // namespace
}  // namespace korv::log
