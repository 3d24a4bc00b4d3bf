// Car skins: true-colour TGA images, plain or run-length coded, and their
// recolouring by the model's colours or a palette paint.
#pragma once

#include "vehicle/avatar/color.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kelmor::avatar {

inline constexpr int MaxSkinSide = 2048;  // largest accepted width and height

struct Skin {
  int Width = 0;              // texels per row
  int Height = 0;             // rows
  std::vector<RGBA> Pixels;   // rows top to bottom, straight (not premultiplied) alpha

  RGBA& at(int x, int y) { return Pixels[static_cast<std::size_t>(y) * Width + x]; }
  const RGBA& at(int x, int y) const { return Pixels[static_cast<std::size_t>(y) * Width + x]; }
};

// The image of a TGA file of type 2 or 10 with 24 or 32 bits a pixel, turned
// upright by its descriptor; none for anything else or for a file that ends
// early. A missing skin is not an error: the car is drawn in its colours.
std::optional<Skin> decodeSkin(std::span<const std::uint8_t> tga);

// Recolours, in place, the texels whose alpha marks a colour band (1 to 254)
// with the model colour of that band; colour 0 is replaced by palette slot
// `paintIndex` when it is 1 to 8. Every recoloured texel becomes opaque.
void paint(Skin& skin, const ModelColors& colors, int paintIndex);

// The model colours with the body colour replaced by palette slot `paintIndex`
// when it is 1 to 8.
ModelColors paintedColors(const ModelColors& colors, int paintIndex);

}  // namespace kelmor::avatar
