/*
 * Counts, link by link, the records that still name a reference entry, and joins the counts above
 * zero into the one sentence shown before a delete.
 */
#include "log/tables/usage.h"

#include <vector>

#include "common/forms/file_faults.h"

namespace korv::log {

std::string usedBy(LogProgram& program, Named what, std::initializer_list<FieldValue::Value> entry, std::string_view name) {
  std::vector<std::string> counted;
  for (const TextLink* link : linksTo(what)) {
    if (!link->counted) continue;
    RecordFile& file = fileOf(program.files, *link);
    int64_t count = 0;
    // A file that cannot be counted is left out of the sentence, just like one with no matches.
    if (!noFault(program.rt, file, file.countWhere(linkValues(*link, entry), count)) || count == 0) continue;
    counted.push_back(std::to_string(count) + " " + (count == 1 ? link->one : link->many));
  }
  if (counted.empty()) return "";
  std::string text;
  for (size_t i = 0; i < counted.size(); ++i) text += (i == 0 ? "" : i + 1 == counted.size() ? " and " : ", ") + counted[i];
  // Singular needs a single count that is exactly 1: "1 catch uses", but "1 catch and 1 pattern
  // use". The blank in "1 " keeps 10 or 12 from matching.
  const bool one = counted.size() == 1 && counted.front().starts_with("1 ");
  return text + (one ? " uses this " : " use this ") + std::string(name) + (one ? ": it keeps its name" : ": they keep its name");
}

}  // namespace korv::log
