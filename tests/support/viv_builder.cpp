/*
 * Writes and reads BIGF archives whose fields are big-endian. VivLayout fills a VivImage with a
 * consistent directory and data area, and VivBytes writes whatever fields the image holds.
 * VivDecode reads bytes back into entries, refusing anything out of bounds.
 */
#include "viv_builder.h"

namespace kelmor::testsupport {
namespace {

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

std::uint32_t get32(const std::vector<std::uint8_t>& in, size_t at) {
  return (std::uint32_t{in[at]} << 24) | (std::uint32_t{in[at + 1]} << 16) | (std::uint32_t{in[at + 2]} << 8) |
         std::uint32_t{in[at + 3]};
}

}  // namespace

VivImage VivLayout(const std::vector<std::pair<std::string, std::string>>& entries, std::uint32_t gap) {
  VivImage image;
  std::uint32_t directory = 0;
  // Each record is 4 offset bytes, 4 size bytes, the name and its NUL: names "a.txt" and "b" give
  // 14 + 10 = 24, so headerSize is 40.
  for (const auto& [name, content] : entries) directory += static_cast<std::uint32_t>(name.size() + 9);
  image.headerSize = 16 + directory;
  image.count = static_cast<std::uint32_t>(entries.size());
  for (const auto& [name, content] : entries) {
    image.data.insert(image.data.end(), gap, std::uint8_t{0xEE});
    VivRecord r;
    r.name = name;
    // Offsets are absolute: with gap 0 the first entry starts at headerSize, 40 in that example.
    // Each run of 0xEE gap bytes comes before its entry.
    r.offset = image.headerSize + static_cast<std::uint32_t>(image.data.size());
    r.size = static_cast<std::uint32_t>(content.size());
    image.data.insert(image.data.end(), content.begin(), content.end());
    image.records.push_back(r);
  }
  image.totalSize = image.headerSize + static_cast<std::uint32_t>(image.data.size());
  return image;
}

std::vector<std::uint8_t> VivBytes(const VivImage& image) {
  std::vector<std::uint8_t> out(image.magic.begin(), image.magic.end());
  put32(out, image.totalSize);
  put32(out, image.count);
  put32(out, image.headerSize);
  for (const VivRecord& r : image.records) {
    put32(out, r.offset);
    put32(out, r.size);
    out.insert(out.end(), r.name.begin(), r.name.end());
    if (r.nul) out.push_back(0);
  }
  out.insert(out.end(), image.directoryPadding.begin(), image.directoryPadding.end());
  out.insert(out.end(), image.data.begin(), image.data.end());
  return out;
}

std::optional<VivDecoded> VivDecode(const std::vector<std::uint8_t>& bytes) {
  if (bytes.size() < 16 || bytes[0] != 'B' || bytes[1] != 'I' || bytes[2] != 'G' || bytes[3] != 'F') {
    return std::nullopt;
  }
  VivDecoded d;
  d.totalSize = get32(bytes, 4);
  d.count = get32(bytes, 8);
  d.headerSize = get32(bytes, 12);
  // Bounding headerSize by the file keeps every directory read, all below headerSize, inside the
  // bytes.
  if (d.headerSize > bytes.size()) return std::nullopt;
  size_t at = 16;
  for (std::uint32_t i = 0; i < d.count; ++i) {
    if (at + 9 > d.headerSize) return std::nullopt;
    VivDecodedEntry e;
    e.offset = get32(bytes, at);
    e.size = get32(bytes, at + 4);
    size_t nameEnd = at + 8;
    while (nameEnd < d.headerSize && bytes[nameEnd] != 0) ++nameEnd;
    // A name with no NUL before headerSize is refused.
    if (nameEnd == d.headerSize) return std::nullopt;
    e.name.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at + 8), bytes.begin() + static_cast<std::ptrdiff_t>(nameEnd));
    at = nameEnd + 1;
    // Summed in 64 bits, so a large offset plus size cannot wrap past the check.
    if (std::uint64_t{e.offset} + e.size > bytes.size()) return std::nullopt;
    e.content.assign(bytes.begin() + e.offset, bytes.begin() + e.offset + e.size);
    d.entries.push_back(std::move(e));
  }
  return d;
}

}  // namespace kelmor::testsupport
