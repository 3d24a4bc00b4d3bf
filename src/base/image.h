// A plain RGBA raster as the program hands pictures around: colours not
// premultiplied, so that a picture can go to a window icon, an engine image
// or a PNG without conversion.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kelmor {

struct Image {
  int Width = 0;                  // pixels per row
  int Height = 0;                 // rows
  std::vector<std::uint8_t> Pix;  // rows top to bottom, four bytes a pixel: red, green, blue, alpha

  Image() = default;
  Image(int width, int height)  // fully transparent
      : Width(width), Height(height), Pix(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {}

  std::size_t offset(int x, int y) const {  // index of the pixel's red byte (x, y in range)
    return (static_cast<std::size_t>(y) * static_cast<std::size_t>(Width) + static_cast<std::size_t>(x)) * 4;
  }
  std::array<std::uint8_t, 4> At(int x, int y) const {  // the pixel at column x, row y (both in range)
    const std::size_t at = offset(x, y);
    return {Pix[at], Pix[at + 1], Pix[at + 2], Pix[at + 3]};
  }
};

}  // namespace kelmor
