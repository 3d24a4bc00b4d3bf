#include "branding/icon.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace kelmor::branding {
namespace {

using Colour = std::array<std::uint8_t, 4>;

constexpr Colour clear{0, 0, 0, 0};
constexpr Colour orange{255, 184, 74, 255};
constexpr Colour darkOrange{219, 133, 44, 255};
constexpr Colour navy{19, 31, 47, 255};
constexpr Colour teal{20, 84, 91, 255};

TEST(BrandingIcon, FullSizePixelsShowEachPartOfTheDesign) {
  const Image icon = Icon(64);
  ASSERT_EQ(icon.Width, 64);
  ASSERT_EQ(icon.Height, 64);
  ASSERT_EQ(icon.Pix.size(), 64u * 64u * 4u);
  struct Probe {
    int x, y;
    Colour want;
    const char* what;
  };
  const Probe probes[] = {
      {32, 1, navy, "top edge of the square"},
      {1, 32, navy, "left edge of the square"},
      {2, 2, clear, "outside the rounded corner"},
      {32, 32, navy, "middle slider's slot"},
      {32, 28, teal, "middle slider's knob"},
      {9, 30, orange, "left pipe"},
      {33, 13, orange, "top pipe"},
      {30, 46, darkOrange, "engine's bottom band"},
      {50, 36, orange, "engine's middle band"},
      {58, 20, navy, "background right of the engine"},
  };
  for (const Probe& p : probes) {
    EXPECT_EQ(icon.At(p.x, p.y), p.want) << p.what << " (" << p.x << ", " << p.y << ")";
  }
  for (int i = 0; i < 64; ++i) {
    EXPECT_EQ(icon.At(i, 0), clear) << i;
    EXPECT_EQ(icon.At(i, 63), clear) << i;
    EXPECT_EQ(icon.At(0, i), clear) << i;
    EXPECT_EQ(icon.At(63, i), clear) << i;
  }
}

TEST(BrandingIcon, SmallIconBlendsSamplesByCoverage) {
  const Image icon = Icon(16);
  // Row 8 spans design rows 32 to 36: the outer column of samples at x 0.5
  // lies outside the square, the other twelve are navy.
  const Colour edge{19, 31, 47, 191};
  EXPECT_EQ(icon.At(0, 8), edge);
  EXPECT_EQ(icon.At(15, 8), edge);
  // Pixel (7, 5) covers design x 28 to 32 and y 20 to 24: three sample rows
  // in the light top band, one in the orange band below y 23; green
  // (12 × 218 + 4 × 184) / 16 and blue (12 × 124 + 4 × 74) / 16, truncated.
  EXPECT_EQ(icon.At(7, 5), (Colour{255, 209, 111, 255}));
}

TEST(BrandingIcon, BoundarySamplesFallOnTheLowerSideOfHalfOpenRanges) {
  EXPECT_EQ(sample(8, 27), orange);       // left pipe includes its top-left corner
  EXPECT_EQ(sample(11.5, 30), navy);      // and excludes its right edge
  EXPECT_EQ(sample(29.8, 28.5), teal);    // knob from 29.2 to 34.8
  EXPECT_EQ(sample(34.8, 28.5), orange);  // beyond the knob, outside the slot: engine body
  EXPECT_EQ(sample(32, 43), orange);      // slot ends before 43
  EXPECT_EQ(sample(40, 44), darkOrange);  // bottom band starts at 44
  EXPECT_EQ(sample(0.5, 32), clear);
  EXPECT_EQ(sample(32, 63.5), clear);
}

TEST(BrandingIcon, NonPositiveSizesGiveAnEmptyImage) {
  for (int size : {0, -3}) {
    const Image icon = Icon(size);
    EXPECT_EQ(icon.Width, 0);
    EXPECT_EQ(icon.Height, 0);
    EXPECT_TRUE(icon.Pix.empty());
  }
}

TEST(BrandingIcon, UncoveredPixelsAreFullyTransparentAtEverySize) {
  for (int size : {16, 32, 48}) {
    const Image icon = Icon(size);
    ASSERT_EQ(icon.Pix.size(), static_cast<std::size_t>(size * size * 4));
    EXPECT_EQ(icon.At(0, 0), clear) << size;
    EXPECT_EQ(icon.At(size - 1, size - 1), clear) << size;
    EXPECT_EQ(icon.At(size / 2, size / 2)[3], 255) << size;
  }
}

}  // namespace
}  // namespace kelmor::branding
