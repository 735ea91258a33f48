// Pictures: how a value is shown in a field or report column and read back from typed text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korv {

struct NumberStyle {
  bool sign = true;  // false: the absolute value is shown (reports print numbers without sign)
  bool blankWhenZero = false;
  bool leadingZeros = false;
};

class Picture {
 public:
  enum class Kind { Text, Number, Date, Time, Pattern };
  using NumberStyle = korv::NumberStyle;

  static Picture text(int width);
  static Picture number(int width, int decimals = 0, NumberStyle style = {});
  static Picture date();  // mm/dd/yy
  static Picture time();  // hh:mm
  // '#' takes a digit, e.g. "###-###-####"; a typed number fills every place or none.
  static Picture pattern(std::string_view mask);
  const std::string& mask() const { return mask_; }

  Kind kind() const { return kind_; }
  int width() const { return width_; }
  int decimals() const { return decimals_; }

  // FORMAT: the value in exactly width() characters. A number too wide is shown as '#'.
  std::string format(double value) const;
  std::string format(std::string_view text) const;

  // The value typed as text, read through the picture; nullopt when it is not a valid value.
  std::optional<double> parse(std::string_view text) const;

 private:
  Picture(Kind kind, int width) : kind_(kind), width_(width) {}

  std::string formatNumber(double value) const;
  std::string formatPattern(double value) const;

  Kind kind_;
  int width_;
  int decimals_ = 0;
  NumberStyle style_{};
  std::string mask_;
};

// A number right-aligned in `width` columns without its sign, as the reports and lists show
// counts, sizes and page numbers.
std::string formatUnsigned(double value, int width, int decimals = 0);

}  // namespace korv
