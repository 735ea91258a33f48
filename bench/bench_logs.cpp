/*
 * Builds benchmark logs on demand and hands back their directories. logOf derives a name from the
 * catch count and the layout version, returns that directory at once if its marker file is there,
 * and otherwise clears it and makes the log anew with a fixed seed.
 */
#include "bench/bench_logs.h"

#include <cstdlib>
#include <fstream>

#include "common/records/data_files.h"
#include "common/records/schema.h"
#include "tools/fishing_log_generator.h"

namespace korv {

std::filesystem::path benchRoot() {
  const char* root = std::getenv("KORV_BENCH_DIR");
  return root != nullptr ? root : "/tmp/korv-bench";
}

std::filesystem::path logOf(int64_t catches) {
  // Named for the files' layout too: a log made before a layout change is made again.
  const std::filesystem::path dir = benchRoot() / ("log-" + std::to_string(catches) + "-v" + std::to_string(schema::kSchemaVersion));
  if (std::filesystem::exists(dir / "complete")) return dir;
  std::filesystem::remove_all(dir);
  if (createDataFiles(dir)) std::abort();
  {
    DataFiles files;
    for (RecordFile* file : files.all()) {
      if (!file->open(dir)) std::abort();
    }
    if (generateFishingLog(files, {.catches = catches, .seed = 42})) std::abort();
  }
  std::filesystem::copy_file(std::filesystem::path(KORV_SOURCE_DIR) / "data" / "korv.hlp", dir / "korv.hlp",
                             std::filesystem::copy_options::overwrite_existing);
  // Written last: a run that stops halfway leaves no marker, so the next call starts over.
  std::ofstream(dir / "complete") << "ok\n";
  return dir;
}

}  // namespace korv
