#include "common/fishing/sun_times.h"

#include <libnova/precession.h>
#include <libnova/solar.h>

#include "common/fishing/sky_day.h"

namespace korv {
namespace {

constexpr double kStep = 900;  // seconds between looks: the sun's hour angle turns 3.75° in them
constexpr double kStandardAltitude = -50.0 / 60;

// Seconds between the theory's places of the sun: the cubic through daily places stays within
// 0.03" of the theory.
constexpr double kCourseSpacing = 24 * 3600;

BodyPlace sunPlace(double instant) {
  const double julian = julianDay(instant);
  // The library gives the sun against the equinox of J2000, as it gives the moon: precessed to
  // the date before it meets the sidereal time (0.3° of right ascension by 2022).
  ln_equ_posn j2000{};
  ln_get_solar_equ_coords(julian, &j2000);
  ln_equ_posn sun{};
  ln_get_equ_prec2(&j2000, JD2000, julian, &sun);
  return {sun.ra, sun.dec, kStandardAltitude};
}

}  // namespace

BodyPlaces sunPlaces() { return BodyPlaces(sunPlace); }

SunTimes sunTimes(DayNumber day, const Position& at, const PlaceClock& clock) {
  BodyPlaces sun = sunPlaces();
  return sunTimes(day, at, clock, sun);
}

SunTimes sunTimes(DayNumber day, const Position& at, const PlaceClock& clock, BodyPlaces& places) {
  const double from = clock.midnight(day), to = clock.midnight(day + 1);
  const BodyCourse course(from, to, kCourseSpacing, [&places](double instant) { return places(instant); });
  const SkyDay sun(from, to, kStep, [&](double instant) { return skyPlaceAt(instant, at, course.at(instant)); });
  const auto timeOf = [&clock](const std::optional<double>& instant) { return instant ? clock.minuteOf(*instant) : 0; };
  return {.rise = timeOf(sun.first(SkyDay::risen)), .set = timeOf(sun.first(SkyDay::set))};
}

}  // namespace korv
