/*
 * Lists folders, finds a child folder by name regardless of case, and creates nested folders, all
 * through POSIX calls. listDir reads each entry and takes its type from the directory record, or
 * from lstat when the record leaves it unknown, then sorts the entries by name. findChildDir lists
 * the parent only when the exact path is not a folder. makeFolders recurses up to the first parent
 * that exists, then creates each level on the way back down.
 */
#include "base/dir.h"

#include "base/os_error.h"
#include "base/path.h"
#include "base/text.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

namespace kelmor {
namespace {

FileType typeOfMode(mode_t mode) {
  if (S_ISREG(mode)) return FileType::Regular;
  if (S_ISDIR(mode)) return FileType::Directory;
  if (S_ISLNK(mode)) return FileType::Symlink;
  return FileType::Other;
}

}  // namespace

Result<std::vector<DirEntry>> listDir(const std::string& path) {
  DIR* dir = opendir(path.c_str());
  if (dir == nullptr) return fail(osError("open", path, errno));
  std::vector<DirEntry> entries;
  for (;;) {
    // readdir returns null both at the end and on error, so errno is cleared first; only an error
    // leaves it non-zero.
    errno = 0;
    dirent* d = readdir(dir);
    if (d == nullptr) {
      int err = errno;
      closedir(dir);
      if (err != 0) return fail(osError("readdir", path, err));
      break;
    }
    std::string name = d->d_name;
    if (name == "." || name == "..") continue;
    DirEntry e{name, FileType::Other};
    switch (d->d_type) {
      case DT_REG: e.type = FileType::Regular; break;
      case DT_DIR: e.type = FileType::Directory; break;
      case DT_LNK: e.type = FileType::Symlink; break;
      case DT_UNKNOWN: {
        // Some file systems do not fill in the type; ask for it.
        struct stat st;
        // If lstat fails, the entry stays Other instead of failing the whole listing.
        if (lstat(joinPath(path, name).c_str(), &st) == 0) e.type = typeOfMode(st.st_mode);
        break;
      }
      default: break;
    }
    entries.push_back(std::move(e));
  }
  // Sorting removes readdir's own order, which differs between file systems.
  std::sort(entries.begin(), entries.end(), [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
  return entries;
}

namespace {

bool isFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::optional<std::string> findChildDir(const std::string& parent, std::string_view name) {
  if (parent.empty()) return std::nullopt;
  std::string exact = joinPath(parent, name);
  // An exact match skips the listing. Among case-insensitive matches, the first in byte order
  // wins.
  if (isFolder(exact)) return exact;
  Result<std::vector<DirEntry>> listing = listDir(parent);
  if (!listing) return std::nullopt;
  for (const DirEntry& e : *listing) {
    if (e.isDir() && equalFold(e.name, name)) return joinPath(parent, e.name);
  }
  return std::nullopt;
}

Status makeFolders(const std::string& path, unsigned mode) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return {};
    return fail(osError("mkdir", path, ENOTDIR));
  }
  const std::string parent = pathDir(path);
  // Parents are made first; the recursion ends at a path that is its own parent, at "." or at "/".
  if (parent != path && parent != "." && parent != "/") TRY(makeFolders(parent, mode));
  if (::mkdir(path.c_str(), static_cast<mode_t>(mode)) != 0) {
    const int err = errno;
    // EEXIST from a folder that another thread created between the stat and the mkdir counts as
    // success.
    if (err == EEXIST && isFolder(path)) return {};
    return fail(osError("mkdir", path, err));
  }
  return {};
}

}  // namespace kelmor
