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

void openFilesOrStop(Runtime& rt, std::span<RecordFile* const> files, const std::filesystem::path& directory);

}  // namespace korv
