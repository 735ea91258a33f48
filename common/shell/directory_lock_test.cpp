#include "common/shell/directory_lock.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/support/temp_dir.h"

namespace korv {
namespace {

TEST(DirectoryLock, OneHolderAtATimeAndTheLockGoesAlongAtTheHandOver) {
  testing::TempDir dir;
  std::string why;
  std::optional<DirectoryLock> first = DirectoryLock::take(dir.path(), why);
  ASSERT_TRUE(first) << why;

  // Anyone else is refused and told who holds the log.
  EXPECT_FALSE(DirectoryLock::take(dir.path(), why));
  EXPECT_NE(why.find("is open in another run (process " + std::to_string(::getpid()) + ")"), std::string::npos) << why;

  // The program that takes over in this process takes up the lock as it is. (The program
  // that handed over is replaced, not ended: its lock object is never destroyed.)
  first->handOver();
  static DirectoryLock* neverDestroyed = nullptr;  // kept reachable, as a replaced process keeps it
  neverDestroyed = new DirectoryLock(std::move(*first));
  std::optional<DirectoryLock> successor = DirectoryLock::take(dir.path(), why);
  ASSERT_TRUE(successor) << why;
  EXPECT_FALSE(DirectoryLock::take(dir.path(), why));  // and still holds it against others

  // Once its holder is gone, the log is free.
  successor.reset();
  EXPECT_TRUE(DirectoryLock::take(dir.path(), why)) << why;
}

}  // namespace
}  // namespace korv
