#include "common/screen/screen.h"

#include <algorithm>

#include "common/values/cp437.h"

namespace korv {
namespace {

char32_t codePointOf(char cp437) {
  const auto byte = static_cast<uint8_t>(cp437);
  return byte == 0 ? U'\0' : cp437::toUnicode(byte);
}

}  // namespace

Cell Cell::of(char cp437, Attr attr) { return Cell{codePointOf(cp437), attr}; }

Screen::Screen() : cells_(static_cast<size_t>(kScreenRows * kScreenCols)) {}

bool Screen::contains(int row, int col) const { return row >= 1 && row <= kScreenRows && col >= 1 && col <= kScreenCols; }

const Cell& Screen::at(int row, int col) const {
  static const Cell kOutside{};
  if (!contains(row, col)) return kOutside;
  return cells_[static_cast<size_t>((row - 1) * kScreenCols + (col - 1))];
}

template <typename Visit>
void Screen::forEach(const Rect& area, Visit visit) {
  for (int r = std::max(area.row, 1); r < area.row + area.rows && r <= kScreenRows; ++r) {
    for (int c = std::max(area.col, 1); c < area.col + area.cols && c <= kScreenCols; ++c) visit(cell(r, c));
  }
}

void Screen::show(int row, int col, std::string_view text) {
  ++changes_;
  for (size_t i = 0; i < text.size(); ++i) {
    const int c = col + static_cast<int>(i);
    if (!contains(row, c)) continue;
    Cell& target = cell(row, c);
    target.ch = codePointOf(text[i]);
    if (hue_) target.attr = *hue_;
  }
}

void Screen::show(int row, int col, std::string_view text, Attr attr) {
  ++changes_;
  for (size_t i = 0; i < text.size(); ++i) {
    const int c = col + static_cast<int>(i);
    if (contains(row, c)) cell(row, c) = Cell::of(text[i], attr);
  }
}

void Screen::blank(const Rect& area) {
  ++changes_;
  forEach(area, [&](Cell& c) {
    c.ch = U' ';
    if (hue_) c.attr = *hue_;
  });
}

void Screen::fill(const Rect& area, char ch, Attr attr) {
  ++changes_;
  const Cell filled = Cell::of(ch, attr);
  forEach(area, [&](Cell& c) { c = filled; });
}

void Screen::paint(const Rect& area, Attr attr) {
  ++changes_;
  forEach(area, [&](Cell& c) { c.attr = attr; });
}

void Screen::scroll(const Rect& area, int count) {
  ++changes_;
  if (count == 0 || area.rows <= 0) return;
  const std::vector<Cell> before = save(area);
  const Attr blankAttr = hue_.value_or(before.empty() ? colours(7, 0) : before.front().attr);
  for (int r = 0; r < area.rows; ++r) {
    const int from = r + count;
    for (int c = 0; c < area.cols; ++c) {
      if (!contains(area.row + r, area.col + c)) continue;
      Cell& target = cell(area.row + r, area.col + c);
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
  size_t i = 0;
  for (int r = 0; r < area.rows; ++r) {
    for (int c = 0; c < area.cols; ++c, ++i) {
      if (contains(area.row + r, area.col + c) && i < cells.size()) cell(area.row + r, area.col + c) = cells[i];
    }
  }
}

std::string Screen::text(int row, int col, int length) const {
  std::string out;
  for (int i = 0; i < length; ++i) {
    const char32_t ch = at(row, col + i).ch;
    out += ch == U'\0' ? '\0' : static_cast<char>(cp437::fromUnicode(ch).value_or('?'));
  }
  return out;
}

}  // namespace korv
