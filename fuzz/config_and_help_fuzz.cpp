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
#include "common/values/utf8.h"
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
  const auto [config, problem] = korv::log::readBackupConfig(dir);
  if (problem) return 0;
  if (korv::utf8::length(config.path) > 40 || korv::utf8::length(config.command) > 40) std::abort();
  // Written back, the record reads as the same two fields.
  if (korv::log::writeBackupConfig(dir, config)) return 0;
  const auto [again, why] = korv::log::readBackupConfig(dir);
  if (why || again.path != config.path || again.command != config.command) std::abort();
  return 0;
}
