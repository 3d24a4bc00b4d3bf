/*
 * Lexical handling of "/"-separated paths without touching the disk. cleanPath does all
 * normalizing, and joinPath and pathDir pass their results through it; pathBase, pathExt and
 * isAbsPath only slice the text.
 */
#include "base/path.h"

#include <vector>

namespace kelmor {

std::string cleanPath(std::string_view path) {
  if (path.empty()) return ".";
  const bool rooted = path.front() == '/';
  std::vector<std::string_view> parts;
  std::size_t dotdots = 0;  // leading ".." steps of a relative path, which cannot be resolved
  std::size_t i = 0;
  while (i < path.size()) {
    std::size_t end = path.find('/', i);
    if (end == std::string_view::npos) end = path.size();
    std::string_view part = path.substr(i, end - i);
    i = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // A ".." removes only a real step, never a kept leading "..": "../a/.." keeps ".." and drops
      // "a", giving "..".
      if (parts.size() > dotdots) {
        parts.pop_back();
      } else if (!rooted) {
        parts.push_back(part);
        ++dotdots;
      }
      continue;
    }
    parts.push_back(part);
  }
  std::string out = rooted ? "/" : "";
  for (std::size_t k = 0; k < parts.size(); ++k) {
    if (k > 0) out += '/';
    out += parts[k];
  }
  // A rooted path keeps "/" here ("/.." gives "/"), so only an emptied relative path becomes ".".
  if (out.empty()) return ".";
  return out;
}

std::string joinPath(std::string_view dir, std::string_view name) {
  // Two empty parts give an empty string, not ".".
  if (dir.empty()) return name.empty() ? std::string() : cleanPath(name);
  if (name.empty()) return cleanPath(dir);
  std::string joined(dir);
  joined += '/';
  joined += name;
  return cleanPath(joined);
}

std::string_view pathBase(std::string_view path) {
  if (path.empty()) return ".";
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  if (path == "/") return "/";
  std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string pathDir(std::string_view path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  // The slash is kept so "/a" yields "/" rather than an empty text.
  return cleanPath(path.substr(0, slash + 1));
}

std::string_view pathExt(std::string_view path) {
  // The scan stops at the last slash, so "a.b/c" has no extension, while ".bashrc" is wholly its
  // extension.
  for (std::size_t i = path.size(); i > 0; --i) {
    char c = path[i - 1];
    if (c == '/') break;
    if (c == '.') return path.substr(i - 1);
  }
  return {};
}

bool isAbsPath(std::string_view path) { return !path.empty() && path.front() == '/'; }

}  // namespace kelmor
