// fmul against an independent exact reference: the 128-bit integer product
// of the two significands, rounded once to 24 significant bits (or to the
// binary64 spacing 2^-1074 where fewer bits fit), ties to even.
//
// The CTest run checks a million pairs; the test registered with the label
// "long" sets KELMOR_FMUL_PAIRS to ten million.
#include "sim/precision.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

namespace kelmor::sim {
namespace {

using u128 = unsigned __int128;

double referenceProduct(double a, double b) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  if (std::isnan(a) || std::isnan(b)) return std::numeric_limits<double>::quiet_NaN();
  bool negative = std::signbit(a) != std::signbit(b);
  double sign = negative ? -1.0 : 1.0;
  if (std::isinf(a) || std::isinf(b)) {
    if (a == 0 || b == 0) return std::numeric_limits<double>::quiet_NaN();
    return sign * inf;
  }
  if (a == 0 || b == 0) return negative ? -0.0 : 0.0;

  auto split = [](double x, std::uint64_t& m, int& e) {
    std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
    int field = static_cast<int>((bits >> 52) & 0x7FF);
    m = bits & ((1ull << 52) - 1);
    if (field == 0) {
      e = -1074;
    } else {
      m |= 1ull << 52;
      e = field - 1075;
    }
  };
  std::uint64_t ma, mb;
  int ea, eb;
  split(a, ma, ea);
  split(b, mb, eb);
  u128 product = static_cast<u128>(ma) * mb;  // the exact product is product · 2^e
  int e = ea + eb;
  int top = 127;
  while (((product >> top) & 1) == 0) --top;
  int lead = top + e;                  // exponent of the leading bit
  int place = std::max(lead - 23, -1074);  // exponent of the last kept bit
  int shift = place - e;
  std::uint64_t kept;
  if (shift <= 0) {
    kept = static_cast<std::uint64_t>(product);  // fits: at most 24 bits here
    place = e;
  } else if (shift >= 120) {
    kept = 0;  // below half the spacing
  } else {
    u128 rest = product & ((u128{1} << shift) - 1);
    u128 half = u128{1} << (shift - 1);
    kept = static_cast<std::uint64_t>(product >> shift);
    if (rest > half || (rest == half && (kept & 1) != 0)) ++kept;
  }
  if (kept == 0) return negative ? -0.0 : 0.0;
  return sign * std::ldexp(static_cast<double>(kept), place);
}

// splitmix64: a small deterministic generator, the same pairs on every run.
struct Random {
  std::uint64_t state;
  std::uint64_t next() {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  int range(int lo, int hi) { return lo + static_cast<int>(next() % static_cast<std::uint64_t>(hi - lo + 1)); }
  // A value with a random significand of `bits` bits and a binary exponent in [lo, hi].
  double value(int bits, int lo, int hi) {
    std::uint64_t m = (next() >> (64 - bits)) | (1ull << (bits - 1));
    double v = std::ldexp(static_cast<double>(m), range(lo, hi) - (bits - 1));
    return (next() & 1) ? -v : v;
  }
};

struct Tally {
  long pairs = 0;
  long mismatches = 0;
  long binary64Ties = 0;
  long subnormalProducts = 0;
  std::string first;

  void check(double a, double b) {
    ++pairs;
    double p = a * b;
    std::uint64_t bits = std::bit_cast<std::uint64_t>(p);
    if ((bits & ((1ull << 29) - 1)) == (1ull << 28)) ++binary64Ties;
    if (p != 0 && std::fabs(p) < std::numeric_limits<double>::min()) ++subnormalProducts;
    double got = fmul(a, b);
    double want = referenceProduct(a, b);
    bool same = std::isnan(want) ? std::isnan(got)
                                 : std::bit_cast<std::uint64_t>(got) == std::bit_cast<std::uint64_t>(want);
    if (!same && mismatches++ == 0) {
      first = std::to_string(std::bit_cast<std::uint64_t>(a)) + " x " + std::to_string(std::bit_cast<std::uint64_t>(b));
    }
  }
};

long pairCount() {
  if (const char* env = std::getenv("KELMOR_FMUL_PAIRS")) return std::strtol(env, nullptr, 10);
  return 1000000;
}

// Pairs whose binary64 product lands on, or next to, a point halfway
// between two 24-bit values: b is the tie divided by a, nudged by a few ulps.
void craftedTies(Random& rng, Tally& t, int exponentLo, int exponentHi, long count) {
  for (long n = 0; n < count; ++n) {
    double a = rng.value(53, -3, 3);
    std::uint64_t odd = (rng.next() >> 40) | (1ull << 24) | 1;  // 25 bits, odd: halfway at 24 bits
    double tie = std::ldexp(static_cast<double>(odd), rng.range(exponentLo, exponentHi) - 24);
    double b = tie / a;
    for (int k = -2; k <= 2; ++k) {
      double nudged = b;
      for (int s = 0; s < (k < 0 ? -k : k); ++s) nudged = std::nextafter(nudged, k < 0 ? -INFINITY : INFINITY);
      t.check(a, nudged);
    }
  }
}

TEST(FmulDifferential, RandomAndCraftedPairs) {
  const long total = pairCount();
  Random rng{0x4B454C4D4F52ull};
  Tally t;

  // Specials and extremes, every pair both ways round.
  const double inf = std::numeric_limits<double>::infinity();
  const double edges[] = {0.0,
                          -0.0,
                          inf,
                          -inf,
                          std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::max(),
                          std::numeric_limits<double>::min(),
                          std::numeric_limits<double>::denorm_min(),
                          std::numeric_limits<float>::denorm_min(),
                          std::numeric_limits<float>::min(),
                          std::numeric_limits<float>::max(),
                          1.0,
                          -1.0 - 0x1p-52,
                          0x1.fffffep-1,
                          0x1.0000001p0,
                          0x1p-537,
                          0x1p512,
                          0x1.ffffffp1023,  // halfway between the largest 24-bit value and 2^1024
                          0x1.fffffefp1023};
  for (double a : edges)
    for (double b : edges) t.check(a, b);

  const long share = total / 8;
  for (long n = 0; n < share; ++n) t.check(rng.value(53, -20, 20), rng.value(53, -20, 20));  // full significands
  for (long n = 0; n < share; ++n) t.check(rng.value(24, -20, 20), rng.value(24, -20, 20));  // stored values
  for (long n = 0; n < share; ++n) t.check(rng.value(24, -10, 10), rng.value(53, -10, 10));  // value × binary64 constant
  for (long n = 0; n < share; ++n) t.check(rng.value(24, -149, -126), rng.value(53, -30, 30));  // binary32 subnormals
  for (long n = 0; n < share; ++n) {  // products around the binary64 subnormal range
    int ea = rng.range(-1074, 0);
    t.check(rng.value(53, ea, ea), rng.value(53, -1100 - ea, -1000 - ea));
  }
  for (long n = 0; n < share / 2; ++n) {  // products around the binary64 overflow threshold
    int ea = rng.range(0, 1023);
    t.check(rng.value(53, ea, ea), rng.value(53, 1020 - ea, 1024 - ea));
  }
  for (long n = 0; n < share / 2; ++n) t.check(std::bit_cast<double>(rng.next()), std::bit_cast<double>(rng.next()));
  craftedTies(rng, t, -5, 5, share / 5);            // halfway points in the normal range
  craftedTies(rng, t, -1074 + 24, -1010, share / 5);  // halfway points among subnormal and tiny products

  EXPECT_GE(t.pairs, total);
  EXPECT_EQ(t.mismatches, 0) << "first mismatch: " << t.first;
  // The crafted pairs must really reach the slow paths.
  EXPECT_GT(t.binary64Ties, share / 10);
  EXPECT_GT(t.subnormalProducts, share / 10);
  RecordProperty("pairs", std::to_string(t.pairs));
  RecordProperty("binary64_ties", std::to_string(t.binary64Ties));
}

TEST(FmulDifferential, ReferenceAgreesWithHandValues) {
  // The reference itself, on values worked out by hand.
  EXPECT_EQ(referenceProduct(1 + 0x1p-23, 1 + 0x1p-23), 1 + 0x1p-22);
  EXPECT_EQ(referenceProduct(1 + 0x1p-24 - 0x1p-30, 1 + 0x1p-30), 1 + 0x1p-23);
  EXPECT_EQ(referenceProduct(1 + 0x1p-24, 1), 1);
  EXPECT_EQ(referenceProduct(0x1p-1074, 0.5), 0);           // tie at the smallest spacing: even
  EXPECT_EQ(referenceProduct(0x1p-1074, 0.75), 0x1p-1074);  // above the tie
  EXPECT_EQ(referenceProduct(0x1p1023, 2), std::numeric_limits<double>::infinity());
}

}  // namespace
}  // namespace kelmor::sim
