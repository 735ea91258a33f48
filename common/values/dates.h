// Dates are day numbers: the days since 28 December 1800, so day 4 is 1 January 1801;
// 0 means no date.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korv {

using DayNumber = int32_t;

struct CivilDate {
  int year = 0;
  int month = 0;
  int day = 0;
  friend bool operator==(const CivilDate&, const CivilDate&) = default;
};

bool isValidDate(int year, int month, int day);

// The day number of a calendar date, or 0 when the date does not exist or lies before day 1.
DayNumber dayNumber(int year, int month, int day);

// The calendar date of a day number; {0,0,0} for 0 or a negative number.
CivilDate civilDate(DayNumber day);

// YEAR, MONTH, DAY of a day number (0 for no date).
int yearOf(DayNumber day);
int monthOf(DayNumber day);
int dayOf(DayNumber day);

// Two-digit years typed as mm/dd/yy: 00-49 are 2000-2049, 50-99 are 1950-1999.
int expandTwoDigitYear(int yy);

// mm/dd/yy; eight blanks for no date.
std::string formatDate(DayNumber day);

// Reads mm/dd/yy (also m/d/yy, mm/dd/yyyy, and mmddyy or mmddyyyy without slashes).
// Blank gives 0; an impossible date gives nullopt.
std::optional<DayNumber> parseDate(std::string_view text);

// "Dec 16,2026": month abbreviation, blank, day, comma, four-digit year (11 characters).
std::string formatDateLong(DayNumber day);

}  // namespace korv
