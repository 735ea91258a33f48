// One line of a printed report built by columns, as the reports place their texts
// ("Page" at column 72, a value at column 24 ...). Columns count from 1; trailing blanks
// are not printed.
#pragma once

#include <string>
#include <string_view>

namespace korv {

class PrintLine {
 public:
  // The text from `col` on (over whatever was there).
  PrintLine& at(int col, std::string_view text);
  std::string str() const;
  operator std::string() const { return str(); }  // NOLINT: a line is a section's line

 private:
  std::string line_;
};

// A rule of `width` single-line box characters (code 196).
std::string printRule(int width = 80);

}  // namespace korv
