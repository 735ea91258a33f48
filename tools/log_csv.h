// The whole log as CSV files and back: one file per data file (RFC 4180, UTF-8), a header
// row of the layout's field names, values as a person reads them — dates yyyy-mm-dd, times
// hh:mm, numbers caught and trip dates positive, the remarks as one field.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/values/problem.h"
#include "common/values/units.h"

namespace korv {

// Writes FILE.csv for each data file of `dataDirectory` into `outDirectory` (made when
// missing), all or nothing: a failure leaves the files of an earlier export as they were.
// Empty on success; else what went wrong.
// In metric, the measures are converted and their headers name the unit (csv_units.h).
// `progress`, when given, hears the records written so far of `total` (set before the first
// call), and answers false to stop: the export then ends as if it had failed ("interrupted").
Problem exportLog(const std::filesystem::path& dataDirectory, const std::filesystem::path& outDirectory, Units units = Units::Imperial,
                  const std::function<bool(int64_t done, int64_t total)>& progress = nullptr);

// What an import brought in.
struct ImportSummary {
  int files = 0;
  int64_t trips = 0;
  int64_t catches = 0;
  int64_t largestFishCorrected = 0;            // trips whose largest fish their catches set anew
  std::vector<std::string> readAsWindows1252;  // files that were not UTF-8, read as Windows-1252
};

// Builds the new data directory `dataDirectory` (which must not exist, or be empty) from
// the CSV files in `csvDirectory`, all or nothing: on the first bad value nothing is
// created, and the answer names the file, line, field and reason. A measure's column whose
// header names its metric unit ("AVG_SIZE (cm)") is converted back to the stored units. Rows are read one at a
// time; only regular files are read. Each trip's largest fish is set from its catches.
// Empty on success, with what was imported in `summary`.
// `progress`, when given, hears the bytes of the CSV files read so far of their total, and
// answers false to stop: nothing is then created.
Problem importLog(const std::filesystem::path& csvDirectory, const std::filesystem::path& dataDirectory, ImportSummary* summary = nullptr,
                  const std::function<bool(int64_t done, int64_t total)>& progress = nullptr);

}  // namespace korv
