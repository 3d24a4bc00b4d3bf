/*
 * Decodes, validates, counts and cuts UTF-8 text. decodeRune is the one decoder; every other
 * function walks the text by the widths it returns. Because an invalid byte always decodes with
 * width 1, each walk advances on any non-empty input.
 */
#include "base/utf8.h"

namespace kelmor {

DecodedRune decodeRune(std::string_view text) {
  if (text.empty()) return {kReplacementRune, 0};
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char b0 = byte(0);
  if (b0 < 0x80) return {b0, 1};
  int width;
  char32_t rune;
  // The second byte's range depends on the first so that overlong forms,
  // surrogates and values beyond U+10FFFF are refused.
  unsigned char lo = 0x80, hi = 0xBF;
  // C0 and C1 are left out because they could only start overlong two-byte forms.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    width = 2, rune = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    width = 3, rune = b0 & 0x0F;
    // E0 with a second byte below A0 would be an overlong three-byte form; ED with one above 9F
    // would encode a surrogate.
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    width = 4, rune = b0 & 0x07;
    // F0 below 90 is overlong, F4 above 8F would exceed U+10FFFF, and leads past F4 fall through
    // to the refusal below.
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    return {kReplacementRune, 1};
  }
  // A sequence cut short yields width 1, so the bytes after it are decoded on their own.
  if (text.size() < static_cast<std::size_t>(width)) return {kReplacementRune, 1};
  for (int i = 1; i < width; ++i) {
    unsigned char b = byte(i);
    if (i == 1 ? (b < lo || b > hi) : (b < 0x80 || b > 0xBF)) return {kReplacementRune, 1};
    // Example: C3 A9 starts with rune 0x03, then (0x03 << 6) | 0x29 gives U+00E9.
    rune = (rune << 6) | (b & 0x3F);
  }
  return {rune, width};
}

bool validUtf8(std::string_view text) {
  while (!text.empty()) {
    if (static_cast<unsigned char>(text[0]) < 0x80) {
      text.remove_prefix(1);
      continue;
    }
    DecodedRune r = decodeRune(text);
    // A non-ASCII byte decodes with width 1 only when it is invalid, since every valid multi-byte
    // rune is wider.
    if (r.width == 1) return false;
    text.remove_prefix(r.width);
  }
  return true;
}

bool validRune(char32_t rune) { return rune <= kMaxRune && !(rune >= 0xD800 && rune <= 0xDFFF); }

void appendRune(std::string& out, char32_t rune) {
  if (!validRune(rune)) rune = kReplacementRune;
  if (rune < 0x80) {
    out += static_cast<char>(rune);
  } else if (rune < 0x800) {
    out += static_cast<char>(0xC0 | (rune >> 6));
    out += static_cast<char>(0x80 | (rune & 0x3F));
  } else if (rune < 0x10000) {
    // Example: U+20AC gives E2, 82, AC.
    out += static_cast<char>(0xE0 | (rune >> 12));
    out += static_cast<char>(0x80 | ((rune >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (rune & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (rune >> 18));
    out += static_cast<char>(0x80 | ((rune >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((rune >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (rune & 0x3F));
  }
}

std::size_t runeCount(std::string_view text) {
  std::size_t n = 0;
  while (!text.empty()) {
    text.remove_prefix(decodeRune(text).width);
    ++n;
  }
  return n;
}

std::string toValidUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    DecodedRune r = decodeRune(text);
    // A real U+FFFD in the input decodes with width 3 and is copied as is; only a refused byte
    // takes this branch.
    if (r.width == 1 && r.rune == kReplacementRune && static_cast<unsigned char>(text[0]) >= 0x80) {
      appendRune(out, kReplacementRune);
    } else {
      out.append(text.substr(0, r.width));
    }
    text.remove_prefix(r.width);
  }
  return out;
}

std::string_view firstRunes(std::string_view text, std::size_t count) {
  std::size_t at = 0;
  // The at < size test stops at the end of the text, so a count larger than the rune count returns
  // the whole text.
  for (std::size_t n = 0; n < count && at < text.size(); ++n) at += std::size_t(decodeRune(text.substr(at)).width);
  return text.substr(0, at);
}

std::string cutRunes(std::string_view text, std::size_t limit, std::string_view ellipsis) {
  if (runeCount(text) <= limit) return std::string(text);
  // With limit 5 and a longer text, four runes are kept and the ellipsis is the fifth; limit 0
  // leaves the ellipsis alone.
  std::string out(firstRunes(text, limit == 0 ? 0 : limit - 1));
  out += ellipsis;
  return out;
}

}  // namespace kelmor
