#include "analysis/shell/text_viewer.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <optional>

#include "common/values/problem.h"
#include "common/values/text.h"
#include "common/values/utf8.h"

namespace korv::analysis {
namespace {

constexpr int64_t kIndexStep = 64;

// A byte that continues a UTF-8 character: it takes no column of its own.
bool continues(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The columns a line takes on screen: a character each; carriage returns take none.
size_t visibleWidth(std::string_view text) {
  return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) { return c != '\r' && !continues(c); }));
}

// Columns [from, from + width) of a line, carriage returns left out: only the part shown is
// read, so a line of any length costs no more than the window.
std::string visibleColumns(std::string_view line, size_t from, size_t width) {
  std::string shown;
  shown.reserve(width);
  size_t column = 0;  // of the character the next byte belongs to
  size_t taken = 0;
  for (char c : line) {
    if (c == '\r') continue;
    if (continues(c)) {
      if (column > from && taken > 0) shown += c;  // the rest of a character shown
      continue;
    }
    if (taken == width) break;
    if (column++ < from) continue;
    shown += c;
    ++taken;
  }
  return shown;
}

// ASCII letters by their upper case, other bytes as they are (the bytes of a UTF-8 letter
// beyond ASCII too: its case counts). Arithmetic rather than a table, so that a loop over a
// stretch of text folds many bytes at a time.
constexpr char asciiUpper(char c) {
  const auto b = static_cast<uint8_t>(c);
  return static_cast<char>(b - (static_cast<uint8_t>(b - 'a') < 26 ? 'a' - 'A' : 0));
}

// Where `wanted` first occurs in [first, last) (an iterator range over bytes, reversed for a
// search back), bytes compared after `fold`: a Horspool search with a table of 256 skips, which
// looks at a fraction of the bytes; `last` when nowhere.
template <typename Iterator>
Iterator findIn(Iterator first, Iterator last, const std::string& wanted, const std::array<uint8_t, 256>& fold) {
  const auto n = static_cast<std::ptrdiff_t>(wanted.size());
  std::string folded(wanted);
  for (char& c : folded) c = static_cast<char>(fold[static_cast<uint8_t>(c)]);
  std::array<std::ptrdiff_t, 256> skip;
  skip.fill(n);
  for (std::ptrdiff_t i = 0; i + 1 < n; ++i) skip[static_cast<uint8_t>(folded[static_cast<size_t>(i)])] = n - 1 - i;
  const uint8_t lastWanted = static_cast<uint8_t>(folded.back());
  for (Iterator at = first; last - at >= n;) {
    const uint8_t end = fold[static_cast<uint8_t>(at[n - 1])];
    if (end == lastWanted) {
      std::ptrdiff_t i = n - 2;
      while (i >= 0 && fold[static_cast<uint8_t>(at[i])] == static_cast<uint8_t>(folded[static_cast<size_t>(i)])) --i;
      if (i < 0) return at;
    }
    at += skip[end];
  }
  return last;
}

// Where `wanted` first occurs in [first, last), ASCII letters compared by their upper case
// when `foldCase`; `last` when nowhere. The C library's search (memmem) is many times faster
// than a byte-by-byte search with a table, so the text is folded a stretch at a time into a
// buffer for it, each stretch with the bytes a match begun in it reaches beyond it.
const char* findForward(const char* first, const char* last, const std::string& wanted, bool foldCase) {
  const size_t n = wanted.size();
  if (!foldCase) {
    const void* found = memmem(first, static_cast<size_t>(last - first), wanted.data(), n);
    return found == nullptr ? last : static_cast<const char*>(found);
  }
  std::string folded(wanted);
  std::transform(folded.begin(), folded.end(), folded.begin(), asciiUpper);
  constexpr size_t kStretch = size_t{1} << 16;
  std::string buffer(kStretch + n, '\0');
  const auto size = static_cast<size_t>(last - first);
  for (size_t at = 0; at < size && size - at >= n; at += kStretch) {
    const size_t length = std::min(size - at, kStretch + n - 1);
    std::transform(first + at, first + at + length, buffer.begin(), asciiUpper);
    const void* found = memmem(buffer.data(), length, folded.data(), n);
    if (found != nullptr) return first + at + (static_cast<const char*>(found) - buffer.data());
  }
  return last;
}

// Bytes as they are, or folded by asciiUpper.
std::array<uint8_t, 256> foldFor(bool caseSensitive) {
  std::array<uint8_t, 256> fold;
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    fold[static_cast<size_t>(b)] = static_cast<uint8_t>(caseSensitive ? c : asciiUpper(c));
  }
  return fold;
}

// Whether the characters from byte `at` are `wanted` (already in upper case), case aside.
bool foldedMatchAt(std::string_view text, size_t at, std::u32string_view wanted) {
  for (const char32_t w : wanted) {
    if (at >= text.size() || utf8::upper(utf8::decode(text, at)) != w) return false;
  }
  return true;
}

// The first (forward) or last (backward) place in [first, last) where `wanted` stands, letter
// case aside by each character's capital: the search for a text with letters beyond ASCII,
// which the byte search's table cannot fold.
std::optional<size_t> findFolded(std::string_view text, size_t first, size_t last, std::u32string_view wanted, bool forward) {
  const std::string_view searched = text.substr(0, last);
  const auto here = [&](size_t at) { return !continues(text[at]) && foldedMatchAt(searched, at, wanted); };
  if (forward) {
    for (size_t at = first; at < last; ++at) {
      if (here(at)) return at;
    }
  } else {
    for (size_t at = last; at-- > first;) {
      if (here(at)) return at;
    }
  }
  return std::nullopt;
}

}  // namespace

ViewBlock initialViewBlock() {
  ViewBlock block{};
  setBlockText(block.fileName, "");
  setBlockText(block.searchText, "");
  block.markForeground = 7;
  block.markBackground = 1;
  block.reserved = 0;
  block.memoryReserve = 10240;
  setBlockText(block.endText, "┤ End of Report ├");
  setBlockText(block.prematureText, "╡ PREMATURE END -- Report too large to display ╞");
  return block;
}

// The text in the field's 50 bytes, cut at a character's end, blank-padded.
void setBlockText(char (&field)[51], std::string_view text) {
  size_t kept = 0;
  for (size_t at = 0; at < text.size();) {
    utf8::decode(text, at);
    if (at > 50) break;
    kept = at;
  }
  std::memcpy(field, text.data(), kept);
  std::memset(field + kept, ' ', 50 - kept);
  field[50] = '\0';
}

std::string blockText(const char (&field)[51]) { return std::string(clip(std::string_view(field, 50))); }

TextViewer::~TextViewer() { close(); }

void TextViewer::close() {
  if (data_ != nullptr) ::munmap(const_cast<char*>(data_), size_);
  if (fd_ >= 0) ::close(fd_);
  data_ = nullptr;
  fd_ = -1;
  size_ = 0;
  every64th_.clear();
  lines_ = 0;
  countedTo_ = 0;
  premature_ = false;
  longest_ = 0;
  found_ = 0;
}

Problem TextViewer::open(ViewBlock& block) {
  close();
  if (block.rows < 3 || block.cols < 3 || block.topRow < 1 || block.leftCol < 1 || block.topRow + block.rows - 1 > 24 ||
      block.leftCol + block.cols - 1 > 80) {
    return Problem("bad window parms");
  }
  auto colourOk = [](int16_t foreground, int16_t background) {
    return foreground >= 0 && foreground <= 15 && background >= 0 && background <= 7;
  };
  if (!colourOk(block.textForeground, block.textBackground)) return Problem("bad normal colors");
  if (!colourOk(block.markForeground, block.markBackground)) return Problem("bad mark colors");
  const std::string name = blockText(block.fileName);
  if (name.empty()) return Problem("missing filename");

  const std::filesystem::path file =
      std::filesystem::path(name).is_relative() && !directory_.empty() ? directory_ / name : std::filesystem::path(name);
  fd_ = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat info {};
  if (fd_ < 0 || ::fstat(fd_, &info) != 0) {
    const std::string why = std::strerror(errno);
    close();
    return Problem(why);
  }
  if (!S_ISREG(info.st_mode)) {
    close();
    return Problem(std::strerror(EINVAL));
  }
  size_ = static_cast<size_t>(info.st_size);
  if (size_ > 0) {
    void* mapped = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd_, 0);
    if (mapped == MAP_FAILED) {
      const std::string why = std::strerror(errno);
      close();
      return Problem(why);
    }
    data_ = static_cast<const char*>(mapped);
  }
  block.firstLine = 1;
  block.currentLine = 1;
  block.currentColumn = 1;
  return {};
}

void TextViewer::countLinesTo(int64_t number) {
  while (lines_ < number && countedTo_ < size_) {
    if (lines_ == maxLines_) {
      premature_ = true;
      return;
    }
    const size_t at = countedTo_;
    if (lines_ % kIndexStep == 0) every64th_.push_back(at);
    const void* end = std::memchr(data_ + at, '\n', size_ - at);
    const size_t stop = end == nullptr ? size_ : static_cast<size_t>(static_cast<const char*>(end) - data_);
    if (stop - at > static_cast<size_t>(longest_)) {  // only a line that may be longer is measured
      longest_ = std::max(longest_, static_cast<int>(std::min<size_t>(visibleWidth({data_ + at, stop - at}), 100000)));
    }
    ++lines_;
    countedTo_ = end == nullptr ? size_ : stop + 1;
  }
  if (lines_ == maxLines_ && countedTo_ < size_) premature_ = true;
}

void TextViewer::countLinesPast(size_t offset) {
  while (countedTo_ <= offset && !countedAll()) countLinesTo(lines_ + kIndexStep);
}

int TextViewer::longest() {
  countAllLines();
  return longest_;
}

size_t TextViewer::lineStart(int64_t number) const {
  const int64_t index = (number - 1) / kIndexStep;
  size_t at = every64th_[static_cast<size_t>(index)];
  for (int64_t skip = (number - 1) % kIndexStep; skip > 0; --skip) {
    const void* end = std::memchr(data_ + at, '\n', size_ - at);
    at = end == nullptr ? size_ : static_cast<size_t>(static_cast<const char*>(end) - data_) + 1;
  }
  return at;
}

std::string_view TextViewer::line(int64_t number) const {
  if (number < 1 || number > lines_) return {};
  const size_t start = lineStart(number);
  const void* end = std::memchr(data_ + start, '\n', size_ - start);
  const size_t stop = end == nullptr ? size_ : static_cast<size_t>(static_cast<const char*>(end) - data_);
  return {data_ + start, stop - start};
}

int64_t TextViewer::lineAt(size_t offset) const {
  const auto block = std::upper_bound(every64th_.begin(), every64th_.end(), offset) - every64th_.begin() - 1;
  int64_t number = static_cast<int64_t>(block) * kIndexStep + 1;
  size_t at = every64th_[static_cast<size_t>(block)];
  for (;;) {
    const void* end = std::memchr(data_ + at, '\n', offset - at);
    if (end == nullptr) return number;
    at = static_cast<size_t>(static_cast<const char*>(end) - data_) + 1;
    ++number;
  }
}

// Looks for the search text from the start of line `from` on (forward) or from the end of
// line `from` back (backward), in the file's bytes; the line found becomes visible.
bool TextViewer::search(ViewBlock& block, int64_t from, bool forward) {
  const std::string wanted = blockText(block.searchText);
  if (wanted.empty() || from < 1 || from > lines_) return false;
  const auto fold = foldFor(block.caseSensitive == 1);
  const size_t length = wanted.size();
  std::optional<size_t> hit;
  if (block.caseSensitive != 1 && !utf8::isAscii(wanted)) {
    std::u32string folded = utf8::toU32(utf8::composed(wanted));
    for (char32_t& c : folded) c = utf8::upper(c);
    const std::string_view all(data_, size_);
    hit = forward ? findFolded(all, lineStart(from), size_, folded, true)
                  : findFolded(all, 0, lineStart(from) + line(from).size(), folded, false);
  } else if (forward) {
    const char* found = findForward(data_ + lineStart(from), data_ + size_, wanted, block.caseSensitive != 1);
    if (found != data_ + size_) hit = static_cast<size_t>(found - data_);
  } else {
    // Backward: the reversed text searched for, reversed, from the end of line `from`.
    const size_t end = lineStart(from) + line(from).size();
    const std::string reversed(wanted.rbegin(), wanted.rend());
    const auto rbegin = std::make_reverse_iterator(data_ + end);
    const auto rend = std::make_reverse_iterator(data_);
    const auto found = findIn(rbegin, rend, reversed, fold);
    if (found != rend) hit = end - static_cast<size_t>(found - rbegin) - length;
  }
  if (!hit) return false;
  countLinesPast(*hit);
  if (*hit >= countedTo_) return false;  // beyond the lines that can be shown
  found_ = lineAt(*hit);
  const size_t start = lineStart(found_);
  foundColumn_ = visibleWidth(std::string_view(data_ + start, *hit - start));
  foundLength_ = utf8::length(wanted);
  // The line found comes into the window, and so does the text on it.
  if (found_ < block.currentLine || found_ > block.currentLine + block.rows - 2) block.currentLine = static_cast<int32_t>(found_);
  const size_t shownFrom = static_cast<size_t>(block.currentColumn - 1);
  if (foundColumn_ < shownFrom || foundColumn_ + foundLength_ > shownFrom + static_cast<size_t>(block.cols)) {
    block.currentColumn = static_cast<int16_t>(std::max<int64_t>(1, static_cast<int64_t>(foundColumn_) - 9));
  }
  return true;
}

// The lines are counted through the window and two pages beyond, so that the last top line
// is known to lie at least a page below the window until the end itself is counted.
void TextViewer::settle(ViewBlock& block) {
  // The block is packed: its fields are copied out before std::max and std::min take them by
  // reference (a reference to a misaligned field is undefined).
  block.currentLine = std::max<int32_t>(int32_t{block.currentLine}, 1);
  countLinesTo(int64_t{block.currentLine} + 2 * block.rows);
  const int32_t lastTop = static_cast<int32_t>(std::max<int64_t>(1, lines_ + 1 - (block.rows - 1)));
  block.lastTopLine = lastTop;
  block.numberOfLines = static_cast<int32_t>(lines_);
  if (countedAll()) {
    block.currentLine =
        std::min<int32_t>(int32_t{block.currentLine}, std::max<int32_t>(lastTop, static_cast<int32_t>(std::max<int64_t>(lines_, 1))));
  }
  if (block.currentColumn > 1) {  // the longest line is measured only once the view has moved right
    const int rightmost = std::max(1, longest() - block.cols + 1);
    block.currentColumn = static_cast<int16_t>(std::clamp<int>(int{block.currentColumn}, 1, rightmost));
  }
  block.currentColumn = std::max<int16_t>(int16_t{block.currentColumn}, 1);
}

void TextViewer::draw(const ViewBlock& block, Screen& screen) const {
  const Attr text = colours(block.textForeground, block.textBackground);
  const Attr mark = colours(block.markForeground, block.markBackground);
  const auto width = static_cast<size_t>(block.cols);
  const auto from = static_cast<size_t>(block.currentColumn - 1);
  for (int r = 0; r < block.rows; ++r) {
    const int64_t number = block.currentLine + r;
    std::string shown;
    if (number <= lines_) {
      shown = fit(visibleColumns(line(number), from, width), static_cast<int>(width));
    } else if (number == lines_ + 1) {
      shown = center(blockText(premature_ ? block.prematureText : block.endText), static_cast<int>(width));
    } else {
      shown = std::string(width, ' ');
    }
    screen.show(block.topRow + r, block.leftCol, shown, text);
    if (number == found_ && found_ > 0) {
      const int64_t markFrom = static_cast<int64_t>(foundColumn_) - static_cast<int64_t>(from);
      for (int64_t c = std::max<int64_t>(markFrom, 0); c < markFrom + static_cast<int64_t>(foundLength_) && c < static_cast<int64_t>(width);
           ++c) {
        screen.paint({block.topRow + r, block.leftCol + static_cast<int>(c), 1, 1}, mark);
      }
    }
  }
}

Problem TextViewer::call(ViewBlock& block, Screen& screen) {
  const int16_t command = block.command;
  if (command == view::kEnd) {
    close();
    return {};
  }
  if (command == view::kOpen) {
    if (auto error = open(block)) return error;
  } else if (fd_ < 0 && command != view::kOpen) {
    return Problem("missing filename");
  }
  const int32_t page = std::max<int32_t>(block.rows - 1, 1);
  const int32_t reach = std::max(int32_t{block.lastTopLine}, int32_t{block.currentLine});  // moving never goes further past the end
  switch (command) {
    case view::kFirstLine: block.currentLine = 1; break;
    case view::kLastPage:
      countAllLines();
      block.currentLine = static_cast<int32_t>(std::max<int64_t>(1, lines_ + 1 - (block.rows - 1)));
      break;
    case view::kLineUp: block.currentLine = std::max(block.currentLine - 1, 1); break;
    case view::kLineDown: block.currentLine = std::min(block.currentLine + 1, reach); break;
    case view::kPageUp: block.currentLine = std::max(block.currentLine - page, 1); break;
    case view::kPageDown: block.currentLine = std::min(block.currentLine + page, reach); break;
    case view::kFullLeft: block.currentColumn = 1; break;
    case view::kFullRight: block.currentColumn = static_cast<int16_t>(std::max(1, longest() - block.cols + 1)); break;
    case view::kTenLeft: block.currentColumn = static_cast<int16_t>(std::max(block.currentColumn - 10, 1)); break;
    case view::kTenRight: block.currentColumn = static_cast<int16_t>(block.currentColumn + 10); break;
    case view::kSearch: found_ = 0; [[fallthrough]];
    case view::kSearchNext:
    case view::kSearchPrevious: {
      const bool forward = command != view::kSearchPrevious;
      // Again from the text found while it is in sight; once the view has moved away, from
      // the top of the window.
      const bool foundInSight = found_ >= block.currentLine && found_ <= block.currentLine + block.rows - 2;
      const int64_t start = command == view::kSearch ? block.currentLine : foundInSight ? found_ + (forward ? 1 : -1) : block.currentLine;
      if (!search(block, start, forward)) screen.beep();
      break;
    }
    default: break;
  }
  settle(block);
  draw(block, screen);
  return {};
}

}  // namespace korv::analysis
