/*
 * Implements a configuration place's text forms, its JSON record and the identities hashed from
 * it. Display shows the path relative to a root only when a lexical comparison puts it inside that
 * root; otherwise it shows the path as stored. Path identity lower-cases a cleaned path, so
 * spellings that differ in case or in redundant elements share one configuration ID.
 */
#include "vehicle/library/source.h"

#include "base/json_fields.h"
#include "base/path.h"
#include "base/text.h"
#include "vehicle/document.h"

#include <optional>
#include <vector>

namespace kelmor::library {
namespace {

std::vector<std::string_view> elements(std::string_view cleaned) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  // Running until start passes size reads the element after the last slash. The empty slices that
  // a trailing or doubled slash leaves are dropped, and so is '.'.
  while (start <= cleaned.size()) {
    std::size_t slash = cleaned.find('/', start);
    if (slash == std::string_view::npos) slash = cleaned.size();
    std::string_view el = cleaned.substr(start, slash - start);
    if (!el.empty() && el != ".") out.push_back(el);
    start = slash + 1;
  }
  return out;
}

// The path of target relative to base, by lexical rules alone; nothing when
// one is absolute and the other not, or base climbs above what target shows.
std::optional<std::string> relativePath(std::string_view base, std::string_view target) {
  const std::string b = cleanPath(base);
  const std::string t = cleanPath(target);
  if (isAbsPath(b) != isAbsPath(t)) return std::nullopt;
  std::vector<std::string_view> be = elements(b);
  std::vector<std::string_view> te = elements(t);
  std::size_t common = 0;
  while (common < be.size() && common < te.size() && be[common] == te[common]) ++common;
  // A ".." left in the base names a folder whose name is not known here.
  for (std::size_t i = common; i < be.size(); ++i) {
    if (be[i] == "..") return std::nullopt;
  }
  std::string out;
  // Each base element past the shared prefix becomes one '..', and the rest of target follows:
  // base /a/b/c and target /a/x/y.viv share 'a' and give ../../x/y.viv.
  for (std::size_t i = common; i < be.size(); ++i) out += out.empty() ? ".." : "/..";
  for (std::size_t i = common; i < te.size(); ++i) {
    if (!out.empty()) out += '/';
    out += te[i];
  }
  if (out.empty()) out = ".";
  return out;
}

}  // namespace

std::string Source::String() const {
  if (Entry.empty()) return Path;
  return Path + "::" + Entry;
}

std::string Source::Name() const {
  if (!Entry.empty()) return Entry;
  return std::string(pathBase(Path));
}

std::string Source::Display(std::string_view root) const {
  std::string shown = Path;
  if (!root.empty()) {
    std::optional<std::string> rel = relativePath(root, Path);
    // A result that climbs out of root, such as ../../x/y.viv, is rejected, so a path outside root
    // stays as stored.
    if (rel && *rel != ".." && !rel->starts_with("../")) shown = std::move(*rel);
  }
  if (Entry.empty()) return shown;
  return shown + "::" + Entry;
}

constexpr auto sourceFields = jsonFields(
    jsonField("path", &Source::Path),
    jsonFieldOmitEmpty("entry", &Source::Entry));

void writeJson(JsonWriter& w, const Source& s) { writeJsonFields(w, s, sourceFields); }

Status readJsonRecord(const JsonIn& in, Source& s) { return readJsonFields(in, s, sourceFields); }

std::string PathIdentity(std::string_view path) { return toLower(cleanPath(path)); }

std::string ConfigurationID(std::string_view path, std::string_view entry) {
  std::string key = PathIdentity(path);
  // The NUL byte separates path from entry, so a loose file's key (path, NUL, nothing) differs
  // from the key of any entry in an archive at that path.
  key.push_back('\0');
  key += toLower(entry);
  return vehicle::Hash(key);
}

std::string VehicleID(std::string_view vehicleKey) { return vehicle::Hash(vehicleKey); }

std::string Name(int level, vehicle::Kind kind) {
  const std::string_view extension = vehicle::KindName(kind);
  if (level == 0) return "carp." + std::string(extension);
  return "carp" + std::to_string(level) + "." + std::string(extension);
}

bool IsArchivePath(std::string_view path) { return toLower(pathExt(path)) == ".viv"; }

}  // namespace kelmor::library
