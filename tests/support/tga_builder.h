// Builds TGA skin bytes for tests: the 18-byte header, an identification
// field and the pixel data, plain or as run-length packets written exactly
// as given, so that a test can also make broken packet streams.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kelmor::testsupport {

struct TgaPixel {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
  friend bool operator==(const TgaPixel&, const TgaPixel&) = default;
};

// One run-length packet: the header byte as stored (low seven bits plus one
// is the pixel count, bit 7 a repeat) and the pixels that follow it.
struct TgaPacket {
  std::uint8_t header = 0;
  std::vector<TgaPixel> pixels;
};

struct TgaImage {
  std::uint8_t imageType = 2;        // 2 plain true colour, 10 run-length coded
  std::uint8_t colorMapType = 0;
  std::uint8_t bitsPerPixel = 32;    // 24 leaves out alpha
  std::uint8_t descriptor = 0x20;    // bit 5: top row first; bit 4: right column first
  std::uint16_t width = 0, height = 0;
  std::string id;                    // identification field after the header
  std::vector<TgaPixel> pixels;      // in file order; used when `packets` is empty
  std::vector<TgaPacket> packets;    // type 10: written as given
};

// The file bytes. For type 10 without packets, `pixels` are coded by
// TgaRunLength.
std::vector<std::uint8_t> TgaBytes(const TgaImage& image);

// Run-length packets of the pixels: repeats for runs of two or more equal
// pixels, plain packets for the rest, at most 128 pixels a packet.
std::vector<TgaPacket> TgaRunLength(const std::vector<TgaPixel>& pixels);

// The file order of an upright picture (rows top to bottom, each left to
// right) for a descriptor's orientation bits.
std::vector<TgaPixel> TgaFileOrder(const std::vector<TgaPixel>& upright, int width, int height, std::uint8_t descriptor);

// A skin of one colour, type 2, top row first.
TgaImage TgaSolid(std::uint16_t width, std::uint16_t height, TgaPixel pixel);

}  // namespace kelmor::testsupport
