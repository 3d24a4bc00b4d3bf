/*
 * Checks the comma-separated number reader Values, the writer Format, their round trip through
 * each other, and the NativeArraySize lookup. Values returns a result that holds either the
 * numbers or an error. The refusal cases compare that error's message exactly, so its wording is
 * part of what is tested. Output from Format is fed back into Values to show that the short form
 * it writes keeps every bit of each double.
 */
#include "formats/carp/native_array.h"
#include "formats/carp/values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kelmor::carp {
namespace {

// One accepted input line and the doubles it must parse to, compared element by element with exact
// equality.
struct ValuesCase {
  const char* text;
  std::vector<double> want;
};

TEST(CarpValues, ReadsValueLines) {
  const ValuesCase cases[] = {
      {"1,2", {1, 2}},
      {"1,2,", {1, 2}},  // a trailing comma ends the line
      {"  1 ,\t2 , ", {1, 2}},
      {"+1.,-.5,1e3,2.5E-1", {1, -0.5, 1000, 0.25}},
      {"0x1p-2,0x1.8p1", {0.25, 3}},  // hexadecimal with a binary exponent
      {"3.4028234663852886e38,-3.4028234663852886e38",
       {std::numeric_limits<float>::max(), -std::numeric_limits<float>::max()}},
      {"007", {7}},
  };
  for (const auto& c : cases) {
    auto got = Values(c.text);
    // ASSERT rather than EXPECT, because the next line dereferences got, which needs a value.
    ASSERT_TRUE(got) << c.text << ": " << got.error().message();
    EXPECT_EQ(*got, c.want) << c.text;
  }
  // Equality cannot tell -0 from 0, so the sign bit of the parsed value is checked directly.
  auto negZero = Values("-0");
  ASSERT_TRUE(negZero);
  EXPECT_TRUE(std::signbit((*negZero)[0]));
}

TEST(CarpValues, RefusesBadNumbersQuotingTheItem) {
  // The message quotes the offending item after trimming the spaces around it, as the " abc " case
  // shows, while inner spaces stay, as in "1 2".
  const std::pair<const char*, const char*> cases[] = {
      {"1,,2", "invalid number \"\""},  // an empty item before the last one
      {",", "invalid number \"\""},
      {"1, abc ,2", "invalid number \"abc\""},
      {"1 2", "invalid number \"1 2\""},
      {"4e38", "invalid number \"4e38\""},  // beyond single precision
      {"-4e38", "invalid number \"-4e38\""},
      {"1e400", "invalid number \"1e400\""},
      {"NaN", "invalid number \"NaN\""},
      {"inf", "invalid number \"inf\""},
      {"-Infinity", "invalid number \"-Infinity\""},
      {"0x10", "invalid number \"0x10\""},  // hexadecimal needs its binary exponent
      {"1e", "invalid number \"1e\""},
      {"1_000", "invalid number \"1_000\""},
      {"\"1\"", "invalid number \"\\\"1\\\"\""},
      {"", "expected at least one number"},
      {"  \t ", "expected at least one number"},
  };
  for (const auto& [text, want] : cases) {
    auto got = Values(text);
    ASSERT_FALSE(got) << text;
    EXPECT_EQ(got.error().message(), want) << text;
  }
}

TEST(CarpFormat, WritesTheShortestFormWithTheExponentRule) {
  // The cases show where the exponent form starts: 123456 and 999999 print in full while 1e6
  // becomes 1e+06, and 0.0001 stays plain while 1e-5 becomes 1e-05, with at least two exponent
  // digits.
  const std::pair<double, const char*> cases[] = {
      {123456, "123456"},
      {1e6, "1e+06"},
      {1234567, "1.234567e+06"},
      {0.0001, "0.0001"},
      {1e-5, "1e-05"},
      {0.1, "0.1"},
      {2.5, "2.5"},
      {-0.0, "-0"},
      {0, "0"},
      {0.1 + 0.2, "0.30000000000000004"},
      {1e100, "1e+100"},
      {-1.5e-7, "-1.5e-07"},
      {999999, "999999"},
  };
  for (const auto& [value, want] : cases) {
    double v = value;
    // Each value is wrapped in a one-element span, so no comma appears in the output.
    EXPECT_EQ(Format(std::span<const double>(&v, 1)), want) << want;
  }
  const std::vector<double> list{1, 2.5, -3};
  EXPECT_EQ(Format(list), "1,2.5,-3");
  // An empty list formats to an empty string, even though Values refuses an empty string.
  EXPECT_EQ(Format({}), "");
}

TEST(CarpFormat, ReadsBackToTheSameValues) {
  // The values need long decimal forms, so any digit the writer dropped would break the exact
  // equality below.
  const std::vector<double> values{1.0 / 3, 1e-300, 3.4028234663852886e38, -123.456, 5e-324 * 1e20, 65535};
  auto back = Values(Format(values));
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, values);
}

TEST(CarpNativeArraySize, FollowsTheParameterImage) {
  // Record numbers paired with the expected size; records outside every listed range, such as -5
  // and 1000, give 0.
  const std::pair<int64_t, int> cases[] = {
      {4, 0},  {5, 8},   {9, 8},   {10, 21}, {11, 0},  {19, 0},  {20, 8},  {23, 8},  {24, 0},
      {34, 0}, {35, 3},  {36, 3},  {37, 0},  {66, 0},  {67, 14}, {74, 14}, {75, 0},  {76, 8},
      {78, 8}, {79, 0},  {-5, 0},  {1000, 0},
  };
  for (const auto& [record, want] : cases) EXPECT_EQ(NativeArraySize(record), want) << record;
}

}  // namespace
}  // namespace kelmor::carp
