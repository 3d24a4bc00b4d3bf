#include "branding/icon.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace kelmor::branding {
namespace {

using Colour = std::array<std::uint8_t, 4>;

// The icon's palette, red, green, blue, alpha.
constexpr Colour transparent{0, 0, 0, 0};
constexpr Colour orange{255, 184, 74, 255};      // pipes and the engine's middle band
constexpr Colour light{255, 218, 124, 255};      // the engine's top band
constexpr Colour darkOrange{219, 133, 44, 255};  // the engine's bottom band
constexpr Colour navy{19, 31, 47, 255};          // background square and slider slots
constexpr Colour teal{20, 84, 91, 255};          // slider knobs

struct Vertex {
  double x, y;
};

// The engine block's outline, clockwise from its left edge, in design units.
constexpr Vertex engine[] = {{14, 24}, {19, 24}, {24, 18}, {40, 18}, {45, 23}, {49, 23}, {49, 28},
                             {55, 28}, {55, 44}, {48, 44}, {43, 49}, {24, 49}, {18, 43}, {14, 43}};

struct Slider {
  double x;     // centre of the slot
  double knob;  // centre of the knob
};

constexpr Slider sliders[] = {{24, 34}, {32, 28.5}, {40, 37.5}};

bool within(double v, double lo, double hi) { return lo <= v && v < hi; }  // half-open, so a boundary sample has one owner

bool insideEngine(double x, double y) {
  bool inside = false;
  Vertex c = engine[std::size(engine) - 1];
  for (const Vertex& e : engine) {
    if ((y < e.y) != (y < c.y) && x < (y - c.y) * (e.x - c.x) / (e.y - c.y) + c.x) inside = !inside;
    c = e;
  }
  return inside;
}

}  // namespace

std::array<std::uint8_t, 4> sample(double x, double y) {
  // A square from 1 to 63 with corners rounded at radius 10.
  const double dx = std::max(std::abs(x - 32) - 21, 0.0);
  const double dy = std::max(std::abs(y - 32) - 21, 0.0);
  if (std::sqrt(dx * dx + dy * dy) > 10) return transparent;

  if ((within(x, 8, 11.5) && within(y, 27, 42)) || (within(x, 10, 17) && within(y, 33, 36))) return orange;  // left pipe
  if ((within(x, 26, 40) && within(y, 12, 15.5)) || (within(x, 31, 35) && within(y, 14, 19))) return orange;  // top pipe
  if (!insideEngine(x, y)) return navy;

  for (const Slider& s : sliders) {
    if (within(x, s.x - 2.8, s.x + 2.8) && within(y, s.knob - 2.2, s.knob + 2.2)) return teal;
    if (within(x, s.x - 1.2, s.x + 1.2) && within(y, 25, 43)) return navy;
  }
  if (y < 23) return light;
  if (y >= 44) return darkOrange;
  return orange;
}

Image Icon(int size) {
  if (size <= 0) return Image();
  Image img(size, size);
  const double side = size;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      unsigned alpha = 0, red = 0, green = 0, blue = 0;
      for (int j = 0; j < 4; ++j) {
        const double sy = (y + (j + 0.5) * 0.25) * 64 / side;
        for (int i = 0; i < 4; ++i) {
          const Colour c = sample((x + (i + 0.5) * 0.25) * 64 / side, sy);
          alpha += c[3];
          red += unsigned{c[0]} * c[3];
          green += unsigned{c[1]} * c[3];
          blue += unsigned{c[2]} * c[3];
        }
      }
      if (alpha == 0) continue;
      const std::size_t at = img.offset(x, y);
      img.Pix[at] = static_cast<std::uint8_t>(red / alpha);
      img.Pix[at + 1] = static_cast<std::uint8_t>(green / alpha);
      img.Pix[at + 2] = static_cast<std::uint8_t>(blue / alpha);
      img.Pix[at + 3] = static_cast<std::uint8_t>(alpha / 16);
    }
  }
  return img;
}

}  // namespace kelmor::branding
