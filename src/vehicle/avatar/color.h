// Colours of the car model and of the paint palette, and the integer HSV
// conversion the skin recolouring and the untextured parts share.
#pragma once

#include "base/color.h"

#include <array>
#include <cstdint>

namespace kelmor::avatar {

// A model or palette colour: hue, saturation, value (0 to 255 each; a hue
// of 256 would be a full turn) and the transparency the recolouring
// divides by.
struct Color {
  std::uint8_t H = 0;  // hue
  std::uint8_t S = 0;  // saturation
  std::uint8_t V = 0;  // value
  std::uint8_t T = 0;  // transparency of the skin recolouring
  friend bool operator==(const Color&, const Color&) = default;
};

using RGBA = kelmor::Color;  // straight alpha

using ModelColors = std::array<Color, 4>;  // body, interior, secondary, fourth colour of a model

// Red, green, blue of the colour, alpha 255; integer arithmetic with
// truncating shifts, so every caller gets the same bytes.
RGBA hsv(std::uint8_t hue, std::uint8_t saturation, std::uint8_t value);

// The colour of palette slot `index` (1 to 8); slot 0 and any other index
// give a zero colour.
Color paletteColor(int index);

// The colours a model without a colour table is drawn in.
ModelColors defaultModelColors();

}  // namespace kelmor::avatar
