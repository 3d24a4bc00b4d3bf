// Quoting of texts in messages: `fail("invalid number {}", quote(field))`.
#pragma once

#include <string>
#include <string_view>

namespace kelmor {

// The text in double quotes with escapes, so that blanks, control bytes and
// broken encodings stay visible in a message: \a \b \f \n \r \t \v \\ \",
// other control bytes and bytes that are not valid UTF-8 as \xNN,
// non-printable characters as \uXXXX (\UXXXXXXXX above U+FFFF); printable
// UTF-8 is kept as it is.
std::string quote(std::string_view text);

// True for a character that quote() keeps as it is: letters, marks,
// numbers, punctuation, symbols and the ASCII blank. Control, format,
// surrogate, private-use and separator characters other than the blank
// are not printable, nor are noncharacters and the planes with no
// assigned characters; unassigned code points elsewhere count as printable.
bool isPrintable(char32_t rune);

}  // namespace kelmor
