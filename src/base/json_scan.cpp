#include "base/json_scan.h"

#include "base/number.h"

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <system_error>
#include <type_traits>

namespace kelmor {
namespace {

bool isDigit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

// Moves p past a run of digits, eight bytes at a time while it can: the
// digits of a double's shortest form run to 17, and a loop that tests one
// byte at a time spends most of a number there.
inline const char* skipDigits(const char* p, const char* end) {
  while (end - p >= 8) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    // A byte is a digit when its high nibble is 3 both as it is and after
    // adding 6; a byte's carry can only spoil bytes after the first
    // non-digit, which is all that is looked for.
    const std::uint64_t other = ((v & 0xF0F0F0F0F0F0F0F0) ^ 0x3030303030303030) |
                                (((v + 0x0606060606060606) & 0xF0F0F0F0F0F0F0F0) ^ 0x3030303030303030);
    if (other != 0) {
      static_assert(std::endian::native == std::endian::little, "the first byte is the lowest");
      return p + std::countr_zero(other) / 8;
    }
    p += 8;
  }
  while (p < end && isDigit(*p)) ++p;
  return p;
}

// Bytes that end a plain run inside a string: the quote, the backslash,
// control characters and the first byte of every multi-byte sequence.
struct StringStops {
  bool stop[256] = {};
  constexpr StringStops() {
    for (int c = 0; c < 0x20; ++c) stop[c] = true;
    for (int c = 0x80; c < 0x100; ++c) stop[c] = true;
    stop[static_cast<unsigned char>('"')] = true;
    stop[static_cast<unsigned char>('\\')] = true;
  }
};
constexpr StringStops stringStops;

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void appendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// The length of the UTF-8 sequence at p (RFC 3629: no overlong forms, no
// surrogates, nothing above U+10FFFF), or 0 when it is not one.
std::size_t utf8Length(const unsigned char* p, const unsigned char* end) {
  const unsigned char c = p[0];
  auto cont = [&](std::size_t i, unsigned char lo = 0x80, unsigned char hi = 0xBF) {
    return p + i < end && p[i] >= lo && p[i] <= hi;
  };
  if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
  if (c == 0xE0) return cont(1, 0xA0) && cont(2) ? 3 : 0;
  if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) return cont(1) && cont(2) ? 3 : 0;
  if (c == 0xED) return cont(1, 0x80, 0x9F) && cont(2) ? 3 : 0;
  if (c == 0xF0) return cont(1, 0x90) && cont(2) && cont(3) ? 4 : 0;
  if (c >= 0xF1 && c <= 0xF3) return cont(1) && cont(2) && cont(3) ? 4 : 0;
  if (c == 0xF4) return cont(1, 0x80, 0x8F) && cont(2) && cont(3) ? 4 : 0;
  return 0;
}

}  // namespace

bool JsonScanner::literal(std::string_view word) {
  if (static_cast<std::size_t>(end_ - p_) < word.size() || std::memcmp(p_, word.data(), word.size()) != 0)
    return failWith();
  p_ += word.size();
  return true;
}

bool JsonScanner::null() {
  if (peek() != Kind::Null) return failWith();
  return literal("null");
}

bool JsonScanner::boolean(bool& out) {
  if (peek() != Kind::Bool) return failWith();
  out = *p_ == 't';
  return literal(out ? "true" : "false");
}

bool JsonScanner::number(std::string_view& out) {
  if (peek() != Kind::Number) return failWith();
  const char* p = p_;
  const char* const end = end_;
  const char* const start = p;
  const bool negative = *p == '-';
  if (negative) ++p;
  if (p == end || !isDigit(*p)) return failWith();
  const char* const digits = p;
  if (*p == '0') {
    ++p;
  } else {
    p = skipDigits(p, end);
  }
  const std::size_t integerDigits = static_cast<std::size_t>(p - digits);
  bool integer = true;
  if (p < end && *p == '.') {
    integer = false;
    ++p;
    if (p == end || !isDigit(*p)) return failWith();
    p = skipDigits(p, end);
  }
  bool exponent = false;
  if (p < end && (*p == 'e' || *p == 'E')) {
    integer = false;
    exponent = true;
    ++p;
    if (p < end && (*p == '+' || *p == '-')) ++p;
    if (p == end || !isDigit(*p)) return failWith();
    while (p < end && isDigit(*p)) ++p;
  }
  p_ = p;
  out = std::string_view(start, static_cast<std::size_t>(p - start));
  // The document parser refuses a number beyond the range of a double; only
  // an exponent or more than 308 integer digits can get there.
  if ((exponent || integerDigits > 308) && !parseNumber(out)) return failWith();
  // It reads an integer through a 64-bit integer, which turns "-0" into 0.
  if (negative && integer && integerDigits == 1 && *digits == '0') out.remove_prefix(1);
  return true;
}

// A number for a floating-point field is checked as far as from_chars
// would read it otherwise and then read by from_chars, so that its digits
// are gone through once. from_chars also reads a few forms JSON does not
// have ("01", "1.", "1.e5", an exponent without digits): the checks before
// and after it refuse those, and anything they are unsure of.
template <class F>
bool JsonScanner::floating(F& out) {
  if (peek() != Kind::Number) return failWith();
  const char* const start = p_;
  const char* p = start;
  if (*p == '-') ++p;
  if (p == end_ || !isDigit(*p)) return failWith();
  if (*p == '0') {
    ++p;
    if (p < end_ && isDigit(*p)) return failWith();
  } else {
    p = skipDigits(p, end_);
  }
  if (p < end_ && *p == '.' && (p + 1 == end_ || !isDigit(p[1]))) return failWith();
  F value = 0;
  auto [ptr, ec] = std::from_chars(start, end_, value);
  if (ptr < p) return failWith();
  if (ptr < end_ && (*ptr == '.' || *ptr == 'e' || *ptr == 'E' || isDigit(*ptr))) return failWith();
  const std::string_view literal(start, static_cast<std::size_t>(ptr - start));
  if (ec == std::errc::result_out_of_range) {
    // Too large fails and too small is a signed zero, for the document
    // parser as for parseNumber and parseFloat32.
    Result<F> slow = [&] {
      if constexpr (std::is_same_v<F, float>) return parseFloat32(literal);
      else return parseNumber(literal);
    }();
    if (!slow) return failWith();
    value = *slow;
  } else if (ec != std::errc()) {
    return failWith();
  }
  // The document parser reads "-0" as an integer, which has no sign.
  if (literal == "-0") value = 0;
  p_ = ptr;
  out = value;
  return true;
}

bool JsonScanner::number(double& out) { return floating(out); }
bool JsonScanner::number(float& out) { return floating(out); }

bool JsonScanner::stringBody(std::string* out, std::string_view* view) {
  // p_ is just past the opening quote. The value goes to out when given;
  // a key (view given) is handed out as a view of the text until an escape
  // shows, and from there on unescaped into keyBuffer_; with neither the
  // string is only checked.
  const char* start = p_;
  bool escaped = false;
  for (;;) {
    const char* run = p_;
    while (p_ < end_ && !stringStops.stop[static_cast<unsigned char>(*p_)]) ++p_;
    if (out != nullptr) out->append(run, static_cast<std::size_t>(p_ - run));
    if (p_ == end_) return failWith();
    const auto c = static_cast<unsigned char>(*p_);
    if (c == '"') {
      if (view != nullptr)
        *view = escaped ? std::string_view(keyBuffer_) : std::string_view(start, static_cast<std::size_t>(p_ - start));
      ++p_;
      return true;
    }
    if (c < 0x20) return failWith();  // control characters must be escaped
    if (c >= 0x80) {
      const std::size_t n = utf8Length(reinterpret_cast<const unsigned char*>(p_), reinterpret_cast<const unsigned char*>(end_));
      if (n == 0) return failWith();
      if (out != nullptr) out->append(p_, n);
      p_ += n;
      continue;
    }
    // A backslash: from here on the text and the value differ.
    if (!escaped && view != nullptr && out == nullptr) {
      escaped = true;
      keyBuffer_.assign(start, static_cast<std::size_t>(p_ - start));
      out = &keyBuffer_;
    }
    escaped = true;
    if (end_ - p_ < 2) return failWith();
    const char e = p_[1];
    p_ += 2;
    char plain = 0;
    switch (e) {
      case '"': plain = '"'; break;
      case '\\': plain = '\\'; break;
      case '/': plain = '/'; break;
      case 'b': plain = '\b'; break;
      case 'f': plain = '\f'; break;
      case 'n': plain = '\n'; break;
      case 'r': plain = '\r'; break;
      case 't': plain = '\t'; break;
      case 'u': break;
      default: return failWith();
    }
    if (e != 'u') {
      if (out != nullptr) out->push_back(plain);
      continue;
    }
    auto hex4 = [&](std::uint32_t& v) {
      if (end_ - p_ < 4) return false;
      v = 0;
      for (int i = 0; i < 4; ++i) {
        const int h = hexValue(p_[i]);
        if (h < 0) return false;
        v = v * 16 + static_cast<std::uint32_t>(h);
      }
      p_ += 4;
      return true;
    };
    std::uint32_t cp = 0;
    if (!hex4(cp)) return failWith();
    if (cp >= 0xDC00 && cp <= 0xDFFF) return failWith();  // a low surrogate first
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      std::uint32_t low = 0;
      if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return failWith();
      p_ += 2;
      if (!hex4(low) || low < 0xDC00 || low > 0xDFFF) return failWith();
      cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
    }
    if (out != nullptr) appendUtf8(*out, cp);
  }
}

bool JsonScanner::string(std::string& out) {
  if (peek() != Kind::String) return failWith();
  ++p_;
  out.clear();
  return stringBody(&out, nullptr);
}

bool JsonScanner::colon() {
  skipSpace();
  if (p_ == end_ || *p_ != ':') return failWith();
  ++p_;
  return true;
}

bool JsonScanner::key(std::string_view& out) {
  if (failed_ || p_ == end_ || *p_ != '"') return failWith();
  ++p_;
  return stringBody(nullptr, &out) && colon();
}

bool JsonScanner::keyIs(std::string_view plain) {
  const std::size_t n = plain.size();
  if (failed_ || static_cast<std::size_t>(end_ - p_) < n + 2 || p_[n + 1] != '"' ||
      std::memcmp(p_ + 1, plain.data(), n) != 0)
    return false;
  p_ += n + 2;
  return colon();
}

bool JsonScanner::enterObject() {
  if (peek() != Kind::Object) return failWith();
  if (++depth_ > kMaxDepth) return failWith();
  ++p_;
  return true;
}

bool JsonScanner::enterArray() {
  if (peek() != Kind::Array) return failWith();
  if (++depth_ > kMaxDepth) return failWith();
  ++p_;
  return true;
}

bool JsonScanner::skip() {
  switch (peek()) {
    case Kind::Null: return null();
    case Kind::Bool: {
      bool b = false;
      return boolean(b);
    }
    case Kind::Number: {
      std::string_view n;
      return number(n);
    }
    case Kind::String: ++p_; return stringBody(nullptr, nullptr);
    case Kind::Array: {
      if (!enterArray()) return false;
      for (bool first = true; item(first); first = false)
        if (!skip()) return false;
      return !failed_;
    }
    case Kind::Object: {
      if (!enterObject()) return false;
      std::string_view k;
      for (bool first = true; member(first); first = false)
        if (!key(k) || !skip()) return false;
      return !failed_;
    }
    case Kind::Invalid: break;
  }
  return failWith();
}

}  // namespace kelmor
