// An analysis program run for tests: a fresh data directory with the eight files open, a
// scripted console on a manual clock, and a look at what the screen shows.
#pragma once

#include <gtest/gtest.h>

#include "analysis/analysis_program.h"
#include "common/runtime/dates.h"
#include "common/runtime/times.h"
#include "tests/support/scripted_console.h"
#include "tests/support/temp_dir.h"

namespace korv::analysis {

class AnalysisProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.createDataFiles();
    for (RecordFile* file : f.all()) ASSERT_TRUE(file->open(dir.path())) << file->fileName();
  }
  // Every scripted key was taken: a script the screens stopped reading early proves nothing.
  void TearDown() override { EXPECT_TRUE(console.scriptDone()) << "keys left unread"; }

  bool showing(std::string_view text) {
    for (int row = 1; row <= kScreenRows; ++row) {
      if (rt.screen().rowText(row).find(text) != std::string::npos) return true;
    }
    return false;
  }

  // A catch of `location` on `day`.
  void addCatch(const char* location, DayNumber day, TimeValue time, const char* species, int caught,
                const char* area = "Reef", double biggest = 10) {
    auto& DTL = f.DTL;
    DTL.clear();
    DTL.LOCATION = location;
    DTL.DATE = -day;
    DTL.MONTH = monthOf(day);
    DTL.TIME = time;
    DTL.SPECIES = species;
    DTL.CAUGHT = -caught;
    DTL.AREA = area;
    DTL.METHOD = "Trolling";
    DTL.BAIT = "Jig";
    DTL.BAIT_COLOR = "Pink";
    DTL.AVG_SIZE = biggest;
    DTL.BIGGEST = biggest;
    ASSERT_TRUE(DTL.add());
  }
  void addLocation(const char* name, const char* loranDisplay = "L") {
    f.LOC.clear();
    f.LOC.NAME = name;
    f.LOC.LORAN_DISPLAY = loranDisplay;
    ASSERT_TRUE(f.LOC.add());
  }

  korv::testing::TempDir dir;
  ManualClock clock;
  korv::testing::ScriptedConsole console{clock};
  Runtime rt{console, clock};
  AnalysisProgram program{rt, dir.path()};
  AnalysisFiles& f = program.files;
};

}  // namespace korv::analysis
