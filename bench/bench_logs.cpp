#include "bench/bench_logs.h"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "common/records/data_files.h"
#include "common/records/kept_tables.h"
#include "common/records/schema.h"
#include "tools/fishing_log_generator.h"

namespace korv {

std::filesystem::path benchRoot() {
  const char* root = std::getenv("KORV_BENCH_DIR");
  return root != nullptr ? root : "/tmp/korv-bench";
}

namespace {

// A short name for the tables the files keep beside their records, which change within a
// layout's version.
std::string keptTablesTag() {
  DataFiles files;
  std::string sql;
  for (RecordFile* file : files.all()) sql += schema::createKept(file->layout());
  return std::to_string(std::hash<std::string>{}(sql) % 1'000'000);
}

}  // namespace

std::filesystem::path logOf(int64_t catches) {
  // Named for the files' layout and kept tables too: a log made before either changed is made again.
  const std::filesystem::path dir = benchRoot() / ("log-" + std::to_string(catches) + "-v" + std::to_string(schema::kSchemaVersion) +
                                                   "-k" + keptTablesTag());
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
  std::ofstream(dir / "complete") << "ok\n";
  return dir;
}

}  // namespace korv
