// Entry-name helpers private to the archive code.
//
// The game's entry names are ASCII, so folding ASCII letters is all the case
// matching the archives need; other bytes must match exactly.
#pragma once

#include <string>
#include <string_view>

namespace kelmor::viv {

bool equalFold(std::string_view a, std::string_view b);  // equal when ASCII letters are folded
std::string lowerASCII(std::string_view s);             // ASCII letters lower-cased, other bytes kept

}  // namespace kelmor::viv
