// Keeping the text links between trips and their records intact: a renamed location or a
// moved trip takes its records along (FIX_DETAIL), a deleted trip takes its catches,
// remark and patterns with it (PURGE_DTL, PURGE_REM), and the warning window for analysis
// items left blank (WARNING_DISP). The callers run the rewrites inside the transaction
// of the record they change, so a rename or move happens whole or not at all.
#pragma once

#include <optional>
#include <string>

#include "common/records/file_error.h"
#include "common/screen/window.h"
#include "log/log_program.h"

namespace korv::log {

// FIX_DETAIL: its window shows each file scanned with its count and the total.
class FIX_DETAIL {
 public:
  explicit FIX_DETAIL(LogProgram& program);

  // Mode 1: every trip, accommodation, area, remark, pattern and catch of the old location
  // name gets the new one.
  FileError renameLocation(std::string_view oldName, std::string_view newName);
  // Mode 2: the remark, patterns and catches of the old trip get its new location and date.
  FileError moveTrip(std::string_view oldLocation, int32_t oldDate, std::string_view newLocation, int32_t newDate);
  // "Operation Complete": waits for Enter; the window closes with the object.
  void waitForCompletion();

  int total() const { return total_; }

 private:
  FileError scan(RecordFile& file, KeyRef key, std::string_view name, int parts, std::string_view oldLocation,
                 int32_t oldDate, std::string_view newLocation, int32_t newDate);

  LogProgram& program_;
  Window window_;
  int total_ = 0;
};

// PURGE_DTL: deletes the catches of the trip GLO:LOCATION / -GLO:DATE_ENTRY.
FileError PURGE_DTL(LogProgram& program);
// PURGE_REM: deletes the remark and the patterns of that trip.
FileError PURGE_REM(LogProgram& program);

// WARNING_DISP: GLO:ACTION 0 when the user leaves the item blank, 1 to go back to it.
void WARNING_DISP(LogProgram& program);

}  // namespace korv::log
