/*
 * Checks how a unit setting is read, first from text alone and then from a file in a temporary
 * directory. The notices are compared word for word, so a change to their wording must be made
 * here as well.
 */
#include "common/shell/units_setting.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/temp_dir.h"

namespace korv {
namespace {

TEST(UnitsSetting, ReadsTheChoiceAndNamesWhatItCannotFollow) {
  struct Case {
    const char* text;
    Units units;
    const char* problem;
  };
  // An empty problem text stands for a setting that was followed, or for none given at all.
  const Case cases[] = {
      {"", Units::Imperial, ""},
      {"# sizes in cm\nunits = metric\n", Units::Metric, ""},
      {"units=imperial  # the log's own\r\n", Units::Imperial, ""},
      {"\n  units =   metric\n\n", Units::Metric, ""},
      {"units = furlongs\n", Units::Imperial, "UNITS.CFG: LINE 1: \"furlongs\" IS NEITHER metric NOR imperial; IMPERIAL UNITS USED"},
      {"# first\nmetric\n", Units::Imperial, "UNITS.CFG: LINE 2 IS NOT \"units = metric\" OR \"units = imperial\"; IMPERIAL UNITS USED"},
  };
  for (const Case& c : cases) {
    const UnitsSetting setting = parseUnitsSetting(c.text);
    EXPECT_EQ(setting.units, c.units) << c.text;
    EXPECT_EQ(setting.problem, c.problem) << c.text;
  }
}

TEST(UnitsSetting, NoFileIsImperialAndADirectoryInItsPlaceIsSaid) {
  testing::TempDir dir;
  UnitsSetting none = readUnitsSetting(dir.path());
  EXPECT_EQ(none.units, Units::Imperial);
  EXPECT_FALSE(none.problem);
  // The unnamed stream closes at the end of this statement, so the text is written out before the
  // next line reads it.
  std::ofstream(dir.path() / kUnitsSettingFile) << "units = metric\n";
  EXPECT_EQ(readUnitsSetting(dir.path()).units, Units::Metric);
  // The file goes first, since a directory cannot be made under a name a file holds.
  std::filesystem::remove(dir.path() / kUnitsSettingFile);
  std::filesystem::create_directory(dir.path() / kUnitsSettingFile);
  const UnitsSetting directory = readUnitsSetting(dir.path());
  EXPECT_EQ(directory.units, Units::Imperial);
  EXPECT_EQ(directory.problem, "UNITS.CFG: CANNOT BE READ (not a regular file); IMPERIAL UNITS USED");
}

}  // namespace
}  // namespace korv
