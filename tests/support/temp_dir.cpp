/*
 * Gives a test its own directory, fills it with data files and spoils SQLite files on purpose. The
 * two damage functions write straight into the file beneath SQLite, by page number and byte
 * offset.
 */
#include "tests/support/temp_dir.h"

#include <sqlite3.h>

#include <stdexcept>
#include <vector>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "common/records/data_files.h"

namespace korv::testing {

TempDir::TempDir() {
  // mkdtemp replaces the X's in place, so it needs a writable string.
  std::string pattern = (std::filesystem::temp_directory_path() / "korv-test-XXXXXX").string();
  path_ = ::mkdtemp(pattern.data());
}

TempDir::~TempDir() {
  // The error_code overloads keep the destructor from throwing. Permissions come back first,
  // because entries cannot be removed from a directory a test has made read-only.
  std::error_code ignored;
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

void TempDir::write(const std::string& name, const std::string& bytes) const {
  std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
  out << bytes;
}

void TempDir::createDataFiles() const {
  DataFiles files;
  for (RecordFile* file : files.all()) write(std::string(file->fileName()));
}

std::string contentsOf(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void damageKeys(const std::filesystem::path& file) {
  std::vector<int> roots;
  int pageSize = 0;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* size = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &size, nullptr) == SQLITE_OK && sqlite3_step(size) == SQLITE_ROW) {
      pageSize = sqlite3_column_int(size, 0);
    }
    sqlite3_finalize(size);
    sqlite3_stmt* root = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE type = 'index'", -1, &root, nullptr) == SQLITE_OK) {
      while (sqlite3_step(root) == SQLITE_ROW) roots.push_back(sqlite3_column_int(root, 0));
    }
    sqlite3_finalize(root);
  }
  sqlite3_close(db);
  // Stops the test here rather than letting it go on with an undamaged file.
  if (roots.empty() || pageSize == 0) throw std::runtime_error("damageKeys: no keys in " + file.string());
  std::fstream bytes(file, std::ios::in | std::ios::out | std::ios::binary);
  for (const int page : roots) {
    // SQLite numbers pages from 1: with 4096-byte pages, page 3 starts at byte 8192.
    bytes.seekp(static_cast<std::streamoff>(page - 1) * pageSize);
    bytes.write(std::string(static_cast<size_t>(pageSize), '\xFF').data(), pageSize);
  }
  char counter[4];
  // The change counter is a big-endian number in bytes 24 to 27 of the header. Raising its last
  // byte is enough to make it differ, even when 255 wraps to 0.
  bytes.seekg(24);
  bytes.read(counter, 4);
  ++counter[3];
  bytes.seekp(24);
  bytes.write(counter, 4);
}

void damagePage(const std::filesystem::path& file, int page) {
  std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
  out.seekp(static_cast<std::streamoff>(page - 1) * 4096);
  const std::string garbage(4096, '\xA5');
  out.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
}

}  // namespace korv::testing
