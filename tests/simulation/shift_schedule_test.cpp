/*
 * Checks ShiftSchedule, which reads upshift RPM thresholds separated by whitespace, and Schedule,
 * which writes a list of thresholds back as canonical text. RPM() first checks the count (1 to 252
 * values) and only then each value (an integer from 1 to 200000). For the first bad value it names
 * the shift, such as 2 → 3 for the second value.
 */
#include "simulation/shift_schedule.h"

#include <gtest/gtest.h>

namespace kelmor::simulation {
namespace {

// Joins count copies of value with single spaces, so count 3 of "7000" gives "7000 7000 7000".
std::string repeated(const std::string& value, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += (i ? " " : "") + value;
  return text;
}

TEST(SimulationShiftSchedule, ParsesWhitespaceSeparatedThresholds) {
  struct Case {
    std::string text;
    std::vector<int> want;
  };
  // Leading plus signs and zeros are accepted, and tabs, CR and LF separate as spaces do.
  const Case cases[] = {
      {"6500 7000", {6500, 7000}},
      {"  6500\t7000\r\n7200  ", {6500, 7000, 7200}},
      {"+6500 007000", {6500, 7000}},
      {"1 200000", {1, 200000}},
      {"6500\u00a07000", {6500, 7000}},  // a no-break space separates too
  };
  for (const Case& c : cases) {
    auto rpm = ShiftSchedule(c.text).RPM();
    ASSERT_TRUE(rpm) << c.text << ": " << rpm.error().message();
    EXPECT_EQ(*rpm, c.want) << c.text;
  }
  // 252 values is the largest count accepted.
  auto full = ShiftSchedule(repeated("7000", 252)).RPM();
  ASSERT_TRUE(full);
  EXPECT_EQ(full->size(), 252u);
}

TEST(SimulationShiftSchedule, RefusesCountsAndValuesOutOfRange) {
  struct Case {
    std::string text;
    const char* want;
  };
  // Commas, decimals, exponents and numbers past any integer range are each refused as a bad
  // value. The shift named is position + 1 → position + 2: the third value, -1, gives 3 → 4.
  const Case cases[] = {
      {"", "enter 1–252 upshift thresholds"},
      {" \t\n ", "enter 1–252 upshift thresholds"},
      {repeated("7000", 253), "enter 1–252 upshift thresholds"},
      {"6500,7000", "invalid RPM for shift 1 → 2 (expected 1–200000)"},
      {"0", "invalid RPM for shift 1 → 2 (expected 1–200000)"},
      {"6500 200001", "invalid RPM for shift 2 → 3 (expected 1–200000)"},
      {"6500 7000 -1", "invalid RPM for shift 3 → 4 (expected 1–200000)"},
      {"6500 7000.5", "invalid RPM for shift 2 → 3 (expected 1–200000)"},
      {"6500 99999999999999999999999", "invalid RPM for shift 2 → 3 (expected 1–200000)"},
      {"6500 1e4", "invalid RPM for shift 2 → 3 (expected 1–200000)"},
      // A bad count is reported before a bad value.
      {repeated("x", 253), "enter 1–252 upshift thresholds"},
  };
  for (const Case& c : cases) {
    auto rpm = ShiftSchedule(c.text).RPM();
    ASSERT_FALSE(rpm) << c.text;
    EXPECT_EQ(rpm.error().message(), c.want) << c.text;
  }
}

TEST(SimulationShiftSchedule, CanonicalTextReadsBack) {
  const std::vector<int> values = {6500, 7000};
  EXPECT_EQ(Schedule(values).Text, "6500 7000");
  EXPECT_EQ(Schedule(std::vector<int>{}).Text, "");
  const std::vector<int> many = {1, 20, 300, 200000};
  // Values at both ends of the range, 1 and 200000, read back unchanged.
  EXPECT_EQ(*Schedule(many).RPM(), many);
  // Parsing and writing drops the sign and the leading zero and keeps the given order, not a
  // sorted one.
  EXPECT_EQ(Schedule(*ShiftSchedule(" +07000\t6500 ").RPM()).Text, "7000 6500");
}

}  // namespace
}  // namespace kelmor::simulation
