/*
 * Decodes true-colour TGA skins into upright straight-alpha RGBA and recolours their colour-band
 * texels. decodeSkin validates the 18-byte header, then reads raw (type 2) or run-length (type 10)
 * pixel data. Every file pixel goes through place(), which uses the descriptor's orientation bits
 * to put rows top to bottom. paint calls paintedColors to swap in the palette body colour, then
 * maps texels to model colours by alpha band.
 */
#include "vehicle/avatar/skin.h"

#include <algorithm>

namespace kelmor::avatar {
namespace {

constexpr std::size_t tgaHeader = 18;

}  // namespace

std::optional<Skin> decodeSkin(std::span<const std::uint8_t> b) {
  if (b.size() < tgaHeader) return std::nullopt;
  // These are standard TGA header bytes: colour-map type at 1, image type at 2, little-endian
  // width and height at 12 and 14, bits a pixel at 16 and the descriptor at 17. Byte 0, the ID
  // length, is skipped at pos.
  const std::uint8_t type = b[2];
  const std::uint8_t bits = b[16];
  const int width = b[12] | (b[13] << 8);
  const int height = b[14] | (b[15] << 8);
  if (b[1] != 0 || (type != 2 && type != 10) || (bits != 24 && bits != 32) || width < 1 || width > MaxSkinSide ||
      height < 1 || height > MaxSkinSide) {
    return std::nullopt;
  }
  const std::size_t bytesPerPixel = bits / 8;
  // Descriptor bit 4 set means rows are stored right to left; bit 5 set means rows are stored top
  // to bottom.
  const bool rightToLeft = (b[17] & 0x10) != 0;
  const bool topDown = (b[17] & 0x20) != 0;
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  std::size_t pos = tgaHeader + b[0];

  Skin skin;
  skin.Width = width;
  skin.Height = height;
  skin.Pixels.resize(count);
  auto read = [&](std::size_t at) {
    // File pixels are stored as blue, green, red and, for 32 bits, alpha; 24-bit pixels become
    // opaque.
    return RGBA{b[at + 2], b[at + 1], b[at], bytesPerPixel == 4 ? b[at + 3] : std::uint8_t{255}};
  };
  // Pixel j of the file, in file order, to its place in the upright image.
  auto place = [&](std::size_t j, RGBA px) {
    // For width 4 and height 3 stored bottom-up, file pixel 5 is column 1 of file row 1 and lands
    // on row 1. Pixel 0 lands on row 2, the last.
    const std::size_t col = j % static_cast<std::size_t>(width);
    const std::size_t row = j / static_cast<std::size_t>(width);
    const std::size_t x = rightToLeft ? static_cast<std::size_t>(width) - 1 - col : col;
    const std::size_t y = topDown ? row : static_cast<std::size_t>(height) - 1 - row;
    skin.Pixels[y * static_cast<std::size_t>(width) + x] = px;
  };

  if (type == 2) {
    // Dividing instead of multiplying keeps the length check from overflowing. A pos past the end,
    // from a long ID field, fails first.
    if (pos > b.size() || (b.size() - pos) / bytesPerPixel < count) return std::nullopt;
    for (std::size_t j = 0; j < count; ++j, pos += bytesPerPixel) place(j, read(pos));
    return skin;
  }
  std::size_t j = 0;
  while (j < count) {
    if (pos >= b.size()) return std::nullopt;
    const std::uint8_t packet = b[pos++];
    // In the packet header, the low 7 bits hold the count less one and the high bit marks a run of
    // one repeated pixel; 0x83 is a run of 4.
    const std::size_t n = (packet & 0x7F) + 1u;
    // A packet may not spill past the image's last pixel.
    if (n > count - j) return std::nullopt;
    if (packet & 0x80) {
      if (b.size() - pos < bytesPerPixel) return std::nullopt;
      const RGBA px = read(pos);
      pos += bytesPerPixel;
      for (std::size_t k = 0; k < n; ++k) place(j++, px);
    } else {
      if ((b.size() - pos) / bytesPerPixel < n) return std::nullopt;
      for (std::size_t k = 0; k < n; ++k, pos += bytesPerPixel) place(j++, read(pos));
    }
  }
  return skin;
}

ModelColors paintedColors(const ModelColors& colors, int paintIndex) {
  ModelColors out = colors;
  // Any index outside 1 to 8 keeps the model's own body colour.
  if (paintIndex >= 1 && paintIndex <= 8) out[0] = paletteColor(paintIndex);
  return out;
}

void paint(Skin& skin, const ModelColors& colors, int paintIndex) {
  const ModelColors use = paintedColors(colors, paintIndex);
  for (RGBA& px : skin.Pixels) {
    // Fully transparent and fully opaque texels keep their own colour.
    if (px.a == 0 || px.a == 255) continue;
    // The alpha band picks the model colour; the blue channel carries the
    // shading that the colour's value is scaled by.
    const Color& c = px.a >= 196 ? use[0] : px.a >= 128 ? use[1] : px.a >= 64 ? use[2] : use[3];
    // The thresholds give alpha 196–254 colour 0, 128–195 colour 1, 64–127 colour 2 and 1–63
    // colour 3. A T of 255 divides by 1 instead of 0.
    const unsigned divisor = c.T == 255 ? 1u : 255u - c.T;
    // For example, V 200, T 0 and blue 0x87 masks to 128, so the value is 200 × 128 / 255 = 100;
    // results above 255 are capped.
    const unsigned value = std::min(255u, unsigned{c.V} * (px.b & 0xF8u) / divisor);
    px = hsv(c.H, c.S, static_cast<std::uint8_t>(value));
  }
}

}  // namespace kelmor::avatar
