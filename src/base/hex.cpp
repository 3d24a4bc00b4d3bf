/*
 * Converts bytes to lower-case hex and back. Decoding checks every character before the length,
 * then joins each pair of digits into one byte.
 */
#include "base/hex.h"

#include "base/quote.h"

namespace kelmor {
namespace {

constexpr char kDigits[] = "0123456789abcdef";

int digitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string hexEncode(std::span<const std::uint8_t> bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (std::uint8_t b : bytes) {
    // High nibble first: 0xA7 gives 'a' then '7'.
    out += kDigits[b >> 4];
    out += kDigits[b & 0xF];
  }
  return out;
}

std::string hexEncode(std::string_view bytes) {
  return hexEncode(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

Result<std::vector<std::uint8_t>> hexDecode(std::string_view text) {
  // Report a bad digit before a missing one, as the reader meets them.
  for (std::size_t i = 0; i < text.size(); ++i) {
    // For example, "0g1" fails on the 'g' at offset 1, not on its odd length.
    if (digitValue(text[i]) < 0) return fail("invalid hex digit {} at offset {}", quote(text.substr(i, 1)), i);
  }
  if (text.size() % 2 != 0) return fail("odd length hex text");
  std::vector<std::uint8_t> out(text.size() / 2);
  for (std::size_t i = 0; i < out.size(); ++i) {
    // Every digit was validated above, so digitValue cannot return -1 here; "A7" gives 10 << 4 | 7
    // = 167.
    out[i] = static_cast<std::uint8_t>(digitValue(text[2 * i]) << 4 | digitValue(text[2 * i + 1]));
  }
  return out;
}

}  // namespace kelmor
