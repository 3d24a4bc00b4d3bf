// Small vocabulary of the engine: colours, points, sizes and rectangles in
// whole pixels, and the scale-and-shift that puts a logical screen into the
// window.
#pragma once

#include "base/color.h"

#include <cstdint>

namespace kelmor::engine {

using Color = kelmor::Color;  // 8-bit RGBA, straight (not premultiplied) alpha

struct Point {
  int x = 0, y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
  int w = 0, h = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

// Minimum corner inclusive, maximum corner exclusive.
struct Rect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool contains(Point p) const { return p.x >= x0 && p.x < x1 && p.y >= y0 && p.y < y1; }
  int width() const { return x1 - x0; }
  int height() const { return y1 - y0; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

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
