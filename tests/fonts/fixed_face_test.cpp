/*
 * Checks the fixed-cell face: every printable ASCII character draws only fully covered pixels
 * inside its own cell, 7 pixels wide and 13 rows tall with its top 10 rows above the baseline, and
 * a character without a glyph still takes one cell's width.
 */
#include "fonts/fixed_face.h"

#include <gtest/gtest.h>

#include <string>

namespace kelmor::fonts {
namespace {

TEST(FixedFace, EveryPrintableCharacterStaysInItsCell) {
  const FixedFace face;
  std::string all;
  for (char c = 0x21; c < 0x7F; ++c) all += c;
  all += "…";
  // The 94 characters from 0x21 to 0x7E plus the ellipsis make 95 cells of 7 pixels each, so the
  // ellipsis is one cell wide too.
  EXPECT_EQ(face.Measure(all), 7.0 * 95);
  EXPECT_EQ(face.Ascent(), 10);
  int k = 0;
  for (char32_t c = 0x21; c < 0x7F; ++c, ++k) {
    std::string one(1, char(c));
    int pixels = 0;
    face.Draw(100, 50, one, [&](int x, int y, std::uint8_t coverage) {
      ++pixels;
      EXPECT_EQ(coverage, 255);
      EXPECT_GE(x, 100) << one;
      EXPECT_LT(x, 107) << one;
      EXPECT_GE(y, 50 - 10) << one;  // the cell's top row
      EXPECT_LT(y, 50 - 10 + 13) << one;
    });
    EXPECT_GT(pixels, 0) << one;
  }
}

TEST(FixedFace, CharactersBeyondAsciiLackGlyphsButKeepTheirCells) {
  const FixedFace face;
  struct Case {
    char32_t rune;
    bool has;
  };
  const Case cases[] = {{U'A', true}, {U' ', true}, {U'~', true}, {U'…', true}, {U'é', false}, {U'ж', false}, {U'\t', false}, {0x7F, false}};
  for (const Case& c : cases) EXPECT_EQ(face.HasGlyph(c.rune), c.has) << std::uint32_t(c.rune);
  int drawn = 0, rightmost = 0;
  face.Draw(0, 10, "éA", [&](int x, int, std::uint8_t) { ++drawn, rightmost = std::max(rightmost, x); });
  EXPECT_GT(drawn, 0);
  // The first cell spans x 0 to 6, so a pixel at 7 or beyond comes from "A".
  EXPECT_GE(rightmost, 7);  // "A" drawn in the second cell, after the empty one
  EXPECT_EQ(face.Measure("éA"), 14);
}

}  // namespace
}  // namespace kelmor::fonts
