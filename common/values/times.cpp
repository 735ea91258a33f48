/*
 * Converts between time values and the text people read or type. Both formatters split a value
 * through clockTime, and parseTime builds one through timeValue, so the offset of one is handled
 * only there.
 */
#include "common/values/times.h"

#include <cctype>
#include <cstdio>

#include "common/values/text.h"

namespace korv {

ClockTime clockTime(TimeValue time) {
  if (time <= 0) return {};
  // The offset comes off before the remainder is taken: 8,640,000 is the day's last hundredth and
  // would otherwise turn into midnight.
  const TimeValue t = (time - 1) % kDay;
  return {t / kHundredthsPerHour, t % kHundredthsPerHour / kHundredthsPerMinute, t % kHundredthsPerMinute / 100};
}

std::string formatTime(TimeValue time) {
  if (time <= 0) return std::string(5, ' ');
  const ClockTime c = clockTime(time);
  std::string text;
  appendZeroPadded(text, c.hours, 2);
  text += ':';
  appendZeroPadded(text, c.minutes, 2);
  return text;
}

std::optional<TimeValue> parseTime(std::string_view text) {
  text = trim(text);
  if (text.empty()) return TimeValue{0};
  std::string digits;
  for (char c : text) {
    if (std::isdigit(static_cast<unsigned char>(c))) {
      digits += c;
    } else if (c != ':') {
      return std::nullopt;
    }
  }
  // The last two digits are the minutes, so "705" is 7 and 05; three digits at least leave stoi an
  // hour to read.
  if (digits.size() < 3 || digits.size() > 4) return std::nullopt;
  const int minutes = std::stoi(digits.substr(digits.size() - 2));
  const int hours = std::stoi(digits.substr(0, digits.size() - 2));
  if (hours > 23 || minutes > 59) return std::nullopt;
  return timeValue(hours, minutes);
}

std::string formatTime12(TimeValue time) {
  if (time <= 0) return std::string(7, ' ');
  const ClockTime c = clockTime(time);
  const int hour12 = c.hours % 12 == 0 ? 12 : c.hours % 12;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d%s", hour12, c.minutes, c.hours < 12 ? "AM" : "PM");
  return buf;
}

}  // namespace korv
