/*
 * Settles which units a run uses from the setting file in its data directory. unitsForRun has the
 * file read and parsed, notifies the user of any problem and returns the units either way. A
 * missing file gives the default setting silently; an unreadable file or a bad line gives imperial
 * units and a reason.
 */
#include "common/shell/units_setting.h"

#include <string>
#include <system_error>

#include "common/ui/runtime.h"
#include "common/values/regular_file.h"
#include "common/values/text.h"

namespace korv {
namespace {

constexpr int64_t kLongestSetting = 4096;

// Builds a fresh result, so a valid line before the bad one no longer counts.
UnitsSetting refused(std::string why) { return {Units::Imperial, Problem("UNITS.CFG: " + why + "; IMPERIAL UNITS USED")}; }

}  // namespace

UnitsSetting parseUnitsSetting(std::string_view text) {
  UnitsSetting setting;
  int lineNumber = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // Counted before blank and comment lines are skipped, so the number in a message matches the
    // line in the file.
    ++lineNumber;
    if (const size_t comment = line.find('#'); comment != std::string_view::npos) line = line.substr(0, comment);
    line = trim(line);
    // A carriage return left by CRLF line ends would otherwise become part of the units' name.
    if (!line.empty() && line.back() == '\r') line = trim(line.substr(0, line.size() - 1));
    if (line.empty()) continue;
    const size_t equals = line.find('=');
    const std::string at = "LINE " + std::to_string(lineNumber);
    if (equals == std::string_view::npos || trim(line.substr(0, equals)) != "units") {
      return refused(at + " IS NOT \"units = metric\" OR \"units = imperial\"");
    }
    const std::string_view name = trim(line.substr(equals + 1));
    const auto units = unitsNamed(name);
    if (!units) return refused(at + ": \"" + std::string(name) + "\" IS NEITHER metric NOR imperial");
    // Reading goes on, so with several valid lines the last one decides.
    setting.units = *units;
  }
  return setting;
}

UnitsSetting readUnitsSetting(const std::filesystem::path& directory) {
  const std::filesystem::path path = directory / kUnitsSettingFile;
  std::error_code error;
  // The link itself is looked at, not its target: a dangling link does not pass for a missing
  // setting and goes on to the open below.
  if (std::filesystem::symlink_status(path, error).type() == std::filesystem::file_type::not_found) return {};  // no setting
  RegularFile file = RegularFile::open(path);
  std::string text;
  if (!file.isOpen() || !file.readAll(text, kLongestSetting)) return refused("CANNOT BE READ (" + file.why() + ")");
  return parseUnitsSetting(text);
}

Units unitsForRun(Runtime& rt, const std::filesystem::path& directory) {
  const UnitsSetting setting = readUnitsSetting(directory);
  if (setting.problem) rt.notify(setting.problem.message());
  return setting.units;
}

}  // namespace korv
