// UTF-8 decoding and validation.
//
// Invalid input is never an error here: a byte that does not start a valid
// sequence (stray continuation bytes, overlong forms, surrogates, values
// beyond U+10FFFF, a sequence cut short) decodes as U+FFFD of width 1, so a
// caller walking a text always advances and never loses the following runes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kelmor {

inline constexpr char32_t kReplacementRune = 0xFFFD;  // U+FFFD, stands in for invalid input
inline constexpr char32_t kMaxRune = 0x10FFFF;        // the last Unicode code point

struct DecodedRune {
  char32_t rune;  // the code point, or U+FFFD for an invalid byte
  int width;      // bytes taken: 1 to 4, 1 for an invalid byte, 0 for empty input
};

DecodedRune decodeRune(std::string_view text);        // the first rune of the text
bool validUtf8(std::string_view text);                // true when every byte belongs to a valid rune
bool validRune(char32_t rune);                        // a code point outside the surrogates, at most U+10FFFF
void appendRune(std::string& out, char32_t rune);     // UTF-8 of the rune (U+FFFD for an invalid one)
std::size_t runeCount(std::string_view text);         // runes, each invalid byte counted as one
std::string toValidUtf8(std::string_view text);       // each invalid byte replaced by U+FFFD
std::string_view firstRunes(std::string_view text, std::size_t count);  // the first `count` runes (all if fewer)
// The text when it has at most `limit` runes, else its first limit - 1 runes
// followed by the ellipsis ("…" in reports and charts).
std::string cutRunes(std::string_view text, std::size_t limit, std::string_view ellipsis);

}  // namespace kelmor
