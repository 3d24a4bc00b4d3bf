/*
 * Escapes text for messages: quote() decodes one rune at a time, copies printable ones byte for
 * byte and turns the rest into backslash escapes. isPrintable() handles ASCII and C1 controls
 * directly, then binary-searches a sorted table of excluded ranges.
 */
#include "base/quote.h"

#include "base/utf8.h"

#include <algorithm>
#include <iterator>

namespace kelmor {
namespace {

// Inclusive bounds; the table must stay sorted by first and free of overlaps for the upper_bound
// search.
struct Range {
  char32_t first, last;
};

// Non-printable ranges above U+009F, in code point order: the separators
// other than the ASCII blank, the format characters, surrogates, private
// use, and noncharacters.
constexpr Range kNotPrintable[] = {
    {0x00A0, 0x00A0}, {0x00AD, 0x00AD}, {0x0600, 0x0605}, {0x061C, 0x061C}, {0x06DD, 0x06DD},
    {0x070F, 0x070F}, {0x0890, 0x0891}, {0x08E2, 0x08E2}, {0x1680, 0x1680}, {0x180E, 0x180E},
    {0x2000, 0x200F}, {0x2028, 0x202F}, {0x205F, 0x2064}, {0x2066, 0x206F}, {0x3000, 0x3000},
    {0xD800, 0xF8FF}, {0xFDD0, 0xFDEF}, {0xFEFF, 0xFEFF}, {0xFFF9, 0xFFFB}, {0xFFFE, 0xFFFF},
    {0x110BD, 0x110BD}, {0x110CD, 0x110CD}, {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A},
    {0x40000, 0xDFFFF}, {0xE0000, 0xE00FF}, {0xE01F0, 0x10FFFF},
};

constexpr char kHex[] = "0123456789abcdef";

// Writes the lowest `digits` hex digits, most significant first: value 0x1F with 2 digits gives
// "1f".
void appendHex(std::string& out, char32_t value, int digits) {
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += kHex[(value >> shift) & 0xF];
}

}  // namespace

bool isPrintable(char32_t rune) {
  if (rune < 0x20 || (rune >= 0x7F && rune <= 0x9F)) return false;
  if (rune < 0x7F) return true;
  if (rune > kMaxRune) return false;
  if ((rune & 0xFFFE) == 0xFFFE) return false;  // U+xFFFE and U+xFFFF of every plane
  // Finds the first range starting above the rune, so only the range before it can hold the rune.
  // For 0x2005 it lands on {0x2028,…}, steps back to {0x2000,0x200F}, and 0x2005 is not above
  // 0x200F, so it is not printable.
  auto it = std::upper_bound(std::begin(kNotPrintable), std::end(kNotPrintable), rune,
                             [](char32_t r, const Range& range) { return r < range.first; });
  if (it == std::begin(kNotPrintable)) return true;
  --it;
  return rune > it->last;
}

std::string quote(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  while (!text.empty()) {
    DecodedRune r = decodeRune(text);
    // A real U+FFFD takes three bytes, so width 1 marks a single invalid byte.
    if (r.width == 1 && r.rune == kReplacementRune) {
      out += "\\x";
      appendHex(out, static_cast<unsigned char>(text[0]), 2);
      text.remove_prefix(1);
      continue;
    }
    std::string_view bytes = text.substr(0, r.width);
    text.remove_prefix(r.width);
    char32_t c = r.rune;
    // Checked before isPrintable, which would copy both bare.
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (isPrintable(c)) {
      out += bytes;
    } else if (c == '\a') {
      out += "\\a";
    } else if (c == '\b') {
      out += "\\b";
    } else if (c == '\f') {
      out += "\\f";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\v') {
      out += "\\v";
    } else if (c < 0x20 || c == 0x7F) {
      out += "\\x";
      appendHex(out, c, 2);
    } else if (c < 0x10000) {
      out += "\\u";
      appendHex(out, c, 4);
    } else {
      out += "\\U";
      appendHex(out, c, 8);
    }
  }
  out += '"';
  return out;
}

}  // namespace kelmor
