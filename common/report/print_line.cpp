#include "common/report/print_line.h"

#include "common/values/text.h"

namespace korv {

PrintLine& PrintLine::at(int col, std::string_view text) {
  const size_t start = static_cast<size_t>(col - 1 + shift_);
  if (line_.size() < start + text.size()) line_.resize(start + text.size(), ' ');
  line_.replace(start, text.size(), text);
  return *this;
}

PrintLine& PrintLine::column(int col, std::string_view text, int width) {
  at(col, text);
  if (static_cast<int>(text.size()) > width) shift_ += static_cast<int>(text.size()) - width;
  return *this;
}

std::string PrintLine::str() const { return std::string(clip(line_)); }

std::string printRule(int width) { return std::string(static_cast<size_t>(width), '\xC4'); }

}  // namespace korv
