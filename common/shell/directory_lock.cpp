#include "common/shell/directory_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace korv {
namespace {

// The environment variable that carries the lock's descriptor across the hand-over.
constexpr char kHandedOver[] = "KORV_LOCK_FD";

bool sameFile(int fd, const std::filesystem::path& file) {
  struct stat open {
  }, named{};
  return ::fstat(fd, &open) == 0 && ::lstat(file.c_str(), &named) == 0 && open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

// The descriptor a program that handed over left open for this one, if it is this lock's.
int handedOverLock(const std::filesystem::path& file) {
  const char* value = std::getenv(kHandedOver);
  if (value == nullptr) return -1;
  const int fd = std::atoi(value);
  ::unsetenv(kHandedOver);
  if (fd <= STDERR_FILENO || ::fcntl(fd, F_GETFD) < 0 || !sameFile(fd, file)) return -1;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return -1;
  ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  return fd;
}

std::string holderOf(int fd) {
  char buffer[32] = {};
  const ssize_t n = ::pread(fd, buffer, sizeof buffer - 1, 0);
  const long pid = n > 0 ? std::strtol(buffer, nullptr, 10) : 0;
  return pid > 0 ? std::to_string(pid) : std::string("unknown");
}

}  // namespace

OrProblem<DirectoryLock> DirectoryLock::take(const std::filesystem::path& directory) {
  const std::filesystem::path file = directory / kFileName;
  if (const int fd = handedOverLock(file); fd >= 0) return DirectoryLock(fd);

  // Never through a link planted under the name (it would truncate whatever it points at),
  // and only a regular file.
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (fd < 0) {
    return errno == ELOOP ? Problem(file.string() + " is a symbolic link, not the log's lock file: remove it")
                          : Problem::system("cannot open " + file.string(), errno);
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return Problem(file.string() + " is not a regular file: remove it");
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const Problem refused = errno == EWOULDBLOCK ? Problem("the fishing log in " + directory.string() +
                                                           " is open in another run (process " + holderOf(fd) + "); leave it there first")
                                                 : Problem::system("cannot lock " + file.string(), errno);
    ::close(fd);
    return refused;
  }
  // The holder's process number, written over the last one: the file is cut only when that
  // was longer (emptying it first would free its block and take a new one, at every start).
  const std::string pid = std::to_string(::getpid()) + "\n";
  [[maybe_unused]] const ssize_t written = ::pwrite(fd, pid.data(), pid.size(), 0);
  if (info.st_size > static_cast<off_t>(pid.size())) {
    [[maybe_unused]] const int cut = ::ftruncate(fd, static_cast<off_t>(pid.size()));
  }
  return DirectoryLock(fd);
}

DirectoryLock::DirectoryLock(DirectoryLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

DirectoryLock::~DirectoryLock() {
  if (fd_ >= 0) ::close(fd_);  // the lock goes with the last descriptor of its open file
}

void DirectoryLock::handOver() {
  if (fd_ < 0) return;
  ::fcntl(fd_, F_SETFD, 0);
  ::setenv(kHandedOver, std::to_string(fd_).c_str(), 1);
}

void DirectoryLock::keep() {
  if (fd_ < 0) return;
  ::fcntl(fd_, F_SETFD, FD_CLOEXEC);
  ::unsetenv(kHandedOver);
}

}  // namespace korv
