// BIGF archives (CAR.VIV): a 16-byte header, a big-endian directory of named
// entries, then the entries' bytes.
//
// An archive is never changed in place. Repack and Remove stream a complete
// new archive to a Writer that the caller supplies (in practice the
// temporary file of the atomic publisher), copying the unchanged entries
// from the open source archive, so the source must stay open and unchanged
// until the write has finished. Create streams a new archive made only of
// entries held in memory.
//
// Entry names are matched without regard to case, the first match in
// directory order winning.
#pragma once

#include "base/error.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelmor::viv {

inline constexpr std::int64_t MaxEntrySize = 16777216;        // largest entry Read returns and largest replacement Repack writes
inline constexpr std::int64_t MaxReadDirectorySize = 1048560; // directory bytes accepted by Open (header size minus 16)
inline constexpr std::int64_t MaxWriteHeaderSize = 1048576;   // header plus directory accepted when writing

// Receives the new archive's bytes chunk by chunk, in file order; an error
// it returns ends the write and is returned unchanged.
using Writer = std::function<Status(std::span<const std::uint8_t>)>;

struct Entry {
  std::string Name;         // the name as stored, case kept
  std::int64_t Offset = 0;  // first byte of the entry's data, from the start of the file
  std::int64_t Size = 0;    // length of the entry's data in bytes
};

// An entry of a new archive: its name and the bytes it holds, which must
// stay alive until Create returns.
struct NewEntry {
  std::string Name;                         // stored as given
  std::span<const std::uint8_t> Data;       // the entry's bytes
};

// Writes a complete archive of `entries`, densely in list order, as Repack
// lays out its archives. Names must be non-empty, free of NUL, "/" and "\"
// and unique without regard to case, and each entry at most MaxEntrySize
// bytes ("invalid archive entry %q", "duplicate archive entry %q"); nothing
// is written when a check fails.
Status Create(const Writer& writer, std::span<const NewEntry> entries);

class Archive;

// Opens the file read-only and reads header and directory; the archive keeps
// the file open until Close (or until it is destroyed).
Result<Archive> Open(const std::filesystem::path& path);

class Archive {
 public:
  Archive() = default;  // an archive without a file: Close fails, reads fail
  ~Archive();           // closes a file still open
  Archive(Archive&& other) noexcept;
  Archive& operator=(Archive&& other) noexcept;
  Archive(const Archive&) = delete;
  Archive& operator=(const Archive&) = delete;

  const std::vector<Entry>& Entries() const { return entries_; }  // directory order; never changes after Open

  // Closes the file; an archive without a file gives "invalid argument".
  Status Close();

  // The bytes of the first entry whose name matches. A missing entry gives
  // "entry %q: file does not exist" of kind NotExist.
  Result<std::vector<std::uint8_t>> Read(std::string_view name) const;

  // Writes a complete archive in which the entry `name` holds `data`: an
  // existing entry keeps its place and stored name, a new one goes last.
  Status Repack(const Writer& writer, std::string_view name, std::span<const std::uint8_t> data) const;

  // Writes a complete archive without the entry `name`; when no entry
  // matches, writes nothing and returns a NotExist error.
  Status Remove(const Writer& writer, std::string_view name) const;

 private:
  friend Result<Archive> Open(const std::filesystem::path& path);

  // The writer behind Repack and Remove: lays `entries` out densely after the
  // directory; the entry at `replaced` (or none, if negative) takes `data`,
  // every other entry is copied from this archive at its recorded offset.
  Status write(const Writer& writer, const std::vector<Entry>& entries, std::ptrdiff_t replaced,
               std::span<const std::uint8_t> data) const;
  // Fills `out` from the file at `offset`; a file that ends first is an error.
  Status readAt(std::span<std::uint8_t> out, std::int64_t offset) const;

  int fd_ = -1;                 // the source file, read-only; -1 when closed
  std::string path_;            // for error texts
  std::vector<Entry> entries_;  // directory order
};

}  // namespace kelmor::viv
