#include "common/forms/file_faults.h"

#include <cctype>
#include <string>

#include "common/records/record_file.h"
#include "common/ui/runtime.h"

namespace korv {

std::string displayName(const RecordFile& file) {
  std::string name(file.fileName().substr(0, file.fileName().find('.')));
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

void stopForFault(Runtime& rt, const RecordFile& file, const Result& result) {
  rt.stop(displayName(file) + ": " + std::string(result.text()));
}

}  // namespace korv
