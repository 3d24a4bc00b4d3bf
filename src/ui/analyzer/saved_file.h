// The saved state of the edited configuration as the analyzer shows it
// beside the draft: the file on disk, read again only when the file (or,
// for a ZRK profile, its paired CARP text) changes size or modification
// time, so a frame costs a few stat calls instead of a read and a parse.
#pragma once

#include "base/error.h"
#include "vehicle/document.h"
#include "vehicle/library/source.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kelmor::ui {

// What identifies a file's content without reading it.
struct fileStamp {
  bool exists = false;
  std::uintmax_t size = 0;
  std::filesystem::file_time_type time{};
  friend bool operator==(const fileStamp&, const fileStamp&) = default;
};
fileStamp stampOf(const std::string& path);  // never throws; a missing file gives exists false

// A configuration read from its source, with its paired CARP text for a ZRK
// profile.
struct savedFile {
  vehicle::Document doc;                     // the document
  std::optional<vehicle::Document> chassis;  // its paired CARP document; none for a CARP text
  Status status;                             // the read or parse error
};

class savedFileCache {
 public:
  // The configuration at `source`; `zrk` also reads its paired CARP text.
  // Served from memory while the files keep their stamps; a failure is kept
  // the same way, so a missing file is not looked for again every frame.
  savedFile load(const library::Source& source, bool zrk) const;
  std::int64_t reads() const { return reads_; }  // how many times files were read and parsed

 private:
  struct entry {
    std::string path, name;    // the source
    bool zrk = false;
    fileStamp file;            // of the file or archive
    fileStamp folder;          // of its folder: a paired text appearing or going changes it
    std::string pairPath;      // the paired text's file; empty when none was found
    fileStamp pair;
    savedFile value;
  };
  mutable std::vector<entry> entries_;  // a few: one per saved state shown
  mutable std::int64_t reads_ = 0;
};

}  // namespace kelmor::ui
