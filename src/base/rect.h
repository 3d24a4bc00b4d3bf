// Points and rectangles in whole pixels, for every screen, chart and click
// area: a rectangle's minimum corner is inside, its maximum corner outside.
#pragma once

#include <cstdint>

namespace kelmor {

struct Point {
  int x = 0, y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Rect {
  std::int64_t x0 = 0, y0 = 0;  // minimum corner, inside
  std::int64_t x1 = 0, y1 = 0;  // maximum corner, outside

  static Rect xywh(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h) { return {x, y, x + w, y + h}; }
  bool contains(std::int64_t x, std::int64_t y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
  bool contains(Point p) const { return contains(p.x, p.y); }
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  std::int64_t width() const { return x1 - x0; }
  std::int64_t height() const { return y1 - y0; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace kelmor
