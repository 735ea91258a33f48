// The log checker: each data file's integrity and keys, and the log's own consistency —
// catches, remarks and patterns without their trip, trips whose largest fish disagrees with
// their catches, names used in the log but missing from their tables. It reads only; the
// repair rebuilds keys and recomputes the largest fish of every trip, a transaction a file.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/values/problem.h"

namespace korv {

struct CheckFinding {
  std::string what;  // in plain words, with a count and the first example
  bool repairable = false;
  // Worth knowing but no fault: what korv itself allows (a species deleted while catches
  // still name it). It does not make the log fail the check.
  bool information = false;
};

struct CheckReport {
  std::vector<std::string> files;      // one line a data file: whole, damaged, keys to rebuild
  std::vector<CheckFinding> findings;  // everything wrong, files and consistency
  bool readable = true;                // false: the directory could not be checked at all
  // The findings that are problems (not information).
  size_t problems() const;
};

// `progress`, when given, hears the steps done so far of all of them (files, then questions).
CheckReport checkLog(const std::filesystem::path& directory, const std::function<void(int64_t done, int64_t total)>& progress = nullptr);

// What repairLog would do, in plain words (empty: nothing it can mend).
std::vector<std::string> repairPlan(const CheckReport& report);

// Rebuilds the keys that need it and sets every trip's largest fish from its catches. Empty
// on success; else what failed (what was done before it stays done, a file at a time).
Problem repairLog(const std::filesystem::path& directory);

}  // namespace korv
