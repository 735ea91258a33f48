// Editing a block of text lines as one field (the remarks of a trip: 20 lines of 50
// characters, stored as one text, line n at characters width*(n-1)+1 to width*n).
//
// Keys: the arrows, Home/End (start and end of the line), PgUp/PgDn (first and last line),
// Backspace and Del, Ins (insert or overwrite). Enter goes to the start of the next line;
// typing at the end of a line goes on at the start of the next, the word being typed with it. Nothing typed or already
// there is ever dropped without the user deleting it: a character pushed out of a full line
// moves to the start of the next, a line joins the one before it only when both fit, and
// when the block is full the key beeps. Editing ends with Ctrl+Enter (the form is accepted),
// Ctrl+Esc (cancel), Esc (back), Tab (on) or one of the form's alerted keys.
#pragma once

#include <span>
#include <string>

#include "common/forms/field_editor.h"

namespace korv {

struct BlockField {
  int row = 0;
  int col = 0;
  int rows = 0;
  int cols = 0;
  Attr attr = colours(0, 7);
};

// The text as lines of a block: `rows` lines of `cols` characters, blank-padded.
class TextBlock {
 public:
  TextBlock(std::string_view text, int rows, int cols);

  std::string text() const;  // rows * cols characters
  std::string line(int row) const;
  int rows() const { return static_cast<int>(lines_.size()); }
  int cols() const { return cols_; }

  // Each edit works at a cursor (row, col) and moves it; false when it cannot be done
  // without dropping text (the caller beeps).
  bool insert(int& row, int& col, char32_t c);
  bool overwrite(int& row, int& col, char32_t c);
  // An accent typed after a letter: the two become one character (false when no single
  // character is both).
  bool accent(int row, int col, char32_t mark);
  void backspace(int& row, int& col);
  void erase(int row, int col);  // Del
  int lineEnd(int row) const;    // the column after the last character of the line

 private:
  bool shiftIn(int row, int col, char32_t c);  // c goes in at col, what falls off goes on
  bool wrapWord(int& row, int& col);           // the word at the end of `row` moves down
  bool hasRoom(int row) const;                 // the line's last blank can go without losing text
  bool fits(int row) const;                    // a character more fits in the lines from `row` on
  bool join(int row);                          // the line after `row` joins it, when both fit in one

  std::vector<std::u32string> lines_;
  int cols_;
};

EditResult editBlock(Runtime& rt, Window& window, const BlockField& field, std::string& text, std::span<const KeyCode> alerted);

}  // namespace korv
