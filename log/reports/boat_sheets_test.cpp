/*
 * Compares the printed sheets with golden files, and tests separately where the location's data
 * comes from, that the buffers survive, where a stop falls and what reaches the printer. The
 * location tests add records through the fixture's helpers, then build the sheet from a buffer
 * holding little more than the name. The last test drives BLANK_FORMS itself with scripted keys
 * and reads back the job it wrote.
 */
#include "log/reports/boat_sheets.h"

#include <fstream>
#include <sstream>

#include "log/log_test_fixture.h"
#include "log/procedures.h"
#include "tests/support/golden.h"

namespace korv::log {
namespace {

void expectGolden(const std::string& bytes, const std::string& name) { testing::expectGolden(bytes, "log/reports/testdata/" + name); }

// ASSERT_TRUE inside a helper returns from the helper alone, so a test goes on after a failed add.
struct BoatSheetsTest : LogProgramTest {
  void location(const char* name) {
    f.LOC.clear();
    f.LOC.NAME = name;
    ASSERT_TRUE(f.LOC.add());
  }
  void stay(const char* location, const char* name, const char* contact, double best, double other) {
    f.HOT.clear();
    f.HOT.LOCATION = location;
    f.HOT.NAME = name;
    f.HOT.ADDRESS = "12 Shore Rd";
    f.HOT.CITY = "Port Clinton";
    f.HOT.STATE = "OH";
    f.HOT.ZIP = "43452";
    f.HOT.PHONE = 4195551234.0;
    f.HOT.CONTACT = contact;
    f.HOT.BEST_RATE = best;
    f.HOT.OTHER_RATE = other;
    ASSERT_TRUE(f.HOT.add());
  }
  std::string reportOf(const char* name) {
    // Only the name is left in the buffer, so everything else on the sheet has to come from the
    // file.
    f.LOC.clear();
    f.LOC.NAME = name;
    return buildLocationReport(program, [] { return false; }).bytes();
  }
};

TEST_F(BoatSheetsTest, LocationSheets) {
  f.LOC.clear();
  f.LOC.NAME = "Erie";
  f.LOC.ADDRESS1 = "Box 12";
  f.LOC.ADDRESS2 = "Catawba Island";
  f.LOC.CITY = "Port Clinton";
  f.LOC.STATE = "OH";
  f.LOC.ZIP = "43452";
  f.LOC.PHONE = 4195550000.0;
  f.LOC.CONTACT_PERSON = "Harbor master";
  f.LOC.TRAVEL_TIME = 2 * kHundredthsPerHour + 30 * 6000 + 1;
  f.LOC.TRAVEL_INFO1 = "I-75 north to exit 181, then route 2 east";
  f.LOC.NOTES1 = "Launch fee $5";
  f.LOC.RADIO = "C";
  f.LOC.CHANNEL = 9;
  f.LOC.LORAN_DISPLAY = "L";
  f.LOC.RESET_LORAN = "Y";  // with no reset point
  f.LOC.RESET_COORD1 = "41.512";
  f.LOC.RESET_COORD2 = "-82.934";
  ASSERT_TRUE(f.LOC.add());
  stay("Erie", "Bayview Motel", "Mrs. Kent", 64.5, 120);  // a rate of 100 or more prints whole
  stay("Erie", "Harbor Cabins", "", 45, 0);               // no contact person
  stay("Erie", "Zed's Camp", "Zed", 12, 15);
  // The name begins with Erie, so a match on leading letters alone would let this stay onto the
  // sheet.
  stay("Erie Islands", "Not Erie's", "", 1, 1);  // another location
  expectGolden(reportOf("Erie"), "location_erie.txt");

  // Nearly every field is empty here, which brings out the sheet's fallback texts.
  f.LOC.clear();
  f.LOC.NAME = "Nowhere Pond";
  f.LOC.RESET_LORAN = "N";
  ASSERT_TRUE(f.LOC.add());
  expectGolden(reportOf("Nowhere Pond"), "location_bare.txt");

  location("Mille Lacs");
  // Twelve blocks of five lines after a 22-line location section do not fit on a 63-line page, so
  // this sheet needs a second page and its header.
  for (int i = 0; i < 12; ++i) stay("Mille Lacs", ("Resort " + std::to_string(10 + i)).c_str(), "Front desk", 89, 99);
  expectGolden(reportOf("Mille Lacs"), "location_long.txt");
}

TEST_F(BoatSheetsTest, TheSheetReadsTheLocationFromFileAndKeepsTheBuffers) {
  location("Erie");
  f.LOC.clear();
  f.LOC.NAME = "Erie";
  f.LOC.CITY = "Typed but not saved";
  const std::string sheet = buildLocationReport(program, [] { return false; }).bytes();
  EXPECT_EQ(sheet.find("Typed but not saved"), std::string::npos);
  EXPECT_EQ(f.LOC.CITY.clip(), "Typed but not saved");  // the buffer as it was

  // A location not on file yet (being added): its own buffer, not the next location's.
  location("Zander Bay");
  // Walleye Bay sorts before Zander Bay, so a lookup that settled for the next record would print
  // Zander Bay's details and lose the typed city.
  f.LOC.clear();
  f.LOC.NAME = "Walleye Bay";
  f.LOC.CITY = "Being typed";
  const std::string added = buildLocationReport(program, [] { return false; }).bytes();
  EXPECT_NE(added.find("Being typed"), std::string::npos);
  EXPECT_NE(added.find("Walleye Bay"), std::string::npos);
}

TEST_F(BoatSheetsTest, CtrlEscStopsTheSheet) {
  location("Erie");
  for (int i = 0; i < 5; ++i) stay("Erie", ("Stay " + std::to_string(i)).c_str(), "", 1, 1);
  int asked = 0;
  f.LOC.clear();
  f.LOC.NAME = "Erie";
  // The question comes once after the location and once after each stay, so the third falls right
  // after Stay 1.
  const std::string sheet = buildLocationReport(program, [&] { return ++asked == 3; }).bytes();
  EXPECT_NE(sheet.find("Stay 1"), std::string::npos);
  EXPECT_EQ(sheet.find("Stay 2"), std::string::npos);
  EXPECT_EQ(sheet.find('\f'), std::string::npos);  // stopped: no closing form feed
}

TEST_F(BoatSheetsTest, BlankForms) {
  for (int pages : {0, 1, 3}) {
    SCOPED_TRACE(pages);
    const std::string forms = buildBlankForms(pages).bytes();
    expectGolden(forms, "blank_forms_" + std::to_string(pages) + ".txt");
    EXPECT_EQ(std::count(forms.begin(), forms.end(), '\f'), pages + 1);
    size_t entries = 0;
    // This heading stands only in the detail entries; the trip page says WEATHER without CHANGES.
    for (size_t at = forms.find("WEATHER CHANGES"); at != std::string::npos; at = forms.find("WEATHER CHANGES", at + 1)) ++entries;
    EXPECT_EQ(entries, static_cast<size_t>(2 * pages));
  }
}

TEST_F(BoatSheetsTest, HowManyPagesAskedThenPrinted) {
  const std::filesystem::path printed = dir.path() / "printed.txt";
  program.printer = Printer("raw:>>" + printed.string());  // the job's own bytes
  console.press(key::CtrlEsc);                             // cancelled: nothing printed
  BLANK_FORMS(program);
  EXPECT_FALSE(std::filesystem::exists(printed));

  console.then([&] {
    EXPECT_TRUE(showing("How Many DETAIL PAGES to Print?"));
    // The layout gives the window no position, so the question's row is searched for; the field is
    // one row below it.
    int question = 0;
    for (int r = 1; r <= kScreenRows; ++r) {
      if (rt.screen().rowText(r).find("Print?") != std::string::npos) question = r;
    }
    ASSERT_GT(question, 0);
    EXPECT_EQ(rt.screen().text(question + 1, 39, 3), "  1");
  });
  // The 2 has to replace the 1 shown: added to it, the job would not match one with two detail
  // pages.
  console.type("2").press(key::Enter);
  BLANK_FORMS(program);
  std::ifstream in(printed, std::ios::binary);
  std::ostringstream job;
  job << in.rdbuf();
  EXPECT_EQ(job.str(), buildBlankForms(2).bytes());
}

}  // namespace
}  // namespace korv::log
