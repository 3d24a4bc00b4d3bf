/*
 * Tests the rules for which CARP records a profile may override, how many values each one takes
 * and which values fit, then checks that Profile::SetOverride stores only what those rules accept.
 * overrideShape gives the value count, CanOverride must agree with that count being above zero,
 * and checkOverride returns a Status whose message names either the wrong count or the bad value.
 */
#include "formats/zrk/overrides.h"
#include "formats/zrk/profile.h"

#include <gtest/gtest.h>

#include <limits>

namespace kelmor::zrk {
namespace {

// A count of 0 marks a record that cannot be overridden, such as 5, 6, 7, 1000 and the negative
// -1, while groups like 20 to 23 take 8 values and 67 and 74 take 14.
TEST(ZrkOverrides, TableOfOverridableRecords) {
  // record, count
  const std::pair<int64_t, int> cases[] = {
      {-1, 0}, {0, 1},  {1, 1},  {2, 1},  {3, 0},  {4, 1},  {5, 0},   {6, 0},  {7, 0},  {8, 8},
      {9, 0},  {10, 0}, {11, 1}, {12, 0}, {15, 0}, {16, 1}, {17, 1},  {20, 8}, {21, 8}, {22, 8},
      {23, 8}, {24, 1}, {26, 1}, {30, 1}, {35, 3}, {36, 3}, {41, 1},  {55, 1}, {66, 1}, {67, 14},
      {74, 14}, {75, 0}, {76, 0}, {77, 8}, {78, 0}, {79, 1}, {80, 1}, {81, 0}, {1000, 0}, {1010, 0},
  };
  for (const auto& [record, count] : cases) {
    EXPECT_EQ(overrideShape(record).count, count) << record;
    // CanOverride is expected to be true exactly when the record takes at least one value.
    EXPECT_EQ(CanOverride(record), count > 0) << record;
  }
}

TEST(ZrkOverrides, CheckRefusesWrongCountsAndValues) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    int64_t record;
    std::vector<double> values;
    const char* want;  // empty when accepted
  };
  // Each case sits on a range edge: record 17 takes 255 but not 256 or -1, record 4 refuses the
  // non-whole 2.5, record 35 takes three values in the int32 range, and record 11 takes any finite
  // single-precision value but not 4e38 or NaN. A wrong value count is reported with the count the
  // record needs, which is 0 for records that cannot be overridden.
  const Case cases[] = {
      {17, {255}, ""},
      {17, {256}, "invalid number for CARP record 17"},
      {17, {-1}, "invalid number for CARP record 17"},
      {4, {4096}, ""},
      {4, {2.5}, "invalid number for CARP record 4"},
      {0, {65535}, ""},
      {0, {65536}, "invalid number for CARP record 0"},
      {2, {1500.5}, ""},
      {2, {0}, "invalid number for CARP record 2"},
      {2, {1e-46}, "invalid number for CARP record 2"},  // positive, but 0 in single precision
      {24, {-2.5}, "invalid number for CARP record 24"},
      {30, {1e-45}, ""},                                  // the smallest subnormal survives
      {8, {1, 2, 3, 4, 5, 6, 7}, "CARP record 8 is not overridable or requires 8 values"},
      {8, {1, 2, 3, 4, 5, 6, 7, 8}, ""},
      {20, {0, 1, 2, 3, 4, 5, 6, 255}, ""},
      {20, {0, 1, 2, 3, 4, 5, 6, 255.5}, "invalid number for CARP record 20"},
      {35, {-2147483648.0, 0, 2147483647.0}, ""},
      {35, {0, 0, 2147483648.0}, "invalid number for CARP record 35"},
      {11, {-3.4028234663852886e38}, ""},
      {11, {4e38}, "invalid number for CARP record 11"},
      {11, {nan}, "invalid number for CARP record 11"},
      {11, {}, "CARP record 11 is not overridable or requires 1 values"},
      {5, {1, 2, 3, 4, 5, 6, 7, 8}, "CARP record 5 is not overridable or requires 0 values"},
      {81, {1}, "CARP record 81 is not overridable or requires 0 values"},
      {-3, {1}, "CARP record -3 is not overridable or requires 0 values"},
  };
  for (const auto& c : cases) {
    Status got = checkOverride(c.record, c.values);
    if (std::string(c.want).empty()) {
      EXPECT_TRUE(got) << c.record << ": " << got.error().message();
    } else {
      // ASSERT stops the case here so error() is never read from a success.
      ASSERT_FALSE(got) << c.want;
      EXPECT_EQ(got.error().message(), c.want);
    }
  }
}

TEST(ZrkOverrides, SetOverrideStoresReplacesAndKeepsOnFailure) {
  Profile p;
  EXPECT_TRUE(p.Overrides.empty());
  // The second call for the same record replaces the first value, so only 1300 should remain.
  ASSERT_TRUE(p.SetOverride(2, {1200}));
  ASSERT_TRUE(p.SetOverride(2, {1300}));
  // A refused value (0 for record 2) and a record that takes no values (9) must both fail and
  // leave the stored 1300 in place.
  EXPECT_FALSE(p.SetOverride(2, {0}));
  EXPECT_FALSE(p.SetOverride(9, {1}));
  // One entry is left, because both successful calls were for record 2.
  ASSERT_EQ(p.Overrides.size(), 1u);
  EXPECT_EQ(p.Overrides.at(2), std::vector<double>{1300});
}

}  // namespace
}  // namespace kelmor::zrk
