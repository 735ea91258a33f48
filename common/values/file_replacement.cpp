/*
 * Replaces files by writing a staging file and renaming it over the destination. For one file,
 * begin() creates the staging file, write() fills it through a buffer, and commit() runs finish(),
 * putInPlace() and syncDirectory() in that order. fd_ and staging_ carry the state: fd_ is -1 once
 * the content is closed, and staging_ is empty once nothing is left to remove. commitAll() takes a
 * group through the same steps and undoes the renames already made when a later one fails.
 */
#include "common/values/file_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <utility>

namespace korv {
namespace fs = std::filesystem;
namespace {

constexpr size_t kBufferBytes = 1 << 16;

// A name for the staging file no one else uses: hidden, beside the destination.
fs::path stagingName(const fs::path& destination) {
  std::random_device random;
  const std::string tag = std::to_string(::getpid()) + "-" + std::to_string(random() % 1000000);
  // The staging file shares the destination's directory because rename() cannot move a file from
  // one file system to another.
  return destination.parent_path() / ("." + destination.filename().string() + "." + tag + ".new");
}

}  // namespace

Problem refusedAsDestination(const fs::path& destination) {
  struct stat info {};
  // lstat looks at a link itself, not at its target, so a link is accepted even when it points to
  // a device. A destination that does not exist yet is accepted too.
  if (::lstat(destination.c_str(), &info) != 0) return errno == ENOENT ? Problem() : Problem::system(destination.string(), errno);
  if (S_ISREG(info.st_mode) || S_ISLNK(info.st_mode)) return {};
  const char* what = S_ISDIR(info.st_mode) ? "a directory" : S_ISFIFO(info.st_mode) ? "a FIFO" : "a device or socket";
  return Problem(destination.string() + " is " + what + ", not a file that can be replaced");
}

Problem syncDirectory(const fs::path& directory) {
  const int fd = ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Problem::system(directory.string(), errno);
  const int synced = ::fsync(fd);
  // Saved before close(), which may overwrite errno.
  const int error = errno;
  ::close(fd);
  return synced == 0 ? Problem() : Problem::system(directory.string(), error);
}

OrProblem<FileReplacement> FileReplacement::begin(const fs::path& destination) {
  if (Problem refused = refusedAsDestination(destination)) return refused;
  // Made absolute now, so a later change of the working directory cannot send the rename
  // elsewhere.
  const fs::path absolute = fs::absolute(destination);
  const fs::path staging = stagingName(absolute);
  // Exclusively and without following a link: nothing planted under the name is written through.
  const int fd = ::open(staging.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return Problem::system(staging.string(), errno);
  return FileReplacement(absolute, staging, fd);
}

FileReplacement::FileReplacement(FileReplacement&& other) noexcept
    : destination_(std::move(other.destination_)),
      staging_(std::move(other.staging_)),
      fd_(std::exchange(other.fd_, -1)),
      buffer_(std::move(other.buffer_)),
      failed_(std::move(other.failed_)) {
  // A moved-from path has no guaranteed value. Clearing it keeps the destructor of the emptied
  // object from deleting the staging file that now belongs to the new one; files_ moves its
  // elements when it grows.
  other.staging_.clear();
}

FileReplacement::~FileReplacement() {
  if (fd_ >= 0) ::close(fd_);
  // Still set here only if the file was not put in place, so an abandoned or failed replacement
  // leaves no staging file behind.
  if (!staging_.empty()) ::unlink(staging_.c_str());
}

bool FileReplacement::flushBuffer() {
  for (size_t done = 0; done < buffer_.size();) {
    // write() may accept only part of the buffer, so the loop goes on from what is done and
    // repeats a call that a signal interrupted.
    const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // Only the first failure is kept. A write of zero bytes sets no errno and is reported as a
      // full disk.
      if (!failed_) failed_ = Problem::system(staging_.string(), n < 0 ? errno : ENOSPC);
      buffer_.clear();
      return false;
    }
    done += static_cast<size_t>(n);
  }
  buffer_.clear();
  return true;
}

void FileReplacement::write(std::string_view bytes) {
  // After a failure further bytes are ignored, so callers can keep writing and learn the reason
  // from finish() or commit().
  if (failed_ || fd_ < 0) return;
  buffer_.append(bytes);
  if (buffer_.size() >= kBufferBytes) flushBuffer();
}

Problem FileReplacement::finish() {
  if (fd_ < 0) return failed_ ? failed_ : Problem(destination_.string() + ": already written");
  flushBuffer();
  // The content must reach the disk before the rename; otherwise a crash could leave the
  // destination's name on an incomplete file.
  if (!failed_ && ::fsync(fd_) != 0) failed_ = Problem::system(staging_.string(), errno);
  // fd_ becomes -1 even if close() fails, so the destructor does not close the same descriptor
  // number a second time.
  if (::close(std::exchange(fd_, -1)) != 0 && !failed_) failed_ = Problem::system(staging_.string(), errno);
  return failed_;
}

Problem FileReplacement::putInPlace() {
  if (failed_ || staging_.empty()) return failed_ ? failed_ : Problem(destination_.string() + ": already in place");
  // The destination may have become something else meanwhile: still no device takes our file.
  if (Problem refused = refusedAsDestination(destination_)) return refused;
  if (::rename(staging_.c_str(), destination_.c_str()) != 0) return Problem::system(destination_.string(), errno);
  // The staging name no longer exists after the rename. Clearing it stops the destructor from
  // unlinking it and makes a second call report that the file is already in place.
  staging_.clear();
  return {};
}

Problem FileReplacement::commit() {
  if (Problem unfinished = finish()) return unfinished;
  if (Problem misplaced = putInPlace()) return misplaced;
  return syncDirectory(destination_.parent_path());
}

Problem FileReplacements::commitAll() {
  // Every file is finished before the first rename, so a full disk or a write error shows up while
  // all destinations are still untouched.
  for (FileReplacement& file : files_) {
    if (Problem unfinished = file.finish()) return unfinished;
  }
  // Each destination's previous content is kept under a second name until all are in place.
  struct Previous {
    fs::path destination;
    fs::path kept;  // empty: there was none
  };
  std::vector<Previous> replaced;
  // Undoes the finished renames: a destination that had content gets it back from its kept name,
  // and one that did not exist before is removed.
  const auto putBack = [&replaced] {
    for (auto it = replaced.rbegin(); it != replaced.rend(); ++it) {
      if (it->kept.empty()) {
        ::unlink(it->destination.c_str());
      } else {
        ::rename(it->kept.c_str(), it->destination.c_str());
      }
    }
  };
  for (FileReplacement& file : files_) {
    if (Problem refused = refusedAsDestination(file.destination())) {
      putBack();
      return refused;
    }
    Previous previous{file.destination(), {}};
    const fs::path kept = file.destination().parent_path() / ("." + file.destination().filename().string() + ".previous");
    ::unlink(kept.c_str());
    // A hard link gives the old content a second name without copying it, so it survives when the
    // rename takes over the first name. ENOENT means there was no old content, and kept stays
    // empty.
    if (::link(file.destination().c_str(), kept.c_str()) == 0) {
      previous.kept = kept;
    } else if (errno != ENOENT) {  // a previous content that could not be kept: nothing replaced
      const Problem unkept = Problem::system(kept.string(), errno);
      putBack();
      return unkept;
    }
    if (Problem misplaced = file.putInPlace()) {
      // This destination was not replaced and is not in the list yet, so only its extra name has
      // to go; putBack() then handles the earlier files.
      if (!previous.kept.empty()) ::unlink(previous.kept.c_str());
      putBack();
      return misplaced;
    }
    replaced.push_back(previous);
  }
  // All files are in place from here on, so the old contents are no longer needed for undoing.
  for (const Previous& previous : replaced) {
    if (!previous.kept.empty()) ::unlink(previous.kept.c_str());
  }
  return files_.empty() ? Problem() : syncDirectory(files_.front().destination().parent_path());
}

}  // namespace korv
