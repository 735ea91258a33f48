#include "common/values/file_replacement.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "tests/support/temp_dir.h"

namespace korv {
namespace {

using korv::testing::contentsOf;

// What stands under the destination's name: a new file takes its place, a link is replaced and
// never written through, and a directory, FIFO or device is refused (nothing waits, nothing
// is written); no staging file is left either way.
TEST(FileReplacementTest, TheNewFileTakesThePlaceOfWhatStoodThereOrIsRefused) {
  korv::testing::TempDir dir;
  const auto path = [&](const char* name) { return dir.path() / name; };
  std::ofstream(path("target.txt")) << "precious";
  ASSERT_EQ(::symlink(path("target.txt").c_str(), path("link.gpx").c_str()), 0);
  ASSERT_EQ(::mkfifo(path("fifo.gpx").c_str(), 0600), 0);
  std::filesystem::create_directory(path("dir.gpx"));
  std::ofstream(path("old.gpx")) << "old";
  struct Case {
    std::filesystem::path destination;
    bool replaced;
  } cases[] = {{path("new.gpx"), true},   {path("old.gpx"), true},  {path("link.gpx"), true},
               {path("fifo.gpx"), false}, {path("dir.gpx"), false}, {"/dev/null", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.destination.string());
    OrProblem<FileReplacement> file = FileReplacement::begin(c.destination);
    if (!c.replaced) {
      EXPECT_FALSE(file);
      EXPECT_NE(file.problem().message().find("not a file that can be replaced"), std::string::npos) << file.problem().message();
      continue;
    }
    ASSERT_TRUE(file) << file.problem().message();
    file->write("new");
    ASSERT_EQ(file->commit(), "");
    EXPECT_EQ(contentsOf(c.destination), "new");
    EXPECT_FALSE(std::filesystem::is_symlink(c.destination));
  }
  EXPECT_EQ(contentsOf(path("target.txt")), "precious");  // the link's target untouched
  // Left without commit: nothing changes, nothing stays behind.
  {
    OrProblem<FileReplacement> file = FileReplacement::begin(path("old.gpx"));
    ASSERT_TRUE(file);
    file->write("abandoned");
  }
  EXPECT_EQ(contentsOf(path("old.gpx")), "new");
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    EXPECT_EQ(entry.path().string().find(".new"), std::string::npos) << entry.path();
  }
}

// Files replaced together: when one cannot take its place, those already in place get their
// previous content back; a destination that was not there before is gone again.
TEST(FileReplacementTest, FilesReplacedTogetherAreAllNewOrAllAsBefore) {
  korv::testing::TempDir dir;
  std::ofstream(dir / "A.csv") << "old A";
  std::ofstream(dir / "C.csv") << "old C";
  {
    FileReplacements set;
    for (const char* name : {"A.csv", "B.csv", "C.csv"}) {
      OrProblem<FileReplacement> file = FileReplacement::begin(dir / name);
      ASSERT_TRUE(file) << file.problem().message();
      file->write(std::string("new ") + name);
      set.add(std::move(*file));
    }
    // C becomes a directory before its turn: it cannot be replaced.
    std::filesystem::remove(dir / "C.csv");
    std::filesystem::create_directory(dir / "C.csv");
    EXPECT_NE(set.commitAll().message().find("C.csv is a directory"), std::string::npos);
    EXPECT_EQ(contentsOf(dir / "A.csv"), "old A");
    EXPECT_FALSE(std::filesystem::exists(dir / "B.csv"));
  }  // the set gone, its staging files with it
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "A.csv" || name == "C.csv") << name;
  }
}

}  // namespace
}  // namespace korv
