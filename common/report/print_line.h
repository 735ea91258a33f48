// One line of a printed report built by columns, as the reports place their texts
// ("Page" at column 72, a value at column 24 ...). Columns count from 1; trailing blanks
// are not printed.
#pragma once

#include <string>
#include <string_view>

namespace korv {

class PrintLine {
 public:
  // The text from `col` on (over whatever was there), moved right as far as earlier
  // columns overflowed.
  PrintLine& at(int col, std::string_view text);
  // A column `width` wide: a longer text is printed whole and moves what follows it right.
  PrintLine& column(int col, std::string_view text, int width);
  // A figure right-aligned in a column `width` wide: a longer one spills left into the blank
  // columns before it (keeping one blank after what stands there), so that nothing after it
  // moves; it shows as '#' across the column only when even that does not fit.
  PrintLine& figure(int col, std::string_view text, int width);
  std::string str() const;
  operator std::string() const { return str(); }  // NOLINT: a line is a section's line

 private:
  std::string line_;
  int shift_ = 0;
};

// A rule of `width` single-line box characters.
std::string printRule(int width = 80);

}  // namespace korv
