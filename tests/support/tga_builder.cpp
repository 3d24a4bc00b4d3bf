/*
 * Turns a TgaImage into file bytes: the 18-byte header, the identification field, then the pixels.
 * Pixels are written plain, or as run-length packets, either given or made by TgaRunLength when
 * none are. TgaFileOrder and TgaSolid prepare pixel lists in the order the file stores them.
 */
#include "tga_builder.h"

namespace kelmor::testsupport {
namespace {

// Stored blue, green, red, with alpha only at 32 bits; any other depth writes three bytes.
void appendPixel(std::vector<std::uint8_t>& out, const TgaPixel& p, std::uint8_t bits) {
  out.push_back(p.b);
  out.push_back(p.g);
  out.push_back(p.r);
  if (bits == 32) out.push_back(p.a);
}

}  // namespace

std::vector<std::uint8_t> TgaBytes(const TgaImage& image) {
  // Bytes 3 to 11 stay zero; width and height are stored little-endian.
  std::vector<std::uint8_t> out(18, 0);
  out[0] = static_cast<std::uint8_t>(image.id.size());
  out[1] = image.colorMapType;
  out[2] = image.imageType;
  out[12] = static_cast<std::uint8_t>(image.width & 0xFF);
  out[13] = static_cast<std::uint8_t>(image.width >> 8);
  out[14] = static_cast<std::uint8_t>(image.height & 0xFF);
  out[15] = static_cast<std::uint8_t>(image.height >> 8);
  out[16] = image.bitsPerPixel;
  out[17] = image.descriptor;
  for (char c : image.id) out.push_back(static_cast<std::uint8_t>(c));
  if (image.imageType == 10) {
    const std::vector<TgaPacket> packets = image.packets.empty() ? TgaRunLength(image.pixels) : image.packets;
    for (const TgaPacket& p : packets) {
      out.push_back(p.header);
      for (const TgaPixel& px : p.pixels) appendPixel(out, px, image.bitsPerPixel);
    }
  } else {
    for (const TgaPixel& px : image.pixels) appendPixel(out, px, image.bitsPerPixel);
  }
  return out;
}

std::vector<TgaPacket> TgaRunLength(const std::vector<TgaPixel>& pixels) {
  std::vector<TgaPacket> out;
  std::size_t i = 0;
  while (i < pixels.size()) {
    std::size_t run = 1;
    while (i + run < pixels.size() && run < 128 && pixels[i + run] == pixels[i]) ++run;
    // A A A B C C gives 0x82 {A}, 0x00 {B}, 0x81 {C}.
    if (run >= 2) {
      out.push_back({static_cast<std::uint8_t>(0x80 | (run - 1)), {pixels[i]}});
      i += run;
      continue;
    }
    // Reaching here means the next pixel differs or none follows, so this plain packet takes at
    // least one pixel. It stops before any pixel that starts a repeat.
    TgaPacket raw;
    while (i < pixels.size() && raw.pixels.size() < 128 &&
           !(i + 1 < pixels.size() && pixels[i + 1] == pixels[i])) {
      raw.pixels.push_back(pixels[i++]);
    }
    raw.header = static_cast<std::uint8_t>(raw.pixels.size() - 1);
    out.push_back(std::move(raw));
  }
  return out;
}

std::vector<TgaPixel> TgaFileOrder(const std::vector<TgaPixel>& upright, int width, int height, std::uint8_t descriptor) {
  std::vector<TgaPixel> out;
  out.reserve(upright.size());
  // Bit 5 clear puts the bottom row first: with height 2, upright row 1 is written before row 0.
  const bool topFirst = (descriptor & 0x20) != 0;
  const bool rightFirst = (descriptor & 0x10) != 0;
  for (int r = 0; r < height; ++r) {
    const int y = topFirst ? r : height - 1 - r;
    for (int c = 0; c < width; ++c) {
      const int x = rightFirst ? width - 1 - c : c;
      out.push_back(upright[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]);
    }
  }
  return out;
}

TgaImage TgaSolid(std::uint16_t width, std::uint16_t height, TgaPixel pixel) {
  TgaImage image;
  image.width = width;
  image.height = height;
  image.pixels.assign(std::size_t{width} * height, pixel);
  return image;
}

}  // namespace kelmor::testsupport
