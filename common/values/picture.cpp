/*
 * Turns numbers into fixed-width text and typed text back into numbers, by the kind of picture the
 * factory functions set up. format() and parse() both branch on that kind, and dates and times
 * travel through them as plain doubles. Formatting text for any kind but Text parses it first, so
 * both directions follow the same rules.
 */
#include "common/values/picture.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "common/values/dates.h"
#include "common/values/numbers.h"
#include "common/values/text.h"
#include "common/values/times.h"

namespace korv {

Picture Picture::text(int width) { return Picture(Kind::Text, width); }

Picture Picture::number(int width, int decimals, NumberStyle style) {
  Picture p(Kind::Number, width);
  p.decimals_ = decimals;
  p.style_ = style;
  return p;
}

Picture Picture::date() { return Picture(Kind::Date, 8); }
Picture Picture::time() { return Picture(Kind::Time, 5); }

Picture Picture::pattern(std::string_view mask) {
  Picture p(Kind::Pattern, static_cast<int>(mask.size()));
  p.mask_ = std::string(mask);
  return p;
}

std::string Picture::format(double value) const {
  switch (kind_) {
    case Kind::Text: return fit(formatNumber(value), width_);
    case Kind::Number: return formatNumber(value);
    case Kind::Date: return formatDate(static_cast<DayNumber>(value));
    case Kind::Time: return formatTime(static_cast<TimeValue>(value));
    case Kind::Pattern: return formatPattern(value);
  }
  return {};
}

std::string Picture::format(std::string_view text) const {
  if (kind_ == Kind::Text) return fit(text, width_);
  const auto value = parse(text);
  // Text that does not parse is formatted as 0 and gives no sign of the failure; a caller that
  // must tell them apart calls parse() itself.
  return format(value.value_or(0.0));
}

std::string Picture::formatNumber(double value) const {
  // Rounding comes before the zero test, so 0.004 with 2 decimals counts as zero and can be
  // blanked.
  const double rounded = roundTo(style_.sign ? value : std::fabs(value), decimals_);
  if (rounded == 0 && style_.blankWhenZero) return std::string(static_cast<size_t>(width_), ' ');
  char buf[64];
  if (style_.leadingZeros) {
    std::snprintf(buf, sizeof buf, "%0*.*f", width_, decimals_, rounded);
  } else {
    std::snprintf(buf, sizeof buf, "%*.*f", width_, decimals_, rounded);
  }
  std::string out = buf;
  if (out == std::string(out.size(), ' ')) return out;
  // The width given to snprintf is only a minimum: 12345 in four columns comes out five long and
  // becomes "####" instead of losing a digit.
  if (out.size() > static_cast<size_t>(width_)) return std::string(static_cast<size_t>(width_), '#');
  // "-0.00" after rounding shows as zero
  if (rounded == 0) {
    // The minus is overwritten, not erased, so the text keeps its width.
    if (auto minus = out.find('-'); minus != std::string::npos) out[minus] = style_.leadingZeros ? '0' : ' ';
  }
  return out;
}

std::string Picture::formatPattern(double value) const {
  auto digits = static_cast<long long>(std::llround(std::fabs(value)));
  if (digits == 0) return std::string(mask_.size(), ' ');
  std::string out = mask_;
  // Digits are placed from the right, and places left over get zeros: 12345 through "##-####"
  // gives "01-2345".
  for (auto it = out.rbegin(); it != out.rend(); ++it) {
    if (*it != '#') continue;
    *it = static_cast<char>('0' + digits % 10);
    digits /= 10;
  }
  // Digits remain after the last place was filled, so the number is too long for the mask.
  if (digits != 0) return std::string(mask_.size(), '#');
  return out;
}

std::optional<double> Picture::parse(std::string_view typed) const {
  const std::string_view text = trim(typed);
  switch (kind_) {
    case Kind::Date: {
      auto day = parseDate(text);
      if (!day) return std::nullopt;
      return static_cast<double>(*day);
    }
    case Kind::Time: {
      auto time = parseTime(text);
      if (!time) return std::nullopt;
      return static_cast<double>(*time);
    }
    case Kind::Pattern: {
      // The number is all its digits or none: a part of one is not taken for another number.
      double value = 0;
      size_t digits = 0;
      for (char c : text) {
        // Separators are skipped wherever they stand, so "12-3456" and "123456" read the same.
        if (!std::isdigit(static_cast<unsigned char>(c))) continue;
        value = value * 10 + (c - '0');
        ++digits;
      }
      const auto places = static_cast<size_t>(std::count(mask_.begin(), mask_.end(), '#'));
      // No digits at all reads as 0, which formatPattern() shows blank. "12-345" has five digits
      // for the six places of "##-####" and is refused.
      if (digits != 0 && digits != places) return std::nullopt;
      return value;
    }
    case Kind::Text:
    case Kind::Number: {
      if (text.empty()) return 0.0;
      std::string s(text);
      for (char c : s) {
        // Keeps out forms strtod would accept, such as "1e5", "0x10" or "inf".
        if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '+') return std::nullopt;
      }
      char* end = nullptr;
      const double value = std::strtod(s.c_str(), &end);
      // "1-2" passes the character check, but strtod stops after the 1, so it is refused here.
      if (end != s.c_str() + s.size()) return std::nullopt;
      return roundTo(value, decimals_);
    }
  }
  return std::nullopt;
}

std::string formatUnsigned(double value, int width, int decimals) {
  return Picture::number(width, decimals, {.sign = false}).format(value);
}

}  // namespace korv
