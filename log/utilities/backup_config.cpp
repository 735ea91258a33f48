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
#include "common/values/utf8.h"

namespace korv::log {
namespace {

constexpr char kFileName[] = "korv.cfg";

bool isText(std::string_view bytes) {
  for (unsigned char c : bytes) {
    if (c < 32 || c == 127) return false;
  }
  return true;
}

// A field of the record is in code page 437, as the record always was, unless it is valid
// UTF-8 beyond ASCII (a field with letters the code page lacks, or typed with a UTF-8 editor).
std::string fieldText(std::string_view field) {
  if (utf8::isValid(field)) return std::string(field);
  std::string text;
  for (const char c : field) utf8::append(text, cp437::toUnicode(static_cast<uint8_t>(c)));
  return text;
}

// A field as the record keeps it: in code page 437 when the code page has every character of
// it (a byte each, as the record always was), otherwise UTF-8; blank-padded to the field's bytes.
std::optional<std::string> recordField(std::string_view text) {
  std::string bytes;
  for (size_t at = 0; at < text.size();) {
    const std::optional<uint8_t> code = cp437::fromUnicode(utf8::decode(text, at));
    if (!code || *code < 32) {
      bytes = std::string(clip(text));
      break;
    }
    bytes += static_cast<char>(*code);
  }
  // Code page bytes that would read back as UTF-8 ("├⌐" is the bytes of "é") go as UTF-8.
  if (!utf8::isAscii(bytes) && utf8::isValid(bytes)) bytes = std::string(clip(text));
  if (bytes.size() > static_cast<size_t>(kConfigFieldLength)) return std::nullopt;
  bytes.resize(static_cast<size_t>(kConfigFieldLength), ' ');
  return bytes;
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
  return {{fieldText(clip(std::string_view(record).substr(0, kConfigFieldLength))),
           fieldText(clip(std::string_view(record).substr(kConfigFieldLength, kConfigFieldLength)))},
          {}};
}

Problem writeBackupConfig(const std::filesystem::path& directory, const BackupConfig& config) {
  const std::optional<std::string> path = recordField(config.path);
  const std::optional<std::string> command = recordField(config.command);
  if (!path || !command) return Problem("TOO LONG TO KEEP IN UTF-8: " + std::string(clip(path ? config.command : config.path)));
  const std::string record = *path + *command;
  OrProblem<FileReplacement> file = FileReplacement::begin(directory / kFileName);
  if (!file) return file.problem();
  file->write(record);
  return file->commit();
}

}  // namespace korv::log
