// The 80 x 25 text screen every procedure draws on: cells of a character (its Unicode code
// point) and a PC colour attribute. Text is shown from, and read back as, UTF-8, a character a
// cell. Rows and columns are 1-based, as the screens are specified. A terminal
// backend renders it; tests read it back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korv {

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenCols = 80;

// PC attribute: foreground in bits 0-3, background in bits 4-6, blink in bit 7.
using Attr = uint8_t;

// The attribute of a foreground, background pair as the screens give them; a
// foreground of 16 or more blinks.
constexpr Attr colours(int foreground, int background) {
  return static_cast<Attr>((foreground & 0x0F) | ((background & 0x07) << 4) | (foreground >= 16 ? 0x80 : 0));
}
constexpr int foregroundOf(Attr a) { return a & 0x0F; }
constexpr int backgroundOf(Attr a) { return (a >> 4) & 0x07; }
constexpr bool blinks(Attr a) { return (a & 0x80) != 0; }

inline constexpr Attr kShadow = colours(8, 0);  // dark grey on black

struct Cell {
  char32_t ch = U' ';  // 0: nothing drawn (shown as a blank)
  Attr attr = colours(7, 0);
  friend bool operator==(const Cell&, const Cell&) = default;
};

struct Rect {
  int row = 1;
  int col = 1;
  int rows = 0;
  int cols = 0;
};

class Screen {
 public:
  Screen();

  const Cell& at(int row, int col) const;
  bool contains(int row, int col) const;

  // SETHUE: the colours later SHOW and BLANK use; without one, they keep the colours already
  // on the screen (the screen's own colours).
  void setHue(int foreground, int background) { hue_ = colours(foreground, background); }
  void setHue(Attr attr) { hue_ = attr; }
  void resetHue() { hue_.reset(); }
  std::optional<Attr> hue() const { return hue_; }

  // SHOW: text from (row, col), cut at the right edge of the screen.
  void show(int row, int col, std::string_view text);
  void show(int row, int col, std::string_view text, Attr attr);
  // BLANK: blanks over a rectangle.
  void blank(const Rect& area);
  void fill(const Rect& area, char32_t ch, Attr attr);
  void paint(const Rect& area, Attr attr);  // colours only; the characters stay
  // SCROLL: the rectangle's rows move up by `count` (down when negative); new rows are blank.
  void scroll(const Rect& area, int count);
  void clear();

  void setCursor(int row, int col);
  void showCursor(bool visible) {
    if (visible != cursorVisible_) ++changes_;
    cursorVisible_ = visible;
  }
  int cursorRow() const { return cursorRow_; }
  int cursorCol() const { return cursorCol_; }
  bool cursorVisible() const { return cursorVisible_; }

  void beep() {
    ++beeps_;
    ++changes_;
  }
  int beeps() const { return beeps_; }
  // Counts every change to the cells, the cursor and the beeps: an unchanged count means
  // there is nothing new to show.
  uint64_t changes() const { return changes_; }

  // What lies under a rectangle, to put back later (windows).
  std::vector<Cell> save(const Rect& area) const;
  void restore(const Rect& area, const std::vector<Cell>& cells);

  // Reading back, for tests and the help window.
  std::string text(int row, int col, int length) const;
  std::string rowText(int row) const { return text(row, 1, kScreenCols); }
  // The column (from 1) where the text first stands on the row, counted in cells.
  std::optional<int> columnOf(int row, std::string_view text) const;

 private:
  Cell& cell(int row, int col) { return cells_[static_cast<size_t>((row - 1) * kScreenCols + (col - 1))]; }
  template <typename Visit>
  void forEach(const Rect& area, Visit visit);
  template <typename Put>
  void place(int row, int col, std::string_view text, Put put);

  std::vector<Cell> cells_;
  std::optional<Attr> hue_;
  int cursorRow_ = 1;
  int cursorCol_ = 1;
  bool cursorVisible_ = true;
  int beeps_ = 0;
  uint64_t changes_ = 0;
};

}  // namespace korv
