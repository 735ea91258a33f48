#include "common/fishing/solunar.h"

#include "common/fishing/sky_day.h"

#include <libnova/lunar.h>
#include <libnova/precession.h>
#include <libnova/transform.h>
#include <libnova/utility.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <optional>
#include <vector>

namespace korv {
namespace {

constexpr double kRadiansPerDegree = M_PI / 180;
constexpr double kEarthRadiusKm = 6378.14;
constexpr double kSeriesPrecision = 1e-5;  // the lunar series' terms kept: within 0.005° (18") of the full theory at a fiftieth of its cost
constexpr double kStep = 600;              // seconds between looks: the moon's hour angle turns 2.4° in them

// Seconds between the theory's places of the moon: the cubic through six-hourly places stays
// within 0.1" of the theory, a two-hundredth of the 18" the series' cut already costs.
constexpr double kCourseSpacing = 6 * 3600;

// Where the moon stands against the stars at an instant (the library's lunar theory), with the
// altitude at which its upper limb touches the horizon (refraction and its parallax: 0.7275 of
// the parallax less 34').
BodyPlace moonPlace(double instant) {
  const double julian = julianDay(instant);
  // One sum of the series gives both the direction and the distance (the library's own
  // equatorial and distance calls each sum it again): its ecliptic longitude and latitude
  // are taken from the rectangular place as the library takes them.
  ln_rect_posn geocentric{};
  ln_get_lunar_geo_posn(julian, &geocentric, kSeriesPrecision);
  const double X = geocentric.X, Y = geocentric.Y, Z = geocentric.Z;
  ln_lnlat_posn ecliptic{ln_range_degrees(ln_rad_to_deg(std::atan2(Y, X))), ln_rad_to_deg(std::atan2(Z, std::sqrt((X * X) + (Y * Y))))};
  // The lunar theory gives the moon against the equinox of J2000; the sidereal time is of the
  // date's equinox, which has moved on since (about 80 s of hour angle by 2025): precessed
  // to the date, the two are set against each other.
  ln_equ_posn j2000{};
  ln_get_equ_from_ecl(&ecliptic, julian, &j2000);
  ln_equ_posn equatorial{};
  ln_get_equ_prec2(&j2000, JD2000, julian, &equatorial);
  const double distance = std::sqrt((X * X) + (Y * Y) + (Z * Z));
  const double parallax = std::asin(kEarthRadiusKm / distance) / kRadiansPerDegree;
  return {equatorial.ra, equatorial.dec, 0.7275 * parallax - 34.0 / 60};
}

}  // namespace

TimeValue localMinute(double instant) { return PlaceClock().minuteOf(instant); }

BodyPlaces moonPlaces() { return BodyPlaces(moonPlace); }

SolunarTimes solunarTimes(DayNumber day, const Position& at, const PlaceClock& clock) {
  BodyPlaces moon = moonPlaces();
  return solunarTimes(day, at, clock, moon);
}

SolunarTimes solunarTimes(DayNumber day, const Position& at, const PlaceClock& clock, BodyPlaces& places) {
  const double from = clock.midnight(day), to = clock.midnight(day + 1);
  const BodyCourse course(from, to, kCourseSpacing, [&places](double instant) { return places(instant); });
  const SkyDay moon(from, to, kStep, [&](double instant) { return skyPlaceAt(instant, at, course.at(instant)); });
  const auto timeOf = [&clock](const std::optional<double>& instant) { return instant ? clock.minuteOf(*instant) : 0; };
  return {.majorHigh = timeOf(moon.first(SkyDay::pastUpperMeridian)),
          .minorHigh = timeOf(moon.first(SkyDay::risen)),
          .majorLow = timeOf(moon.first(SkyDay::pastLowerMeridian)),
          .minorLow = timeOf(moon.first(SkyDay::set))};
}

}  // namespace korv
