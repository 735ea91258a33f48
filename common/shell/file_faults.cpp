/*
 * Stops the program with a message joining the file's display name and the result's text.
 */
#include "common/shell/file_faults.h"

#include <string>

#include "common/records/record_file.h"
#include "common/shell/open_files.h"
#include "common/ui/runtime.h"

namespace korv {

void stopForFault(Runtime& rt, const RecordFile& file, const Result& result) {
  rt.stop(displayName(file) + ": " + std::string(result.text()));
}

}  // namespace korv
