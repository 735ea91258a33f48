/*
 * Turns a file name and a Result into the one line the program stops with.
 */
#include "common/forms/file_faults.h"

#include <cctype>
#include <string>

#include "common/records/record_file.h"
#include "common/ui/runtime.h"

namespace korv {

std::string displayName(const RecordFile& file) { return displayName(file.fileName()); }

std::string displayName(std::string_view fileName) {
  // The name ends at its first dot; without one, find gives npos and substr takes it whole.
  std::string name(fileName.substr(0, fileName.find('.')));
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

std::string faultText(const Result& result) {
  // Other codes show their fixed text alone, and an empty why() adds no empty brackets.
  const bool systemWords = (result.code() == ErrorCode::FileSystemError || result.code() == ErrorCode::DiskFull) && !result.why().empty();
  return std::string(result.text()) + (systemWords ? " (" + std::string(result.why()) + ")" : "");
}

void stopForFault(Runtime& rt, const RecordFile& file, const Result& result) { rt.stop(displayName(file) + ": " + faultText(result)); }

void stopForFault(Runtime& rt, const Result& result) { rt.stop(displayName(result.where()) + ": " + faultText(result)); }

}  // namespace korv
