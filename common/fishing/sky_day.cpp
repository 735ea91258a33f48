/*
 * Turns an instant into a body's hour angle and height in the sky, and finds when a watched
 * quantity first turns from negative to non-negative within a span. Positions come from a supplied
 * function: BodyPlaces remembers its answers by exact instant, while BodyCourse samples it at even
 * spacing and interpolates. SkyDay samples its own look function once on construction, then each
 * search scans those samples and calls it again only to narrow a crossing.
 */
#include "common/fishing/sky_day.h"

#include <libnova/sidereal_time.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace korv {
namespace {

constexpr double kUnixEpochJulianDay = 2440587.5;
constexpr double kSecondsPerDay = 86400;
constexpr double kRadiansPerDegree = M_PI / 180;

}  // namespace

double julianDay(double instant) { return kUnixEpochJulianDay + instant / kSecondsPerDay; }

// The result lies in [-180, 180): 190 gives -170. fmod keeps the sign of its argument, so -190
// leaves -10 and needs the other branch to reach 170.
double wrap180(double degrees) {
  degrees = std::fmod(degrees + 180, 360);
  return degrees < 0 ? degrees + 180 : degrees - 180;
}

SkyPlace skyPlace(double siderealDegrees, const Position& at, double ra, double dec, double standard) {
  const double hourAngle = wrap180(siderealDegrees + at.longitude - ra);
  const double latitude = at.latitude * kRadiansPerDegree;
  const double declination = dec * kRadiansPerDegree;
  const double altitude = std::asin(std::sin(latitude) * std::sin(declination) +
                                    std::cos(latitude) * std::cos(declination) * std::cos(hourAngle * kRadiansPerDegree)) /
                          kRadiansPerDegree;
  // Height is counted from the body's standard altitude, so zero is the crossing itself.
  return {hourAngle, altitude - standard};
}

SkyPlace skyPlaceAt(double instant, const Position& at, const BodyPlace& place) {
  return skyPlace(ln_get_apparent_sidereal_time(julianDay(instant)) * 15, at, place.ra, place.dec, place.standard);
}

BodyPlace BodyPlaces::operator()(double instant) {
  const auto known = known_.find(instant);
  if (known != known_.end()) return known->second;
  return known_.emplace(instant, theory_(instant)).first->second;
}

BodyCourse::BodyCourse(double from, double to, double spacing, const std::function<BodyPlace(double instant)>& place)
    : from_(from - 2 * spacing), spacing_(spacing) {
  for (double instant = from_; instant <= to + 3 * spacing; instant += spacing) {
    BodyPlace next = place(instant);
    // Right ascension runs on past 360 (359 then 1 is kept as 361), or the cubic would swing back
    // through the whole circle.
    if (!places_.empty()) next.ra = places_.back().ra + wrap180(next.ra - places_.back().ra);
    places_.push_back(next);
  }
}

BodyPlace BodyCourse::at(double instant) const {
  // The four places around the instant (at the ends, the four nearest), and Lagrange's cubic.
  const double x = (instant - from_) / spacing_;
  // With x = 2.5 the nodes start at 1 and t is 1.5, midway between the inner two.
  const size_t first = static_cast<size_t>(std::clamp(std::floor(x) - 1, 0.0, static_cast<double>(places_.size() - 4)));
  const double t = x - static_cast<double>(first);  // the nodes at t = 0, 1, 2, 3
  const double w[4] = {-(t - 1) * (t - 2) * (t - 3) / 6, t * (t - 2) * (t - 3) / 2, -t * (t - 1) * (t - 3) / 2, t * (t - 1) * (t - 2) / 6};
  BodyPlace result{0, 0, 0};
  for (size_t i = 0; i < 4; ++i) {
    result.ra += w[i] * places_[first + i].ra;
    result.dec += w[i] * places_[first + i].dec;
    result.standard += w[i] * places_[first + i].standard;
  }
  return result;
}

SkyDay::SkyDay(double from, double to, double step, Look look) : from_(from), to_(to), step_(step), look_(std::move(look)) {
  for (double instant = from; instant < to + step; instant += step) looks_.push_back(look_(instant));
}

std::optional<double> SkyDay::first(Watched watched) const {
  for (size_t i = 0; i + 1 < looks_.size(); ++i) {
    if (watched(looks_[i]) >= 0 || watched(looks_[i + 1]) < 0) continue;
    double low = from_ + static_cast<double>(i) * step_, high = low + step_;
    while (high - low > 1) {
      const double middle = (low + high) / 2;
      (watched(look_(middle)) < 0 ? low : high) = middle;
    }
    // The last sample can lie past the end, and a crossing there is not this span's.
    if (high < to_) return high;
  }
  return std::nullopt;
}

}  // namespace korv
