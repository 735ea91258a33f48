#include "log/log_test_fixture.h"
#include "log/procedures.h"

namespace korv::log {
namespace {

using MainMenuTest = LogProgramTest;

TEST_F(MainMenuTest, OnlyQuitAndTheHandOverLeaveTheMenuBar) {
  console.press(key::Esc).press(key::CtrlEsc);  // no keys are alerted: nothing happens
  console.then([&] { EXPECT_TRUE(showing("MAIN MENU")); });
  console.press('s');  // Summary Analysis: the notice, then the runtime's stop (no korvan here)
  console.then([&] {
    EXPECT_TRUE(console.renderedAt(24, " Loading...Please Wait "));
    EXPECT_TRUE(showing("korvan2: PROGRAM NOT FOUND"));
  });
  console.press(key::Enter);
  console.then([&] {
    EXPECT_FALSE(showing("Loading"));
    EXPECT_TRUE(showing(" Summary Analysis "));
  });
  console.press(key::End).press(key::Enter);  // Quit
  MAIN(program);
  EXPECT_FALSE(console.exhausted());
  EXPECT_FALSE(showing("MAIN MENU"));  // its window is closed
}

TEST_F(MainMenuTest, PullDownsReturnToTheMenuThatOpenedThem) {
  console.press(key::Right).press(key::Right).press(key::Enter);  // Utilities
  console.then([&] { EXPECT_TRUE(showing(" File Backup ")); });
  console.press(key::CtrlEnter);  // chooses the highlighted entry: File Maintenance
  console.then([&] { EXPECT_TRUE(showing(" Tackle ")); });
  console.press(key::Esc);
  console.then([&] {
    EXPECT_FALSE(showing(" Tackle "));
    EXPECT_TRUE(showing(" File Backup "));
  });
  console.press(key::Up).press(key::Enter);  // File Backup, left at once
  console.then([&] { EXPECT_TRUE(showing("SET BACK-UP DESTINATION")); });
  console.press(key::CtrlEsc);
  console.press('b');  // Blank Trip Forms, by its letter
  console.then([&] { EXPECT_TRUE(showing("How Many DETAIL PAGES to Print?")); });
  console.press(key::CtrlEsc);
  console.then([&] { EXPECT_TRUE(showing(" Blank Trip Forms ")); });
  console.press(key::CtrlEsc);
  console.then([&] { EXPECT_FALSE(showing(" File Backup ")); });
  console.press('q');
  MAIN(program);
  EXPECT_FALSE(console.exhausted());
}

}  // namespace
}  // namespace korv::log
