// Builds the game's picture archives for tests: SHPI archives field by
// field, and RefPack streams command by command or by a small greedy
// compressor that shares no code with the program's decompressor.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelmor::testsupport {

// One image block of an SHPI archive, every field as it will be stored.
struct ShpiEntry {
  std::string name = "img0";           // 4 bytes, padded with NUL or cut
  std::optional<std::uint32_t> offset; // default: where the block is laid out
  std::uint8_t code = 0x7D;            // pixel format
  std::uint32_t blockSize = 0;         // 24-bit block size field; 0 means not given
  std::uint16_t width = 0, height = 0;
  std::vector<std::uint8_t> pixels;    // stored as given after the 16-byte block header
};

// An archive: header with the entries' count, directory, then the blocks in
// order. `count` overrides the stored count.
std::vector<std::uint8_t> ShpiBytes(const std::vector<ShpiEntry>& entries,
                                    std::optional<std::uint32_t> count = std::nullopt);

// Pixel bytes of one value repeated: 16-bit values little-endian (formats
// 0x78 and 0x7E), or four bytes blue, green, red, alpha (0x7D).
std::vector<std::uint8_t> Pixels16(std::uint16_t value, std::size_t count);
std::vector<std::uint8_t> PixelsBGRA(std::uint8_t b, std::uint8_t g, std::uint8_t r, std::uint8_t a,
                                     std::size_t count);

// RefPack streams written command by command, exactly as asked, so that a
// test can also write commands a decoder must refuse.
class RefPack {
 public:
  // The 5-byte header (0x10) or the 8-byte one (0x11) with the declared size.
  explicit RefPack(std::uint32_t declaredSize, bool longHeader = false);

  // Literal bytes and then a copy, in the 2-, 3- or 4-byte command form
  // (up to 3 literals; copy and distance within the form's range).
  RefPack& short2(const std::string& literals, unsigned copy, unsigned distance);
  RefPack& medium3(const std::string& literals, unsigned copy, unsigned distance);
  RefPack& long4(const std::string& literals, unsigned copy, unsigned distance);
  RefPack& literals(const std::string& bytes);  // 4 to 112 bytes, a multiple of 4
  RefPack& stop(const std::string& literals = "");  // up to 3 bytes; ends the stream
  RefPack& raw(const std::string& bytes);        // anything, as given

  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

// A valid stream (5-byte header) that unpacks to `data` (below 16 MiB),
// using all three copy forms where the data repeats itself.
std::vector<std::uint8_t> RefPackCompress(const std::vector<std::uint8_t>& data);

}  // namespace kelmor::testsupport
