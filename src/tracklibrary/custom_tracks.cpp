/*
 * Turns the text of a custom track list into track specs. Lines are split, stripped of comments
 * and spaces, and read as [section] headers or key=value pairs. Keys of sections track19 to
 * track254 are gathered per number, and a count in [track_limit] sets how many slots exist. Each
 * gathered number below that bound gives a spec with a default folder and name, overridden by its
 * dir, name and res keys, unless its folder is unsafe.
 */
#include "base/number.h"
#include "base/text.h"
#include "tracklibrary/internal.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>

namespace kelmor::tracklibrary {
namespace {

constexpr int firstCustom = 19;  // numbers below belong to the game's tracks
constexpr int lastCustom = 254;
constexpr int maxSlots = 255;

// The line without its comment: the rest from the first ";" or "#" that is
// not inside double quotes.
std::string_view uncomment(std::string_view line) {
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    // An unmatched quote hides every later ; or # on the line.
    if (line[i] == '"') quoted = !quoted;
    else if (!quoted && (line[i] == ';' || line[i] == '#')) return line.substr(0, i);
  }
  return line;
}

std::string_view unquote(std::string_view value) {
  while (!value.empty() && value.front() == '"') value.remove_prefix(1);
  while (!value.empty() && value.back() == '"') value.remove_suffix(1);
  return value;
}

// The custom-track number of a section name "trackN", or 0.
int customNumber(std::string_view section) {
  if (!section.starts_with("track")) return 0;
  Result<int> n = parseInt<int>(section.substr(5));
  return n && *n >= firstCustom && *n <= lastCustom ? *n : 0;
}

bool unsafeFolder(std::string_view folder) {
  return folder == "." || folder == ".." || folder.find_first_of("/\\:") != std::string_view::npos;
}

}  // namespace

std::vector<trackSpec> extraTracks(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);

  std::map<int, std::map<std::string, std::string>> custom;  // number -> key -> value
  int slots = 0;
  int next = firstCustom;  // highest custom number plus one
  std::string section;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);

    line = trimSpace(uncomment(line));
    if (line.starts_with('[')) {
      const std::size_t close = line.find(']');
      // A [ with no ] clears the section, so later keys are dropped until the next header. Names
      // are lower-cased, so [Track20] counts.
      section = close == std::string_view::npos ? std::string() : toLower(trimSpace(line.substr(1, close - 1)));
      if (const int n = customNumber(section)) {
        // Creates an entry, so a section without keys still yields a default spec.
        custom[n];
        next = std::max(next, n + 1);
      }
      continue;
    }
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string key = toLower(trimSpace(line.substr(0, eq)));
    const std::string_view value = unquote(trimSpace(line.substr(eq + 1)));
    if (section == "track_limit") {
      if (key == "count") slots = parseInt<int>(value).value_or(0);
      continue;
    }
    const int n = customNumber(section);
    if (n != 0) custom[n][key] = std::string(value);
  }

  // A count of 30 keeps 19..29. With no count and sections 20 and 40, the bound is 41. A count of
  // 300 is capped at 255.
  const int bound = std::min(slots != 0 ? slots : next, maxSlots);
  std::vector<trackSpec> out;
  for (const auto& [n, keys] : custom) {
    if (n >= bound) break;
    trackSpec spec{n, n, fmt::format("CUSTOM{}", n), fmt::format("Custom Track {}", n)};
    if (auto it = keys.find("dir"); it != keys.end()) spec.folder = it->second;
    if (unsafeFolder(spec.folder)) continue;
    if (auto it = keys.find("name"); it != keys.end()) spec.name = it->second;
    if (auto it = keys.find("res"); it != keys.end()) {
      // A negative or unparseable res keeps the default n.
      if (Result<int> res = parseInt<int>(it->second); res && *res >= 0) spec.res = *res;
    }
    out.push_back(std::move(spec));
  }
  return out;
}

}  // namespace kelmor::tracklibrary
