// The one way a file of ours takes the place of another, whole or not at all: the new content
// goes to a staging file beside the destination (made afresh, exclusively, never through a
// link), is flushed to the disk, is renamed over the destination in one step, and the
// directory is flushed so that the rename itself lasts. A destination that is a directory, a
// device or a FIFO is refused (a report is no device's content); a link standing there is
// replaced, not written through. Left without commit(), nothing changes and the staging file
// is gone.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/values/or_problem.h"

namespace korv {

class FileReplacement {
 public:
  // Starts replacing `destination`; the reason when it cannot be.
  static OrProblem<FileReplacement> begin(const std::filesystem::path& destination);

  FileReplacement(FileReplacement&& other) noexcept;
  FileReplacement& operator=(FileReplacement&&) = delete;
  FileReplacement(const FileReplacement&) = delete;
  ~FileReplacement();

  // Appends to the new content (buffered); the first failure is kept and said by commit().
  void write(std::string_view bytes);
  // The staging file's name, for a writer that must open it by name (SQLite's backup).
  const std::filesystem::path& staging() const { return staging_; }
  // Flushes the new content to the disk and puts it in place; the reason when it could not.
  Problem commit();

  // commit() in two steps, for several files that change together (FileReplacements).
  Problem finish();      // the new content whole on the disk, not yet in place
  Problem putInPlace();  // then renamed over the destination
  const std::filesystem::path& destination() const { return destination_; }

 private:
  FileReplacement(std::filesystem::path destination, std::filesystem::path staging, int fd)
      : destination_(std::move(destination)), staging_(std::move(staging)), fd_(fd) {}
  bool flushBuffer();

  std::filesystem::path destination_;
  std::filesystem::path staging_;
  int fd_ = -1;
  std::string buffer_;
  Problem failed_;
};

// Several files replaced together (an export of the twelve data files): each is written whole
// first, then all are put in place; when one cannot be, those put in place already are given
// their previous content back, so the destination holds the old set or the new one, never a
// mix of the two.
class FileReplacements {
 public:
  void add(FileReplacement file) { files_.push_back(std::move(file)); }
  FileReplacement& back() { return files_.back(); }
  Problem commitAll();

 private:
  std::vector<FileReplacement> files_;
};

// A path that names an existing directory, device, FIFO or socket: no file of ours may take
// its place. The reason, or none.
Problem refusedAsDestination(const std::filesystem::path& destination);

// Flushes a directory's entries (a rename or a new file in it) to the disk.
Problem syncDirectory(const std::filesystem::path& directory);

}  // namespace korv
