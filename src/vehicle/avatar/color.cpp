/*
 * Keeps a fixed paint palette in hue, saturation and value and converts such colours to RGB with
 * integer arithmetic. paletteColor returns a raw palette entry, PaintColor its RGB form, and
 * defaultModelColors the set used by models without a colour table.
 */
#include "vehicle/avatar/avatar.h"
#include "vehicle/avatar/color.h"

namespace kelmor::avatar {
namespace {

// Paint palette by slot: hue, saturation, value, transparency; slot 0 is
// the car's own colour and never read.
constexpr std::array<Color, PaletteSize> palette = {{
    {0, 0, 0, 0},
    {0, 210, 232, 112},
    {155, 200, 238, 112},
    {89, 178, 196, 112},
    {33, 220, 245, 112},
    {0, 0, 245, 112},
    {0, 0, 160, 112},
    {0, 0, 65, 112},
    {204, 164, 210, 112},
}};

}  // namespace

RGBA hsv(std::uint8_t hue, std::uint8_t saturation, std::uint8_t value) {
  // The hue times 6 is split into a sector (the value ÷ 256) and a fraction (the remainder).
  // Example: hue 128 gives 768, so sector 3 and fraction 0.
  const unsigned h6 = unsigned{hue} * 6;
  const unsigned sector = h6 >> 8;
  const unsigned fraction = h6 & 255;
  const unsigned s = saturation, v = value;
  // The factors use 256 rather than 255. Example: saturation 255 and value 200 give p = (1 × 200)
  // >> 8 = 0.
  const auto p = static_cast<std::uint8_t>(((256 - s) * v) >> 8);
  const auto q = static_cast<std::uint8_t>(((256 - ((fraction * s) >> 8)) * v) >> 8);
  const auto t = static_cast<std::uint8_t>(((256 - (((256 - fraction) * s) >> 8)) * v) >> 8);
  // Hue is at most 255, so h6 is at most 1530 and the sector at most 5, which the default case
  // takes. Example: hue 128, saturation 255, value 200 gives q 200, so the result is (0, 200,
  // 200).
  switch (sector) {
    case 0: return {value, t, p, 255};
    case 1: return {q, value, p, 255};
    case 2: return {p, value, t, 255};
    case 3: return {p, q, value, 255};
    case 4: return {t, p, value, 255};
    default: return {value, p, q, 255};
  }
}

Color paletteColor(int index) {
  // Slot 0 and any out-of-range index give a zero colour.
  if (index < 1 || index >= PaletteSize) return {};
  return palette[static_cast<std::size_t>(index)];
}

ModelColors defaultModelColors() {
  return {{{150, 126, 210, 112}, {0, 0, 160, 112}, {0, 0, 100, 112}, {30, 100, 150, 112}}};
}

std::array<std::uint8_t, 4> PaintColor(int index) {
  // Alpha is always 255; the palette's T byte is not used here.
  if (index < 1 || index >= PaletteSize) return {150, 150, 150, 255};
  const Color c = palette[static_cast<std::size_t>(index)];
  const RGBA rgb = hsv(c.H, c.S, c.V);
  return {rgb.r, rgb.g, rgb.b, 255};
}

}  // namespace kelmor::avatar
