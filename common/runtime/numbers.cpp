/*
 * Rounds by scaling with a power of ten, halves away from zero.
 */
#include "common/runtime/numbers.h"

#include <cmath>

namespace korv {

double roundTo(double value, int decimals) {
  const double scale = std::pow(10.0, decimals);
  return std::round(value * scale) / scale;
}

}  // namespace korv
