// The program's one raster: RGBA bytes, rows top to bottom, with the alpha
// mode it was drawn in stated beside the pixels. Pictures made to be shown
// or stored as they are (icons, track pictures) keep straight alpha; pictures
// drawn by compositing (charts, car previews) keep premultiplied alpha, as
// the engine's surfaces do. Encoders and the engine read the mode and convert
// only where they must.
#pragma once

#include "base/color.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kelmor {

enum class Alpha {
  Straight,       // colour channels as they are
  Premultiplied,  // colour channels multiplied by alpha / 255
};

struct Image {
  int Width = 0;                  // pixels per row
  int Height = 0;                 // rows
  std::vector<std::uint8_t> Pix;  // rows top to bottom, four bytes a pixel: red, green, blue, alpha
  Alpha Mode = Alpha::Straight;   // how Pix stores colour

  Image() = default;
  Image(int width, int height, Alpha mode = Alpha::Straight)  // fully transparent
      : Width(width),
        Height(height),
        Pix(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4),
        Mode(mode) {}

  bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < Width && y < Height; }
  std::size_t offset(int x, int y) const {  // index of the pixel's red byte (x, y in range)
    return (static_cast<std::size_t>(y) * static_cast<std::size_t>(Width) + static_cast<std::size_t>(x)) * 4;
  }
  std::array<std::uint8_t, 4> At(int x, int y) const {  // the pixel at column x, row y (both in range)
    const std::size_t at = offset(x, y);
    return {Pix[at], Pix[at + 1], Pix[at + 2], Pix[at + 3]};
  }
  Color Pixel(int x, int y) const;  // the stored channels as they are; transparent outside
  void Fill(Color c);               // every pixel replaced by the channels as given
  void Set(int x, int y, Color c);  // replaced by the channels as given; outside ignored
  void SetRow(int x0, int x1, int y, Color c);  // Set on columns x0 … x1 − 1 of row y, in one pass
  // The colour composited over the pixel through the coverage (source over
  // destination in 16-bit channels). Premultiplied pictures only: the colour
  // counts as premultiplied, so an opaque colour is exact.
  void Blend(int x, int y, Color c, std::uint8_t coverage);
  bool Opaque() const;  // every alpha 255
};

}  // namespace kelmor
