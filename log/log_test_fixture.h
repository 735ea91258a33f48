// A log program run for tests: a fresh data directory with the twelve files open, a
// scripted console on a manual clock, and a look at what the screen shows.
#pragma once

#include <gtest/gtest.h>

#include "log/log_program.h"
#include "tests/support/scripted_console.h"
#include "tests/support/temp_dir.h"

namespace korv::log {

class LogProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.createDataFiles();
    for (RecordFile* file : f.all()) ASSERT_TRUE(file->open(dir.path())) << file->fileName();
  }

  // Every scripted key was taken: a script the screens stopped reading early would leave its
  // checks unrun and prove nothing.
  void TearDown() override { EXPECT_TRUE(console.scriptDone()) << "keys left unread"; }

  // Some row of the screen shows the text now.
  bool showing(std::string_view text) {
    for (int row = 1; row <= kScreenRows; ++row) {
      if (rt.screen().rowText(row).find(text) != std::string::npos) return true;
    }
    return false;
  }

  korv::testing::TempDir dir;
  ManualClock clock;
  korv::testing::ScriptedConsole console{clock};
  Runtime rt{console, clock};
  LogProgram program{rt, dir.path()};
  DataFiles& f = program.files;
};

}  // namespace korv::log
