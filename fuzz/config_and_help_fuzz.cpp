// korv.cfg and korv.hlp of any content: read without a crash, and a configuration that is
// accepted is exactly the record's two fields.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/ui/help_file.h"
#include "log/utilities/backup_config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const korv::HelpFile help = korv::HelpFile::parse(bytes);
  (void)help.linesWiderThan(70);

  static const std::filesystem::path dir = [] {
    std::filesystem::path d = std::filesystem::temp_directory_path() / ("korv-fuzz-cfg-" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    return d;
  }();
  std::ofstream(dir / "korv.cfg", std::ios::binary | std::ios::trunc) << bytes;
  std::string problem;
  const korv::log::BackupConfig config = korv::log::readBackupConfig(dir, problem);
  if (problem.empty() && (config.path.size() > 40 || config.command.size() > 40)) std::abort();
  return 0;
}
