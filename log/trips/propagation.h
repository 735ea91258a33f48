// Keeping the text links between trips and their records intact: a renamed location or a
// moved trip takes its records along (FIX_DETAIL), a deleted trip takes its catches,
// remark and patterns with it (PURGE_DTL, PURGE_REM), and the warning window for analysis
// items left blank (the warning window). The callers run the rewrites inside the transaction
// of the record they change, so a rename or move happens whole or not at all.
#pragma once

#include <string>
#include <string_view>

#include "common/screen/window.h"
#include "common/ui/runtime.h"
#include "common/values/result.h"
#include "log/log_program.h"

namespace korv::log {

// FIX_DETAIL: its window shows each file rewritten with its count and the total.
class FIX_DETAIL {
 public:
  explicit FIX_DETAIL(LogProgram& program);

  // Mode 1: every trip, accommodation, area, remark, pattern and catch of the old location
  // name gets the new one. A blank old name is no name: nothing carries it.
  Result renameLocation(std::string_view oldName, std::string_view newName);
  // Mode 2: the remark, patterns and catches of the old trip get the location and date of
  // the trip header in the buffer, and with the date its month (catches) and season (patterns).
  // Moved to another location, the catches' areas are added to it where it lacks them.
  Result moveTrip(std::string_view oldLocation, int32_t oldDate, const HdrLogFile& trip);
  // "Operation Complete": waits for Enter; the window closes with the object.
  void waitForCompletion();

  int64_t total() const { return total_; }
  int areasAdded() const { return areasAdded_; }

 private:
  Result rewrite(RecordFile& file, std::string_view name, std::span<const FieldValue> where, std::span<const FieldValue> changes);
  Result carryAreas(std::string_view oldLocation, int32_t oldDate, std::string_view newLocation);

  LogProgram& program_;
  HelpTopic help_;
  Window window_;
  int64_t total_ = 0;
  int areasAdded_ = 0;
};

// PURGE_DTL: deletes the catches of the trip GLO:LOCATION / -GLO:DATE_ENTRY.
Result PURGE_DTL(LogProgram& program);
// PURGE_REM: deletes the remark and the patterns of that trip.
Result PURGE_REM(LogProgram& program);

// The warning for an analysis item left blank, the caller's request kept: true when the
// user goes back to fill it in.
bool goesBackToBlankItem(LogProgram& program);

}  // namespace korv::log
