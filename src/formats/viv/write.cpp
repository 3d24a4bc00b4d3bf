#include "formats/viv/archive.h"
#include "formats/viv/write_internal.h"

#include <algorithm>
#include <string_view>

namespace kelmor::viv {
namespace {

constexpr std::int64_t maxArchiveEnd = 4294967295;  // every offset and the total size are 32-bit
constexpr size_t copyChunk = 1 << 20;               // bytes copied from the source per write

// Stores v big-endian at out[at], moving `at` past it.
void putBigEndian32(std::vector<std::uint8_t>& out, size_t& at, std::int64_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  out[at++] = static_cast<std::uint8_t>(u >> 24);
  out[at++] = static_cast<std::uint8_t>(u >> 16);
  out[at++] = static_cast<std::uint8_t>(u >> 8);
  out[at++] = static_cast<std::uint8_t>(u);
}

}  // namespace

Result<std::vector<std::uint8_t>> directoryBytes(const std::vector<Entry>& entries) {
  std::int64_t headerSize = 16;
  for (const Entry& e : entries) headerSize += static_cast<std::int64_t>(e.Name.size()) + 9;
  if (headerSize > MaxWriteHeaderSize) return fail("BIGF directory too large");

  // Dense layout in list order; nothing is sorted, padded or aligned, so an
  // unchanged rewrite keeps order, names and sizes.
  std::vector<std::int64_t> offsets;
  offsets.reserve(entries.size());
  std::int64_t end = headerSize;
  for (const Entry& e : entries) {
    if (e.Size > maxArchiveEnd - end) return fail("BIGF exceeds 32-bit size");
    offsets.push_back(end);
    end += e.Size;
  }

  // Sized once and filled in place: growing it a few bytes at a time made g++ 12
  // at -O2 with -fsanitize=thread warn of overflows that cannot happen.
  std::vector<std::uint8_t> head(static_cast<size_t>(headerSize));
  size_t at = 0;
  for (char c : std::string_view("BIGF")) head[at++] = static_cast<std::uint8_t>(c);
  putBigEndian32(head, at, end);
  putBigEndian32(head, at, static_cast<std::int64_t>(entries.size()));
  putBigEndian32(head, at, headerSize);
  for (size_t i = 0; i < entries.size(); ++i) {
    putBigEndian32(head, at, offsets[i]);
    putBigEndian32(head, at, entries[i].Size);
    for (char c : entries[i].Name) head[at++] = static_cast<std::uint8_t>(c);
    head[at++] = 0;
  }
  return head;
}

Status Archive::write(const Writer& writer, const std::vector<Entry>& entries, std::ptrdiff_t replaced,
                      std::span<const std::uint8_t> data) const {
  const std::vector<std::uint8_t> head = TRY(directoryBytes(entries));
  if (auto st = writer(head); !st) return fail(st.error());

  std::vector<std::uint8_t> buffer;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (static_cast<std::ptrdiff_t>(i) == replaced) {
      if (auto st = writer(data); !st) return fail(st.error());
      continue;
    }
    const Entry& e = entries[i];
    for (std::int64_t done = 0; done < e.Size;) {
      const auto n = static_cast<size_t>(std::min<std::int64_t>(e.Size - done, copyChunk));
      buffer.resize(n);
      if (auto st = readAt(buffer, e.Offset + done); !st) return fail(st.error());
      if (auto st = writer(buffer); !st) return fail(st.error());
      done += static_cast<std::int64_t>(n);
    }
  }
  return {};
}

}  // namespace kelmor::viv
