#include "tests/support/temp_dir.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "common/records/data_files.h"

namespace korv::testing {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "korv-test-XXXXXX").string();
  path_ = ::mkdtemp(pattern.data());
}

TempDir::~TempDir() {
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

void damagePage(const std::filesystem::path& file, int page) {
  std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
  out.seekp(static_cast<std::streamoff>(page - 1) * 4096);
  const std::string garbage(4096, '\xA5');
  out.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
}

}  // namespace korv::testing
