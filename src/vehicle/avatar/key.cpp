/*
 * Builds picture keys. An entry inside an archive keeps the archive's path; a loose file keys its
 * folder and is marked Standalone, so Load searches that folder.
 */
#include "base/path.h"
#include "vehicle/avatar/avatar.h"

namespace kelmor::avatar {

Key For(std::string_view path, std::string_view entry, int level) {
  if (path.empty()) return {};
  Key key;
  key.Level = level;
  if (!entry.empty()) {
    key.Path = std::string(path);
  } else {
    key.Path = pathDir(path);
    key.Standalone = true;
  }
  return key;
}

Key For(const library::Row& row) { return For(row.Source.Path, row.Source.Entry, row.Level); }

}  // namespace kelmor::avatar
