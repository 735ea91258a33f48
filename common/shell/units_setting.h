// units.cfg: the units measures show in, a small text file in the data directory beside
// korv.cfg, read by korv, korvan and korvdata at their start:
//
//   # sizes in cm, temperatures in °C, depths in m, speeds in km/h, barometer in hPa
//   units = metric
//
// Blank lines and lines from '#' are skipped. No file means imperial, the log's own units.
#pragma once

#include <filesystem>
#include <string_view>

#include "common/values/problem.h"
#include "common/values/units.h"

namespace korv {

class Runtime;

inline constexpr char kUnitsSettingFile[] = "units.cfg";

// The setting in `directory`, and what was wrong with the file when it could not be
// followed (the units are then imperial).
struct UnitsSetting {
  Units units = Units::Imperial;
  Problem problem;
};
UnitsSetting readUnitsSetting(const std::filesystem::path& directory);
// The setting read from a file's text.
UnitsSetting parseUnitsSetting(std::string_view text);
// The units a program's run shows measures in, read at its start; a setting that cannot be
// followed is said in a notice and the run goes on in imperial.
Units unitsForRun(Runtime& rt, const std::filesystem::path& directory);

}  // namespace korv
