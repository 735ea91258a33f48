// One run of the programs owns a data directory at a time: an exclusive lock on the file
// "korv.lck" in it, which also names the process holding it. The lock is kept across the
// hand-over between the two programs (one replaces the other in the same process) and is
// let go when the process ends, however it ends. A second run is told which process has
// the log open and touches nothing.
#pragma once

#include <filesystem>

#include "common/values/or_problem.h"

namespace korv {

class DirectoryLock {
 public:
  static constexpr char kFileName[] = "korv.lck";

  // The lock of `directory`; the reason when another process holds it or it cannot be taken.
  // A lock handed over by the program this one replaced is taken up as it is.
  static OrProblem<DirectoryLock> take(const std::filesystem::path& directory);

  DirectoryLock(DirectoryLock&& other) noexcept;
  DirectoryLock& operator=(DirectoryLock&&) = delete;
  DirectoryLock(const DirectoryLock&) = delete;
  ~DirectoryLock();

  // Before the process runs another program in its place: the lock goes with it.
  void handOver();
  // The other program could not be started: the lock stays this program's own again.
  void keep();

 private:
  explicit DirectoryLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

}  // namespace korv
