// A fault of a data file (anything but "no such record") stops the program with the
// file's name and the error text, as start-up does: "hdrlog: INVALID DATA FILE". Esc ends
// the run; Enter lets the screen go on, which then gives up what it was doing.
#pragma once

#include <string>
#include <string_view>

#include "common/values/result.h"

namespace korv {

class RecordFile;
class Runtime;

// The lower-case name start-up and the stops show for a file ("methods" for METHODS.DAT).
std::string displayName(const RecordFile& file);
std::string displayName(std::string_view fileName);

// The error text of a fault, with the system's own words when a read or write of the file
// failed: "FILE SYSTEM ERROR (File too large)".
std::string faultText(const Result& result);

void stopForFault(Runtime& rt, const RecordFile& file, const Result& result);
// For work over several files: the file is the one the fault names (Result::where).
void stopForFault(Runtime& rt, const Result& result);

// The result when it is no fault (done or no record); a fault is first reported.
inline bool noFault(Runtime& rt, const RecordFile& file, const Result& result) {
  if (!result.fault()) return true;
  stopForFault(rt, file, result);
  return false;
}

// A look-up's answer: true when the record was found; false when it is not on file, or on a
// fault, which is first reported (never taken for "not on file" in silence).
inline bool foundOrStop(Runtime& rt, const RecordFile& file, const Result& result) {
  noFault(rt, file, result);
  return result.ok();
}

}  // namespace korv
