// Numbers as the program writes and reads them in its own texts.
//
// Every function here is locale-independent (std::to_chars and
// std::from_chars underneath), so a file written on one machine reads the
// same on any other, and the same value always gives the same bytes.
//
// Index:
//   formatNumber / formatNumber32   shortest form that reads back ("1e+06", "0.0001")
//   formatFixed                     fixed number of fraction digits ("3.14")
//   formatGeneral                   a number of significant digits ("%.4g": "0.2", "1.235e+04")
//   formatEightDigits               value summaries: at most 8 significant digits ("1.2345679e+08")
//   RecordText / listText           a record as {Name:value ...} and a list as [a b], as chart keys write them
//   jsonNumber / jsonNumber32       the number form of the program's JSON ("1e+21", "1e-7")
//   parseNumber / parseFloat32      strict decimal (optionally hexadecimal) floats
//   parseInt<T>                     strict integers
//   readTypedNumber / readTypedInt  what a person typed into a form field ("+1", " 5 ")
#pragma once

#include "base/error.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace kelmor {

// The shortest decimal that reads back to the same double, in plain
// notation when the decimal exponent of the first significant digit lies in
// -4..5 and in scientific notation with at least two exponent digits
// otherwise: 123456, 1e+06, 1.234567e+06, 0.0001, 1e-05, -0. Not-a-number
// and the infinities read "NaN", "+Inf" and "-Inf".
std::string formatNumber(double value);
// The same rule for a single-precision value, with its own shortest digits
// (0.1f is "0.1", not "0.10000000149011612").
std::string formatNumber32(float value);
// The number form of the program's JSON: the shortest digits that read
// back, in fixed notation unless the magnitude is below 1e-6 or at least
// 1e21, where it is scientific with the exponent as short as it goes:
// 100, 100000000000000000000, 1e+21, 0.000001, 1e-7, -0. Only for finite
// values; JsonWriter refuses the others before they get here.
std::string jsonNumber(double value);
// The same for a single-precision field, with its own shortest digits
// (0.1f is "0.1") and the bounds taken in single precision.
std::string jsonNumber32(float value);
// Fixed notation with exactly `precision` fraction digits (0 to 100),
// correctly rounded: formatFixed(2.675, 2) is "2.67" because the double
// lies below 2.675. Non-finite values read as in formatNumber.
std::string formatFixed(double value, int precision);
// `digits` significant digits (1 to 100; 0 counts as 1), trailing zeros
// dropped, in scientific notation when the decimal exponent is below -4 or
// at least `digits`: formatGeneral(1234.5, 4) is "1234", (12345, 4) is
// "1.234e+04", (0.2, 4) is "0.2". Non-finite values read as in formatNumber.
std::string formatGeneral(double value, int digits);
// The form of value summaries: formatGeneral with 8 digits, so plain
// notation for decimal exponents -4..7 and scientific from 1e8 on
// (123456789 is "1.2345679e+08", 0.00001 is "1e-05").
std::string formatEightDigits(double value);

// A record written with the names of its fields, as chart keys and run
// stamps spell one: "{ID:0-100 FromKMH:0 ToKMH:100 Top:false}". Fields
// appear in the order they are added, a number in the shortest form of
// formatNumber (formatNumber32 for a single-precision field), a flag as
// true or false, a text unchanged, a nested record in its own braces.
class RecordText {
 public:
  RecordText& field(std::string_view name, double value);
  RecordText& field(std::string_view name, float value);
  RecordText& field(std::string_view name, bool value);
  RecordText& field(std::string_view name, std::int64_t value);
  RecordText& field(std::string_view name, int value) { return field(name, std::int64_t{value}); }
  RecordText& field(std::string_view name, std::string_view text);
  RecordText& field(std::string_view name, const char* text) { return field(name, std::string_view(text)); }
  RecordText& field(std::string_view name, const RecordText& nested);
  std::string str() const { return "{" + body_ + "}"; }

 private:
  RecordText& raw(std::string_view name, std::string_view text);
  std::string body_;
};
// A list in the same spirit: its items' texts separated by blanks inside
// brackets ("[a b]", "[]" when empty).
std::string listText(const std::vector<std::string>& items);

// The number syntaxes the program's texts accept.
enum class NumberSyntax {
  Decimal,        // [+-] digits [. digits] [e [+-] digits]; also "5." and ".5"
  DecimalOrHex,   // Decimal, or [+-] 0x hex-digits [. hex-digits] p [+-] digits
};

// Reads a whole text as a double, nearest value, nothing before or after
// it: no blanks, no "inf" or "nan", no digit separators. A value too large
// for a double fails with "number out of range %q"; one too small becomes
// zero of the same sign. Any other text fails with "invalid number %q".
Result<double> parseNumber(std::string_view text, NumberSyntax syntax = NumberSyntax::Decimal);
// As parseNumber, rounded directly to the nearest single-precision value
// (no double rounding); out of range beyond the largest float.
Result<float> parseFloat32(std::string_view text, NumberSyntax syntax = NumberSyntax::Decimal);

// Reads a whole text as an integer of type T in the given base: an optional
// sign ("+" or "-", "-" only for signed types) and digits, nothing else.
// Fails with "invalid integer %q" or "integer out of range %q".
template <class T>
Result<T> parseInt(std::string_view text, int base = 10);

// Whether a typed value may carry white space around it.
enum class Blanks {
  Trimmed,  // surrounding Unicode white space is removed first (" 5 " reads 5)
  Exact,    // the text is read exactly as typed (" 5" is refused)
};
// The one reader of numbers typed into the program's forms: an optional
// "+" or "-", decimal digits with an optional point and exponent, and
// nothing else. A decimal comma ("1,05"), "nan" and "inf" are refused, so
// a range check after it never meets a value that is not a number; so is
// a value beyond the largest double ("1e999"). The error quotes the text
// as typed: "invalid number \"1,05\"", "number out of range \"1e999\"".
Result<double> readTypedNumber(std::string_view text, Blanks blanks = Blanks::Trimmed);
// A typed whole number of type T: decimal digits after an optional sign
// for a signed type, and without any sign for an unsigned one (so "-0"
// and "+1" are refused where only counts and codes are meant). "1.5" and "1e3" are refused. Errors as
// parseInt's, quoting the text as typed.
template <class T>
Result<T> readTypedInt(std::string_view text, Blanks blanks = Blanks::Trimmed);

// ---------------------------------------------------------------------------

namespace detail {
Error invalidInteger(std::string_view text);
Error integerOutOfRange(std::string_view text);
std::string_view typedText(std::string_view text, Blanks blanks);
}  // namespace detail

template <class T>
Result<T> parseInt(std::string_view text, int base) {
  static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool>, "parseInt needs an integer type");
  std::string_view digits = text;
  bool negative = false;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  // from_chars would accept a second sign after ours ("+-1"); refuse it here.
  if (digits.empty() || digits.front() == '+' || digits.front() == '-') return tl::unexpected(detail::invalidInteger(text));
  if (negative && std::is_unsigned_v<T>) {
    // "-0" is zero; any other negative number is out of range.
    std::uint64_t magnitude = 0;
    auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude, base);
    if (ptr != digits.data() + digits.size() || (ec != std::errc() && ec != std::errc::result_out_of_range))
      return tl::unexpected(detail::invalidInteger(text));
    if (ec == std::errc() && magnitude == 0) return T(0);
    return tl::unexpected(detail::integerOutOfRange(text));
  }
  // Parse the magnitude wide, then apply the sign, so the most negative
  // value of a signed type reads without overflow.
  std::uint64_t magnitude = 0;
  auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude, base);
  if (ptr != digits.data() + digits.size()) return tl::unexpected(detail::invalidInteger(text));
  if (ec == std::errc::result_out_of_range) return tl::unexpected(detail::integerOutOfRange(text));
  if (ec != std::errc()) return tl::unexpected(detail::invalidInteger(text));
  if constexpr (std::is_signed_v<T>) {
    const std::uint64_t limit =
        negative ? std::uint64_t(std::numeric_limits<T>::max()) + 1 : std::uint64_t(std::numeric_limits<T>::max());
    if (magnitude > limit) return tl::unexpected(detail::integerOutOfRange(text));
    if (negative && magnitude != 0) return T(-static_cast<std::int64_t>(magnitude - 1) - 1);
    return T(magnitude);
  } else {
    if (magnitude > std::numeric_limits<T>::max()) return tl::unexpected(detail::integerOutOfRange(text));
    return T(magnitude);
  }
}

template <class T>
Result<T> readTypedInt(std::string_view text, Blanks blanks) {
  const std::string_view body = detail::typedText(text, blanks);
  if constexpr (std::is_unsigned_v<T>) {
    if (!body.empty() && (body.front() == '-' || body.front() == '+')) return tl::unexpected(detail::invalidInteger(text));
  }
  Result<T> value = parseInt<T>(body);
  if (value) return value;
  // Quote what the person typed, blanks included, not the trimmed text.
  const bool range = value.error().message().starts_with("integer out of range");
  return tl::unexpected(range ? detail::integerOutOfRange(text) : detail::invalidInteger(text));
}

}  // namespace kelmor
