#include "sim/precision.h"

#include <cmath>

namespace kelmor::sim {
namespace {

constexpr std::uint64_t bitsOf(double x) { return std::bit_cast<std::uint64_t>(x); }
constexpr int exponentField(double x) { return static_cast<int>((bitsOf(x) >> 52) & 0x7FF); }

// Below 2^-823 the residual of a fused multiply-add can itself underflow, and
// a subnormal product was rounded at a coarser place than 24 bits; such
// products are rounded from a copy scaled up by 2^1000 instead.
constexpr int kTinyExponentField = 200;
constexpr int kScale = 1000;

// The exact product of a and b, whose binary64 product p is nonzero and below
// 2^-823, rounded once: to 24 significant bits, or to the binary64 spacing
// 2^-1074 where fewer than 24 bits fit above it.
double fmulTiny(double a, double b, double p) {
  // Scaling the smaller operand is exact and cannot overflow: it is at most
  // the square root of the product.
  if (std::fabs(a) < std::fabs(b)) {
    a = std::ldexp(a, kScale);
  } else {
    b = std::ldexp(b, kScale);
  }
  double ps = a * b;                 // normal: the scaled product exceeds 2^-76
  double r = std::fma(a, b, -ps);    // exact residual at this scale
  int e = exponentField(ps) - 1023;  // binade of the scaled product
  int q = e - 23;                    // the place of the 24th bit ...
  if (q < -1074 + kScale) q = -1074 + kScale;  // ... or the binary64 spacing
  double m = std::ldexp(ps, -q);     // in units of the rounding place, exact
  double k;
  if (m - std::floor(m) == 0.5 && r != 0) {
    k = r > 0 ? std::ceil(m) : std::floor(m);  // off the tie, toward the exact product
  } else {
    k = std::nearbyint(m);  // ties to even
  }
  if (k == 0) return std::copysign(0.0, p);
  return std::ldexp(k, q - kScale);
}

bool hasLowBits(double x) { return (bitsOf(x) & detail::kLow29) != 0; }

}  // namespace

double fmulMidpoint(double a, double b, double p) {
  int e = exponentField(p);
  if ((bitsOf(p) & detail::kLow29) == detail::kHalf29 && (hasLowBits(a) || hasLowBits(b)) && e != 0 &&
      e != 0x7FF) {
    if (e < kTinyExponentField) return fmulTiny(a, b, p);
    double r = std::fma(a, b, -p);
    if (r > 0) {
      p = std::nextafter(p, INFINITY);
    } else if (r < 0) {
      p = std::nextafter(p, -INFINITY);
    }
  }
  if (exponentField(p) == 0x7FF) return p;
  return Round24(p);
}

namespace detail {

double fmulSlow(double a, double b, double p) {
  int e = exponentField(p);
  if (e == 0x7FF) return p;  // overflow, infinite or NaN operand
  if (e == 0) {
    // Zero stays zero: a product that rounds to zero in binary64 lies at or
    // below half the smallest subnormal and rounds to zero once as well.
    if (p == 0) return p;
    return fmulTiny(a, b, p);
  }
  return fmulMidpoint(a, b, p);
}

}  // namespace detail
}  // namespace kelmor::sim
