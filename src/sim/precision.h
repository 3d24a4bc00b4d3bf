// Emulated single precision.
//
// The game computes its physics in single precision on a processor that keeps
// the binary64 exponent range while it works, so every result here is a
// binary64 value whose significand has been cut back to 24 bits. Values only
// become binary32 (with its overflow and subnormals) when they are stored.
// Every product, sum, difference and quotient of the physics goes through
// these functions in the order the formula is written; replacing any of them
// by native float arithmetic, by a fused operation or by a reordered sum
// changes every measured result.
//
// The C library declares ::fadd, ::fsub, ::fmul and ::fdiv too (binary64
// operations narrowed to float): call these from inside namespace
// kelmor::sim, or qualify them, never after `using namespace`.
//
// Index:
//   Round24, fmul, fmulMidpoint, fadd, fsub, fdiv, fsqrt  rounding arithmetic
//   fp, store                                              binary32 values
//   fist, chop                                             to int32 (saturating)
//   min, max                                               NaN-propagating real min/max, integer min/max
//   approachInteger, wrapAdd, wrapSub, wrapMul, wrapAbs    32-bit integer helpers
#pragma once

#include <bit>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>

namespace kelmor::sim {

namespace detail {
inline constexpr std::uint64_t kExponentMask = 0x7FF0000000000000ull;
inline constexpr std::uint64_t kLow29 = (std::uint64_t{1} << 29) - 1;
inline constexpr std::uint64_t kHalf29 = std::uint64_t{1} << 28;

// True for a normal binary64 pattern: adding one to the exponent field
// clears its upper ten bits only for the fields 0 (zero, subnormal) and
// 2047 (infinity, NaN).
constexpr bool isNormal(std::uint64_t bits) {
  return ((bits + 0x0010000000000000ull) & 0x7FE0000000000000ull) != 0;
}

// Rounds the magnitude bits of a binary64 pattern at bit s (s >= 1), ties to
// even; a carry out of the significand raises the exponent.
constexpr std::uint64_t roundBitsAt(std::uint64_t bits, int s) {
  bits += (std::uint64_t{1} << (s - 1)) - 1 + ((bits >> s) & 1);
  return bits & ~((std::uint64_t{1} << s) - 1);
}

// Round24 of a binary64 zero, subnormal, infinity or NaN.
constexpr double round24Special(double x) {
  std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
  if ((bits & kExponentMask) != 0) return x;  // infinity or NaN
  std::uint64_t fraction = bits & 0x000FFFFFFFFFFFFFull;
  if (fraction == 0) return x;
  int s = (63 - std::countl_zero(fraction)) - 23;
  if (s <= 0) return x;
  return std::bit_cast<double>(roundBitsAt(bits, s));
}

double fmulSlow(double a, double b, double p);  // halfway, subnormal, infinite or NaN products
}  // namespace detail

// x with its significand rounded to 24 bits, ties to even; the binary64
// exponent range is kept (no binary32 overflow or subnormals here).
constexpr double Round24(double x) {
  std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
  if (detail::isNormal(bits)) [[likely]] return std::bit_cast<double>(detail::roundBitsAt(bits, 29));
  return detail::round24Special(x);
}

// The exact product a·b rounded once to 24 bits, ties to even. Rounding the
// binary64 product gives the same result unless that product sits exactly
// halfway between two 24-bit values (the exact product may lie on either
// side of it) or is subnormal (it was already rounded at a coarser place);
// both are rare and go to the slow path, which is exact in every case.
inline double fmul(double a, double b) {
  double p = a * b;
  std::uint64_t bits = std::bit_cast<std::uint64_t>(p);
  bool tie = (bits & detail::kLow29) == detail::kHalf29;
  if (detail::isNormal(bits) & !tie) [[likely]] {
    // Exact ties take the slow path, so adding half a unit and cutting
    // rounds to nearest here; a carry out of the significand raises the
    // exponent (up to infinity) as it should.
    return std::bit_cast<double>((bits + detail::kHalf29) & ~detail::kLow29);
  }
  // A zero operand is common in the physics (vectors along one axis, the
  // identity orientation) and its product is exact as it stands.
  if (p == 0) return p;
  return detail::fmulSlow(a, b, p);
}

// The halfway case of fmul: p is the binary64 product a·b and lies exactly
// halfway between two 24-bit values. Moves p one binary64 step toward the
// exact product (found with a fused multiply-add) before rounding.
double fmulMidpoint(double a, double b, double p);

constexpr double fadd(double a, double b) { return Round24(a + b); }  // binary64 sum, then Round24
constexpr double fsub(double a, double b) { return Round24(a - b); }  // binary64 difference, then Round24
constexpr double fdiv(double a, double b) { return Round24(a / b); }  // binary64 quotient, then Round24
inline double fsqrt(double x) { return Round24(std::sqrt(x)); }       // binary64 root, then Round24

// The value the game holds for a single-precision literal. Takes a float so
// that the literal is converted once, straight to binary32: write fp(0.98f).
constexpr double fp(float literal) { return literal; }
double fp(double) = delete;  // a double literal would be rounded twice
double fp(int) = delete;

// x passed through a binary32 variable (round to nearest even, binary32
// overflow to infinity and subnormals).
constexpr double store(double x) { return static_cast<double>(static_cast<float>(x)); }

// x rounded to the nearest integer, ties to even. The physics never converts
// a value outside int32, but hostile car data could: such values saturate to
// the int32 limits and NaN gives 0, instead of undefined behaviour.
inline std::int32_t fist(double x) {
  if (x >= -2147483648.5 && x < 2147483647.5) [[likely]] {
    // Adding and removing 1.5·2^52 rounds to an integer in the current
    // (nearest, ties to even) rounding mode.
    double r = (x + 0x1.8p52) - 0x1.8p52;
    return static_cast<std::int32_t>(r);
  }
  if (std::isnan(x)) return 0;
  return x > 0 ? std::numeric_limits<std::int32_t>::max() : std::numeric_limits<std::int32_t>::min();
}

// x truncated toward zero; saturating like fist, NaN gives 0.
inline std::int32_t chop(double x) {
  if (x > -2147483649.0 && x < 2147483648.0) [[likely]] return static_cast<std::int32_t>(x);
  if (std::isnan(x)) return 0;
  return x > 0 ? std::numeric_limits<std::int32_t>::max() : std::numeric_limits<std::int32_t>::min();
}

// Minimum and maximum of real values: a NaN operand gives NaN and −0 counts
// as below +0 (unlike std::min, std::fmin and std::fmax).
// Both operands must already be double: a mixed call does not compile, so an
// integer never slips into real arithmetic unnoticed.
template <std::same_as<double> T>
inline T min(T a, T b) {
  if (std::isnan(a) || std::isnan(b)) return std::numeric_limits<double>::quiet_NaN();
  if (a == b) return std::signbit(a) ? a : b;
  return a < b ? a : b;
}
template <std::same_as<double> T>
inline T max(T a, T b) {
  if (std::isnan(a) || std::isnan(b)) return std::numeric_limits<double>::quiet_NaN();
  if (a == b) return std::signbit(a) ? b : a;
  return a > b ? a : b;
}

// Minimum and maximum of two integers of the same type.
template <std::integral T>
constexpr T min(T a, T b) { return b < a ? b : a; }
template <std::integral T>
constexpr T max(T a, T b) { return a < b ? b : a; }

// 32-bit integer arithmetic that wraps like the game's registers instead of
// overflowing into undefined behaviour (reachable only with absurd car data).
constexpr std::int32_t wrapAdd(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
constexpr std::int32_t wrapSub(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
constexpr std::int32_t wrapMul(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}
constexpr std::int32_t wrapAbs(std::int32_t a) { return a < 0 ? wrapSub(0, a) : a; }

// current moved toward target by at most step.
constexpr std::int32_t approachInteger(std::int32_t current, std::int32_t target, std::int32_t step) {
  std::int64_t d = std::int64_t{target} - current;
  if (d > step) d = step;
  if (d < -std::int64_t{step}) d = -std::int64_t{step};
  return static_cast<std::int32_t>(current + d);
}

}  // namespace kelmor::sim
