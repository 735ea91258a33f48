#include "common/records/data_files.h"

#include <fstream>

#include "common/fishing/catch_totals.h"

namespace korv {

DataFiles::DataFiles() {
  auto settle = [this] { return settleCatchTotals(DTL, HDR); };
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
    if (std::filesystem::exists(std::filesystem::symlink_status(path, error))) continue;
    std::ofstream(path, std::ios::binary).flush();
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
