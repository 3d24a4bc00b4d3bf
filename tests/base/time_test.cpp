/*
 * Tests RFC 3339 formatting, parsing and civil-time conversion. Output is always UTC, and trailing
 * zeros are dropped from the fraction. Parsing accepts only the strict form: an upper-case "T",
 * then "Z" or a "±hh:mm" offset, with one to nine fraction digits. Every rejected text gives the
 * same message, quoting the input.
 */
#include "base/time.h"

#include <gtest/gtest.h>

namespace kelmor {
namespace {

TEST(Time, FormatsUtcWithTrailingZerosDropped) {
  // 123400000 nanoseconds format as ".1234" once the trailing zeros are dropped.
  auto t = fromCivil({2026, 12, 13, 16, 46, 23, 123400000});
  ASSERT_TRUE(t);
  EXPECT_EQ(formatRFC3339(*t), "2026-12-13T16:46:23.1234Z");
  t->nanos = 0;
  EXPECT_EQ(formatRFC3339(*t), "2026-12-13T16:46:23Z");
  t->nanos = 1;
  EXPECT_EQ(formatRFC3339(*t), "2026-12-13T16:46:23.000000001Z");
  t->nanos = 999999999;
  EXPECT_EQ(formatRFC3339(*t), "2026-12-13T16:46:23.999999999Z");
  // A default Time is year 1, not the Unix epoch. fromUnixNanos(-1) shows that negative values
  // borrow from the previous second.
  EXPECT_EQ(formatRFC3339(Time{}), "0001-01-01T00:00:00Z");
  EXPECT_TRUE(Time{}.isZero());
  EXPECT_EQ(formatRFC3339(Time::fromUnixNanos(0)), "1970-01-01T00:00:00Z");
  EXPECT_EQ(formatRFC3339(Time::fromUnixNanos(-1)), "1969-12-31T23:59:59.999999999Z");
  EXPECT_EQ(formatRFC3339(*fromCivil({2024, 2, 29, 23, 59, 59, 0})), "2024-02-29T23:59:59Z");
}

TEST(Time, ParsesAndConvertsOffsetsToUtc) {
  struct Case {
    const char* text;
    const char* utc;
  };
  const Case cases[] = {
      {"2026-12-13T16:46:23.1234Z", "2026-12-13T16:46:23.1234Z"},
      {"2026-12-13T16:46:23.123400000Z", "2026-12-13T16:46:23.1234Z"},
      {"2026-12-13T16:46:23Z", "2026-12-13T16:46:23Z"},
      {"2026-12-13T18:46:23+02:00", "2026-12-13T16:46:23Z"},
      {"2026-12-31T23:30:00-01:00", "2027-01-01T00:30:00Z"},
      {"0001-01-01T00:00:00Z", "0001-01-01T00:00:00Z"},
      {"9999-12-31T23:59:59.999999999Z", "9999-12-31T23:59:59.999999999Z"},
  };
  // Offsets are applied on parsing, so the "-01:00" case rolls forward into the next year.
  for (const Case& c : cases) {
    auto t = parseRFC3339(c.text);
    ASSERT_TRUE(t) << c.text << ": " << t.error().message();
    EXPECT_EQ(formatRFC3339(*t), c.utc) << c.text;
  }
  // The rejected texts include a lower-case "z", an offset without a colon, a trailing space, ten
  // fraction digits, an empty fraction, February 29 of the non-leap 2026, hour 24 and second 60.
  for (const char* text : {"", "2026-12-13", "2026-12-13 16:46:23Z", "2026-12-13T16:46:23", "2026-13-01T00:00:00Z",
                           "2026-02-29T00:00:00Z", "2026-12-13T24:00:00Z", "2026-12-13T16:60:00Z",
                           "2026-12-13T16:46:60Z", "2026-12-13T16:46:23.Z", "2026-12-13T16:46:23.1234567890Z",
                           "2026-12-13T16:46:23z", "2026-12-13T16:46:23+0200", "2026-12-13T16:46:23Z ",
                           "+2026-12-13T16:46:23Z", "2026-1-13T16:46:23Z"}) {
    auto t = parseRFC3339(text);
    ASSERT_FALSE(t) << text;
    EXPECT_EQ(t.error().message(), "invalid RFC 3339 time \"" + std::string(text) + "\"");
  }
}

// The round trip through CivilTime must keep the nanoseconds of Time::now().
TEST(Time, CivilFieldsRoundTripAndOrder) {
  Time a = Time::now();
  CivilTime c = toCivil(a);
  auto b = fromCivil(c);
  ASSERT_TRUE(b);
  EXPECT_EQ(*b, a);
  EXPECT_EQ(Time::fromUnixNanos(a.unixNanos()), a);
  EXPECT_LT(Time{}, a);
  // fromCivil rejects an impossible date and a nanosecond field of one full second or more.
  EXPECT_FALSE(fromCivil({2026, 2, 30, 0, 0, 0, 0}));
  EXPECT_FALSE(fromCivil({2026, 1, 1, 0, 0, 0, 1000000000}));
}

}  // namespace
}  // namespace kelmor
