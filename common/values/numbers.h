// Arithmetic rules of the runtime: integer division truncates toward zero and
// division or remainder by zero gives 0.
#pragma once

#include <cstdint>

namespace korv {

// INT: the whole part, toward zero.
inline int64_t intPart(double value) { return static_cast<int64_t>(value); }

inline int64_t divide(int64_t numerator, int64_t divisor) { return divisor == 0 ? 0 : numerator / divisor; }
inline int64_t remainder(int64_t numerator, int64_t divisor) { return divisor == 0 ? 0 : numerator % divisor; }
inline double divide(double numerator, double divisor) { return divisor == 0 ? 0.0 : numerator / divisor; }

// INRANGE: low <= value <= high.
template <typename T>
constexpr bool inRange(T value, T low, T high) {
  return low <= value && value <= high;
}

// Rounds half away from zero to `decimals` places, as decimal arithmetic does (17.455 -> 17.46).
double roundTo(double value, int decimals);
// The whole number nearest a value already scaled by a power of ten, by the same rule.
double roundScaled(double scaled);

}  // namespace korv
