#include "common/values/numbers.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace korv {

// As decimal arithmetic rounds: 17.455 is 17.45499999... in binary, so the scaled value is
// first taken to the nearest number of 15 significant digits (all a double holds exactly),
// which gives back the decimal half, and that is rounded away from zero.
double roundScaled(double scaled) {
  const double fraction = std::fabs(scaled - std::trunc(scaled));
  if (std::fabs(fraction - 0.5) > 1e-6) return std::round(scaled);  // no half in doubt
  char text[40];
  std::snprintf(text, sizeof text, "%.15g", scaled);
  return std::round(std::strtod(text, nullptr));
}

double roundTo(double value, int decimals) {
  const double scale = std::pow(10.0, decimals);
  return roundScaled(value * scale) / scale;
}

}  // namespace korv
