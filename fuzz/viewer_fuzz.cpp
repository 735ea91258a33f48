// A report file of any content in the viewer: opened, paged, scrolled and searched without a
// crash, every screen drawn within the window.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "analysis/shell/text_viewer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::filesystem::path file = std::filesystem::temp_directory_path() / ("korv-fuzz-view-" + std::to_string(::getpid()));
  std::ofstream(file, std::ios::binary | std::ios::trunc) << std::string(reinterpret_cast<const char*>(data), size);
  korv::Screen screen;
  korv::analysis::TextViewer viewer({}, 1000);
  korv::analysis::ViewBlock block = korv::analysis::initialViewBlock();
  block.topRow = 1, block.leftCol = 1, block.rows = 23, block.cols = 80;
  block.textForeground = 0, block.textBackground = 7;
  korv::analysis::setBlockText(block.fileName, file.string());
  block.command = korv::analysis::view::kOpen;
  if (viewer.call(block, screen)) return 0;
  // The commands in the order the input's first bytes give, with a search text from it.
  korv::analysis::setBlockText(block.searchText, std::string(reinterpret_cast<const char*>(data), std::min<size_t>(size, 5)));
  static const int16_t commands[] = {1, 2, 3, 4, 5, 6, 7, 11, 12, 14, 15, 21, 22, 23};
  for (size_t i = 0; i < std::min<size_t>(size, 64); ++i) {
    block.command = commands[data[i] % (sizeof commands / sizeof commands[0])];
    block.caseSensitive = static_cast<int16_t>(data[i] & 1);
    if (viewer.call(block, screen)) return 0;
  }
  return 0;
}
