// A fresh directory for one test, removed with everything in it afterwards.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>

namespace korv::testing {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  // Writes a file with the given bytes (an empty text makes a 0-byte file).
  void write(const std::string& name, const std::string& bytes = "") const;
  // The twelve data files, empty.
  void createDataFiles() const;

 private:
  std::filesystem::path path_;
};

// Every byte of a file; empty when it cannot be read.
std::string contentsOf(const std::filesystem::path& file);

// Damages the keys of a data file on disk (each index's root page overwritten, the change
// counter moved so no connection's cached copy hides it): the table itself still reads, but a
// look-up by any key fails. Works whether or not the file is open.
void damageKeys(const std::filesystem::path& file);

// Overwrites one 4096-byte page of a closed data file (numbered from 1), as a damaged disk would.
void damagePage(const std::filesystem::path& file, int page);

}  // namespace korv::testing
