/*
 * Converts calendar dates to day numbers and back, and reads and writes both as text.
 * daysFromCivil() and civilFromDays() are inverses that count from 1 March of year 0; dayNumber()
 * and civilDate() shift that count by kDayZero. parseDate() relies on dayNumber() to turn an
 * impossible date into 0, and the formatters print blanks for zero or negative days.
 */
#include "common/values/dates.h"

#include <array>
#include <charconv>
#include <cstdio>

#include "common/values/text.h"

namespace korv {
namespace {

// Days from 1 March of year 0 (proleptic Gregorian) to the given date.
constexpr int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
  // The year is taken to start in March, so January and February belong to the year before and a
  // leap day comes last, where it shifts no other month.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  // (153 * month + 2) / 5 gives the days before a month counted from March = 0. For 1 April that
  // is 155 / 5 = 31, the length of March.
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe);
}

CivilDate civilFromDays(int64_t z) {
  // Division truncates toward zero, so a negative count is moved down first: z = -1 gives era -1
  // and doe 146096, the last day of that 400-year era.
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  // Leap days are taken out before dividing by 365. Day 1460 is the 29 February that ends year 3;
  // without the correction, 1460 / 365 would give year 4.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return {static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

// Day numbers count the days since 28 December 1800, so 1 January 1801 is day 4.
constexpr int64_t kDayZero = daysFromCivil(1800, 12, 28);  // constant: usable during static initialization

constexpr std::array<const char*, 12> kMonthAbbrev = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

bool readNumber(std::string_view text, int& value) {
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The number must fill the whole text, so "12x" is refused instead of being read as 12.
  return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

bool isValidDate(int year, int month, int day) {
  if (month < 1 || month > 12 || day < 1 || year < 1 || year > 9999) return false;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

DayNumber dayNumber(int year, int month, int day) {
  // The check has to come first: daysFromCivil() does not test its input and would count 30
  // February 2026 as 2 March.
  if (!isValidDate(year, month, day)) return 0;
  const int64_t n = daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) - kDayZero;
  // 28 December 1800 and earlier dates give 0, because day numbers start at 1.
  return n >= 1 ? static_cast<DayNumber>(n) : 0;
}

CivilDate civilDate(DayNumber day) {
  if (day <= 0) return {};
  return civilFromDays(kDayZero + day);
}

int yearOf(DayNumber day) { return civilDate(day).year; }
int monthOf(DayNumber day) { return civilDate(day).month; }
int dayOf(DayNumber day) { return civilDate(day).day; }

int expandTwoDigitYear(int yy) { return yy < 50 ? 2000 + yy : 1900 + yy; }

std::string formatDate(DayNumber day) {
  if (day <= 0) return std::string(8, ' ');
  const CivilDate c = civilDate(day);
  std::string text;
  text.reserve(8);
  appendZeroPadded(text, c.month, 2);
  text += '/';
  appendZeroPadded(text, c.day, 2);
  text += '/';
  appendZeroPadded(text, c.year % 100, 2);
  return text;
}

std::optional<DayNumber> parseDate(std::string_view text) {
  text = trim(text);
  // A blank entry is a valid answer meaning no date, distinct from the nullopt for text that
  // cannot be read.
  if (text.empty()) return DayNumber{0};
  const bool allDigits = text.find_first_not_of("0123456789") == std::string_view::npos;
  if (allDigits && (text.size() == 6 || text.size() == 8)) {
    // Typed without the slashes: mmddyy or mmddyyyy.
    const std::string withSlashes =
        std::string(text.substr(0, 2)) + "/" + std::string(text.substr(2, 2)) + "/" + std::string(text.substr(4));
    // "121626" becomes "12/16/26". The added slashes keep the second call out of this branch, so
    // it recurses only once.
    return parseDate(withSlashes);
  }
  const auto slash1 = text.find('/');
  const auto slash2 = slash1 == std::string_view::npos ? slash1 : text.find('/', slash1 + 1);
  if (slash2 == std::string_view::npos) return std::nullopt;
  int month = 0, day = 0, year = 0;
  const std::string_view yearText = text.substr(slash2 + 1);
  if (!readNumber(text.substr(0, slash1), month) || !readNumber(text.substr(slash1 + 1, slash2 - slash1 - 1), day) ||
      !readNumber(yearText, year)) {
    return std::nullopt;
  }
  // The number of digits typed decides, not the value: "26" means 2026, while "0026" stays year 26
  // and is refused below as earlier than day 1.
  if (yearText.size() <= 2) year = expandTwoDigitYear(year);
  const DayNumber n = dayNumber(year, month, day);
  if (n == 0) return std::nullopt;
  return n;
}

std::string formatDateLong(DayNumber day) {
  if (day <= 0) return std::string(11, ' ');
  const CivilDate c = civilDate(day);
  char buf[32];
  // %2d pads a one-digit day with a blank, which keeps the width at 11: "Jan  5,2026".
  std::snprintf(buf, sizeof buf, "%s %2d,%04d", kMonthAbbrev[c.month - 1], c.day, c.year);
  return buf;
}

}  // namespace korv
