// A program run for tests: a fresh data directory with the program's files open, a scripted
// console on a manual clock, and a look at what the screen shows.
#pragma once

#include <gtest/gtest.h>

#include <string_view>
#include <type_traits>

#include "common/ui/runtime.h"
#include "tests/support/scripted_console.h"
#include "tests/support/temp_dir.h"

namespace korv::testing {

template <typename Program>
class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt.setFlashMoment(0);  // a finished job's message is rendered, and the script goes on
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

  TempDir dir;
  ManualClock clock;
  ScriptedConsole console{clock};
  Runtime rt{console, clock};
  Program program{rt, dir.path()};
  std::remove_reference_t<decltype(Program::files)>& f = program.files;
};

}  // namespace korv::testing
