#include "vehicle/avatar/avatar.h"
#include "vehicle/avatar/color.h"
#include "vehicle/avatar/skin.h"

#include <gtest/gtest.h>

namespace kelmor::avatar {
namespace {

using Bytes4 = std::array<std::uint8_t, 4>;

TEST(AvatarPalette, PaintColorGivesThePaletteThroughHsv) {
  const Bytes4 want[] = {
      {150, 150, 150, 255},  // slot 0 is never a paint
      {232, 41, 41, 255},  {52, 120, 238, 255},  {59, 196, 71, 255},   {245, 198, 34, 255},
      {245, 245, 245, 255}, {160, 160, 160, 255}, {65, 65, 65, 255},    {181, 75, 210, 255},
  };
  for (int i = 0; i < PaletteSize; ++i) EXPECT_EQ(PaintColor(i), want[i]) << "slot " << i;
  for (int i : {-1, 9, 1000}) EXPECT_EQ(PaintColor(i), (Bytes4{150, 150, 150, 255})) << "index " << i;
}

TEST(AvatarPalette, HsvCoversEverySectorWithTruncatingShifts) {
  struct Case {
    int h, s, v;
    RGBA want;
  };
  // Worked by hand from the shift formulas; the palette above covers
  // sectors 0, 2, 3 and 4.
  const Case cases[] = {
      {43, 255, 200, {199, 200, 0, 255}},    // sector 1, fraction 2
      {255, 255, 255, {255, 0, 6, 255}},     // sector 5, fraction 250
      {150, 126, 210, {106, 157, 210, 255}}, // the default body colour
      {0, 0, 0, {0, 0, 0, 255}},
      {200, 0, 255, {255, 255, 255, 255}},   // no saturation is grey whatever the hue
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hsv(static_cast<std::uint8_t>(c.h), static_cast<std::uint8_t>(c.s), static_cast<std::uint8_t>(c.v)), c.want)
        << c.h << "," << c.s << "," << c.v;
  }
}

TEST(AvatarPaint, AlphaBandsPickTheModelColourAndPaintReplacesTheBody) {
  // Blue 100 carries the shading: (100 & 0xF8) = 96, scaled by value / (255 - 112).
  auto recolour = [](std::uint8_t alpha, int paintIndex) {
    Skin skin{1, 1, {RGBA{9, 9, 100, alpha}}};
    paint(skin, defaultModelColors(), paintIndex);
    return skin.Pixels[0];
  };
  EXPECT_EQ(recolour(200, 0), (RGBA{71, 105, 140, 255}));  // hue 150, saturation 126, value 210*96/143 = 140
  EXPECT_EQ(recolour(200, 1), (RGBA{155, 27, 27, 255}));   // hue 0, saturation 210, value 232*96/143 = 155
  EXPECT_EQ(recolour(196, 0), recolour(254, 0));           // both ends of the body band
  // Colour 1 (grey 160), 2 (grey 100), 3 (30, 100, 150); paint touches only the body.
  EXPECT_EQ(recolour(195, 4), (RGBA{107, 107, 107, 255}));  // 160*96/143 = 107
  EXPECT_EQ(recolour(128, 0), (RGBA{107, 107, 107, 255}));
  EXPECT_EQ(recolour(127, 0), (RGBA{67, 67, 67, 255}));     // 100*96/143 = 67
  EXPECT_EQ(recolour(64, 0), (RGBA{67, 67, 67, 255}));
  EXPECT_EQ(recolour(63, 0), hsv(30, 100, 100));            // 150*96/143 = 100
  EXPECT_EQ(recolour(1, 0), hsv(30, 100, 100));
  // Opaque and fully transparent texels are the skin's own.
  EXPECT_EQ(recolour(255, 1), (RGBA{9, 9, 100, 255}));
  EXPECT_EQ(recolour(0, 1), (RGBA{9, 9, 100, 0}));
}

TEST(AvatarPaint, ValueIsCappedAndATransparencyOf255DividesByOne) {
  ModelColors colors = defaultModelColors();
  colors[0] = {0, 0, 200, 255};
  Skin skin{2, 1, {RGBA{0, 0, 8, 250}, RGBA{0, 0, 255, 250}}};
  paint(skin, colors, 0);
  EXPECT_EQ(skin.Pixels[0], (RGBA{255, 255, 255, 255}));  // 200*8/1 capped at 255
  colors[0] = {0, 0, 200, 0};
  Skin dark{1, 1, {RGBA{0, 0, 255, 250}}};
  paint(dark, colors, 0);
  EXPECT_EQ(dark.Pixels[0], (RGBA{194, 194, 194, 255}));  // 200*248/255 = 194.5, truncated
}

}  // namespace
}  // namespace kelmor::avatar
