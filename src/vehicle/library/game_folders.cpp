#include "base/dir.h"
#include "base/path.h"
#include "base/text.h"
#include "vehicle/library/scan.h"

#include <sys/stat.h>

#include <optional>

namespace kelmor::library {
namespace {

// A child folder by name: the exact spelling when it is a folder, else the
// first listed folder whose name matches without regard to case.
std::optional<std::string> childDir(const std::string& parent, std::string_view name) {
  const std::string exact = joinPath(parent, name);
  struct stat st;
  if (::stat(exact.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return exact;
  Result<std::vector<DirEntry>> listing = listDir(parent);
  if (!listing) return std::nullopt;
  for (const DirEntry& e : *listing) {
    if (e.isDir() && equalFold(e.name, name)) return joinPath(parent, e.name);
  }
  return std::nullopt;
}

}  // namespace

std::vector<std::string> GameCarFolders(const std::string& root) {
  std::vector<std::string> out;
  if (root.empty()) return out;
  static constexpr std::string_view layout[][2] = {{"DATA", "CARS"}, {"SAVEDATA", "CARS"}, {"DATA", "EXCARS"}};
  for (const auto& [top, cars] : layout) {
    std::optional<std::string> parent = childDir(root, top);
    if (!parent) continue;
    if (std::optional<std::string> folder = childDir(*parent, cars)) out.push_back(std::move(*folder));
  }
  return out;
}

}  // namespace kelmor::library
