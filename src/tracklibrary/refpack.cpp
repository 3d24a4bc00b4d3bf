#include "tracklibrary/internal.h"

#include <cstring>
#include <memory>

namespace kelmor::tracklibrary {
namespace {

Error badStream() { return Error("invalid vidwall RefPack stream"); }

std::size_t be24(const std::uint8_t* p) { return std::size_t{p[0]} << 16 | std::size_t{p[1]} << 8 | p[2]; }

}  // namespace

// The output is allocated once from the header's 24-bit field, so a stream can
// never make it grow, and every command is checked against both the input
// left and the room left before a byte moves.
Result<std::vector<std::uint8_t>> unpackQFS(std::span<const std::uint8_t> in) {
  const std::size_t n = in.size();
  if (n <= 4 || (in[0] != 0x10 && in[0] != 0x11) || in[1] != 0xFB) return fail(badStream());
  std::size_t size = 0, pos = 0;
  if (in[0] == 0x10) {
    size = be24(&in[2]);
    pos = 5;
  } else {
    if (n < 8) return fail(badStream());
    size = be24(&in[5]);
    pos = 8;
  }
  // Left unfilled, so that a header alone costs no 16 MiB of writes; only
  // the bytes below `have` are ever read.
  std::unique_ptr<std::uint8_t[]> out(new std::uint8_t[size]);
  std::size_t have = 0;
  while (pos < n) {
    const std::uint8_t b0 = in[pos];
    std::size_t literals = 0, copy = 0, distance = 0;
    bool stop = false;
    if (b0 < 0x80) {
      if (n - pos < 2) return fail(badStream());
      const std::uint8_t b1 = in[pos + 1];
      literals = b0 & 3;
      copy = ((b0 >> 2) & 7) + 3;
      distance = ((std::size_t{b0} & 0x60) << 3 | b1) + 1;
      pos += 2;
    } else if (b0 < 0xC0) {
      if (n - pos < 3) return fail(badStream());
      const std::uint8_t b1 = in[pos + 1], b2 = in[pos + 2];
      literals = b1 >> 6;
      copy = (b0 & 0x3F) + 4;
      distance = ((std::size_t{b1} & 0x3F) << 8 | b2) + 1;
      pos += 3;
    } else if (b0 < 0xE0) {
      if (n - pos < 4) return fail(badStream());
      const std::uint8_t b1 = in[pos + 1], b2 = in[pos + 2], b3 = in[pos + 3];
      literals = b0 & 3;
      copy = ((std::size_t{b0} & 0x0C) << 6) + b3 + 5;
      distance = ((std::size_t{b0} & 0x10) << 12 | std::size_t{b1} << 8 | b2) + 1;
      pos += 4;
    } else if (b0 < 0xFC) {
      literals = ((b0 & 0x1F) + 1) * 4;
      pos += 1;
    } else {
      literals = b0 & 3;
      stop = true;
      pos += 1;
    }
    if (literals > n - pos || literals + copy > size - have) return fail(badStream());
    if (copy > 0 && distance > have + literals) return fail(badStream());

    std::uint8_t* to = out.get() + have;
    if (literals > 0) std::memcpy(to, in.data() + pos, literals);
    pos += literals;
    to += literals;
    const std::uint8_t* from = to - distance;
    if (distance >= copy) {
      if (copy > 0) std::memcpy(to, from, copy);
    } else {
      // Byte by byte on purpose: a copy closer than its length repeats the
      // bytes it has just written.
      for (std::size_t i = 0; i < copy; ++i) to[i] = from[i];
    }
    have += literals + copy;

    if (stop) {
      if (have != size) return fail(badStream());
      return std::vector<std::uint8_t>(out.get(), out.get() + size);
    }
  }
  return fail(badStream());
}

}  // namespace kelmor::tracklibrary
