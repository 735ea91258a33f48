/*
 * Derives the moon's phase and the season from calendar dates by integer-like arithmetic and fixed
 * tables.
 */
#include "common/fishing/trip_calendar.h"

#include <cmath>
#include <cstdlib>
#include <string_view>

namespace korv {
namespace {

constexpr std::string_view kAgeToPhase = "11222222222223333444444444411";
constexpr std::string_view kPhaseCodes = "NMFQFMLQ";

// x mod n as x - trunc(x / n) * n.
double modulo(double x, double n) { return x - std::trunc(x / n) * n; }

}  // namespace

// For 27 January 1994 the year and century terms give 198 + 6 + 4 - 19 = 189; adding 1 + 27 + 8
// makes 225, which leaves 15. A remainder of 0 becomes 1, since MOON_PHASE indexes its table with
// the age less 1.
int moonAge(DayNumber day) {
  const CivilDate date = civilDate(day);
  const double y = date.year;
  const double c = std::trunc(y / 100);
  double a = modulo(y, 19) * 11 + std::trunc(c / 3) + std::trunc(c / 4) - c;
  a = a + date.month + date.day + 8;
  a = modulo(a, 30);
  return a == 0 ? 1 : static_cast<int>(a);
}

std::string MOON_PHASE(DayNumber day) {
  const int phase = kAgeToPhase[static_cast<size_t>(moonAge(day) - 1)] - '0';
  return std::string(kPhaseCodes.substr(static_cast<size_t>((phase - 1) * 2), 2));
}

std::string seasonOf(int month, int dayOfMonth) {
  const bool late = dayOfMonth >= 21;
  switch (month) {
    case 12: return late ? "WINTER" : "FALL";
    case 1:
    case 2: return "WINTER";
    case 3: return late ? "SPRING" : "WINTER";
    case 4:
    case 5: return "SPRING";
    case 6: return late ? "SUMMER" : "SPRING";
    case 7:
    case 8: return "SUMMER";
    case 9: return late ? "FALL" : "SUMMER";
    case 10:
    case 11: return "FALL";
    default: return "";
  }
}

// The month is read from its own field and only the day from the date, so both must be set first.
std::string SEASON_FUNC(const HdrLogFile& HDR) { return seasonOf(HDR.MONTH.value(), dayOf(HDR.DATE.day())); }

}  // namespace korv
