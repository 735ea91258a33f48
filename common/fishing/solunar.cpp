#include "common/fishing/solunar.h"

#include <libnova/lunar.h>
#include <libnova/precession.h>
#include <libnova/sidereal_time.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <optional>
#include <vector>

namespace korv {
namespace {

constexpr double kUnixEpochJulianDay = 2440587.5;
constexpr double kSecondsPerDay = 86400;
constexpr double kRadiansPerDegree = M_PI / 180;
constexpr double kEarthRadiusKm = 6378.14;
constexpr double kSeriesPrecision = 1e-5;  // the lunar series' terms kept: 0.0005° of the full theory at a fiftieth of its cost
constexpr double kStep = 600;              // seconds between looks: the moon's hour angle turns 2.4° in them

double julianDay(double instant) { return kUnixEpochJulianDay + instant / kSecondsPerDay; }

double wrap180(double degrees) {
  degrees = std::fmod(degrees + 180, 360);
  return degrees < 0 ? degrees + 180 : degrees - 180;
}

// Where the moon stands for the place at an instant (the library's lunar theory and sidereal
// time): its hour angle, and its altitude above the altitude at which its upper limb touches
// the horizon (refraction and its parallax: 0.7275 of the parallax less 34').
struct MoonAt {
  double hourAngle;     // degrees, -180 to 180, 0 on the meridian
  double aboveHorizon;  // degrees above rise/set altitude
};

MoonAt moonAt(double instant, const Position& at) {
  const double julian = julianDay(instant);
  // The lunar theory gives the moon against the equinox of J2000; the sidereal time is of the
  // date's equinox, which has moved on since (about 80 s of hour angle by 2025): precessed
  // to the date, the two are set against each other.
  ln_equ_posn j2000{};
  ln_get_lunar_equ_coords_prec(julian, &j2000, kSeriesPrecision);
  ln_equ_posn equatorial{};
  ln_get_equ_prec2(&j2000, JD2000, julian, &equatorial);
  const double hourAngle = wrap180(ln_get_apparent_sidereal_time(julian) * 15 + at.longitude - equatorial.ra);
  const double parallax = std::asin(kEarthRadiusKm / ln_get_lunar_earth_dist(julian)) / kRadiansPerDegree;
  const double standard = 0.7275 * parallax - 34.0 / 60;
  const double latitude = at.latitude * kRadiansPerDegree;
  const double declination = equatorial.dec * kRadiansPerDegree;
  const double altitude = std::asin(std::sin(latitude) * std::sin(declination) +
                                    std::cos(latitude) * std::cos(declination) * std::cos(hourAngle * kRadiansPerDegree)) /
                          kRadiansPerDegree;
  return {hourAngle, altitude - standard};
}

// What an event's search watches: a value that goes from below zero to zero or above at it.
using Watched = double (*)(const MoonAt&);
double pastUpperMeridian(const MoonAt& moon) { return moon.hourAngle; }
// The hour angle rising through 180, not its jump back from +180 to -180 (half a day away).
double pastLowerMeridian(const MoonAt& moon) { return wrap180(moon.hourAngle - 180); }
double risen(const MoonAt& moon) { return moon.aboveHorizon; }
double set(const MoonAt& moon) { return -moon.aboveHorizon; }

// The moon through one local day, looked at every step (each look serves all four events).
class MoonDay {
 public:
  MoonDay(double from, double to, const Position& at) : from_(from), to_(to), at_(at) {
    for (double instant = from; instant < to + kStep; instant += kStep) looks_.push_back(moonAt(instant, at));
  }

  // The first instant of the day where `watched` goes from below zero to zero or above, to
  // the second (halving the step it happens in); nullopt for none. A value changes sign at
  // most once within a step.
  std::optional<double> first(Watched watched) const {
    for (size_t i = 0; i + 1 < looks_.size(); ++i) {
      if (watched(looks_[i]) >= 0 || watched(looks_[i + 1]) < 0) continue;
      double low = from_ + static_cast<double>(i) * kStep, high = low + kStep;
      while (high - low > 1) {
        const double middle = (low + high) / 2;
        (watched(moonAt(middle, at_)) < 0 ? low : high) = middle;
      }
      if (high < to_) return high;
    }
    return std::nullopt;
  }

 private:
  double from_, to_;
  Position at_;
  std::vector<MoonAt> looks_;
};

}  // namespace

TimeValue localMinute(double instant) { return PlaceClock().minuteOf(instant); }

SolunarTimes solunarTimes(DayNumber day, const Position& at, const PlaceClock& clock) {
  const MoonDay moon(clock.midnight(day), clock.midnight(day + 1), at);
  const auto timeOf = [&clock](const std::optional<double>& instant) { return instant ? clock.minuteOf(*instant) : 0; };
  return {.majorHigh = timeOf(moon.first(pastUpperMeridian)),
          .minorHigh = timeOf(moon.first(risen)),
          .majorLow = timeOf(moon.first(pastLowerMeridian)),
          .minorLow = timeOf(moon.first(set))};
}

}  // namespace korv
