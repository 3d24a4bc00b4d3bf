// What a hostile game folder or user puts where the program expects a file
// of data: a named pipe (a reader that opens it waits for a writer), a link
// to /dev/zero (endless bytes), a link to a folder, or a sparse file far
// larger than the disk holds.
#pragma once

#include "support/fifo_release.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace kelmor::testsupport {

enum class StandIn {
  Pipe,    // a named pipe
  Zeros,   // a symbolic link to /dev/zero
  Folder,  // a symbolic link to a folder beside it
  Sparse,  // a regular file of 20 GiB of zeros that takes no room on the disk
};

inline const char* StandInName(StandIn kind) {
  switch (kind) {
    case StandIn::Pipe: return "a named pipe";
    case StandIn::Zeros: return "a link to /dev/zero";
    case StandIn::Folder: return "a link to a folder";
    case StandIn::Sparse: return "a 20 GiB sparse file";
  }
  return "";
}

// The stand-ins that are no regular file: all but Sparse.
inline const std::vector<StandIn>& AllStandIns() {
  static const std::vector<StandIn> all = {StandIn::Pipe, StandIn::Zeros, StandIn::Folder};
  return all;
}

// A file of `size` zero bytes that takes no room on the disk.
inline std::string MakeSparseFile(const std::string& path, std::uint64_t size) {
  namespace fs = std::filesystem;
  fs::remove(path);
  fs::create_directories(fs::path(path).parent_path());
  { std::ofstream create(path, std::ios::binary); }
  if (::truncate(path.c_str(), static_cast<off_t>(size)) != 0) std::abort();
  return path;
}

// Replaces whatever is at `path` with the stand-in (its folders made) and
// returns the path.
inline std::string PutStandIn(const std::string& path, StandIn kind) {
  namespace fs = std::filesystem;
  fs::remove(path);
  fs::create_directories(fs::path(path).parent_path());
  switch (kind) {
    case StandIn::Pipe: MakeFifo(path); break;
    case StandIn::Zeros: fs::create_symlink("/dev/zero", path); break;
    case StandIn::Folder: {
      const fs::path folder = fs::path(path).parent_path() / (fs::path(path).filename().string() + ".folder");
      fs::create_directories(folder);
      fs::create_symlink(folder, path);
      break;
    }
    case StandIn::Sparse: MakeSparseFile(path, std::uint64_t{20} << 30); break;
  }
  return path;
}

}  // namespace kelmor::testsupport
