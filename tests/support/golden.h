// Output compared byte for byte with a file kept beside the tests (line ends as written).
// KORV_UPDATE_GOLDEN=1 writes the files anew instead.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace korv::testing {

// `file` is relative to the source tree (KORV_SOURCE_DIR of the test target).
inline void expectGolden(const std::string& bytes, const std::filesystem::path& file) {
  const std::filesystem::path path = std::filesystem::path(KORV_SOURCE_DIR) / file;
  if (std::getenv("KORV_UPDATE_GOLDEN") != nullptr) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
    return;
  }
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << "no golden file " << path;
  std::ostringstream expected;
  expected << in.rdbuf();
  EXPECT_EQ(bytes, expected.str()) << "differs from " << file;
}

}  // namespace korv::testing
