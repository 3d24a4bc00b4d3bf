// Text helpers: the Windows-1252 code page, Unicode white space and case.
//
// Case mapping covers the scripts that car, folder and entry names are
// written in: Latin (Basic, Latin-1, Extended-A, Extended Additional),
// Greek, Cyrillic, Armenian, Roman numerals, circled and fullwidth
// letters. Other characters have no case here and compare as they are.
#pragma once

#include <string>
#include <string_view>

namespace kelmor {

// Decodes Windows-1252 bytes into UTF-8. The five bytes the code page
// leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the C1 control
// characters of the same value, so decoding never fails and every byte
// can be told apart afterwards.
std::string decodeWindows1252(std::string_view bytes);

bool isSpace(char32_t rune);                          // Unicode white space (tab to CR, blank, U+0085, U+00A0, separators)
std::string_view trimSpace(std::string_view text);    // without white space at both ends; invalid bytes are not space

char32_t toLowerRune(char32_t rune);                  // simple lower-case mapping ('İ' gives 'i')
std::string toLower(std::string_view text);           // every rune lower-cased; invalid bytes kept as they are
char32_t foldRune(char32_t rune);                     // simple case folding: the rune all case variants map to
bool equalFold(std::string_view a, std::string_view b);  // equal under simple case folding ("CARP.TXT", "carp.txt")
// The text as a name list orders it: lower-cased, with a Latin letter that
// carries marks as its base letter first ("Émile" beside "emile", not
// after "z"), then, after a NUL, the lower-cased text itself, so names that
// differ only in their marks still keep one order.
std::string sortKey(std::string_view text);

}  // namespace kelmor
