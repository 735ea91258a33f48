#include "common/fishing/sun_times.h"

#include <libnova/precession.h>
#include <libnova/sidereal_time.h>
#include <libnova/solar.h>

#include "common/fishing/sky_day.h"

namespace korv {
namespace {

constexpr double kStep = 900;  // seconds between looks: the sun's hour angle turns 3.75° in them
constexpr double kStandardAltitude = -50.0 / 60;

SkyPlace sunAt(double instant, const Position& at) {
  const double julian = julianDay(instant);
  // The library gives the sun against the equinox of J2000, as it gives the moon: precessed to
  // the date before it meets the sidereal time (0.3° of right ascension by 2022).
  ln_equ_posn j2000{};
  ln_get_solar_equ_coords(julian, &j2000);
  ln_equ_posn sun{};
  ln_get_equ_prec2(&j2000, JD2000, julian, &sun);
  return skyPlace(ln_get_apparent_sidereal_time(julian) * 15, at, sun.ra, sun.dec, kStandardAltitude);
}

}  // namespace

SunTimes sunTimes(DayNumber day, const Position& at, const PlaceClock& clock) {
  const SkyDay sun(clock.midnight(day), clock.midnight(day + 1), kStep, [&at](double instant) { return sunAt(instant, at); });
  const auto timeOf = [&clock](const std::optional<double>& instant) { return instant ? clock.minuteOf(*instant) : 0; };
  return {.rise = timeOf(sun.first(SkyDay::risen)), .set = timeOf(sun.first(SkyDay::set))};
}

}  // namespace korv
