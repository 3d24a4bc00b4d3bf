// Directory listings in a fixed order, so that scans and pickers give the
// same result on every file system.
#pragma once

#include "base/error.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelmor {

enum class FileType {
  Regular,    // a plain file
  Directory,  // a folder
  Symlink,    // a symbolic link, not followed
  Other,      // devices, pipes, sockets
};

struct DirEntry {
  std::string name;                    // the name as stored, without the folder
  FileType type = FileType::Other;     // the entry's own type (links are not followed)
  bool isDir() const { return type == FileType::Directory; }
  bool isRegular() const { return type == FileType::Regular; }
};

// The entries of a folder, without "." and "..", sorted by the bytes of
// their names. Errors read "open PATH: reason" (kind NotExist for a missing
// folder) or "readdir PATH: reason".
Result<std::vector<DirEntry>> listDir(const std::string& path);

// The sub-folder `name` of `parent` as games on case-insensitive file systems
// name it: the exact spelling when that is a folder, else the first listed
// folder whose name matches without regard to case; nullopt when there is
// none, when the parent cannot be listed or is the empty path.
std::optional<std::string> findChildDir(const std::string& parent, std::string_view name);

// Makes a folder and every missing parent with the given mode (as mkdir -p
// does). An existing folder is fine, also one made meanwhile by another
// thread; anything else in its place fails as "mkdir PATH: not a directory".
Status makeFolders(const std::string& path, unsigned mode);

}  // namespace kelmor
