// Builds BIGF archive bytes for tests, field by field, so that a test can
// write archives the reader must accept and archives it must refuse; and
// decodes written archives for checks that do not go through the reader.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelmor::testsupport {

struct VivRecord {
  std::uint32_t offset = 0;  // stored offset of the entry's data
  std::uint32_t size = 0;    // stored size of the entry's data
  std::string name;          // stored name bytes
  bool nul = true;           // false leaves out the NUL after the name
};

// Every field of an archive as it will be stored; change any of them to
// make a damaged file.
struct VivImage {
  std::string magic = "BIGF";
  std::uint32_t totalSize = 0;   // stored total-size field
  std::uint32_t count = 0;       // stored entry count
  std::uint32_t headerSize = 0;  // stored header size
  std::vector<VivRecord> records;
  std::vector<std::uint8_t> directoryPadding;  // bytes after the last record, before the data area
  std::vector<std::uint8_t> data;              // the data area, right after the directory
};

// A consistent archive of the given (name, content) entries: data packed in
// order after the directory, `gap` filler bytes before each entry's data.
VivImage VivLayout(const std::vector<std::pair<std::string, std::string>>& entries, std::uint32_t gap = 0);

// The bytes of the image: header, records, padding and data area as given.
std::vector<std::uint8_t> VivBytes(const VivImage& image);

struct VivDecodedEntry {
  std::string name;
  std::uint32_t offset = 0;
  std::uint32_t size = 0;
  std::string content;  // the bytes at offset, size long
};

struct VivDecoded {
  std::uint32_t totalSize = 0;
  std::uint32_t count = 0;
  std::uint32_t headerSize = 0;
  std::vector<VivDecodedEntry> entries;
};

// Decodes a well-formed archive; nullopt when anything is out of place.
std::optional<VivDecoded> VivDecode(const std::vector<std::uint8_t>& bytes);

}  // namespace kelmor::testsupport
