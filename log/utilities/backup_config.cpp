#include "log/utilities/backup_config.h"

#include <optional>

#include "common/values/file_replacement.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "common/values/cp437.h"
#include "common/values/problem.h"
#include "common/values/regular_file.h"
#include "common/values/text.h"

namespace korv::log {
namespace {

constexpr char kFileName[] = "korv.cfg";

bool isText(std::string_view bytes) {
  for (unsigned char c : bytes) {
    if (c < 32 || c == 127) return false;
  }
  return true;
}

// korv writes the file in the screen's code page, as the record always was; a field typed into
// it with a UTF-8 editor (valid UTF-8 with letters beyond ASCII) is read as UTF-8.
std::string screenText(std::string_view field) {
  const bool ascii = std::all_of(field.begin(), field.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii) return std::string(field);
  const std::string decoded = cp437::fromUtf8(field);
  return cp437::toUtf8(decoded) == field ? decoded : std::string(field);
}

}  // namespace

BackupConfigRead readBackupConfig(const std::filesystem::path& directory) {
  const std::filesystem::path file = directory / kFileName;
  std::error_code ec;
  if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec))) {
    return {{}, writeBackupConfig(directory, {}).at("KORV.CFG")};
  }
  // Only a regular file of at most one record is read: a FIFO would block, a device never end.
  RegularFile in = RegularFile::open(file);
  std::string record;
  if (!in.isOpen() && in.why() != "not a regular file") return {{}, Problem("KORV.CFG CANNOT BE READ")};
  if (!in.isOpen() || !in.readAll(record, kConfigRecordLength) || record.size() != static_cast<size_t>(kConfigRecordLength) ||
      !isText(record)) {
    return {{}, Problem("KORV.CFG IS DAMAGED: NOT USED")};
  }
  return {{screenText(clip(std::string_view(record).substr(0, kConfigFieldLength))),
           screenText(clip(std::string_view(record).substr(kConfigFieldLength, kConfigFieldLength)))},
          {}};
}

Problem writeBackupConfig(const std::filesystem::path& directory, const BackupConfig& config) {
  const std::string record = fit(config.path, kConfigFieldLength) + fit(config.command, kConfigFieldLength);
  OrProblem<FileReplacement> file = FileReplacement::begin(directory / kFileName);
  if (!file) return file.problem();
  file->write(record);
  return file->commit();
}

}  // namespace korv::log
