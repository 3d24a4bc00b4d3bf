// The program's icon, drawn by code at any size rather than stored as a
// picture: a rounded dark square holding an orange engine block with three
// slider slots and two pipes, laid out on a 64 by 64 design grid.
#pragma once

#include "base/image.h"

#include <array>
#include <cstdint>

namespace kelmor::branding {

// The icon at `size` by `size` pixels, each pixel the alpha-weighted mean of
// 4 by 4 samples of the design; pixels no sample covers stay (0, 0, 0, 0).
// A size of 0 or less gives an empty image.
Image Icon(int size);

// The design's colour (red, green, blue, alpha) at a point of the 64 by 64
// design space, x to the right and y downwards; (0, 0, 0, 0) outside.
std::array<std::uint8_t, 4> sample(double x, double y);

}  // namespace kelmor::branding
