// korv.cfg: the backup settings, one record of 80 bytes in the data directory — the backup
// directory (40 characters, blank-padded) and the backup program's command line (40).
#pragma once

#include "common/values/problem.h"

#include <filesystem>
#include <optional>
#include <string>

namespace korv::log {

struct BackupConfig {
  std::string path;     // blank: none configured
  std::string command;  // blank: the program copies the data files itself
};

inline constexpr int kConfigFieldLength = 40;
inline constexpr int kConfigRecordLength = 2 * kConfigFieldLength;

// The settings read from korv.cfg, and what was wrong with the file when they are blank for it.
struct BackupConfigRead {
  BackupConfig config;
  Problem problem;
};

// The settings in `directory`'s korv.cfg; a missing file is created holding blanks. A file of
// another size or with bytes that are not text gives blank settings and the problem with it;
// the file is then left alone (it is replaced when the settings are saved).
BackupConfigRead readBackupConfig(const std::filesystem::path& directory);

// Writes the settings as the 80-byte record, replacing korv.cfg in one step; why it failed.
Problem writeBackupConfig(const std::filesystem::path& directory, const BackupConfig& config);

}  // namespace korv::log
