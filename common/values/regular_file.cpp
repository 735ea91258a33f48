/*
 * Opens a path for reading only if it is a regular file, and owns the descriptor from then on.
 * open() settles the kind and size once, and read() and readAll() then work on that descriptor.
 * Failures leave their reason in why_.
 */
#include "common/values/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace korv {

RegularFile::~RegularFile() {
  if (fd_ >= 0) ::close(fd_);
}

// The source is left with -1, so its destructor does not close the descriptor this object now
// holds.
RegularFile::RegularFile(RegularFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), size_(other.size_), why_(std::move(other.why_)) {}

RegularFile& RegularFile::operator=(RegularFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    size_ = other.size_;
    why_ = std::move(other.why_);
  }
  return *this;
}

RegularFile RegularFile::open(const std::filesystem::path& path) {
  RegularFile file;
  // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    file.why_ = std::strerror(errno);
    return file;
  }
  struct stat info {};
  // Asks about the open descriptor, not the path, so the answer holds for the very file that will
  // be read even if the name changes meanwhile.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    file.why_ = "not a regular file";
    ::close(fd);
    return file;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  file.fd_ = fd;
  file.size_ = static_cast<int64_t>(info.st_size);
  return file;
}

int64_t RegularFile::read(char* buffer, int64_t capacity) {
  for (;;) {
    const ssize_t got = ::read(fd_, buffer, static_cast<size_t>(capacity));
    if (got >= 0) return got;
    // A signal interrupted the call before any byte arrived; that is no error, so it is tried
    // again.
    if (errno == EINTR) continue;
    why_ = std::strerror(errno);
    return -1;
  }
}

// Reads on from the descriptor's current position, so bytes already taken by read() would be
// missing. A file of exactly `limit` bytes is accepted.
bool RegularFile::readAll(std::string& contents, int64_t limit) {
  contents.clear();
  if (size_ > limit) {
    why_ = "larger than " + std::to_string(limit) + " bytes";
    return false;
  }
  char buffer[4096];
  for (;;) {
    const int64_t got = read(buffer, sizeof buffer);
    if (got < 0) return false;
    if (got == 0) return true;
    contents.append(buffer, static_cast<size_t>(got));
    if (static_cast<int64_t>(contents.size()) > limit) {  // the file grew while it was read
      why_ = "larger than " + std::to_string(limit) + " bytes";
      contents.clear();
      return false;
    }
  }
}

}  // namespace korv
