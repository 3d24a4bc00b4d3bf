// Small vocabulary of the engine: colours, points, sizes and rectangles in
// whole pixels, and the scale-and-shift that puts a logical screen into the
// window.
#pragma once

#include "base/color.h"
#include "base/rect.h"

#include <cstdint>

namespace kelmor::engine {

using Color = kelmor::Color;  // 8-bit RGBA, straight (not premultiplied) alpha

using Point = kelmor::Point;

struct Size {
  int w = 0, h = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

using Rect = kelmor::Rect;  // minimum corner inclusive, maximum corner exclusive

// x' = x * scaleX + dx, y' = y * scaleY + dy.
struct Transform {
  double scaleX = 1, scaleY = 1, dx = 0, dy = 0;
  friend bool operator==(const Transform&, const Transform&) = default;
};

// The transform that shows a logical screen of `logical` size centred in a
// device screen of `device` size at the largest uniform scale that fits
// (letter-boxing). The cursor is mapped back through its inverse.
Transform Letterbox(Size logical, Size device);

}  // namespace kelmor::engine
