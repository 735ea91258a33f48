// Opening a program's data files at start-up, one after another under an "OPENING FILE: "
// notice on row 25. Keys that cannot be used are rebuilt under "REBUILDING KEY FILES FOR ";
// any other failure stops the program with the file's name and the error until the file
// opens (Enter tries again) or the user ends the run (Esc).
#pragma once

#include <filesystem>
#include <span>
#include <string>

namespace korv {

class RecordFile;
class Runtime;
class DtlLogFile;
class HdrLogFile;

void openFilesOrStop(Runtime& rt, std::span<RecordFile* const> files, const std::filesystem::path& directory);

// Once the files are open: the catch totals brought up to date when a rebuild of the keys or
// another tool left some stale, under "UPDATING CATCH TOTALS" on row 25.
void settleCatchTotalsAtStart(Runtime& rt, DtlLogFile& DTL, HdrLogFile& HDR);

}  // namespace korv
