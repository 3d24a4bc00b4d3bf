// The five drawing operations of the detached windows' painter, pixel by
// pixel: fills and lines overwrite, only glyphs blend.
#include "ui/detached/plot_raster.h"

#include "fonts/fixed_face.h"
#include "ui/detached/plot_window.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace kelmor::ui {
namespace {

// Canvases start all white, so drawn() treats every pixel of another colour as drawn; ink is
// opaque and differs from white in every channel.
const Color white{255, 255, 255, 255}, ink{39, 48, 62, 255};

using Pixels = std::set<std::pair<int, int>>;

// The pixels that are not white.
Pixels drawn(const Image& im) {
  // A set of (x, y) pairs makes the comparison independent of drawing order and of pixels drawn
  // twice.
  Pixels out;
  for (int y = 0; y < im.Height; ++y)
    for (int x = 0; x < im.Width; ++x)
      if (im.Pixel(x, y) != white) out.insert({x, y});
  return out;
}

Pixels row(int y, int x0, int x1) {  // x0 to x1 inclusive
  Pixels out;
  for (int x = x0; x <= x1; ++x) out.insert({x, y});
  return out;
}

Pixels block(int x0, int y0, int x1, int y1) {  // inclusive
  Pixels out;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) out.insert({x, y});
  return out;
}

// Union: a pixel in both operands appears once, so row(4, 4, 8) + row(5, 4, 8) is ten pixels.
Pixels operator+(Pixels a, const Pixels& b) {
  a.insert(b.begin(), b.end());
  return a;
}

// Each Canvas is a 40 by 20 white image. im and face are declared before r, so they are
// constructed before the painter built from them. The fill in the body runs after all three exist.
struct Canvas {
  Image im{40, 20, Alpha::Premultiplied};
  fonts::FixedFace face;
  plotRaster r{im, face};
  Canvas() { im.Fill(white); }
};

TEST(PlotRaster, LinesAreSquareStampsCutToTheClip) {
  const Rect all{0, 0, 40, 20};
  struct Case {
    const char* what;
    double x0, y0, x1, y1, thickness;
    Rect clip;
    Pixels want;
  };
  // Worked ends: 0.5 and 3.5 round to 1 and 4. A thickness 3 stamp reaches one pixel on each side,
  // so 5 to 8 becomes x 4 to 9 and y 4 to 6. The clip's maximum is exclusive, so Rect{10, 0, 20,
  // 20} keeps x 10 to 19, and Rect{0, 5, 40, 6} keeps only row 5 of a three-row stamp.
  const Case cases[] = {
      {"ends round half away from zero", 0.5, 2, 3.5, 2, 1, all, row(2, 1, 4)},
      {"thickness 2: one pixel up and left", 5, 5, 8, 5, 2, all, row(4, 4, 8) + row(5, 4, 8)},
      {"thickness 3 centred", 5, 5, 8, 5, 3, all, block(4, 4, 9, 6)},
      {"thickness 2.5 rounds to 3", 5, 5, 5, 5, 2.5, all, block(4, 4, 6, 6)},
      {"thickness below 1 is 1", 5, 5, 5, 5, 0.2, all, {{5, 5}}},
      {"a diagonal steps once per pixel", 0, 0, 3, 3, 1, all, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {"cut to the clip, its maximum outside", -10, 5, 50, 5, 1, Rect{10, 0, 20, 20}, row(5, 10, 19)},
      {"stamps cut to the clip too", 10, 5, 15, 5, 3, Rect{0, 5, 40, 6}, row(5, 9, 16)},
      {"nothing of it inside", 0, 30, 10, 30, 1, all, {}},
      {"not finite", std::nan(""), 1, 5, 1, 1, all, {}},
  };
  for (const Case& c : cases) {
    // A fresh canvas per case, so no case sees another's pixels.
    Canvas k;
    k.r.line(ink, c.x0, c.y0, c.x1, c.y1, c.thickness, c.clip);
    EXPECT_EQ(drawn(k.im), c.want) << c.what;
  }
}

TEST(PlotRaster, FillsAndDiscsOverwriteEveryChannel) {
  Canvas k;
  const Color glass{10, 20, 30, 128};
  // The rectangle's maximum is exclusive: {-5, -5, 2, 3} cut to the raster leaves x 0 to 1 and y 0
  // to 2, six pixels.
  k.r.fill(Rect{-5, -5, 2, 3}, glass);  // cut to the raster
  EXPECT_EQ(drawn(k.im), block(0, 0, 1, 2));
  EXPECT_EQ(k.im.Pixel(1, 2), glass);  // stored as given, not blended
  // An opaque fill over the half-transparent one replaces it outright rather than compositing with
  // it.
  k.r.fill(Rect{0, 0, 2, 3}, ink);
  EXPECT_EQ(k.im.Pixel(0, 0), ink);

  struct Case {
    int r;
    Rect clip;
    std::size_t pixels;
  };
  // Counts for a disc centred at (20, 10): radius 0 is one pixel, 3 is 29 and 4 is 49. Clipping
  // from x 20 removes columns 16 to 19, which hold 20 of the 49.
  const Case discs[] = {{0, Rect{0, 0, 40, 20}, 1}, {3, Rect{0, 0, 40, 20}, 29}, {4, Rect{0, 0, 40, 20}, 49},
                        {4, Rect{20, 0, 40, 20}, 49 - 20}};  // the four columns left of the centre cut away
  for (const Case& c : discs) {
    Canvas d;
    d.r.circle(20, 10, c.r, ink, c.clip);
    EXPECT_EQ(drawn(d.im).size(), c.pixels) << c.r;
  }
}

TEST(PlotRaster, SegmentsCarryTheirDashPhase) {
  const Rect all{0, 0, 40, 20};
  struct Case {
    const char* what;
    bool dashed, dotted;
    double x0, x1, phase;
    Pixels want;
    double next;
  };
  // The returned phase is the start phase plus the length, modulo the period. From 4 over 8 pixels
  // gives 12 mod 10 = 2, while 30 mod 10 and 11 mod 5.5 give 0. A solid line returns 0 whatever
  // phase it is given.
  const Case cases[] = {
      {"solid", false, false, 0, 12, 7, row(5, 0, 12), 0},
      {"dashed: 6 on, 4 off", true, false, 0, 30, 0, row(5, 0, 6) + row(5, 10, 16) + row(5, 20, 26), 0},
      {"dashed from phase 4", true, false, 4, 12, 4, row(5, 4, 6) + row(5, 10, 12), 2},
      {"dotted wins over dashed: 1.5 on in 5.5", true, true, 0, 11, 0, row(5, 0, 2) + row(5, 6, 7), 0},
      {"a phase at the period starts over", true, false, 0, 3, 10, row(5, 0, 3), 3},
      {"cut away entirely: phase 0", true, false, 50, 60, 4, {}, 0},
  };
  for (const Case& c : cases) {
    Canvas k;
    // Every case draws along row 5 with thickness 1, so only x and the pattern vary.
    const double next = k.r.segment(ink, c.dashed, c.dotted, c.x0, 5, c.x1, 5, 1, c.phase, all);
    EXPECT_EQ(drawn(k.im), c.want) << c.what;
    EXPECT_DOUBLE_EQ(next, c.next) << c.what;
  }
}

TEST(PlotRaster, TextIsCutToItsWidthWithAnEllipsis) {
  struct Case {
    const char* text;
    int width;
    int lastColumn;  // rightmost pixel drawn, relative to x; -1 for none
  };
  // 7-pixel cells, glyphs in columns 1 to 5 of a cell.
  const Case cases[] = {
      {"abc", 4, -1},       // below 5 pixels: nothing
      {"abc", 21, 19},      // fits exactly
      {"abcdef", 30, 26},   // "abc…": four cells
      {"abcdef", 6, 5},     // nothing fits with the ellipsis: "…" alone
  };
  // Expected last columns follow from the cells: three cells end at 2 * 7 + 5 = 19, four at 3 * 7
  // + 5 = 26, and the lone ellipsis at 5.
  for (const Case& c : cases) {
    Canvas k;
    k.r.text(2, 3, c.width, c.text, ink);
    int last = -1;
    // Offsets are taken from the text's x of 2; with nothing drawn, last stays -1.
    for (const auto& [x, y] : drawn(k.im)) last = std::max(last, x - 2);
    EXPECT_EQ(last, c.lastColumn) << c.text << " " << c.width;
  }
  // Characters the face lacks read as look-alikes: "×" as "x", "é" as "?".
  Canvas a, b;
  a.r.text(0, 0, 40, "2×é", ink);
  b.r.text(0, 0, 40, "2x?", ink);
  EXPECT_EQ(drawn(a.im), drawn(b.im));
}

TEST(PlotRaster, OnlyGlyphsBlend) {
  // Uses the face built from the embedded font bytes rather than the fixed face; it is
  // dereferenced, so plotFace must return one.
  auto face = plotFace(fonts::Bytes());
  Image im(60, 20, Alpha::Premultiplied);
  im.Fill(white);
  plotRaster r(im, *face);
  r.text(2, 2, 56, "Wg", ink);
  int partial = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 60; ++x) {
      const Color p = im.Pixel(x, y);
      if (p != white && p != ink) ++partial;
      // Blending ink over opaque paper must leave every pixel opaque, the partly covered ones
      // included.
      EXPECT_EQ(p.a, 255);
    }
  EXPECT_GT(partial, 0);  // anti-aliased edges between paper and ink
}

}  // namespace
}  // namespace kelmor::ui
