// The parameter block of the text viewer (SHOWTEXT): 266 bytes in this exact order, shared
// by the screen that drives the viewer and the viewer itself. Texts are blank-padded and
// followed by one zero byte; numbers are 16-bit SHORT or 32-bit LONG, signed. The block is
// packed: copy a field (int32_t{block.currentLine}) before handing it to anything that takes a
// reference, such as std::max.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace korv::analysis {

#pragma pack(push, 1)
struct ViewBlock {
  char fileName[51];
  int16_t topRow;
  int16_t leftCol;
  int16_t rows;
  int16_t cols;
  int16_t textForeground;
  int16_t textBackground;
  int16_t markForeground;
  int16_t markBackground;
  int16_t reserved;
  int16_t command;
  char searchText[51];
  int16_t caseSensitive;
  int32_t memoryReserve;
  int16_t viewerField;
  int32_t currentLine;
  int16_t currentColumn;
  int32_t lastTopLine;
  int32_t viewerLong;
  int32_t firstLine;
  int32_t numberOfLines;
  int32_t viewerLongs[3];
  char endText[51];
  char prematureText[51];
};
#pragma pack(pop)

static_assert(sizeof(ViewBlock) == 266, "the view block is 266 bytes");
static_assert(offsetof(ViewBlock, topRow) == 51 && offsetof(ViewBlock, command) == 69);
static_assert(offsetof(ViewBlock, searchText) == 71 && offsetof(ViewBlock, caseSensitive) == 122);
static_assert(offsetof(ViewBlock, memoryReserve) == 124 && offsetof(ViewBlock, currentLine) == 130);
static_assert(offsetof(ViewBlock, currentColumn) == 134 && offsetof(ViewBlock, lastTopLine) == 136);
static_assert(offsetof(ViewBlock, firstLine) == 144 && offsetof(ViewBlock, numberOfLines) == 148);
static_assert(offsetof(ViewBlock, endText) == 164 && offsetof(ViewBlock, prematureText) == 215);

// Commands of the block.
namespace view {
inline constexpr int16_t kOpen = 0;
inline constexpr int16_t kFirstLine = 1;
inline constexpr int16_t kLastPage = 2;
inline constexpr int16_t kShowCurrent = 3;
inline constexpr int16_t kLineUp = 4;
inline constexpr int16_t kLineDown = 5;
inline constexpr int16_t kPageUp = 6;
inline constexpr int16_t kPageDown = 7;
inline constexpr int16_t kFullLeft = 11;
inline constexpr int16_t kFullRight = 12;
inline constexpr int16_t kTenLeft = 14;
inline constexpr int16_t kTenRight = 15;
inline constexpr int16_t kSearch = 21;
inline constexpr int16_t kSearchNext = 22;
inline constexpr int16_t kSearchPrevious = 23;
inline constexpr int16_t kEnd = -1;
}  // namespace view

// A block with the initial values of the fields the caller does not set.
ViewBlock initialViewBlock();

// A fixed text field: blank-padded to 50, then the zero byte; and read back without blanks.
void setBlockText(char (&field)[51], std::string_view text);
std::string blockText(const char (&field)[51]);

}  // namespace korv::analysis
