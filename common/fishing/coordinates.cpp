#include "common/fishing/coordinates.h"

#include "common/values/utf8.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace korv {
namespace {

// Between the numbers: blanks, degree signs (or the ordinal sign typed for one), minute and
// second marks (typographic ones too), colons.
bool isSeparator(char32_t c) {
  return c == U' ' || c == U'°' || c == U'º' || c == U'\'' || c == U'"' || c == U':' || c == U'′' || c == U'″' || c == U'’' || c == U'”';
}

// The text's numbers in order, each of digits with at most one decimal point; false on any
// other character.
bool numbersOf(std::string_view text, std::vector<std::string>& numbers) {
  std::string number;
  for (size_t at = 0; at < text.size();) {
    const char32_t c = utf8::decode(text, at);
    if ((c >= U'0' && c <= U'9') || c == U'.') {
      number += static_cast<char>(c);
      continue;
    }
    if (!isSeparator(c)) return false;
    if (!number.empty()) numbers.push_back(std::move(number));
    number.clear();
  }
  if (!number.empty()) numbers.push_back(std::move(number));
  for (const std::string& n : numbers) {
    if (n == "." || std::count(n.begin(), n.end(), '.') > 1) return false;
  }
  return true;
}

bool whole(const std::string& number) { return number.find('.') == std::string::npos; }

}  // namespace

std::optional<double> readCoordinate(std::string_view text, Axis axis) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (text.empty()) return std::nullopt;

  // The sign: a leading + or -, or one hemisphere letter at either end.
  const char positive = axis == Axis::Latitude ? 'N' : 'E';
  const char negative = axis == Axis::Latitude ? 'S' : 'W';
  int sign = 0;
  const auto hemisphere = [&](char c) {
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper == positive ? 1 : upper == negative ? -1 : 0;
  };
  if (text.front() == '-' || text.front() == '+') {
    sign = text.front() == '-' ? -1 : 1;
    text.remove_prefix(1);
  } else if (int h = hemisphere(text.front())) {
    sign = h;
    text.remove_prefix(1);
  }
  if (!text.empty()) {
    if (const int h = hemisphere(text.back())) {
      if (sign != 0) return std::nullopt;  // both a sign and a letter
      sign = h;
      text.remove_suffix(1);
    }
  }

  std::vector<std::string> numbers;
  if (!numbersOf(text, numbers) || numbers.empty() || numbers.size() > 3) return std::nullopt;
  // Only the last number may have a fraction; minutes and seconds stay under sixty.
  for (size_t i = 0; i + 1 < numbers.size(); ++i) {
    if (!whole(numbers[i])) return std::nullopt;
  }
  double value = 0;
  double unit = 1;
  for (size_t i = 0; i < numbers.size(); ++i) {
    const double part = std::strtod(numbers[i].c_str(), nullptr);
    if (i > 0 && part >= 60) return std::nullopt;
    value += part / unit;
    unit *= 60;
  }
  const double limit = axis == Axis::Latitude ? 90 : 180;
  if (value > limit) return std::nullopt;
  return sign < 0 ? -value : value;
}

PositionReading readPosition(std::string_view first, std::string_view second, std::string_view loranDisplay) {
  const auto blank = [](std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; };
  if (blank(first) && blank(second)) return {};
  if (!loranDisplay.empty() && loranDisplay.front() == 'T') return {PositionReading::TimeDifference, {}};
  const std::optional<double> latitude = readCoordinate(first, Axis::Latitude);
  const std::optional<double> longitude = readCoordinate(second, Axis::Longitude);
  if (!latitude || !longitude) return {PositionReading::Unreadable, {}};
  return {PositionReading::Read, {*latitude, *longitude}};
}

}  // namespace korv
