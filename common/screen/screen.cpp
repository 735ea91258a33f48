/*
 * Keeps the screen as one row-by-row array of cells, which drawing calls change and reading calls
 * turn back into text. Text goes through place() and area changes mostly through forEach(), both
 * of which clip at the edges, so callers may pass positions partly off the screen. Drawing raises
 * changes_ even when nothing visible differs, so an unchanged count is reliable but a raised one
 * may be a false alarm.
 */
#include "common/screen/screen.h"

#include <algorithm>

#include "common/values/utf8.h"

namespace korv {
Screen::Screen() : cells_(static_cast<size_t>(kScreenRows * kScreenCols)) {}

bool Screen::contains(int row, int col) const { return row >= 1 && row <= kScreenRows && col >= 1 && col <= kScreenCols; }

// A position off the screen reads as a shared default blank, which lets save() and text() run past
// the edges.
const Cell& Screen::at(int row, int col) const {
  static const Cell kOutside{};
  if (!contains(row, col)) return kOutside;
  return cells_[static_cast<size_t>((row - 1) * kScreenCols + (col - 1))];
}

template <typename Visit>
void Screen::forEach(const Rect& area, Visit visit) {
  // The start is clipped but the end still counts from area.row: row -1 with 3 rows touches row 1
  // alone.
  for (int r = std::max(area.row, 1); r < area.row + area.rows && r <= kScreenRows; ++r) {
    for (int c = std::max(area.col, 1); c < area.col + area.cols && c <= kScreenCols; ++c) visit(cell(r, c));
  }
}

namespace {

// What a cell shows of a character: itself when it fills one cell; a character that would
// take two or none (text written into a data file by another program) shows as U+FFFD, so
// that nothing after it on the row moves.
char32_t oneCell(char32_t ch) {
  const bool frameOrBlock = ch >= 0x2500 && ch < 0x2600;  // the frames every window draws, without a look-up
  return ch < 0x300 || frameOrBlock || utf8::cells(ch) == 1 ? ch : U'\uFFFD';
}

}  // namespace

// Each character of the text in a cell of its own.
template <typename Put>
void Screen::place(int row, int col, std::string_view text, Put put) {
  ++changes_;
  if (row < 1 || row > kScreenRows) return;
  int c = col;
  // Characters left of column 1 are used up without being drawn: "ABCD" at column -1 puts C in
  // column 1.
  for (size_t at = 0; at < text.size() && c <= kScreenCols; ++c) {
    const auto byte = static_cast<unsigned char>(text[at]);
    const char32_t ch = byte < 0x80 ? (++at, byte) : oneCell(utf8::decode(text, at));
    if (c >= 1) put(cell(row, c), ch);
  }
}

void Screen::show(int row, int col, std::string_view text) {
  place(row, col, text, [this](Cell& target, char32_t ch) {
    target.ch = ch;
    // Without a hue the cell keeps its colours, so text takes on the background already painted
    // there.
    if (hue_) target.attr = *hue_;
  });
}

void Screen::show(int row, int col, std::string_view text, Attr attr) {
  place(row, col, text, [attr](Cell& target, char32_t ch) { target = Cell{ch, attr}; });
}

void Screen::blank(const Rect& area) {
  ++changes_;
  forEach(area, [&](Cell& c) {
    c.ch = U' ';
    if (hue_) c.attr = *hue_;
  });
}

void Screen::fill(const Rect& area, char32_t ch, Attr attr) {
  ++changes_;
  const Cell filled{ch, attr};
  forEach(area, [&](Cell& c) { c = filled; });
}

void Screen::paint(const Rect& area, Attr attr) {
  ++changes_;
  forEach(area, [&](Cell& c) { c.attr = attr; });
}

void Screen::scroll(const Rect& area, int count) {
  ++changes_;
  if (count == 0 || area.rows <= 0) return;
  // Rows are read from a copy, since scrolling down would otherwise overwrite rows before they are
  // moved.
  const std::vector<Cell> before = save(area);
  const Attr blankAttr = hue_.value_or(before.empty() ? colours(7, 0) : before.front().attr);
  for (int r = 0; r < area.rows; ++r) {
    const int from = r + count;
    for (int c = 0; c < area.cols; ++c) {
      if (!contains(area.row + r, area.col + c)) continue;
      Cell& target = cell(area.row + r, area.col + c);
      // With 3 rows and count 1, rows 0 and 1 take rows 1 and 2, and row 2 turns blank; with count
      // -1, row 0 does.
      target = from >= 0 && from < area.rows ? before[static_cast<size_t>(from * area.cols + c)] : Cell{U' ', blankAttr};
    }
  }
}

void Screen::clear() {
  ++changes_;
  const Attr attr = hue_.value_or(colours(7, 0));
  std::fill(cells_.begin(), cells_.end(), Cell{U' ', attr});
}

void Screen::setCursor(int row, int col) {
  ++changes_;
  cursorRow_ = std::clamp(row, 1, kScreenRows);
  cursorCol_ = std::clamp(col, 1, kScreenCols);
}

std::vector<Cell> Screen::save(const Rect& area) const {
  std::vector<Cell> cells;
  cells.reserve(static_cast<size_t>(std::max(area.rows, 0) * std::max(area.cols, 0)));
  for (int r = 0; r < area.rows; ++r) {
    for (int c = 0; c < area.cols; ++c) cells.push_back(at(area.row + r, area.col + c));
  }
  return cells;
}

void Screen::restore(const Rect& area, const std::vector<Cell>& cells) {
  ++changes_;
  // i advances over off-screen cells too, in step with save(), which stores a blank for each; the
  // same rectangle must be given to both. Cells beyond the end of a short vector are left alone.
  size_t i = 0;
  for (int r = 0; r < area.rows; ++r) {
    for (int c = 0; c < area.cols; ++c, ++i) {
      if (contains(area.row + r, area.col + c) && i < cells.size()) cell(area.row + r, area.col + c) = cells[i];
    }
  }
}

std::optional<int> Screen::columnOf(int row, std::string_view wanted) const {
  const std::string shown = rowText(row);
  const size_t at = shown.find(wanted);
  if (at == std::string::npos) return std::nullopt;
  // find() gives a byte offset, so the characters before it are counted instead: in "été x" the x
  // is at byte 6 but in column 5.
  return static_cast<int>(utf8::length(std::string_view(shown).substr(0, at))) + 1;
}

std::string Screen::text(int row, int col, int length) const {
  std::string out;
  for (int i = 0; i < length; ++i) {
    utf8::append(out, at(row, col + i).ch);
  }
  return out;
}

}  // namespace korv
