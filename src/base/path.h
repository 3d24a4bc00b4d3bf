// Lexical path handling with "/" separators; nothing here touches the disk.
#pragma once

#include <string>
#include <string_view>

namespace kelmor {

// The shortest path naming the same file by lexical rules alone: repeated
// slashes become one, "." steps go, ".." steps remove the step before them
// (at the root they are dropped, in a relative path they stay in front),
// a trailing slash goes; an empty result is ".". "a//b/./../c/" is "a/c".
std::string cleanPath(std::string_view path);
std::string joinPath(std::string_view dir, std::string_view name);  // cleaned join; an empty part is left out
std::string_view pathBase(std::string_view path);  // last element ("carp.txt"); "." for empty, "/" for the root
std::string pathDir(std::string_view path);        // all but the last element, cleaned; "." when there is none
std::string_view pathExt(std::string_view path);   // ".txt" of the last element, or empty
bool isAbsPath(std::string_view path);             // starts with "/"

}  // namespace kelmor
