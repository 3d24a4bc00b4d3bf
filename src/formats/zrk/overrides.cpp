/*
 * Maps each CARP record number to the count and kind of values a ZRK override may give it, and
 * checks a value list against that shape. overrideShape is the one table; CanOverride and
 * checkOverride are both derived from it, so a record missing from the table can never be
 * overridden.
 */
#include "formats/zrk/overrides.h"

#include <cmath>

namespace kelmor::zrk {
namespace {

OverrideShape anyValues(int count) { return OverrideShape{.count = count}; }

OverrideShape wholeValues(int count, double lower, double upper) {
  return OverrideShape{.count = count, .lower = lower, .upper = upper, .whole = true};
}

bool in(int64_t record, int64_t from, int64_t to) { return record >= from && record <= to; }

}  // namespace

OverrideShape overrideShape(int64_t record) {
  constexpr double kInt32Min = -2147483648.0;
  constexpr double kInt32Max = 2147483647.0;
  switch (record) {
    case 0: case 1: return wholeValues(1, 0, 65535);
    case 2: case 24: case 30: {
      OverrideShape s = anyValues(1);
      s.positive = true;  // mass, wheelbase and the like divide the physics
      return s;
    }
    case 4: return wholeValues(1, 0, 4096);
    case 8: case 22: case 23: case 77: return anyValues(8);
    case 17: return wholeValues(1, 0, 255);
    case 20: case 21: return wholeValues(8, 0, 255);
    case 26: case 41: case 42: case 47: case 49: case 50: case 51: case 55:
      return wholeValues(1, kInt32Min, kInt32Max);
    case 35: case 36: return wholeValues(3, kInt32Min, kInt32Max);
    default: break;
  }
  if (in(record, 67, 74)) return anyValues(14);
  // These single-value records take any value within single-precision magnitude, which is
  // OverrideShape's default range.
  if (record == 11 || record == 16 || record == 18 || record == 19 || record == 25 ||
      in(record, 27, 29) || in(record, 31, 34) || in(record, 37, 40) || in(record, 43, 46) ||
      record == 48 || in(record, 52, 54) || in(record, 56, 66) || record == 79 || record == 80) {
    return anyValues(1);
  }
  return OverrideShape{};  // engine-owned, never read from the text, or unknown
}

bool CanOverride(int64_t record) { return overrideShape(record).count > 0; }

Status checkOverride(int64_t record, const std::vector<double>& values) {
  OverrideShape shape = overrideShape(record);
  // A count of 0 marks a record that cannot be overridden. Otherwise the list needs exactly count
  // values, e.g. 8 for record 8, so 7 or 9 fail.
  if (shape.count == 0 || static_cast<std::size_t>(shape.count) != values.size()) {
    return fail("CARP record {} is not overridable or requires {} values", record, shape.count);
  }
  for (double v : values) {
    bool ok = std::fabs(v) <= kMaxFloat32;  // false for NaN
    // For record 17, 3.5 fails the trunc test and 256 fails the upper bound; both are refused.
    if (ok && shape.whole) ok = v >= shape.lower && v <= shape.upper && v == std::trunc(v);
    // The test runs after rounding to float, so a positive double such as 1e-50, which rounds to
    // 0, is refused.
    if (ok && shape.positive) ok = static_cast<float>(v) > 0;
    if (!ok) return fail("invalid number for CARP record {}", record);
  }
  return {};
}

}  // namespace kelmor::zrk
