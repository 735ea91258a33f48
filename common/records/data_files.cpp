#include "common/records/data_files.h"

#include <fstream>

#include "common/fishing/catch_totals.h"

namespace korv {

DataFiles::DataFiles() {
  // The totals are derived: a month they could not be brought up to date in stays marked
  // stale (a summary then reads its catches), so a fault of theirs never refuses the change
  // that called for them. A fault that undid the transaction fails its commit all the same.
  auto settle = [this] {
    settleCatchTotals(DTL, HDR).ignore();
    return Result();
  };
  DTL.keepBeforeCommit(settle);
  HDR.keepBeforeCommit(settle);
  DTL.keepAroundRewrites([this](std::span<const FieldValue> where, std::span<const FieldValue> changes,
                                const std::function<Result()>& rewrite) { return rewriteKeepingTotals(DTL, where, changes, rewrite); });
}

Problem createDataFiles(const std::filesystem::path& directory) {
  std::error_code error;
  std::filesystem::create_directories(directory, error);
  if (error) return Problem::system(directory.string(), error);
  DataFiles files;
  for (RecordFile* file : files.all()) {
    const std::filesystem::path path = directory / std::string(file->fileName());
    // symlink_status looks at the link itself, so a link whose target is gone counts as present
    // and is left alone.
    if (std::filesystem::exists(std::filesystem::symlink_status(path, error))) continue;
    std::ofstream(path, std::ios::binary).flush();
    // The first failure ends the work; files already made stay.
    if (Result opened = file->open(directory); !opened) return Problem(path.string() + ": " + std::string(opened.text()));
    file->close();
  }
  return {};
}

bool holdsNoLog(const std::filesystem::path& directory) {
  DataFiles files;
  std::error_code error;
  for (RecordFile* file : files.all()) {
    if (std::filesystem::exists(std::filesystem::symlink_status(directory / std::string(file->fileName()), error))) return false;
  }
  return true;
}

}  // namespace korv
