#include "base/number.h"

#include "base/quote.h"
#include "base/text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

namespace kelmor {
namespace {

// A finite value as its shortest significant digits and the decimal
// exponent of the first one: 1234567 is {"1234567", 6}.
struct Digits {
  bool negative = false;
  std::string digits;
  int exponent = 0;
};

// std::to_chars in scientific notation yields exactly the shortest digits
// that read back; laying them out ourselves keeps the plain and the
// scientific form on one digit string.
template <class F>
Digits shortestDigits(F value) {
  char buf[64];
  auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  std::string_view s(buf, result.ptr - buf);
  Digits d;
  if (!s.empty() && s.front() == '-') {
    d.negative = true;
    s.remove_prefix(1);
  }
  std::size_t e = s.find('e');
  for (char c : s.substr(0, e)) {
    if (c != '.') d.digits.push_back(c);
  }
  std::string_view exp = s.substr(e + 1);
  bool negExp = exp.front() == '-';
  exp.remove_prefix(1);
  std::from_chars(exp.data(), exp.data() + exp.size(), d.exponent);
  if (negExp) d.exponent = -d.exponent;
  return d;
}

std::string nonFinite(double value) {
  if (std::isnan(value)) return "NaN";
  return value > 0 ? "+Inf" : "-Inf";
}

// Plain notation of the digits: 1234567e6 -> "1234567", 15e-3 -> "0.0015".
std::string plain(const Digits& d) {
  std::string out = d.negative ? "-" : "";
  int n = static_cast<int>(d.digits.size());
  if (d.exponent < 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-d.exponent - 1), '0');
    out += d.digits;
  } else if (n <= d.exponent + 1) {
    out += d.digits;
    out.append(static_cast<std::size_t>(d.exponent + 1 - n), '0');
  } else {
    out.append(d.digits, 0, d.exponent + 1);
    out += '.';
    out.append(d.digits, d.exponent + 1);
  }
  return out;
}

// Scientific notation: one digit, the rest after the point, "e", the sign
// and at least two exponent digits.
std::string scientific(const Digits& d) {
  std::string out = d.negative ? "-" : "";
  out += d.digits[0];
  if (d.digits.size() > 1) {
    out += '.';
    out.append(d.digits, 1);
  }
  out += d.exponent < 0 ? "e-" : "e+";
  int e = std::abs(d.exponent);
  if (e < 10) out += '0';
  out += std::to_string(e);
  return out;
}

template <class F>
std::string formatShortest(F value) {
  if (!std::isfinite(value)) return nonFinite(value);
  Digits d = shortestDigits(value);
  if (d.exponent >= -4 && d.exponent <= 5) return plain(d);
  return scientific(d);
}

// Scientific notation as JSON writes it: no padding of the exponent.
std::string scientificShort(const Digits& d) {
  std::string out = d.negative ? "-" : "";
  out += d.digits[0];
  if (d.digits.size() > 1) {
    out += '.';
    out.append(d.digits, 1);
  }
  out += d.exponent < 0 ? "e-" : "e+";
  out += std::to_string(std::abs(d.exponent));
  return out;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHexDigit(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The checked shape of a number text: where its mantissa starts, whether it
// is hexadecimal, and the exponent (decimal or binary) of its first
// significant digit, used only to tell an underflow from an overflow.
struct Shape {
  bool ok = false;
  bool negative = false;
  bool hex = false;
  std::size_t mantissa = 0;  // offset of the first mantissa digit or point
  long magnitude = 0;
};

Shape scan(std::string_view s, NumberSyntax syntax) {
  Shape shape;
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    shape.negative = s[i] == '-';
    ++i;
  }
  if (syntax == NumberSyntax::DecimalOrHex && i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    shape.hex = true;
    i += 2;
  }
  auto digit = shape.hex ? isHexDigit : isDigit;
  shape.mantissa = i;
  // Position of the first significant digit relative to the point, in digits.
  long intDigits = 0, leadZeros = 0, lead = 0;
  bool seenSignificant = false, anyDigit = false;
  while (i < s.size() && digit(s[i])) {
    anyDigit = true;
    if (s[i] != '0' || seenSignificant) {
      seenSignificant = true;
      if (intDigits < 1000000) ++intDigits;
    }
    ++i;
  }
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && digit(s[i])) {
      anyDigit = true;
      if (!seenSignificant) {
        if (s[i] != '0') {
          seenSignificant = true;
        } else if (leadZeros < 1000000) {
          ++leadZeros;
        }
      }
      ++i;
    }
  }
  if (!anyDigit) return shape;
  lead = intDigits > 0 ? intDigits - 1 : -leadZeros - 1;
  long exponent = 0;
  bool hasExponent = i < s.size() && (shape.hex ? (s[i] == 'p' || s[i] == 'P') : (s[i] == 'e' || s[i] == 'E'));
  if (hasExponent) {
    ++i;
    bool negExp = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
      negExp = s[i] == '-';
      ++i;
    }
    if (i >= s.size() || !isDigit(s[i])) return shape;
    while (i < s.size() && isDigit(s[i])) {
      if (exponent < 100000000) exponent = exponent * 10 + (s[i] - '0');
      ++i;
    }
    if (negExp) exponent = -exponent;
  } else if (shape.hex) {
    return shape;  // a hexadecimal float needs its binary exponent
  }
  if (i != s.size()) return shape;
  shape.magnitude = shape.hex ? lead * 4 + exponent : lead + exponent;
  shape.ok = true;
  return shape;
}

// What a plain decimal may hold to be read exactly without from_chars: a
// whole number of its digits that F holds exactly, and a power of ten that
// F holds exactly too (Clinger's fast path).
template <class F>
struct PlainLimits;
template <>
struct PlainLimits<double> {
  static constexpr std::uint64_t maxDigits = std::uint64_t{1} << 53;
  static constexpr double powers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11,
                                      1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
};
template <>
struct PlainLimits<float> {
  static constexpr std::uint64_t maxDigits = std::uint64_t{1} << 24;
  static constexpr float powers[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
};

// Reads the bulk of every CARP text, decimals such as "-0.35" or "1500",
// without the general path: when both the whole number of the digits and
// the power of ten are exact in F, one division rounds correctly, to the
// very value from_chars gives. Anything else is left to the general path.
template <class F>
bool parsePlain(std::string_view s, F& out) {
  using L = PlainLimits<F>;
  const char* p = s.data();
  const char* const end = p + s.size();
  bool negative = false;
  if (p != end && (*p == '+' || *p == '-')) {
    negative = *p == '-';
    ++p;
  }
  std::uint64_t digits = 0;
  int count = 0;
  const char* const whole = p;
  for (; p != end && isDigit(*p); ++p, ++count) digits = digits * 10 + static_cast<unsigned>(*p - '0');
  if (p == whole) return false;
  int fraction = 0;
  if (p != end && *p == '.') {
    const char* const first = ++p;
    for (; p != end && isDigit(*p); ++p, ++count) digits = digits * 10 + static_cast<unsigned>(*p - '0');
    fraction = static_cast<int>(p - first);
    if (fraction == 0) return false;
  }
  // 19 digits cannot overflow the 64 bits.
  if (p != end || count > 19 || digits > L::maxDigits ||
      fraction >= static_cast<int>(std::size(L::powers)))
    return false;
  F value = static_cast<F>(digits);
  if (fraction != 0) value = value / L::powers[fraction];
  out = negative ? -value : value;
  return true;
}

template <class F>
Result<F> parseFloating(std::string_view text, NumberSyntax syntax) {
  if (F plain = 0; parsePlain(text, plain)) return plain;
  Shape shape = scan(text, syntax);
  if (!shape.ok) return fail(ErrorKind::Invalid, fmt::format("invalid number {}", quote(text)));
  const char* first = text.data() + shape.mantissa;
  const char* last = text.data() + text.size();
  F value = 0;
  auto [ptr, ec] = std::from_chars(first, last, value, shape.hex ? std::chars_format::hex : std::chars_format::general);
  if (ec == std::errc::result_out_of_range) {
    if (shape.magnitude >= 0) return fail(ErrorKind::Invalid, fmt::format("number out of range {}", quote(text)));
    value = 0;  // too small for the type: it rounds to zero
  } else if (ec != std::errc() || ptr != last) {
    return fail(ErrorKind::Invalid, fmt::format("invalid number {}", quote(text)));
  }
  return shape.negative ? -value : value;
}

}  // namespace

std::string formatNumber(double value) { return formatShortest(value); }

std::string formatNumber32(float value) { return formatShortest(value); }

std::string jsonNumber(double value) {
  if (!std::isfinite(value)) return nonFinite(value);
  Digits d = shortestDigits(value);
  double a = std::abs(value);
  if (a != 0 && (a < 1e-6 || a >= 1e21)) return scientificShort(d);
  return plain(d);
}

std::string jsonNumber32(float value) {
  if (!std::isfinite(value)) return nonFinite(value);
  Digits d = shortestDigits(value);
  float a = std::abs(value);
  if (a != 0 && (a < 1e-6f || a >= 1e21f)) return scientificShort(d);
  return plain(d);
}

std::string formatFixed(double value, int precision) {
  if (!std::isfinite(value)) return nonFinite(value);
  precision = std::clamp(precision, 0, 100);
  char buf[512];
  auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, precision);
  return std::string(buf, result.ptr);
}

std::string formatGeneral(double value, int digits) {
  if (!std::isfinite(value)) return nonFinite(value);
  digits = std::clamp(digits, 1, 100);
  char buf[512];
  auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, digits);
  return std::string(buf, result.ptr);
}

std::string formatEightDigits(double value) { return formatGeneral(value, 8); }

RecordText& RecordText::raw(std::string_view name, std::string_view text) {
  if (!body_.empty()) body_ += ' ';
  body_ += name;
  body_ += ':';
  body_ += text;
  return *this;
}
RecordText& RecordText::field(std::string_view name, double value) { return raw(name, formatNumber(value)); }
RecordText& RecordText::field(std::string_view name, float value) { return raw(name, formatNumber32(value)); }
RecordText& RecordText::field(std::string_view name, bool value) { return raw(name, value ? "true" : "false"); }
RecordText& RecordText::field(std::string_view name, std::int64_t value) { return raw(name, std::to_string(value)); }
RecordText& RecordText::field(std::string_view name, std::string_view text) { return raw(name, text); }
RecordText& RecordText::field(std::string_view name, const RecordText& nested) { return raw(name, nested.str()); }

std::string listText(const std::vector<std::string>& items) {
  std::string out = "[";
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += ' ';
    out += items[i];
  }
  return out + "]";
}

Result<double> readTypedNumber(std::string_view text, Blanks blanks) {
  Result<double> value = parseNumber(detail::typedText(text, blanks));
  if (value) return value;
  const bool range = value.error().message().starts_with("number out of range");
  return fail(ErrorKind::Invalid, fmt::format("{} {}", range ? "number out of range" : "invalid number", quote(text)));
}

Result<double> parseNumber(std::string_view text, NumberSyntax syntax) { return parseFloating<double>(text, syntax); }

Result<float> parseFloat32(std::string_view text, NumberSyntax syntax) { return parseFloating<float>(text, syntax); }

namespace detail {
Error invalidInteger(std::string_view text) {
  return Error(fmt::format("invalid integer {}", quote(text)), ErrorKind::Invalid);
}
Error integerOutOfRange(std::string_view text) {
  return Error(fmt::format("integer out of range {}", quote(text)), ErrorKind::Invalid);
}
std::string_view typedText(std::string_view text, Blanks blanks) {
  return blanks == Blanks::Trimmed ? trimSpace(text) : text;
}
}  // namespace detail

}  // namespace kelmor
