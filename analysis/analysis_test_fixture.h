// The analysis program run for tests (see tests/support/program_test.h), with catches and
// locations to add.
#pragma once

#include "analysis/analysis_program.h"
#include "common/values/dates.h"
#include "common/values/times.h"
#include "tests/support/program_test.h"

namespace korv::analysis {

class AnalysisProgramTest : public korv::testing::ProgramTest<AnalysisProgram> {
 protected:
  // A catch of `location` on `day`.
  void addCatch(const char* location, DayNumber day, TimeValue time, const char* species, int caught, const char* area = "Reef",
                double biggest = 10) {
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
};

}  // namespace korv::analysis
