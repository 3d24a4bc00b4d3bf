/*
 * Tests the number text routines: shortest round-trip formatting for double and float, fixed and
 * %g-style formatting, and strict parsers for decimal or hexadecimal floats and for integers. It
 * also tests the form-field readers that can trim blanks. Expected text follows printf %g
 * conventions, such as the two-digit exponent in e+06, and spells non-finite values NaN, +Inf and
 * -Inf. Parsing is compared bit for bit with from_chars over fixed and seeded random inputs.
 * Errors are checked by kind and by exact message, telling invalid text from out-of-range values,
 * and one test sets a decimal-comma locale to show that neither formatting nor reading follows it.
 */
#include "base/number.h"

#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace kelmor {
namespace {

// Switches to exponent form at 1e6 and below 1e-4 as %g does, but keeps every digit needed to read
// back: 1234567 becomes 1.234567e+06, not %g's six-digit 1.23457e+06.
TEST(FormatNumber, ShortestFormWithPlainOrScientificNotation) {
  struct Case {
    double value;
    const char* want;
  };
  const Case cases[] = {
      {123456, "123456"},
      {1e6, "1e+06"},
      {1234567, "1.234567e+06"},
      {0.0001, "0.0001"},
      {1e-05, "1e-05"},
      {0.1, "0.1"},
      {2.5, "2.5"},
      {-0.0, "-0"},
      {0, "0"},
      {123456.7, "123456.7"},
      {-0.00012345, "-0.00012345"},
      {0.1 + 0.2, "0.30000000000000004"},
      {1e100, "1e+100"},
      {-2.5e-300, "-2.5e-300"},
      {5e-324, "5e-324"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
      {3.4028234663852886e38, "3.4028234663852886e+38"},
      {std::nan(""), "NaN"},
      {std::numeric_limits<double>::infinity(), "+Inf"},
      {-std::numeric_limits<double>::infinity(), "-Inf"},
  };
  for (const Case& c : cases) EXPECT_EQ(formatNumber(c.value), c.want) << c.want;
}

// 16777216.0f has eight digits and lies above the 1e6 threshold, so it takes exponent form just
// like a double would.
TEST(FormatNumber, Float32UsesItsOwnShortestDigits) {
  struct Case {
    float value;
    const char* want;
  };
  const Case cases[] = {
      {0.1f, "0.1"},       {1.8f, "1.8"},         {16777216.0f, "1.6777216e+07"},
      {1e6f, "1e+06"},     {123456.0f, "123456"}, {-0.0f, "-0"},
      {3.4028235e38f, "3.4028235e+38"},           {1e-45f, "1e-45"},
  };
  for (const Case& c : cases) EXPECT_EQ(formatNumber32(c.value), c.want) << c.want;
  // The double of the same float carries all its binary digits.
  EXPECT_EQ(formatNumber(double(0.1f)), "0.10000000149011612");
}

// Starting from a subnormal, each step multiplies by -1.7311, flipping the sign and adding about
// 0.24 decades, so 2000 steps span roughly 476 decades.
TEST(FormatNumber, ReadsBackToTheSameValue) {
  // Walk a spread of magnitudes; every text must parse to the exact bits.
  double v = 1.2345678901234567e-310;
  for (int i = 0; i < 2000; ++i, v *= -1.7311) {
    auto back = parseNumber(formatNumber(v));
    ASSERT_TRUE(back) << formatNumber(v);
    // memcmp compares bits, so a -0 read back as +0 would fail here although == calls them equal.
    EXPECT_EQ(std::memcmp(&*back, &v, sizeof v), 0) << formatNumber(v);
    float f = static_cast<float>(v);
    // Doubles beyond the float range narrow to infinity and are skipped; values that underflow to
    // zero are still checked.
    if (std::isfinite(f)) {
      auto back32 = parseFloat32(formatNumber32(f));
      ASSERT_TRUE(back32) << formatNumber32(f);
      EXPECT_EQ(std::memcmp(&*back32, &f, sizeof f), 0) << formatNumber32(f);
    }
    if (std::abs(v) > 1e300) v = 1e-300 * (i % 7 + 1);
  }
}

// Large values are written in full with no exponent, and NaN keeps its name instead of digits.
TEST(FormatFixed, RoundsCorrectlyAtTheGivenPrecision) {
  EXPECT_EQ(formatFixed(3.14159, 2), "3.14");
  EXPECT_EQ(formatFixed(2.675, 2), "2.67");  // the double lies below 2.675
  EXPECT_EQ(formatFixed(0.5, 0), "0");       // ties to even
  EXPECT_EQ(formatFixed(1.5, 0), "2");
  EXPECT_EQ(formatFixed(-0.0, 1), "-0.0");
  EXPECT_EQ(formatFixed(1e21, 1), "1000000000000000000000.0");
  EXPECT_EQ(formatFixed(12, 3), "12.000");
  EXPECT_EQ(formatFixed(std::nan(""), 2), "NaN");
}

// Accepts an optional sign, digits with a point on either side, and an optional exponent;
// underflow rounds to a signed zero instead of failing, and every case must read the same with hex
// allowed.
TEST(ParseNumber, AcceptsTheDecimalGrammar) {
  struct Case {
    const char* text;
    double want;
  };
  const Case cases[] = {
      {"+.5", 0.5},  {"5.", 5},          {"-0", -0.0},        {"1e5", 1e5},       {"1E+05", 1e5},
      {"-2.5e-3", -2.5e-3}, {"007", 7},  {"0.1", 0.1},        {"1e-400", 0},      {"-1e-400", -0.0},
      {"1.7976931348623157e308", std::numeric_limits<double>::max()},
      {"4.9e-324", 5e-324},
  };
  for (const Case& c : cases) {
    auto r = parseNumber(c.text);
    ASSERT_TRUE(r) << c.text << ": " << r.error().message();
    EXPECT_EQ(*r, c.want) << c.text;
    // signbit catches "-0" and "-1e-400", which compare equal to +0.
    EXPECT_EQ(std::signbit(*r), std::signbit(c.want)) << c.text;
    auto hexToo = parseNumber(c.text, NumberSyntax::DecimalOrHex);
    ASSERT_TRUE(hexToo) << c.text;
    EXPECT_EQ(*hexToo, c.want) << c.text;
  }
}

// Hex needs the 0x prefix and a p exponent; the decimal syntax refuses each of these as invalid,
// and the error quotes the text.
TEST(ParseNumber, HexadecimalFloatsOnlyWhereAllowed) {
  struct Case {
    const char* text;
    double want;
  };
  const Case cases[] = {
      {"0x1p-2", 0.25}, {"0X1.8P3", 12}, {"-0x.8p1", -1}, {"+0x10p0", 16}, {"0x1.fffffffffffffp1023", std::numeric_limits<double>::max()},
  };
  for (const Case& c : cases) {
    auto r = parseNumber(c.text, NumberSyntax::DecimalOrHex);
    ASSERT_TRUE(r) << c.text << ": " << r.error().message();
    EXPECT_EQ(*r, c.want) << c.text;
    auto decimal = parseNumber(c.text);
    ASSERT_FALSE(decimal) << c.text;
    EXPECT_EQ(decimal.error().message(), fmt::format("invalid number \"{}\"", c.text));
  }
  // A hexadecimal mantissa needs its binary exponent; a decimal one cannot have it.
  for (const char* text : {"0x1", "0x1.8", "0xp1", "0x", "1p3", "0x1e3"}) {
    // In "0x1e3" the e is a hex digit, so the text still lacks a p exponent.
    EXPECT_FALSE(parseNumber(text, NumberSyntax::DecimalOrHex)) << text;
  }
}

// Blanks, named infinities and NaNs, separators, doubled signs, suffixes and a non-ASCII digit are
// invalid under both syntaxes, with kind Invalid.
TEST(ParseNumber, RefusesEverythingElse) {
  for (const char* text : {"", " 1", "1 ", "inf", "-inf", "Infinity", "nan", "NaN", ".", "+", "-", "e5", "1e", "1e+",
                           "1.2.3", "1,5", "1_000", "--1", "+-1", "0x1p-2 ", "1f", "١"}) {
    for (NumberSyntax syntax : {NumberSyntax::Decimal, NumberSyntax::DecimalOrHex}) {
      auto r = parseNumber(text, syntax);
      ASSERT_FALSE(r) << text;
      EXPECT_EQ(r.error().kind(), ErrorKind::Invalid);
    }
  }
  // The message quotes the input as given, blank included.
  EXPECT_EQ(parseNumber(" 1").error().message(), "invalid number \" 1\"");
  // Values past the largest finite double fail as out of range, unlike underflow; 0x1p1024 is 2 to
  // the 1024th, just above that maximum.
  for (const char* text : {"1e400", "-1e400", "1.8e308", "0x1p1024"}) {
    auto r = parseNumber(text, NumberSyntax::DecimalOrHex);
    ASSERT_FALSE(r) << text;
    EXPECT_EQ(r.error().message(), fmt::format("number out of range \"{}\"", text));
  }
}

TEST(ParseNumber, Float32RoundsOnceAndKnowsItsRange) {
  // 1.00000005960464477539 lies exactly between two floats; a trip through
  // double would round it twice.
  auto r = parseFloat32("1.000000059604644775390625");
  ASSERT_TRUE(r);
  EXPECT_EQ(*r, 1.0f);  // ties to even
  // One more digit past the halfway point must round up to the next float.
  auto above = parseFloat32("1.0000000596046447753906251");
  ASSERT_TRUE(above);
  EXPECT_EQ(*above, std::nextafter(1.0f, 2.0f));
  // 3.5e38 fits in a double but not in a float, so the float parser reports it out of range rather
  // than returning infinity.
  EXPECT_EQ(parseFloat32("3.5e38").error().message(), "number out of range \"3.5e38\"");
  EXPECT_EQ(*parseFloat32("0x1p-2", NumberSyntax::DecimalOrHex), 0.25f);
}

// Plain decimals take a shorter road than the rest; wherever they land, the
// value must be the one from_chars rounds to, at both precisions, including
// the digit counts and powers of ten around the edge of that road.
TEST(ParseNumber, PlainDecimalsReadAsFromCharsDoes) {
  // The fixed seed makes the 20000 random texts the same on every run.
  std::mt19937_64 random(29);
  auto digits = [&](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>('0' + random() % 10);
    return s;
  };
  auto expectSame = [](const std::string& text) {
    // The sign is cut off before from_chars, which refuses a leading '+', and put back by
    // negation, which also yields -0 for "-0".
    const std::string_view unsigned_ = std::string_view(text).substr(text[0] == '-' || text[0] == '+' ? 1 : 0);
    double wantDouble = 0;
    std::from_chars(unsigned_.data(), unsigned_.data() + unsigned_.size(), wantDouble);
    float wantFloat = 0;
    std::from_chars(unsigned_.data(), unsigned_.data() + unsigned_.size(), wantFloat);
    if (text[0] == '-') {
      wantDouble = -wantDouble;
      wantFloat = -wantFloat;
    }
    // The double is read with hex allowed, so plain decimals must come out the same under that
    // syntax too.
    auto d = parseNumber(text, NumberSyntax::DecimalOrHex);
    ASSERT_TRUE(d) << text;
    EXPECT_EQ(std::memcmp(&*d, &wantDouble, sizeof wantDouble), 0) << text;
    auto f = parseFloat32(text);
    ASSERT_TRUE(f) << text;
    EXPECT_EQ(std::memcmp(&*f, &wantFloat, sizeof wantFloat), 0) << text;
  };
  // 9007199254740993 is 2 to the 53rd plus 1, halfway between two doubles, and 16777217 is 2 to
  // the 24th plus 1, the same case for float; twenty leading zeros before .5 must still read as
  // 0.5.
  for (const char* text : {"0", "-0", "+0.0", "1500", "-0.35", "0.1", "9007199254740993", "9007199254740992.5",
                           "16777217", "1.6777217", "0.00000000000000000000001", "12345678901234567890",
                           "1234567890123456789", "0.1234567890123456789", "00000000000000000000.5"}) {
    expectSame(text);
  }
  // Each text has 1 to 12 whole digits and 0 to 13 fraction digits, and about half are negative.
  for (int round = 0; round < 20000; ++round) {
    const int whole = 1 + static_cast<int>(random() % 12);
    const int fraction = static_cast<int>(random() % 14);
    std::string text = random() % 2 ? "-" : "";
    text += digits(whole);
    if (fraction > 0) text += "." + digits(fraction);
    expectSame(text);
  }
}

// An optional sign and digits only, in an optional base, so "ff" in base 16 is 255; "-0" is
// accepted even for unsigned.
TEST(ParseInt, StrictDecimalIntegers) {
  EXPECT_EQ(*parseInt<int>("42"), 42);
  EXPECT_EQ(*parseInt<int>("+42"), 42);
  EXPECT_EQ(*parseInt<int>("-42"), -42);
  EXPECT_EQ(*parseInt<std::int64_t>("-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(*parseInt<std::int64_t>("9223372036854775807"), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(*parseInt<std::uint64_t>("18446744073709551615"), std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(*parseInt<std::int8_t>("-128"), -128);
  EXPECT_EQ(*parseInt<std::uint16_t>("65535"), 65535);
  EXPECT_EQ(*parseInt<unsigned>("-0"), 0u);
  EXPECT_EQ(*parseInt<int>("ff", 16), 255);

  // Anything beyond sign and digits, including a hex prefix in base 10, is invalid, with the input
  // quoted.
  for (const char* text : {"", " 1", "1 ", "1.0", "1e3", "0x10", "+-1", "--1", "+", "-", "12a"}) {
    auto r = parseInt<int>(text);
    ASSERT_FALSE(r) << text;
    EXPECT_EQ(r.error().message(), fmt::format("invalid integer \"{}\"", text));
  }
  // One past the type's maximum is out of range, not invalid, for int64 and uint64 alike, and so
  // is "-1" for unsigned.
  EXPECT_EQ(parseInt<std::int64_t>("9223372036854775808").error().message(),
            "integer out of range \"9223372036854775808\"");
  EXPECT_EQ(parseInt<std::uint64_t>("18446744073709551616").error().message(),
            "integer out of range \"18446744073709551616\"");
  EXPECT_FALSE(parseInt<std::int8_t>("128"));
  EXPECT_FALSE(parseInt<std::uint16_t>("65536"));
  EXPECT_EQ(parseInt<unsigned>("-1").error().message(), "integer out of range \"-1\"");
}

}  // namespace
}  // namespace kelmor

namespace kelmor {
namespace {

// Works like printf %.Ng: trailing zeros are dropped, and exponent form starts when the decimal
// exponent reaches the digit count or falls below -4, so 12345 at 4 digits is 1.234e+04 while
// 1234.5 stays 1234; a count of 0 still gives one digit.
TEST(FormatGeneral, SignificantDigitsLikePercentG) {
  const struct {
    double v;
    int digits;
    const char* want;
  } cases[] = {{0, 4, "0"},           {0.2, 4, "0.2"},        {0.6000000000000001, 4, "0.6"}, {1234.5, 4, "1234"},
               {12345, 4, "1.234e+04"}, {0.0001, 4, "0.0001"}, {0.00001234, 4, "1.234e-05"},  {-2.5, 4, "-2.5"},
               {96.56064, 3, "96.6"},    {1e300, 4, "1e+300"},  {5, 0, "5"},                   {NAN, 4, "NaN"},
               {-INFINITY, 4, "-Inf"}};
  for (const auto& c : cases) EXPECT_EQ(formatGeneral(c.v, c.digits), c.want) << c.v;
}

}  // namespace
}  // namespace kelmor

namespace kelmor {
namespace {

// Every number form the screens write, side by side, so a change of one
// threshold shows against the others.
TEST(NumberForms, EveryFormOfTheProgram) {
  // Names which formatter the loop below applies to each case.
  enum Form { Shortest, Eight, General4, General5, Single };
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    Form form;
    double value;
    const char* want;
  } cases[] = {
      // The shortest form ("%g", "%v"): exponent from 1e6 and below 1e-4.
      {Shortest, 1e6, "1e+06"},
      {Shortest, 123456, "123456"},
      {Shortest, 1234567, "1.234567e+06"},
      {Shortest, 0.0001, "0.0001"},
      {Shortest, 1e-05, "1e-05"},
      {Shortest, -0.0, "-0"},
      {Shortest, 3.4028234663852886e38, "3.4028234663852886e+38"},
      {Shortest, inf, "+Inf"},
      {Shortest, -inf, "-Inf"},
      {Shortest, std::nan(""), "NaN"},
      // The 8-digit form of value summaries: exponent from 1e8.
      {Eight, 123456789, "1.2345679e+08"},
      {Eight, 12345678, "12345678"},
      {Eight, 1234567, "1234567"},
      {Eight, 99999999.6, "1e+08"},
      {Eight, 0.0001, "0.0001"},
      {Eight, 1e-05, "1e-05"},
      {Eight, 7000, "7000"},
      {Eight, 0.123456789, "0.12345679"},
      {Eight, -0.0, "-0"},
      {Eight, inf, "+Inf"},
      {Eight, std::nan(""), "NaN"},
      // "%.4g" and "%.5g" of chart ticks and read-outs.
      {General4, 12345, "1.234e+04"},
      {General4, 1000, "1000"},
      {General5, 12345, "12345"},
      {General5, 0.000012345, "1.2345e-05"},
      // A single-precision field keeps its own shortest digits.
      {Single, 0.1, "0.1"},
      {Single, 3.4028234663852886e38, "3.4028235e+38"},
  };
  for (const auto& c : cases) {
    std::string got;
    switch (c.form) {
      case Shortest: got = formatNumber(c.value); break;
      // Rounds to eight significant digits before choosing the form, so 99999999.6 becomes 1e+08
      // and, having reached 1e8, is written with an exponent.
      case Eight: got = formatEightDigits(c.value); break;
      case General4: got = formatGeneral(c.value, 4); break;
      case General5: got = formatGeneral(c.value, 5); break;
      // The double is narrowed to float first, so 3.4028234663852886e38 comes out with float
      // digits as 3.4028235e+38.
      case Single: got = formatNumber32(static_cast<float>(c.value)); break;
    }
    EXPECT_EQ(got, c.want) << "form " << c.form << " of " << c.want;
  }
  // Records and lists as chart keys spell them.
  const RecordText test = RecordText()
                              .field("ID", "0-100")
                              .field("FromKMH", 0.0)
                              .field("ToKMH", 100.0)
                              .field("Meters", 0.0)
                              .field("StartKMH", 0.0)
                              .field("Top", false)
                              .field("Hill", false);
  // Writes name:value pairs separated by spaces inside braces, numbers in the shortest form (0.0
  // as 0, 1e6 as 1e+06), floats with float digits, strings unquoted even when empty, and nested
  // records inline.
  EXPECT_EQ(test.str(), "{ID:0-100 FromKMH:0 ToKMH:100 Meters:0 StartKMH:0 Top:false Hill:false}");
  EXPECT_EQ(RecordText().field("Grade", 1e6).field("Rate", 32).field("Gain", 0.1f).str(), "{Grade:1e+06 Rate:32 Gain:0.1}");
  EXPECT_EQ(RecordText().field("Outer", RecordText().field("Inner", true)).field("Name", "").str(), "{Outer:{Inner:true} Name:}");
  EXPECT_EQ(RecordText().str(), "{}");
  // listText joins items that are already formatted with single spaces inside brackets.
  EXPECT_EQ(listText({test.str(), "{}"}), "[" + test.str() + " {}]");
  EXPECT_EQ(listText({}), "[]");
}

// Number forms never follow the C locale's decimal point.
TEST(NumberForms, IgnoreTheCLocale) {
  // A null name only queries the setting; the text is copied because a later setlocale call may
  // overwrite what the returned pointer refers to.
  const char* before = std::setlocale(LC_NUMERIC, nullptr);
  const std::string saved = before ? before : "C";
  // Any locale with a decimal comma will do; the test still holds when
  // none is installed, as then nothing changes.
  for (const char* name : {"de_DE.UTF-8", "ru_RU.UTF-8", "fr_FR.UTF-8"}) {
    // Stops at the first locale that can be set; if none can, the test runs in the saved locale.
    if (std::setlocale(LC_NUMERIC, name)) break;
  }
  EXPECT_EQ(formatNumber(2.5), "2.5");
  EXPECT_EQ(formatEightDigits(0.123456789), "0.12345679");
  EXPECT_EQ(formatGeneral(1.5, 4), "1.5");
  Result<double> typed = readTypedNumber("1.05");
  EXPECT_TRUE(typed && *typed == 1.05);
  // A decimal comma is refused even when the active locale uses one.
  EXPECT_FALSE(readTypedNumber("1,05"));
  // Only EXPECT checks come before this line, so the restore runs even when one of them fails.
  std::setlocale(LC_NUMERIC, saved.c_str());
}

// Trimmed drops surrounding blanks, including the no-break space U+00A0, while Exact leaves them
// in the text and refuses it. The message quotes the text as typed, blanks included; hex, digit
// separators, NaN and infinities are refused, and a value past the double range is out of range.
TEST(ReadTypedNumber, WhatAFormFieldAccepts) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    const char* text;
    Blanks blanks;
    double want;  // NaN where the text is refused
    const char* error;
  } cases[] = {
      {"+1", Blanks::Trimmed, 1, ""},
      {"-2.5", Blanks::Trimmed, -2.5, ""},
      {" 2 ", Blanks::Trimmed, 2, ""},
      {"\t100\n", Blanks::Trimmed, 100, ""},
      {"\u00a05", Blanks::Trimmed, 5, ""},
      {"1e3", Blanks::Trimmed, 1000, ""},
      {".5", Blanks::Trimmed, 0.5, ""},
      {"5.", Blanks::Trimmed, 5, ""},
      {"-0", Blanks::Trimmed, -0.0, ""},
      {"1e-400", Blanks::Trimmed, 0, ""},
      {" 5", Blanks::Exact, NAN, "invalid number \" 5\""},
      {"5 ", Blanks::Exact, NAN, "invalid number \"5 \""},
      {"1,05", Blanks::Trimmed, NAN, "invalid number \"1,05\""},
      {" 1,05 ", Blanks::Trimmed, NAN, "invalid number \" 1,05 \""},
      {"nan", Blanks::Trimmed, NAN, "invalid number \"nan\""},
      {"NaN", Blanks::Trimmed, NAN, "invalid number \"NaN\""},
      {"inf", Blanks::Trimmed, NAN, "invalid number \"inf\""},
      {"-Infinity", Blanks::Trimmed, NAN, "invalid number \"-Infinity\""},
      {"1e999", Blanks::Trimmed, NAN, "number out of range \"1e999\""},
      {"0x10", Blanks::Trimmed, NAN, "invalid number \"0x10\""},
      {"1_000", Blanks::Trimmed, NAN, "invalid number \"1_000\""},
      {"++1", Blanks::Trimmed, NAN, "invalid number \"++1\""},
      {"", Blanks::Trimmed, NAN, "invalid number \"\""},
      {"   ", Blanks::Trimmed, NAN, "invalid number \"   \""},
      {"1 2", Blanks::Trimmed, NAN, "invalid number \"1 2\""},
  };
  for (const auto& c : cases) {
    Result<double> got = readTypedNumber(c.text, c.blanks);
    if (std::isnan(c.want)) {
      ASSERT_FALSE(got) << c.text;
      EXPECT_EQ(got.error().message(), c.error) << c.text;
    } else {
      ASSERT_TRUE(got) << c.text << ": " << got.error().message();
      EXPECT_EQ(*got, c.want) << c.text;
      EXPECT_EQ(std::signbit(*got), std::signbit(c.want)) << c.text;
      // Overflow is an error, so no accepted text may yield an infinite value.
      EXPECT_NE(*got, inf);
    }
  }
}

// Unlike parseInt, an unsigned field refuses any sign, even "-0" and "+3", as invalid, while an
// int field takes both signs; an 11-digit value overflows both types and its message quotes the
// untrimmed text.
TEST(ReadTypedInt, WholeNumbersAsTyped) {
  const struct {
    const char* text;
    Blanks blanks;
    bool isUnsigned;
    long long want;
    const char* error;  // empty when accepted
  } cases[] = {
      {"5", Blanks::Trimmed, false, 5, ""},
      {" 5 ", Blanks::Trimmed, false, 5, ""},
      {"+1", Blanks::Trimmed, false, 1, ""},
      {"-1", Blanks::Trimmed, false, -1, ""},
      {"-0", Blanks::Trimmed, false, 0, ""},
      {"3", Blanks::Trimmed, true, 3, ""},
      {"-0", Blanks::Trimmed, true, 0, "invalid integer \"-0\""},
      {"+3", Blanks::Trimmed, true, 0, "invalid integer \"+3\""},
      {"1.5", Blanks::Trimmed, false, 0, "invalid integer \"1.5\""},
      {"1e3", Blanks::Trimmed, false, 0, "invalid integer \"1e3\""},
      {" 5", Blanks::Exact, false, 0, "invalid integer \" 5\""},
      {"", Blanks::Trimmed, false, 0, "invalid integer \"\""},
      {"99999999999", Blanks::Trimmed, false, 0, "integer out of range \"99999999999\""},
      {" 99999999999 ", Blanks::Trimmed, true, 0, "integer out of range \" 99999999999 \""},
  };
  for (const auto& c : cases) {
    if (c.isUnsigned) {
      Result<unsigned> got = readTypedInt<unsigned>(c.text, c.blanks);
      if (*c.error) {
        ASSERT_FALSE(got) << c.text;
        EXPECT_EQ(got.error().message(), c.error);
      } else {
        ASSERT_TRUE(got) << c.text;
        EXPECT_EQ(*got, static_cast<unsigned>(c.want));
      }
    } else {
      Result<int> got = readTypedInt<int>(c.text, c.blanks);
      if (*c.error) {
        ASSERT_FALSE(got) << c.text;
        EXPECT_EQ(got.error().message(), c.error);
      } else {
        ASSERT_TRUE(got) << c.text;
        EXPECT_EQ(*got, c.want);
      }
    }
  }
}

}  // namespace
}  // namespace kelmor
