#include "common/shell/directory_lock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include "tests/support/temp_dir.h"

namespace korv {
namespace {

TEST(DirectoryLock, OneHolderAtATimeAndTheLockGoesAlongAtTheHandOver) {
  testing::TempDir dir;
  OrProblem<DirectoryLock> first = DirectoryLock::take(dir.path());
  ASSERT_TRUE(first) << first.problem().message();

  // Anyone else is refused and told who holds the log.
  const OrProblem<DirectoryLock> refused = DirectoryLock::take(dir.path());
  EXPECT_FALSE(refused);
  const std::string why = refused.problem().message();
  EXPECT_NE(why.find("is open in another run (process " + std::to_string(::getpid()) + ")"), std::string::npos) << why;

  // The program that takes over in this process takes up the lock as it is. (The program
  // that handed over is replaced, not ended: its lock object is never destroyed.)
  first->handOver();
  [[maybe_unused]] static DirectoryLock* neverDestroyed = nullptr;  // kept reachable, as a replaced process keeps it
  neverDestroyed = new DirectoryLock(std::move(*first));
  std::optional<DirectoryLock> successor = DirectoryLock::take(dir.path()).take();
  ASSERT_TRUE(successor);
  EXPECT_FALSE(DirectoryLock::take(dir.path()));  // and still holds it against others

  // Once its holder is gone, the log is free.
  successor.reset();
  const OrProblem<DirectoryLock> free = DirectoryLock::take(dir.path());
  EXPECT_TRUE(free) << free.problem().message();
}

// A lock file left by an earlier run holds the new holder's process number alone, whether the
// old one was longer or shorter.
TEST(DirectoryLock, TheLockFileHoldsTheHoldersProcessNumber) {
  const std::string mine = std::to_string(::getpid()) + "\n";
  for (const std::string& left : {std::string("123456789012345\n"), std::string("7\n")}) {
    testing::TempDir dir;
    dir.write("korv.lck", left);
    const OrProblem<DirectoryLock> lock = DirectoryLock::take(dir.path());
    ASSERT_TRUE(lock) << lock.problem().message();
    EXPECT_EQ(testing::contentsOf(dir / "korv.lck"), mine) << left;
  }
}

// A link planted under the lock's name is never followed: its target is neither truncated nor
// made, and the run is refused with the reason; nor is anything but a regular file taken.
TEST(DirectoryLock, APlantedLinkOrOddFileIsRefusedUntouched) {
  testing::TempDir dir;
  testing::TempDir elsewhere;
  const std::filesystem::path victim = elsewhere / "victim";
  dir.write("dummy");
  std::ofstream(victim) << "precious";
  struct Case {
    const char* name;
    std::function<void()> plant;
    const char* says;
  };
  const Case cases[] = {
      {"a link to a file", [&] { std::filesystem::create_symlink(victim, dir / "korv.lck"); }, "is a symbolic link"},
      {"a dangling link", [&] { std::filesystem::create_symlink(elsewhere / "made", dir / "korv.lck"); }, "is a symbolic link"},
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo((dir / "korv.lck").c_str(), 0600), 0); }, "is not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(dir / "korv.lck");
    c.plant();
    const OrProblem<DirectoryLock> refused = DirectoryLock::take(dir.path());
    EXPECT_FALSE(refused);
    EXPECT_NE(refused.problem().message().find(c.says), std::string::npos) << refused.problem().message();
    EXPECT_EQ(testing::contentsOf(victim), "precious");
    EXPECT_FALSE(std::filesystem::exists(elsewhere / "made"));
  }
}

}  // namespace
}  // namespace korv
