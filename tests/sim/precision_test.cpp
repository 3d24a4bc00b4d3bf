/*
 * Tests the binary32 emulation helpers. Round24 rounds a double to 24 significant bits, ties to
 * even, while keeping the binary64 exponent range, and store then rounds into binary32 range and
 * subnormal spacing. fmul rounds the exact product once, while fadd, fsub, fdiv and fsqrt round
 * the binary64 result again. The file also checks fist and chop, which round to nearest even and
 * truncate, both saturating and sending NaN to 0. Finally it checks NaN-propagating min and max
 * that order signed zeros, and the wrapping integer helpers.
 */
#include "sim/precision.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace kelmor::sim {
namespace {

// Comparing bit patterns distinguishes −0.0 from 0.0 and tells NaN payloads apart, which value
// comparison cannot.
std::uint64_t bitsOf(double x) { return std::bit_cast<std::uint64_t>(x); }
// The exact power 2^e, used to place single bits around the 24-bit boundary.
double p2(int e) { return std::ldexp(1.0, e); }

constexpr double kInf = std::numeric_limits<double>::infinity();

struct RoundCase {
  const char* name;
  double in;
  double want;
};

TEST(Round24, RoundsTheSignificandOnceTiesToEven) {
  // At 1 a 24-bit significand has unit 2^-23, so 1 + 2^-24 is an exact tie and the even neighbour
  // wins.
  const RoundCase cases[] = {
      {"tie keeps even", 1 + p2(-24), 1},
      {"tie rounds up to even", 1 + 3 * p2(-24), 1 + p2(-22)},
      {"above tie rounds up", 1 + p2(-24) + p2(-52), 1 + p2(-23)},
      {"carry into exponent", 2 - p2(-25), 2},
      {"negative tie", -(1 + p2(-24)), -1},
      {"24-bit value unchanged", 1 + p2(-23), 1 + p2(-23)},
      {"just below max rounds to infinity", std::nextafter(std::numeric_limits<double>::max(), 0.0), kInf},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(bitsOf(Round24(c.in)), bitsOf(c.want)) << c.name;
  }
}

TEST(Round24, SpecialValuesKeepTheirBitPattern) {
  const double specials[] = {0.0, -0.0, kInf, -kInf, std::numeric_limits<double>::quiet_NaN(),
                             std::bit_cast<double>(std::uint64_t{0x7FF8000000000123}),  // NaN with payload
                             std::bit_cast<double>(std::uint64_t{0xFFFFFFFFFFFFFFFF})};
  // Zeros, infinities and NaNs, including a payload NaN, come back with every bit unchanged.
  for (double x : specials) EXPECT_EQ(bitsOf(Round24(x)), bitsOf(x)) << bitsOf(x);
}

TEST(Round24, KeepsTheBinary64RangeUntilStored) {
  // 3.5e38 exceeds the largest binary32, yet Round24 leaves it finite; only store overflows it.
  double big = Round24(3.5e38);
  EXPECT_TRUE(std::isfinite(big));
  EXPECT_EQ(store(big), kInf);

  // Below 2^-126 Round24 still keeps 24 significant bits; storing rounds
  // again, now to the binary32 subnormal spacing 2^-149.
  double tiny = p2(-130) * (1 + p2(-20) + p2(-40));
  // The 2^-40 relative bit lies below the 24-bit cut and is dropped.
  EXPECT_EQ(Round24(tiny), p2(-130) * (1 + p2(-20)));
  EXPECT_EQ(store(Round24(tiny)), p2(-130));  // 2^-150 is half the spacing: tie to even

  // binary64 subnormals: 24 bits counted from the highest set bit.
  double sub = std::bit_cast<double>(std::uint64_t{(1ull << 30) | (1ull << 6) | (1ull << 5)});
  // The highest set bit is 30, so 24 bits reach down to bit 7; bits 6 and 5 make 96, which is 0.75
  // of a bit-7 unit of 128, so the value rounds up.
  EXPECT_EQ(bitsOf(Round24(sub)), (1ull << 30) | (1ull << 7));
  double small = std::bit_cast<double>(std::uint64_t{0xFFFFFF});  // 24 bits: unchanged
  EXPECT_EQ(Round24(small), small);
}

struct MulCase {
  const char* name;
  double a, b, want;
};

TEST(Fmul, IsTheExactProductRoundedOnce) {
  // In the tie cases the exact product carries a 2^-54 − 2^-60 term that binary64 rounding drops,
  // leaving a false tie at the 24-bit place; fmul must round toward the side where the exact
  // product lies.
  const MulCase cases[] = {
      {"plain rounding", 1 + p2(-23), 1 + p2(-23), 1 + p2(-22)},
      {"binary64 tie, exact above", 1 + p2(-24) - p2(-30), 1 + p2(-30), 1 + p2(-23)},
      {"binary64 tie, exact below", 1 + p2(-24) + p2(-30), 1 - p2(-30), 1},
      {"real tie keeps even", 1 + p2(-24), 1, 1},
      {"real tie rounds to even", 1 + 3 * p2(-24), -1, -(1 + p2(-22))},
      {"zero sign", -0.0, 3, -0.0},
      {"overflow", 1e300, 1e300, kInf},
      // A binary64-subnormal product: the binary64 product is a tie at the
      // 24-bit place although the exact product lies above it.
      {"subnormal product", 1 + p2(-30), p2(-1050) * (1 + p2(-24) - p2(-30)), p2(-1050) * (1 + p2(-23))},
      {"underflow to zero", p2(-600), -p2(-600), -0.0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(bitsOf(fmul(c.a, c.b)), bitsOf(c.want)) << c.name;
  }
  EXPECT_EQ(Round24((1 + p2(-24) - p2(-30)) * (1 + p2(-30))), 1);  // what rounding twice would give
  EXPECT_TRUE(std::isnan(fmul(kInf, 0)));
  EXPECT_TRUE(std::isnan(fmul(std::numeric_limits<double>::quiet_NaN(), 1)));
}

TEST(Fmul, MidpointPathAgreesWithTheFastPath) {
  double a = 1 + p2(-24) - p2(-30), b = 1 + p2(-30);
  double p = a * b;
  // Round24 discards the low 52 − 23 = 29 significand bits; a lone 1 << 28 there is exactly
  // halfway.
  EXPECT_EQ(bitsOf(p) & ((1ull << 29) - 1), 1ull << 28);  // the crafted pair is a binary64 tie
  // fmulMidpoint takes the operands and their binary64 product and settles the tie from the exact
  // product.
  EXPECT_EQ(fmulMidpoint(a, b, p), 1 + p2(-23));
  EXPECT_EQ(fmulMidpoint(1 + p2(-24), 1, 1 + p2(-24)), 1);  // both operands short: a real tie
}

TEST(Fadd, RoundsTheBinary64ResultAgain) {
  // The binary64 sum is the tie 1 + 2^-24, and sums get no midpoint correction.
  EXPECT_EQ(fadd(1, p2(-24) + p2(-77)), 1);
  EXPECT_EQ(fsub(1, p2(-25)), 1);  // 1 − 2^-25 is a tie between 1 − 2^-24 and 1; 1 is even
  // Division and square root must equal the native single-precision results.
  EXPECT_EQ(fdiv(1, 3), static_cast<double>(1.0f / 3.0f));
  EXPECT_EQ(fsqrt(2), static_cast<double>(std::sqrt(2.0f)));
}

TEST(Precision, LiteralsAndStores) {
  EXPECT_EQ(fp(0.98f), 0.9800000190734863);
  EXPECT_EQ(fp(0.1f), 0.10000000149011612);
  EXPECT_EQ(store(0.1), 0.10000000149011612);
  EXPECT_EQ(store(1e-46), 0.0);  // below half the smallest binary32 subnormal
}

TEST(Precision, FistAndChop) {
  struct Case {
    double in;
    std::int32_t fist, chop;
  };
  constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
  constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
  // A tie goes to even for fist and toward zero for chop; out-of-range values saturate, and NaN
  // gives 0.
  const Case cases[] = {
      {2.5, 2, 2},
      {3.5, 4, 3},
      {-2.5, -2, -2},
      {-2.7, -3, -2},
      {0.49999999999999994, 0, 0},
      {-0.0, 0, 0},
      {2147483647.4, kMax, kMax},
      {2147483647.5, kMax, kMax},  // rounds to 2^31: saturates
      {-2147483648.5, kMin, kMin},  // ties to the even −2^31
      {-2147483648.9, kMin, kMin},
      {1e38, kMax, kMax},
      {-1e38, kMin, kMin},
      {kInf, kMax, kMax},
      {-kInf, kMin, kMin},
      {std::numeric_limits<double>::quiet_NaN(), 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fist(c.in), c.fist) << c.in;
    EXPECT_EQ(chop(c.in), c.chop) << c.in;
  }
}

TEST(Precision, MinAndMaxPropagateNaNAndOrderSignedZero) {
  double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_TRUE(std::isnan(min(nan, 1.0)));
  EXPECT_TRUE(std::isnan(min(1.0, nan)));
  EXPECT_TRUE(std::isnan(max(-kInf, nan)));
  // min yields −0.0 and max yields +0.0 whichever order the zeros come in.
  EXPECT_TRUE(std::signbit(min(0.0, -0.0)));
  EXPECT_TRUE(std::signbit(min(-0.0, 0.0)));
  EXPECT_FALSE(std::signbit(max(-0.0, 0.0)));
  EXPECT_FALSE(std::signbit(max(0.0, -0.0)));
  EXPECT_EQ(min(2.0, -3.0), -3.0);
  EXPECT_EQ(max(2.0, -3.0), 2.0);
  EXPECT_EQ(min(7, -2), -2);
  EXPECT_EQ(max<std::int32_t>(7, -2), 7);
}

TEST(Precision, IntegerHelpers) {
  // Moves from the first value toward the second by at most the step: 10 + 16 = 26, while 40 − 16
  // would pass 30, so the result stops at 30.
  EXPECT_EQ(approachInteger(10, 40, 16), 26);
  EXPECT_EQ(approachInteger(40, 30, 16), 30);
  EXPECT_EQ(approachInteger(40, 0, 16), 24);
  // The gap of nearly 2^32 does not overflow; the result is one step from the start.
  EXPECT_EQ(approachInteger(std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(), 5),
            std::numeric_limits<std::int32_t>::min() + 5);
  EXPECT_EQ(wrapAdd(std::numeric_limits<std::int32_t>::max(), 1), std::numeric_limits<std::int32_t>::min());
  // +2^31 does not fit in int32, so wrapAbs of the minimum stays the minimum.
  EXPECT_EQ(wrapAbs(std::numeric_limits<std::int32_t>::min()), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(wrapMul(7000, 95), 665000);
}

}  // namespace
}  // namespace kelmor::sim
