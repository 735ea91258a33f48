#include "log/log_test_fixture.h"
#include "log/procedures.h"

namespace korv::log {
namespace {

struct AccommodationsTest : LogProgramTest {
  void SetUp() override {
    LogProgramTest::SetUp();
    for (const char* name : {"Erie", "Mille Lacs"}) {
      f.LOC.clear();
      f.LOC.NAME = name;
      ASSERT_TRUE(f.LOC.add());
    }
  }
  void stay(const char* location, const char* name, double best = 0) {
    f.HOT.clear();
    f.HOT.LOCATION = location;
    f.HOT.NAME = name;
    f.HOT.BEST_RATE = best;
    ASSERT_TRUE(f.HOT.add());
  }
  // The location chosen in the travel log, as Enter there leaves it.
  void choose(const char* location) {
    f.LOC.clear();
    f.LOC.NAME = location;
    ASSERT_TRUE(f.LOC.get(f.LOC.NAME_KEY));
    program.GLO.LOCATION = location;
  }
  std::vector<std::string> stays() {
    std::vector<std::string> all;
    f.HOT.set(f.HOT.LOCATION_KEY);
    while (f.HOT.next()) all.push_back(std::string(f.HOT.LOCATION.clip()) + "/" + std::string(f.HOT.NAME.clip()));
    return all;
  }
};

TEST_F(AccommodationsTest, ListShowsOneLocationAndKeepsItsStays) {
  stay("Erie", "Bayview Motel", 64.5);
  stay("Mille Lacs", "Cabin Row");  // sorts between Erie's two
  stay("Erie", "Zed's Cabins");
  choose("Erie");
  console.then([&] {
    EXPECT_TRUE(showing("AVAILABLE ACCOMMODATIONS"));
    EXPECT_TRUE(showing("Bayview Motel"));
    EXPECT_FALSE(showing("Cabin Row"));
    EXPECT_EQ(rt.screen().text(8, 57, 6), " 64.50");
    EXPECT_EQ(rt.screen().text(9, 57, 6), "  0.00");  // no rate: 0 with its decimals
  });
  // Add one: its location is the chosen one.
  console.press(key::Ins).type("Harbor Inn").press(key::Enter);
  for (int i = 0; i < 6; ++i) console.press(key::Enter);
  console.type("89.99").press(key::CtrlEnter);
  // Change the first: Enter opens it.
  console.press(key::Home).press(key::Enter).type("Bayview Lodge").press(key::CtrlEnter);
  // Delete the last.
  console.press(key::End).press(key::Del).press(key::Enter);
  console.press(key::Esc);
  ACCOM_TBL(program);
  EXPECT_EQ(stays(), (std::vector<std::string>{"Erie/Bayview Lodge", "Erie/Harbor Inn", "Mille Lacs/Cabin Row"}));
}

TEST_F(AccommodationsTest, AnEmptyListOpensTheFormAndACancelLeavesIt) {
  choose("Mille Lacs");
  console.then([&] {
    EXPECT_TRUE(showing("ACCOMMODATION INFORMATION"));
    EXPECT_EQ(rt.screen().at(11, 14).attr, colours(14, 1));  // the address entry: yellow on blue
    EXPECT_EQ(rt.screen().at(11, 5).attr, colours(7, 1));    // its label: light grey
  });
  console.press(key::Esc);  // the form, then the list close
  ACCOM_TBL(program);
  EXPECT_EQ(f.HOT.records(), 0);

  console.type("Cabin Row").press(key::Enter).press(key::CtrlEnter);
  console.then([&] { EXPECT_TRUE(showing("Cabin Row")); });
  console.press(key::Esc);
  ACCOM_TBL(program);
  EXPECT_EQ(stays(), std::vector<std::string>{"Mille Lacs/Cabin Row"});
}

TEST_F(AccommodationsTest, RatesTakeUpTo999Point99) {
  choose("Erie");
  auto rateForm = [&](const char* typed) {
    f.HOT.clear();
    console.type("Dear Inn");
    for (int i = 0; i < 7; ++i) console.press(key::Enter);
    console.type(typed).press(key::Enter);
  };
  rateForm("1234.5");  // too wide: refused, the cursor stays on the rate
  console.then([&] {
    EXPECT_EQ(rt.screen().cursorRow(), 17);
    EXPECT_GE(rt.screen().beeps(), 1);
  });
  console.press(key::CtrlEsc);
  EXPECT_EQ(ACC_UPD_FRM(program, Request::Add), Answer::Left);
  EXPECT_EQ(f.HOT.records(), 0);

  rateForm("999.99");
  console.press(key::CtrlEnter);
  EXPECT_EQ(ACC_UPD_FRM(program, Request::Add), Answer::Done);
  ASSERT_EQ(stays(), std::vector<std::string>{"Erie/Dear Inn"});
  EXPECT_DOUBLE_EQ(f.HOT.BEST_RATE, 999.99);
}

}  // namespace
}  // namespace korv::log
