/*
 * Writes two test input formats byte by byte: SHPI picture archives and RefPack streams. Archive
 * sizes, counts and directory offsets are computed from the ShpiEntry values unless a test
 * overrides them. A RefPack object appends one command per call to its own vector and returns
 * itself, so calls chain from the constructor's header to a final stop. RefPackCompress drives
 * that builder, choosing literal runs and copies from a hash of earlier three-byte sequences. A
 * command out of its form's range aborts the process.
 */
#include "qfs_builder.h"

#include <algorithm>
#include <cstdlib>

namespace kelmor::testsupport {
namespace {

// Little-endian writers: put16 stores the low two bytes of v, put24 the low three and put32 all
// four, low byte first, dropping higher bits.
void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put24(std::vector<std::uint8_t>& out, std::uint32_t v) {
  put16(out, v);
  out.push_back(static_cast<std::uint8_t>(v >> 16));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  put16(out, v);
  put16(out, v >> 16);
}

void check(bool ok) {
  if (!ok) std::abort();  // a test asked for a command its form cannot hold
}

}  // namespace

std::vector<std::uint8_t> ShpiBytes(const std::vector<ShpiEntry>& entries, std::optional<std::uint32_t> count) {
  std::vector<std::uint8_t> out = {'S', 'H', 'P', 'I'};
  // The stored total is a 16-byte header, 8 directory bytes per entry, then each block's 16-byte
  // header and pixels: entries with 4 and 8 pixel bytes give 16 + 16 + 20 + 24 = 76.
  std::size_t total = 16 + 8 * entries.size();
  for (const ShpiEntry& e : entries) total += 16 + e.pixels.size();
  put32(out, static_cast<std::uint32_t>(total));
  put32(out, count.value_or(static_cast<std::uint32_t>(entries.size())));
  out.insert(out.end(), {'G', 'I', 'M', 'X'});
  // Default offsets count from the archive start, so the same two blocks sit at 32 and 32 + 20 =
  // 52; a given offset is stored instead but blocks still follow in order.
  std::uint32_t at = static_cast<std::uint32_t>(16 + 8 * entries.size());
  for (const ShpiEntry& e : entries) {
    std::string name = e.name;
    name.resize(4, '\0');
    out.insert(out.end(), name.begin(), name.end());
    put32(out, e.offset.value_or(at));
    at += static_cast<std::uint32_t>(16 + e.pixels.size());
  }
  for (const ShpiEntry& e : entries) {
    out.push_back(e.code);
    put24(out, e.blockSize);
    put16(out, e.width);
    put16(out, e.height);
    put32(out, 0);  // centre x and y
    put32(out, 0);  // position x and y
    out.insert(out.end(), e.pixels.begin(), e.pixels.end());
  }
  return out;
}

std::vector<std::uint8_t> Pixels16(std::uint16_t value, std::size_t count) {
  std::vector<std::uint8_t> out;
  for (std::size_t i = 0; i < count; ++i) put16(out, value);
  return out;
}

std::vector<std::uint8_t> PixelsBGRA(std::uint8_t b, std::uint8_t g, std::uint8_t r, std::uint8_t a,
                                     std::size_t count) {
  std::vector<std::uint8_t> out;
  for (std::size_t i = 0; i < count; ++i) out.insert(out.end(), {b, g, r, a});
  return out;
}

RefPack::RefPack(std::uint32_t declaredSize, bool longHeader) {
  // Room reserved first: growing the first few bytes of the vector makes
  // g++ 12 at -O3 report a copy out of bounds that cannot happen.
  bytes_.reserve(64);
  // Flag byte 0x10 or 0x11, then 0xFB; the long form adds three zero bytes, and the declared size
  // follows big-endian in three bytes, so only its low 24 bits are kept.
  bytes_.push_back(static_cast<std::uint8_t>(longHeader ? 0x11 : 0x10));
  bytes_.push_back(0xFB);
  if (longHeader) bytes_.insert(bytes_.end(), {0, 0, 0});  // compressed size, not read
  for (int shift : {16, 8, 0}) bytes_.push_back(static_cast<std::uint8_t>(declaredSize >> shift));
}

RefPack& RefPack::short2(const std::string& lit, unsigned copy, unsigned distance) {
  check(lit.size() <= 3 && copy >= 3 && copy <= 10 && distance >= 1 && distance <= 1024);
  const unsigned d = distance - 1;
  // Top bit clear; bits 5-6 carry bits 8-9 of distance-1, bits 2-4 copy-3, bits 0-1 the literal
  // count: copy 5 at distance 300 with one literal gives 0x29, then 0x2B.
  bytes_.push_back(static_cast<std::uint8_t>((d >> 3 & 0x60) | (copy - 3) << 2 | lit.size()));
  bytes_.push_back(static_cast<std::uint8_t>(d));
  return raw(lit);
}

RefPack& RefPack::medium3(const std::string& lit, unsigned copy, unsigned distance) {
  check(lit.size() <= 3 && copy >= 4 && copy <= 67 && distance >= 1 && distance <= 16384);
  const unsigned d = distance - 1;
  // Top bits 10 mark this form with copy-4 below; the next byte puts the literal count above the
  // high six bits of distance-1.
  bytes_.push_back(static_cast<std::uint8_t>(0x80 | (copy - 4)));
  bytes_.push_back(static_cast<std::uint8_t>(lit.size() << 6 | d >> 8));
  bytes_.push_back(static_cast<std::uint8_t>(d));
  return raw(lit);
}

RefPack& RefPack::long4(const std::string& lit, unsigned copy, unsigned distance) {
  check(lit.size() <= 3 && copy >= 5 && copy <= 1028 && distance >= 1 && distance <= 131072);
  const unsigned d = distance - 1, c = copy - 5;
  bytes_.push_back(static_cast<std::uint8_t>(0xC0 | (d >> 16 & 1) << 4 | (c >> 8 & 3) << 2 | lit.size()));
  bytes_.push_back(static_cast<std::uint8_t>(d >> 8));
  bytes_.push_back(static_cast<std::uint8_t>(d));
  bytes_.push_back(static_cast<std::uint8_t>(c));
  return raw(lit);
}

RefPack& RefPack::literals(const std::string& bytes) {
  check(bytes.size() >= 4 && bytes.size() <= 112 && bytes.size() % 4 == 0);
  // Four-byte groups less one: 112 bytes give 0xFB, just below the stop commands 0xFC to 0xFF.
  bytes_.push_back(static_cast<std::uint8_t>(0xE0 | (bytes.size() / 4 - 1)));
  return raw(bytes);
}

RefPack& RefPack::stop(const std::string& lit) {
  check(lit.size() <= 3);
  bytes_.push_back(static_cast<std::uint8_t>(0xFC | lit.size()));
  return raw(lit);
}

RefPack& RefPack::raw(const std::string& bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  return *this;
}

std::vector<std::uint8_t> RefPackCompress(const std::vector<std::uint8_t>& data) {
  RefPack out(static_cast<std::uint32_t>(data.size()));
  constexpr std::size_t hashBits = 16;
  std::vector<std::int64_t> last(std::size_t{1} << hashBits, -1);  // latest position of each 3-byte hash
  auto hash = [&](std::size_t i) {
    const std::uint32_t v = data[i] | data[i + 1] << 8 | data[i + 2] << 16;
    return (v * 2654435761u) >> (32 - hashBits);
  };
  std::size_t pending = 0;  // start of literals not yet written
  // Writes literals in runs of four until at most three are left; those go
  // with the next command.
  auto flush = [&](std::size_t upTo) {
    while (upTo - pending >= 4) {
      // Literal commands hold a multiple of four bytes, at most 112: 10 pending bytes become one
      // command of 8, leaving 2 for the next copy or the stop.
      const std::size_t run = std::min<std::size_t>((upTo - pending) / 4 * 4, 112);
      out.literals(std::string(data.begin() + pending, data.begin() + pending + run));
      pending += run;
    }
  };
  std::size_t i = 0;
  while (i + 3 <= data.size()) {
    const std::uint32_t h = hash(i);
    const std::int64_t cand = last[h];
    last[h] = static_cast<std::int64_t>(i);
    std::size_t len = 0, distance = 0;
    // A candidate always lies before i, so distance is at least 1; the match may run on into the
    // bytes being copied.
    if (cand >= 0 && i - static_cast<std::size_t>(cand) <= 131072) {
      distance = i - static_cast<std::size_t>(cand);
      while (i + len < data.size() && len < 1028 && data[static_cast<std::size_t>(cand) + len] == data[i + len]) ++len;
    }
    // The shortest form that holds the match; the 4-byte form holds any
    // match of five or more within reach.
    int form = 0;
    // A 3-byte match beyond 1024 back, or a 4-byte one beyond 16384, fits no form, so its first
    // byte stays a literal.
    if (len >= 3 && len <= 10 && distance <= 1024) form = 2;
    else if (len >= 4 && len <= 67 && distance <= 16384) form = 3;
    else if (len >= 5) form = 4;
    if (form == 0) {
      ++i;
      continue;
    }
    flush(i);
    const std::string lit(data.begin() + pending, data.begin() + i);
    const unsigned c = static_cast<unsigned>(len), d = static_cast<unsigned>(distance);
    if (form == 2) out.short2(lit, c, d);
    else if (form == 3) out.medium3(lit, c, d);
    else out.long4(lit, c, d);
    i += len;
    pending = i;
  }
  flush(data.size());
  // At most three bytes remain after the final flush; they ride in the stop command.
  return out.stop(std::string(data.begin() + pending, data.end())).bytes();
}

}  // namespace kelmor::testsupport
