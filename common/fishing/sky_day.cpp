#include "common/fishing/sky_day.h"

#include <cmath>
#include <utility>

namespace korv {
namespace {

constexpr double kUnixEpochJulianDay = 2440587.5;
constexpr double kSecondsPerDay = 86400;
constexpr double kRadiansPerDegree = M_PI / 180;

}  // namespace

double julianDay(double instant) { return kUnixEpochJulianDay + instant / kSecondsPerDay; }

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
  return {hourAngle, altitude - standard};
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
    if (high < to_) return high;
  }
  return std::nullopt;
}

}  // namespace korv
