/*
 * Builds one printed line by writing texts over it at given columns. shift_ moves later writes to
 * the right once column() has met a text wider than its field, so fields are to be set from left
 * to right.
 */
#include "common/report/print_line.h"

#include "common/values/text.h"
#include "common/values/utf8.h"

namespace korv {

PrintLine& PrintLine::at(int col, std::string_view text) {
  overwrite(line_, col + shift_, text);
  return *this;
}

PrintLine& PrintLine::column(int col, std::string_view text, int width) {
  at(col, text);
  const int cells = static_cast<int>(utf8::length(text));
  if (cells > width) shift_ += cells - width;
  return *this;
}

// A figure too wide for its field grows leftwards over blanks: 1234 at column 10, width 3, starts
// at 9. Columns 8 and 9 must both be blank, 8 to keep it apart from its neighbour; otherwise the
// field shows ###.
PrintLine& PrintLine::figure(int col, std::string_view text, int width) {
  const std::string_view digits = trim(text);
  const int cells = static_cast<int>(utf8::length(digits));
  if (cells <= width) return at(col, std::string(static_cast<size_t>(width - cells), ' ') + std::string(digits));
  const int start = col + width - cells;  // 1-based, before the shift
  const auto blank = [this](int c) {
    const int at = c - 1 + shift_;
    const std::string_view cell = sub(line_, at + 1, 1);
    return at < 0 || cell.empty() || cell == " ";
  };
  bool fits = start >= 1;
  for (int c = start - 1; fits && c < col; ++c) fits = c < 1 || blank(c);
  return fits ? at(start, digits) : at(col, std::string(static_cast<size_t>(width), '#'));
}

std::string PrintLine::str() const { return std::string(clip(line_)); }

std::string printRule(int width) { return repeat("─", width); }

}  // namespace korv
