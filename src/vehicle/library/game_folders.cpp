#include "base/dir.h"
#include "base/path.h"
#include "vehicle/library/scan.h"

#include <optional>

namespace kelmor::library {

std::vector<std::string> GameCarFolders(const std::string& root) {
  std::vector<std::string> out;
  if (root.empty()) return out;
  static constexpr std::string_view layout[][2] = {{"DATA", "CARS"}, {"SAVEDATA", "CARS"}, {"DATA", "EXCARS"}};
  for (const auto& [top, cars] : layout) {
    std::optional<std::string> parent = findChildDir(root, top);
    if (!parent) continue;
    if (std::optional<std::string> folder = findChildDir(*parent, cars)) out.push_back(std::move(*folder));
  }
  return out;
}

}  // namespace kelmor::library
