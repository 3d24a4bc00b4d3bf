/*
 * Backs the file browser: glob-style patterns taken from a "description|patterns" filter string
 * and matched per code point, folder listings filtered by them with folders first, and the meaning
 * of a typed path in open, save or folder modes. filterPatterns splits the patterns, namesMatch
 * compares lowercased names through patternMatch, listBrowserFolder applies namesMatch, and
 * browserSubmit resolves and stats the typed path to return Enter, Choose, Replace or Fail.
 */
#include "ui/browser.h"

#include "base/dir.h"
#include "base/path.h"
#include "base/text.h"
#include "base/utf8.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

namespace kelmor::ui {
namespace {

// The byte count is an upper bound on the rune count; each step advances by the decoded width.
std::vector<char32_t> runes(std::string_view s) {
  std::vector<char32_t> out;
  out.reserve(s.size());
  while (!s.empty()) {
    const DecodedRune d = decodeRune(s);
    out.push_back(d.rune);
    s.remove_prefix(static_cast<std::size_t>(d.width));
  }
  return out;
}

bool separator(char32_t c) { return c == '/' || c == '\\'; }

// A class at p[i] == '['; sets `end` past its ']'. Empty classes, an
// unclosed bracket and a dangling range are malformed.
bool parseClass(const std::vector<char32_t>& p, std::size_t i, std::size_t& end, bool& negated,
                std::vector<std::pair<char32_t, char32_t>>& ranges) {
  // Example: "[a-c]" gives one range a..c; "[]" and "[^]" end with no ranges and fail, as does
  // "[a-]".
  std::size_t k = i + 1;
  negated = k < p.size() && p[k] == '^';
  if (negated) ++k;
  ranges.clear();
  while (k < p.size() && p[k] != ']') {
    const char32_t lo = p[k++];
    char32_t hi = lo;
    if (k < p.size() && p[k] == '-') {
      if (k + 1 >= p.size() || p[k + 1] == ']') return false;
      hi = p[k + 1];
      k += 2;
      if (hi < lo) return false;
    }
    ranges.emplace_back(lo, hi);
  }
  if (k >= p.size() || ranges.empty()) return false;
  end = k + 1;
  return true;
}

bool wellFormed(const std::vector<char32_t>& p) {
  std::vector<std::pair<char32_t, char32_t>> ranges;
  for (std::size_t i = 0; i < p.size(); ++i) {
    // A ']' outside any class is malformed, so patternMatch rejects the whole pattern.
    if (p[i] == ']') return false;
    if (p[i] != '[') continue;
    std::size_t end = 0;
    bool negated = false;
    if (!parseClass(p, i, end, negated, ranges)) return false;
    // Skips past the class so its ']' is not taken as a stray one.
    i = end - 1;
  }
  return true;
}

bool matchFrom(const std::vector<char32_t>& p, std::size_t pi, const std::vector<char32_t>& n, std::size_t ni) {
  std::vector<std::pair<char32_t, char32_t>> ranges;
  while (pi < p.size()) {
    // A run of stars acts as one; it tries every split point but stops at a separator, so "*.txt"
    // does not match "a/b.txt".
    if (p[pi] == '*') {
      while (pi < p.size() && p[pi] == '*') ++pi;
      for (std::size_t k = ni;; ++k) {
        if (matchFrom(p, pi, n, k)) return true;
        if (k >= n.size() || separator(n[k])) return false;
      }
    }
    if (ni >= n.size()) return false;
    if (p[pi] == '?') {
      if (separator(n[ni])) return false;
      ++pi, ++ni;
      continue;
    }
    if (p[pi] == '[') {
      std::size_t end = 0;
      bool negated = false;
      parseClass(p, pi, end, negated, ranges);  // checked beforehand
      bool in = false;
      for (const auto& [lo, hi] : ranges) in = in || (n[ni] >= lo && n[ni] <= hi);
      // A class, negated or not, never matches a separator.
      if (in == negated || separator(n[ni])) return false;
      pi = end, ++ni;
      continue;
    }
    if (p[pi] != n[ni]) return false;
    ++pi, ++ni;
  }
  // Succeeds only when the whole name is consumed, so "a" does not match "ab".
  return ni == n.size();
}

}  // namespace

// Example: "Images|*.png;*.jpg" gives {"*.png", "*.jpg"}; a string without '|' gives none, and
// only the second field is used.
std::vector<std::string> filterPatterns(std::string_view filter) {
  std::vector<std::string_view> items;
  for (std::size_t at = 0;;) {
    const std::size_t bar = filter.find('|', at);
    items.push_back(filter.substr(at, bar == std::string_view::npos ? std::string_view::npos : bar - at));
    if (bar == std::string_view::npos) break;
    at = bar + 1;
  }
  std::vector<std::string> out;
  if (items.size() < 2) return out;
  for (std::size_t at = 0;;) {
    const std::size_t semi = items[1].find(';', at);
    out.emplace_back(items[1].substr(at, semi == std::string_view::npos ? std::string_view::npos : semi - at));
    if (semi == std::string_view::npos) break;
    at = semi + 1;
  }
  return out;
}

bool patternMatch(std::string_view pattern, std::string_view name) {
  const std::vector<char32_t> p = runes(pattern), n = runes(name);
  return wellFormed(p) && matchFrom(p, 0, n, 0);
}

bool namesMatch(const std::vector<std::string>& patterns, std::string_view name) {
  // No patterns accept every name, and "*.*" accepts names without a dot too.
  if (patterns.empty()) return true;
  const std::string lower = toLower(name);
  for (const std::string& p : patterns)
    if (p == "*.*" || patternMatch(toLower(p), lower)) return true;
  return false;
}

Result<std::vector<browserEntry>> listBrowserFolder(const std::string& dir, bool folderMode,
                                                    const std::vector<std::string>& patterns) {
  Result<std::vector<DirEntry>> listed = listDir(dir);
  if (!listed) return tl::unexpected(listed.error());
  std::vector<browserEntry> out;
  for (const DirEntry& e : *listed) {
    bool folder = e.isDir();
    if (e.type == FileType::Symlink) {  // a link counts as what it points to
      std::error_code ec;
      folder = std::filesystem::is_directory(joinPath(dir, e.name), ec);
    }
    // Folders are always listed, for navigation; in folder mode files are dropped.
    if (!folder && (folderMode || !namesMatch(patterns, e.name))) continue;
    out.push_back({e.name, folder});
  }
  // Folders come first, then case-insensitive order; the stable sort keeps the listing order of
  // names equal when lowercased.
  std::stable_sort(out.begin(), out.end(), [](const browserEntry& a, const browserEntry& b) {
    if (a.folder != b.folder) return a.folder;
    return toLower(a.name) < toLower(b.name);
  });
  return out;
}

std::string parentFolder(std::string_view dir) { return pathDir(cleanPath(dir)); }

// One-based and clamped to the total: scroll 0, visible 10, total 4 gives "1–4 / 4".
std::string browserRange(std::int64_t scroll, std::int64_t visible, std::int64_t total) {
  const std::int64_t last = std::min(scroll + visible, total);
  return std::to_string(scroll + 1) + "\u2013" + std::to_string(last) + " / " + std::to_string(total);
}

namespace {

struct pathStatus {
  bool exists = false, folder = false, regular = false;
  std::optional<std::string> error;  // a failure other than "does not exist"
  std::string missing;               // the "does not exist" text
};

pathStatus statusOf(const std::string& path) {
  namespace fs = std::filesystem;
  pathStatus s;
  std::error_code ec;
  const fs::file_status st = fs::status(path, ec);
  if (ec) {
    const std::string text = "stat " + path + ": " + ec.message();
    // A missing entry or a non-folder in the path counts as "does not exist"; other errors are
    // reported as they are.
    if (ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory) s.missing = text;
    else s.error = text;
    return s;
  }
  s.exists = st.type() != fs::file_type::not_found;
  if (!s.exists) s.missing = "stat " + path + ": no such file or directory";
  s.folder = st.type() == fs::file_type::directory;
  s.regular = st.type() == fs::file_type::regular;
  return s;
}

}  // namespace

browserStep browserSubmit(std::string_view typed, std::string_view dir, std::string_view suggestion,
                          const browserMode& mode, bool pick) {
  const std::string_view text = trimSpace(typed);
  if (text.empty()) return {browserStep::Fail, "Enter a path.", {}};
  std::string path = isAbsPath(text) ? cleanPath(text) : joinPath(dir, text);
  if (!isAbsPath(path)) {  // no folder listed yet: relative to the working folder
    std::error_code ec;
    path = joinPath(std::filesystem::current_path(ec).string(), path);
  }

  // The default extension is settled before anything is said of the file,
  // so that a question about replacing it names the file to be written.
  // A folder of the typed name is still listed.
  pathStatus st = statusOf(path);
  // Example: saving "report" with suggestion "x.csv" makes the path "report.csv" before it is
  // checked.
  if (mode.save && !st.folder && pathExt(path).empty() && !pathExt(suggestion).empty()) {
    path += std::string(pathExt(suggestion));
    st = statusOf(path);
  }

  if (st.folder) {
    // A folder is entered, unless the browser picks folders and the pick was requested.
    if (!pick || !(mode.folder || mode.allowFolder)) return {browserStep::Enter, {}, path};
    return {browserStep::Choose, {}, path};
  }
  if (mode.save && !mode.folder) {
    if (st.error) return {browserStep::Fail, *st.error, {}};
    if (st.exists && !st.regular) return {browserStep::Fail, "Select a regular file.", {}};
    if (!statusOf(pathDir(path)).folder) return {browserStep::Fail, "The destination folder does not exist.", {}};
    // Taken includes dangling links, through nameTaken's symlink_status.
    if (mode.newOnly && nameTaken(path)) return {browserStep::Fail, std::string(kSaveAsDoesNotReplace), {}};
    if (!st.exists) return {browserStep::Choose, {}, path};
    return {browserStep::Replace, {}, path};
  }
  if (st.error) return {browserStep::Fail, *st.error, {}};
  if (!st.exists) return {browserStep::Fail, st.missing, {}};
  if (mode.folder || !st.regular)
    return {browserStep::Fail, mode.folder ? "Select an existing folder." : "Select an existing file.", {}};
  return {browserStep::Choose, {}, path};
}

void fileBrowser::setPath(std::string bytes) {
  path = newEdit(bytes);
  pathBytes = std::move(bytes);
}

std::string fileBrowser::submitted() const {
  if (!path) return {};
  // An unchanged edit returns the original bytes, so text that did not survive rune conversion is
  // not altered.
  if (path->text == toRunes(pathBytes)) return pathBytes;
  return path->value();
}

bool nameTaken(const std::string& path) {
  std::error_code ec;
  // symlink_status makes a dangling link count as taken, where exists on the target would say no.
  return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

std::string chosenFolder(const std::string& path) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return path;
  return pathDir(path);
}

}  // namespace kelmor::ui
