// Opening files that come from outside the program (a CSV to import, the configuration):
// only a regular file is read, never a FIFO that would block or a device without an end,
// and its size is known before a byte is read.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace korv {

// A file open for reading; closed with the object.
class RegularFile {
 public:
  RegularFile() = default;
  ~RegularFile();
  RegularFile(RegularFile&& other) noexcept;
  RegularFile& operator=(RegularFile&& other) noexcept;
  RegularFile(const RegularFile&) = delete;
  RegularFile& operator=(const RegularFile&) = delete;

  // Opens `path` (links are followed) when it is a regular file; else the file is not open
  // and why() says what it is ("not a regular file", or the system's text).
  static RegularFile open(const std::filesystem::path& path);

  bool isOpen() const { return fd_ >= 0; }
  const std::string& why() const { return why_; }
  int64_t size() const { return size_; }

  // Up to `capacity` bytes into `buffer`; 0 at the end, -1 on an error (why() says which).
  int64_t read(char* buffer, int64_t capacity);
  // The whole file when it holds at most `limit` bytes; else nothing and why() says so.
  bool readAll(std::string& contents, int64_t limit);

 private:
  int fd_ = -1;
  int64_t size_ = 0;
  std::string why_;
};

}  // namespace korv
