// A data file of any content — random bytes, or an SQLite database of another schema made
// from the input — is refused with an error code or opened and read, never a crash, and the
// program never writes into a file it refused.
#include <sqlite3.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "common/records/data_files.h"

namespace {

std::filesystem::path scratch() {
  static const std::filesystem::path dir = [] {
    std::filesystem::path d = std::filesystem::temp_directory_path() / ("korv-fuzz-data-" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}

std::string contentsOf(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path file = scratch() / "FISH.DAT";
  std::filesystem::remove(file);
  std::filesystem::remove(scratch() / "FISH.DAT-journal");
  const std::string input(reinterpret_cast<const char*>(data), size);
  if (!input.empty() && input[0] == 'S') {
    // The rest as SQL run on a fresh database: tables, indexes and pragmas of its own.
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) == SQLITE_OK) {
      sqlite3_limit(db, SQLITE_LIMIT_LENGTH, 1 << 16);
      sqlite3_exec(db, input.c_str() + 1, nullptr, nullptr, nullptr);
    }
    sqlite3_close(db);
  } else {
    std::ofstream(file, std::ios::binary) << input;
  }
  const std::string before = contentsOf(file);
  korv::FishFile fish;
  const korv::Result opened = fish.open(scratch());
  if (opened) {
    fish.set(fish.ABBREV_KEY);
    for (int i = 0; i < 100 && fish.next(); ++i) {
    }
    fish.close();
  } else {
    fish.close();
    // Refused (and not an empty file made into a data file): never written.
    if (!before.empty() && opened.code() != korv::ErrorCode::KeyFileMustBeRebuilt && contentsOf(file) != before) std::abort();
  }
  return 0;
}
