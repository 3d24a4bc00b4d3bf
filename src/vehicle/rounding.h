// Whole numbers from computed values, for the analysis and conversions.
// Which rounding a value gets is part of the file formats (the game rounds
// engine speeds to even, the conversions round RPM records and blips half
// away from zero), so each caller names the one it needs. Internal to the
// package.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace kelmor::vehicle {

// x rounded to the nearest whole number, halves to the even neighbour.
inline double roundHalfEven(double x) { return std::nearbyint(x); }

// x rounded to the nearest whole number, halves away from zero, as an
// int32; values beyond int32 saturate and NaN gives 0, so hostile data
// cannot reach an undefined conversion.
inline int32_t roundHalfAwayInt32(double x) {
  const double r = std::round(x);
  if (std::isnan(r)) return 0;
  if (r <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  if (r >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(r);
}

}  // namespace kelmor::vehicle
