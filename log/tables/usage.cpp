#include "log/tables/usage.h"

#include "common/shell/file_faults.h"

namespace korv::log {

std::string usedBy(LogProgram& program, std::initializer_list<Use> uses, std::string_view entry) {
  std::vector<std::string> counted;
  for (const Use& use : uses) {
    int64_t count = 0;
    if (!noFault(program.rt, use.file, use.file.countWhere(use.where, count)) || count == 0) continue;
    counted.push_back(std::to_string(count) + " " + (count == 1 ? use.one : use.many));
  }
  if (counted.empty()) return "";
  std::string text;
  for (size_t i = 0; i < counted.size(); ++i) text += (i == 0 ? "" : i + 1 == counted.size() ? " and " : ", ") + counted[i];
  return text + " use this " + std::string(entry) + ": they keep its name";
}

}  // namespace korv::log
