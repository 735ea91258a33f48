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

PrintLine& PrintLine::figure(int col, std::string_view text, int width) {
  const std::string_view digits = trim(text);
  if (static_cast<int>(digits.size()) <= width)
    return at(col, std::string(static_cast<size_t>(width) - digits.size(), ' ') + std::string(digits));
  const int start = col + width - static_cast<int>(digits.size());  // 1-based, before the shift
  const auto blank = [this](int c) {
    const int at = c - 1 + shift_;
    return at < 0 || at >= static_cast<int>(line_.size()) || line_[static_cast<size_t>(at)] == ' ';
  };
  bool fits = start >= 1;
  for (int c = start - 1; fits && c < col; ++c) fits = c < 1 || blank(c);
  return fits ? at(start, digits) : at(col, std::string(static_cast<size_t>(width), '#'));
}

std::string PrintLine::str() const { return std::string(clip(line_)); }

std::string printRule(int width) { return std::string(static_cast<size_t>(width), '\xC4'); }

}  // namespace korv
