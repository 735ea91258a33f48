#include "common/forms/block_editor.h"

#include <algorithm>

#include "common/values/text.h"
#include "common/values/utf8.h"

namespace korv {

TextBlock::TextBlock(std::string_view text, int rows, int cols) : cols_(cols) {
  for (int r = 0; r < rows; ++r) lines_.push_back(utf8::toU32(fit(sub(text, r * cols + 1, cols), cols)));
}

std::string TextBlock::text() const {
  std::string all;
  for (const std::u32string& line : lines_) all += utf8::fromU32(line);
  return all;
}

std::string TextBlock::line(int row) const { return utf8::fromU32(lines_[static_cast<size_t>(row)]); }

int TextBlock::lineEnd(int row) const {
  const std::u32string& line = lines_[static_cast<size_t>(row)];
  const size_t last = line.find_last_not_of(U' ');
  return last == std::u32string::npos ? 0 : static_cast<int>(last + 1);
}

// The last blank of a line is room to spare only when it separates nothing: the text runs on
// from line to line, so a line that ends in one blank after a word holds the space between
// that word and the first word of the next line. Two blanks at the end (a short line), or a
// blank at the end of the last line, leave room.
bool TextBlock::hasRoom(int row) const {
  const std::u32string& line = lines_[static_cast<size_t>(row)];
  if (line.back() != U' ') return false;
  return row + 1 == rows() || cols_ < 2 || line[line.size() - 2] == U' ';
}

// A character fits from `row` on when some line there has room to spare.
bool TextBlock::fits(int row) const {
  for (int r = row; r < rows(); ++r) {
    if (hasRoom(r)) return true;
  }
  return false;
}

// `c` goes in at `col` of the line; what that pushes off its end goes on into the next line,
// unless it is room to spare.
bool TextBlock::shiftIn(int row, int col, char32_t c) {
  if (row >= rows()) return c == U' ';
  const bool room = hasRoom(row);
  std::u32string& line = lines_[static_cast<size_t>(row)];
  const char32_t fallsOff = line.back();
  line.pop_back();
  line.insert(line.begin() + col, c);
  return room || shiftIn(row + 1, 0, fallsOff);
}

// The word that runs to the end of `row` goes to the start of the next line, as an editor
// wraps text, and the cursor with it. False (nothing changed) for a word as long as the line,
// or when the lines below have no room for it.
bool TextBlock::wrapWord(int& row, int& col) {
  const std::u32string line = lines_[static_cast<size_t>(row)];
  const size_t blank = line.find_last_of(U' ');
  if (line.back() == U' ' || blank == std::u32string::npos) return false;
  const std::u32string word = line.substr(blank + 1);
  const std::vector<std::u32string> before = lines_;
  for (size_t i = 0; i < word.size(); ++i) {
    if (!fits(row + 1) || !shiftIn(row + 1, static_cast<int>(i), word[i])) {
      lines_ = before;
      return false;
    }
  }
  lines_[static_cast<size_t>(row)].replace(blank + 1, word.size(), word.size(), U' ');
  ++row;
  col = static_cast<int>(word.size());
  return true;
}

bool TextBlock::insert(int& row, int& col, char32_t c) {
  if (col >= cols_) {  // typing at the end of a line goes on on the next, the word with it
    if (row + 1 >= rows()) return false;
    if (c == U' ' || !wrapWord(row, col)) {
      ++row;
      col = 0;
    }
  }
  if (!fits(row)) return false;
  shiftIn(row, col, c);
  ++col;
  return true;
}

bool TextBlock::overwrite(int& row, int& col, char32_t c) {
  if (col >= cols_) {
    if (row + 1 >= rows()) return false;
    ++row;
    col = 0;
  }
  lines_[static_cast<size_t>(row)][static_cast<size_t>(col)] = c;
  ++col;
  return true;
}

bool TextBlock::join(int row) {
  if (row + 1 >= rows() || lineEnd(row) + lineEnd(row + 1) > cols_) return false;
  std::u32string joined = lines_[static_cast<size_t>(row)].substr(0, static_cast<size_t>(lineEnd(row))) +
                          lines_[static_cast<size_t>(row) + 1].substr(0, static_cast<size_t>(lineEnd(row + 1)));
  joined.resize(static_cast<size_t>(cols_), U' ');
  lines_[static_cast<size_t>(row)] = joined;
  lines_.erase(lines_.begin() + row + 1);
  lines_.push_back(std::u32string(static_cast<size_t>(cols_), U' '));
  return true;
}

void TextBlock::backspace(int& row, int& col) {
  if (col > 0) {
    std::u32string& line = lines_[static_cast<size_t>(row)];
    line.erase(static_cast<size_t>(--col), 1);
    line.push_back(U' ');
    return;
  }
  if (row == 0) return;
  // At the start of a line: to the end of the line before, which takes this one if it fits.
  --row;
  col = std::min(lineEnd(row), cols_);
  join(row);
}

bool TextBlock::accent(int row, int col, char32_t mark) {
  if (col <= 0 || col > cols_) return false;
  char32_t& base = lines_[static_cast<size_t>(row)][static_cast<size_t>(col - 1)];
  const std::optional<char32_t> combined = utf8::combined(base, mark);
  if (combined) base = *combined;
  return combined.has_value();
}

void TextBlock::erase(int row, int col) {
  if (col < lineEnd(row)) {
    std::u32string& line = lines_[static_cast<size_t>(row)];
    line.erase(static_cast<size_t>(col), 1);
    line.push_back(U' ');
    return;
  }
  join(row);  // at the end of a line: the next line comes up when it fits
}

EditResult editBlock(Runtime& rt, Window& window, const BlockField& field, std::string& text, std::span<const KeyCode> alerted) {
  Screen& screen = rt.screen();
  TextBlock block(text, field.rows, field.cols);
  int row = 0;
  int col = 0;
  bool insert = true;
  for (;;) {
    for (int r = 0; r < field.rows; ++r) window.show(field.row + r, field.col, block.line(r), field.attr);
    window.setCursor(field.row + row, field.col + std::min(col, field.cols - 1));
    screen.showCursor(true);
    const KeyCode k = rt.getKey();
    if (std::find(alerted.begin(), alerted.end(), k) != alerted.end()) {
      text = block.text();
      return {EditEnd::Alerted, k};
    }
    switch (k) {
      case key::CtrlEnter: text = block.text(); return {EditEnd::AcceptAll, k};
      case key::CtrlEsc: return {EditEnd::Cancel, k};
      case key::Esc:
      case key::ShiftTab: text = block.text(); return {EditEnd::Previous, k};
      case key::Tab: text = block.text(); return {EditEnd::Next, k};
      case key::Enter:
        if (row + 1 < field.rows) {
          ++row;
          col = 0;
        } else {
          screen.beep();
        }
        break;
      case key::Up: row = std::max(row - 1, 0); break;
      case key::Down: row = std::min(row + 1, field.rows - 1); break;
      case key::Left:
        if (col > 0) {
          --col;
        } else if (row > 0) {
          --row;
          col = field.cols - 1;
        }
        break;
      case key::Right:
        if (col < field.cols - 1) {
          ++col;
        } else if (row + 1 < field.rows) {
          ++row;
          col = 0;
        }
        break;
      case key::Home: col = 0; break;
      case key::End: col = std::min(block.lineEnd(row), field.cols - 1); break;
      case key::PgUp: row = 0; break;
      case key::PgDn: row = field.rows - 1; break;
      case key::Backspace: block.backspace(row, col); break;
      case key::Del: block.erase(row, col); break;
      case key::Ins: insert = !insert; break;
      default:
        if (key::isPrintable(k)) {
          const auto c = static_cast<char32_t>(k);
          if (utf8::cells(c) == 0) {  // an accent, on the character before the cursor
            if (!block.accent(row, col, c)) refuseAccent(rt, c);
          } else if (!(insert ? block.insert(row, col, c) : block.overwrite(row, col, c))) {
            screen.beep();
          }
        }
        break;
    }
  }
}

}  // namespace korv
