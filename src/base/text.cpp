#include "base/text.h"

#include "base/utf8.h"

namespace kelmor {
namespace {

// Windows-1252 0x80 to 0x9F; the other bytes are their own code points.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

bool inRange(char32_t r, char32_t first, char32_t last) { return r >= first && r <= last; }

// Upper case to lower case in blocks where both alternate: the upper-case
// letter sits on an even (or odd) code point and its lower case follows.
char32_t alternating(char32_t r, bool upperIsEven) { return ((r & 1) == 0) == upperIsEven ? r + 1 : r; }

}  // namespace

std::string decodeWindows1252(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 2);
  for (char c : bytes) {
    auto b = static_cast<unsigned char>(c);
    if (b < 0x80) {
      out += c;
    } else if (b < 0xA0) {
      appendRune(out, kWindows1252High[b - 0x80]);
    } else {
      appendRune(out, b);
    }
  }
  return out;
}

bool isSpace(char32_t r) {
  if (r <= 0xFF) return r == ' ' || (r >= '\t' && r <= '\r') || r == 0x85 || r == 0xA0;
  return r == 0x1680 || inRange(r, 0x2000, 0x200A) || r == 0x2028 || r == 0x2029 || r == 0x202F || r == 0x205F ||
         r == 0x3000;
}

std::string_view trimSpace(std::string_view text) {
  while (!text.empty()) {
    DecodedRune r = decodeRune(text);
    if (r.width == 1 && static_cast<unsigned char>(text[0]) >= 0x80) break;  // invalid byte
    if (!isSpace(r.rune)) break;
    text.remove_prefix(r.width);
  }
  // Walk back to the start of the last rune: at most three continuation bytes.
  while (!text.empty()) {
    std::size_t start = text.size() - 1;
    while (start > 0 && text.size() - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    DecodedRune r = decodeRune(text.substr(start));
    if (start + r.width != text.size()) {
      // The tail is not one whole rune: the last byte is invalid on its own.
      break;
    }
    if (r.width == 1 && static_cast<unsigned char>(text[start]) >= 0x80) break;
    if (!isSpace(r.rune)) break;
    text.remove_suffix(r.width);
  }
  return text;
}

char32_t toLowerRune(char32_t r) {
  if (r < 0x80) return (r >= 'A' && r <= 'Z') ? r + 0x20 : r;
  if (r < 0x100) return (inRange(r, 0xC0, 0xDE) && r != 0xD7) ? r + 0x20 : r;
  if (r < 0x180) {
    if (r == 0x130) return 'i';
    if (r == 0x178) return 0xFF;
    if (inRange(r, 0x100, 0x12F) || inRange(r, 0x132, 0x137) || inRange(r, 0x14A, 0x177)) return alternating(r, true);
    if (inRange(r, 0x139, 0x148) || inRange(r, 0x179, 0x17E)) return alternating(r, false);
    return r;
  }
  if (inRange(r, 0x370, 0x3FF)) {
    if (inRange(r, 0x391, 0x3AB) && r != 0x3A2) return r + 0x20;
    if (r == 0x386) return 0x3AC;
    if (inRange(r, 0x388, 0x38A)) return r + 0x25;
    if (r == 0x38C) return 0x3CC;
    if (r == 0x38E || r == 0x38F) return r + 0x3F;
    return r;
  }
  if (inRange(r, 0x400, 0x52F)) {
    if (r <= 0x40F) return r + 0x50;
    if (r <= 0x42F) return r + 0x20;
    if (inRange(r, 0x460, 0x481) || inRange(r, 0x48A, 0x4BF) || inRange(r, 0x4D0, 0x52F)) return alternating(r, true);
    if (r == 0x4C0) return 0x4CF;
    if (inRange(r, 0x4C1, 0x4CE)) return alternating(r, false);
    return r;
  }
  if (inRange(r, 0x531, 0x556)) return r + 0x30;
  if (inRange(r, 0x1E00, 0x1E95) || inRange(r, 0x1EA0, 0x1EFF)) return alternating(r, true);
  if (r == 0x1E9E) return 0xDF;
  if (r == 0x2126) return 0x3C9;  // ohm sign
  if (r == 0x212A) return 'k';    // kelvin sign
  if (r == 0x212B) return 0xE5;   // angstrom sign
  if (inRange(r, 0x2160, 0x216F)) return r + 0x10;
  if (inRange(r, 0x24B6, 0x24CF)) return r + 0x1A;
  if (inRange(r, 0xFF21, 0xFF3A)) return r + 0x20;
  return r;
}

namespace {

// The base letter of U+00C0 to U+017F; '.' where the character is no letter.
constexpr std::string_view latinBase =
    "aaaaaaaceeeeiiiidnooooo.ouuuuytsaaaaaaaceeeeiiiidnooooo.ouuuuyty"
    "aaaaaaccccccccddddeeeeeeeeeegggggggghhhhiiiiiiiiiiiijjkkklllllll"
    "lllnnnnnnnnnoooooooorrrrrrssssssssttttttuuuuuuuuuuuuwwyyyzzzzzzs";

}  // namespace

std::string sortKey(std::string_view text) {
  const std::string lower = toLower(text);
  std::string out;
  out.reserve(2 * lower.size() + 1);
  for (std::string_view rest = lower; !rest.empty();) {
    DecodedRune r = decodeRune(rest);
    const bool invalid = r.width == 1 && static_cast<unsigned char>(rest[0]) >= 0x80;
    if (!invalid && r.rune >= 0xC0 && r.rune < 0x180 && latinBase[r.rune - 0xC0] != '.') {
      out += latinBase[r.rune - 0xC0];
    } else {
      out.append(rest.substr(0, r.width));
    }
    rest.remove_prefix(r.width);
  }
  out += '\0';
  out += lower;
  return out;
}

std::string toLower(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    DecodedRune r = decodeRune(text);
    bool invalid = r.width == 1 && static_cast<unsigned char>(text[0]) >= 0x80;
    if (invalid) {
      out += text[0];
    } else {
      appendRune(out, toLowerRune(r.rune));
    }
    text.remove_prefix(r.width);
  }
  return out;
}

char32_t foldRune(char32_t r) {
  switch (r) {
    case 0x130: return r;       // dotted capital I has no simple folding partner
    case 0x17F: return 's';     // long s
    case 0xB5: return 0x3BC;    // micro sign
    case 0x3C2: return 0x3C3;   // final sigma
    default: return toLowerRune(r);
  }
}

bool equalFold(std::string_view a, std::string_view b) {
  while (!a.empty() && !b.empty()) {
    DecodedRune ra = decodeRune(a);
    DecodedRune rb = decodeRune(b);
    bool invalidA = ra.width == 1 && static_cast<unsigned char>(a[0]) >= 0x80;
    bool invalidB = rb.width == 1 && static_cast<unsigned char>(b[0]) >= 0x80;
    if (invalidA || invalidB) {
      // Invalid bytes match only the very same byte.
      if (!(invalidA && invalidB && a[0] == b[0])) return false;
    } else if (ra.rune != rb.rune && foldRune(ra.rune) != foldRune(rb.rune)) {
      return false;
    }
    a.remove_prefix(ra.width);
    b.remove_prefix(rb.width);
  }
  return a.empty() && b.empty();
}

}  // namespace kelmor
