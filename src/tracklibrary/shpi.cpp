/*
 * Decodes one picture from an SHPI archive held in memory into an RGBA image. decodeVidwall checks
 * the 16-byte header and the entry count against the buffer, then walks the directory of 8-byte
 * entries. For each entry it asks usableBlock whether the entry's offset points at a block in a
 * supported pixel format that lies wholly inside the buffer. The first usable entry named "shp1"
 * wins at once; otherwise the usable block with the most pixels is kept. The chosen block's pixels
 * are then widened to 8-bit channels and written out in red, green, blue, alpha order.
 */
#include "tracklibrary/internal.h"

#include <cstring>
#include <optional>

namespace kelmor::tracklibrary {
namespace {

constexpr std::size_t headerSize = 16;  // magic, total size, count, directory identifier
constexpr std::size_t entrySize = 8;    // name and offset
constexpr std::size_t blockHeader = 16;  // format, block size, width, height, centre and position
constexpr unsigned maxSide = 2048;

// Little-endian reads: the caller must make sure that 2, 3 or 4 bytes are readable at p.
std::uint32_t le16(const std::uint8_t* p) { return p[0] | std::uint32_t{p[1]} << 8; }
std::uint32_t le24(const std::uint8_t* p) { return le16(p) | std::uint32_t{p[2]} << 16; }
std::uint32_t le32(const std::uint8_t* p) { return le24(p) | std::uint32_t{p[3]} << 24; }

// Bytes per pixel of a supported format code, 0 for the others.
std::size_t bytesPerPixel(std::uint8_t code) {
  switch (code) {
    case 0x78: return 2;  // 5-6-5
    case 0x7E: return 2;  // 1-5-5-5
    case 0x7D: return 4;  // blue, green, red, alpha
    default: return 0;
  }
}

// Channels widened to 8 bits by repeating their top bits below them, so
// that full scale stays full scale.
std::uint8_t widen5(std::uint32_t v) { return static_cast<std::uint8_t>(v << 3 | v >> 2); }
// For example, widen5(31) is 248 | 7 = 255, widen5(16) is 128 | 4 = 132, and widen6(63) is 252 |
// 15 = 255.
std::uint8_t widen6(std::uint32_t v) { return static_cast<std::uint8_t>(v << 2 | v >> 4); }

// A block that has passed usableBlock: a supported code, sides from 1 to maxSide, and pixel data
// inside the buffer.
struct Block {
  std::size_t offset = 0;  // of the block header
  std::uint8_t code = 0;
  unsigned width = 0, height = 0;
};

// The block an entry points at, when the decoder can use it.
std::optional<Block> usableBlock(std::span<const std::uint8_t> in, std::size_t directoryEnd, std::size_t offset) {
  const std::size_t n = in.size();
  // The directory holds at least one entry, so n is at least 24 and n - blockHeader cannot wrap.
  if (offset < directoryEnd || offset > n - blockHeader) return std::nullopt;
  const std::uint8_t* p = in.data() + offset;
  const std::size_t bpp = bytesPerPixel(p[0]);
  const std::size_t declared = le24(p + 1);
  const unsigned width = le16(p + 4), height = le16(p + 6);
  if (bpp == 0 || width == 0 || height == 0 || width > maxSide || height > maxSide) return std::nullopt;
  // The sides are at most 2048, so this is at most 16 MiB and cannot overflow.
  const std::size_t pixels = std::size_t{width} * height * bpp;
  if (n - offset - blockHeader < pixels) return std::nullopt;
  // A declared size of zero is accepted; any other must stay inside the buffer and cover the
  // header and the pixels. A 64×32 block in 5-6-5 has 4096 pixel bytes, so it needs at least 4112.
  if (declared != 0 && (declared > n - offset || declared < pixels + blockHeader)) return std::nullopt;
  return Block{offset, p[0], width, height};
}

}  // namespace

Result<Image> decodeVidwall(std::span<const std::uint8_t> in) {
  const std::size_t n = in.size();
  if (n < headerSize || std::memcmp(in.data(), "SHPI", 4) != 0) return fail("not an SHPI archive");
  const std::size_t count = le32(in.data() + 8);
  // Bounding the count by the space after the header keeps the whole directory inside the buffer
  // and keeps entrySize * count from overflowing; n = 40 allows at most 3 entries.
  if (count == 0 || count > (n - headerSize) / entrySize) return fail("invalid SHPI directory");
  const std::size_t directoryEnd = headerSize + entrySize * count;

  std::optional<Block> chosen;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* entry = in.data() + headerSize + entrySize * i;
    const std::optional<Block> block = usableBlock(in, directoryEnd, le32(entry + 4));
    if (!block) continue;
    // A usable "shp1" entry is taken even when an earlier block was larger.
    if (std::memcmp(entry, "shp1", 4) == 0) {
      chosen = block;
      break;
    }
    // Strictly larger only, so of two blocks with equal areas the earlier one is kept.
    if (!chosen || std::size_t{block->width} * block->height > std::size_t{chosen->width} * chosen->height) {
      chosen = block;
    }
  }
  if (!chosen) return fail("no supported vidwall bitmap");

  Image img(static_cast<int>(chosen->width), static_cast<int>(chosen->height));
  const std::size_t pixels = std::size_t{chosen->width} * chosen->height;
  const std::uint8_t* src = in.data() + chosen->offset + blockHeader;
  std::uint8_t* dst = img.Pix.data();
  // usableBlock admits only these three codes, so the default case is always 0x7D.
  switch (chosen->code) {
    case 0x78:
      for (std::size_t i = 0; i < pixels; ++i, src += 2, dst += 4) {
        const std::uint32_t v = le16(src);
        // Red comes from the top 5 bits, green from the middle 6 and blue from the low 5.
        dst[0] = widen5(v >> 11);
        dst[1] = widen6(v >> 5 & 0x3F);
        dst[2] = widen5(v & 0x1F);
        dst[3] = 255;
      }
      break;
    case 0x7E:
      for (std::size_t i = 0; i < pixels; ++i, src += 2, dst += 4) {
        const std::uint32_t v = le16(src);
        dst[0] = widen5(v >> 10 & 0x1F);
        dst[1] = widen5(v >> 5 & 0x1F);
        dst[2] = widen5(v & 0x1F);
        // The top bit gives all-or-nothing alpha.
        dst[3] = v & 0x8000 ? 255 : 0;
      }
      break;
    default:  // 0x7D
      for (std::size_t i = 0; i < pixels; ++i, src += 4, dst += 4) {
        // The source order is blue, green, red, alpha, so the first and third bytes swap.
        dst[0] = src[2];
        dst[1] = src[1];
        dst[2] = src[0];
        dst[3] = src[3];
      }
      break;
  }
  return img;
}

}  // namespace kelmor::tracklibrary
