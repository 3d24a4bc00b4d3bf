/*
 * Checks the engine's text and drawing against known results. Font and Face loading and
 * measurement are compared with the fonts package. Canvas tests cover text bounds, crisp
 * rectangles, bilinear scaling, snapshots and putting them back, compositing over black and the
 * clip as rectangles. Image tests cover RGBA, PNG and raster conversions and pixel comparison. The
 * embedded font is loaded once and shared, and faces are made at 72 dpi so that points equal
 * pixels.
 */
#include "engine/canvas.h"
#include "engine/font.h"
#include "engine/image.h"
#include "fonts/font.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace kelmor::engine {
namespace {

const Font& testFont() {
  // A function-local static, so the font is parsed once. A failure is recorded, and an empty Font
  // is returned so each test fails on its own checks instead of crashing.
  static Font f = [] {
    auto r = Font::Embedded();
    if (!r) ADD_FAILURE() << r.error().message();
    return r ? *r : Font{};
  }();
  return f;
}

Face face(double points, bool hinting = true) {
  auto r = Face::Make(testFont(), {points, 72, hinting});
  EXPECT_TRUE(r) << (r ? "" : r.error().message());
  return r ? *r : Face{};
}

TEST(Font, RejectsBytesThatAreNoFont) {
  EXPECT_FALSE(Font::Parse(""));
  EXPECT_FALSE(Font::Parse("not a font at all, just text"));
  EXPECT_FALSE(Font::Load("/nonexistent/font.ttf"));
  // Depends on this font being installed at this system path.
  EXPECT_TRUE(Font::Load("/usr/share/fonts/truetype/vlgothic/VL-PGothic-Regular.ttf"));
  EXPECT_FALSE(Face::Make(Font{}, {}));
  EXPECT_FALSE(Face::Make(testFont(), {0, 72, true}));
}

TEST(Face, MeasuresSumsOfHintedAdvances) {
  for (double pt : {15.0, 13.0, 24.0, 10.0}) {
    Face f = face(pt);
    EXPECT_DOUBLE_EQ(f.emPixels(), pt);
    EXPECT_GT(f.ascentPixels(), 0);
    EXPECT_GE(f.lineHeightPixels(), f.ascentPixels());
    // Hinted advances are whole pixels, so a text measures as its parts.
    EXPECT_EQ(f.advance64("kelmor") % 64, 0) << pt;
    EXPECT_EQ(f.advance64("kel") + f.advance64("mor"), f.advance64("kelmor")) << pt;
    EXPECT_EQ(f.width(""), 0);
    EXPECT_GT(f.width("W"), f.width("i"));
  }
  EXPECT_LT(face(10).width("Vehicle Library"), face(15).width("Vehicle Library"));
}

TEST(Face, MeasuresAsTheFontPackageDoes) {
  for (double pt : {15.0, 13.0, 24.0, 10.0}) {
    auto ref = fonts::Face::OpenPoints(pt, 72, fonts::Hinting::Full);
    ASSERT_TRUE(ref);
    Face f = face(pt);
    for (const char* text : {"Vehicle Library", "Кириллица · 日本語", "AVAWAY To", "0–100 km/h"}) {
      EXPECT_EQ(f.advance64(text), ref->Advance(text)) << pt << " " << text;
    }
    // The fonts package reports in pixels, so the 64ths are divided by 64 before comparing.
    EXPECT_EQ(double(f.ascent64()) / 64, ref->Ascent());
    EXPECT_EQ(double(f.lineHeight64()) / 64, ref->LineHeight());
  }
}

TEST(Face, KnowsWhichCharactersItDraws) {
  Face f = face(15);
  for (char32_t c : {U'A', U'ж', U'日', U'·', U'×'}) EXPECT_TRUE(f.hasGlyphFor(c)) << unsigned(c);
  EXPECT_FALSE(f.hasGlyphFor(0x0378));         // unassigned
  EXPECT_FALSE(f.hasGlyphFor(0xE000));         // private use
}

TEST(Canvas, TextStaysInsideItsMeasuredBox) {
  Face f = face(15);
  Image img(200, 40);
  int adv = 0;
  {
    Canvas c(img);
    c.clear({0, 0, 0, 255});
    adv = c.text(f, "Scan folder", 10, 5, {255, 255, 255, 255});
  }
  EXPECT_EQ(adv, f.width("Scan folder"));
  int minX = 1000, maxX = -1, minY = 1000, maxY = -1;
  for (int y = 0; y < img.height(); ++y) {
    for (int x = 0; x < img.width(); ++x) {
      // A red channel above 40 counts as ink, so faint anti-aliasing around the glyphs does not
      // widen the box.
      if (img.colorAt(x, y).r > 40) {
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
      }
    }
  }
  EXPECT_GE(minX, 10);
  EXPECT_LE(maxX, 10 + adv);
  EXPECT_GE(minY, 5);                            // top at y
  EXPECT_LE(maxY, 5 + f.ascentPixels() + 4);           // no descenders in this text
  EXPECT_GE(maxY, 5 + f.ascentPixels() - 2);           // letters sit on the baseline
}

TEST(Canvas, RectanglesOnWholePixelsAreCrisp) {
  Image img(20, 20);
  {
    Canvas c(img);
    c.clear({13, 17, 23, 255});
    c.fillRect(2, 3, 5, 4, {224, 162, 60, 255});
    c.fillRect(10, 10, 0, 5, {255, 0, 0, 255});  // empty: nothing
    // A one-pixel stroke on whole pixels covers the border from 10 to 15 and leaves the inside,
    // such as (12, 12), untouched.
    c.strokeRect(10, 10, 6, 6, 1, {48, 58, 74, 255});
  }
  EXPECT_EQ(img.colorAt(2, 3), (Color{224, 162, 60, 255}));
  EXPECT_EQ(img.colorAt(6, 6), (Color{224, 162, 60, 255}));
  EXPECT_EQ(img.colorAt(7, 6), (Color{13, 17, 23, 255}));
  EXPECT_EQ(img.colorAt(6, 7), (Color{13, 17, 23, 255}));
  EXPECT_EQ(img.colorAt(10, 10), (Color{48, 58, 74, 255}));
  EXPECT_EQ(img.colorAt(15, 15), (Color{48, 58, 74, 255}));
  EXPECT_EQ(img.colorAt(12, 12), (Color{13, 17, 23, 255}));
}

TEST(Canvas, ScalesImagesBilinearWithWholeEdges) {
  Image src(2, 1);
  {
    Canvas c(src);
    c.fillRect(0, 0, 1, 1, {0, 0, 0, 255});
    c.fillRect(1, 0, 1, 1, {200, 200, 200, 255});
  }
  Image dst(8, 4);
  {
    Canvas c(dst);
    c.clear({255, 0, 0, 255});
    // Scales the 2×1 source by four onto the 8×4 target. The corner pixels must keep their source
    // colours exactly, and the middle is a blend of the two.
    c.image(src, Transform{4, 4, 0, 0}, Filter::Bilinear);
  }
  EXPECT_EQ(dst.colorAt(0, 0), (Color{0, 0, 0, 255}));        // edge kept, not faded
  EXPECT_EQ(dst.colorAt(7, 3), (Color{200, 200, 200, 255}));
  Color mid = dst.colorAt(4, 1);
  EXPECT_GT(mid.r, 0);
  EXPECT_LT(mid.r, 200);                                    // blended between the two
  EXPECT_EQ(mid.g, mid.r);
}

TEST(Canvas, SnapshotsComparesAndPutsBackRawPixels) {
  Image target(40, 30);
  Canvas c(target);
  c.clear({10, 20, 30, 255});
  c.fillRect(8, 6, 10, 10, {200, 0, 0, 128});
  const Image snap = c.snapshot(5, 4, 20, 15);
  ASSERT_FALSE(snap.empty());
  EXPECT_EQ(snap.width(), 20);
  EXPECT_EQ(snap.height(), 15);
  for (const auto& [x, y] : {std::pair{0, 0}, std::pair{3, 2}, std::pair{12, 11}, std::pair{19, 14}})
    EXPECT_EQ(snap.colorAt(x, y), target.colorAt(x + 5, y + 4));
  EXPECT_TRUE(c.samePixels(snap, 5, 4));
  // Shifted by one pixel, the snapshot no longer lines up with the edge of the half-transparent
  // square.
  EXPECT_FALSE(c.samePixels(snap, 6, 4));

  // One pixel changed inside is seen; putting the snapshot back mends it
  // even through a clip that leaves it out, and leaves the rest alone.
  const Image whole = target.clone();
  // (24, 18) is the last pixel of the snapshot's area: 5 + 20 - 1 and 4 + 15 - 1.
  c.fillRect(24, 18, 1, 1, {0, 255, 0, 255});
  EXPECT_FALSE(c.samePixels(snap, 5, 4));
  // The clip covers only the top-left corner, yet putPixels still restores (24, 18), so it is not
  // held back by the clip.
  c.pushClipRect(0, 0, 2, 2);
  c.putPixels(snap, 5, 4);
  c.popClipRect();
  EXPECT_TRUE(c.samePixels(snap, 5, 4));
  EXPECT_EQ(CompareImages(target, whole, 0).differing, 0);

  // Nothing is taken off the canvas, nor through a transform.
  EXPECT_TRUE(c.snapshot(30, 20, 20, 15).empty());
  EXPECT_TRUE(c.snapshot(-1, 0, 5, 5).empty());
  EXPECT_FALSE(c.samePixels(Image{}, 0, 0));
  // Once the context carries a scale, snapshot refuses and returns an empty image.
  cairo_scale(c.context(), 2, 2);
  EXPECT_TRUE(c.snapshot(0, 0, 5, 5).empty());
}

TEST(Canvas, PutsAPictureOverBlackAsAClearAndAPaintDo) {
  // Every alpha with colours up to it (premultiplied), and smooth edges.
  Image picture(64, 40);
  {
    Canvas c(picture);
    for (int a = 0; a < 256; ++a)
      c.fillRect(a % 64, a / 64, 1, 1, {std::uint8_t(a * 7 % 256), std::uint8_t(255 - a), std::uint8_t(a), std::uint8_t(a)});
    c.line(3, 10, 60, 37, 2.5, {30, 140, 220, 200});
    c.circle(20, 25, 9.3, {240, 60, 10, 90});
  }
  Image expected(64, 40), got(64, 40);
  {
    Canvas e(expected);
    e.clear({0, 0, 0, 255});
    e.image(picture, 0, 0);
    Canvas g(got);
    // The target is cleared to an almost transparent colour first, so a match shows that
    // putOverBlack replaces every pixel instead of blending over them.
    g.clear({9, 9, 9, 9});
    g.pushClipRect(1, 1, 2, 2);  // the clip does not hold it back
    g.putOverBlack(picture);
    g.popClipRect();
    // The 3×3 image does not match the 64×40 canvas, so nothing is drawn.
    g.putOverBlack(Image(3, 3));  // another size changes nothing
  }
  const ImageDiff d = CompareImages(got, expected, 0);
  EXPECT_EQ(d.differing, 0) << d.maxDelta;
  // Beyond the count of differing pixels, the raw bytes must match exactly.
  EXPECT_EQ(got.rgba(), expected.rgba());
}

TEST(Canvas, TellsItsClipAsRectangles) {
  Canvas c(Image(40, 30));
  // Without a pushed clip, the clip is the whole 40×30 canvas.
  EXPECT_EQ(c.clipRects(), (std::vector<double>{0, 0, 40, 30}));
  c.pushClipRect(5, 6, 10, 12);
  EXPECT_EQ(c.clipRects(), (std::vector<double>{5, 6, 10, 12}));
  c.popClipRect();
  EXPECT_EQ(c.clipRects(), (std::vector<double>{0, 0, 40, 30}));
}

TEST(Image, RoundTripsThroughRGBAAndPNG) {
  std::string rgba = {char(10), char(20), char(30), char(255), char(200), char(100), char(50), char(128)};
  auto img = Image::FromRGBA(2, 1, rgba);
  ASSERT_TRUE(img);
  EXPECT_EQ(img->colorAt(0, 0), (Color{10, 20, 30, 255}));
  // Reading outside the image gives transparent black.
  EXPECT_EQ(img->colorAt(5, 5), (Color{0, 0, 0, 0}));  // outside
  auto png = img->EncodePNG();
  ASSERT_TRUE(png);
  auto back = Image::DecodePNG(*png);
  ASSERT_TRUE(back);
  // Tolerance 1 absorbs the rounding of the half-transparent second pixel through premultiplied
  // storage.
  ImageDiff d = CompareImages(*img, *back, 1);  // premultiplied storage rounds half-transparent pixels
  EXPECT_EQ(d.differing, 0);
  // A 2×2 image needs 16 bytes, but only 8 are given, so it is rejected.
  EXPECT_FALSE(Image::FromRGBA(2, 2, rgba));
  EXPECT_FALSE(Image::DecodePNG("\x89PNG broken"));
}

TEST(Image, TakesThePlainRaster) {
  kelmor::Image raster(2, 1);
  raster.Pix = {255, 0, 0, 255, 0, 0, 255, 0};
  auto img = Image::FromRaster(raster);
  ASSERT_TRUE(img);
  EXPECT_EQ(img->colorAt(0, 0), (Color{255, 0, 0, 255}));
  EXPECT_EQ(img->colorAt(1, 0), (Color{0, 0, 0, 0}));
  EXPECT_FALSE(Image::FromRaster(kelmor::Image()));
}

TEST(Image, ComparisonCountsPixelsOutsideTheTolerance) {
  Image a(10, 10), b(10, 10);
  a.clear({100, 100, 100, 255});
  b.clear({102, 100, 100, 255});
  EXPECT_EQ(CompareImages(a, b, 2).differing, 0);
  EXPECT_EQ(CompareImages(a, b, 1).differing, 100);
  // The sizes differ, so every pixel of the larger 10×11 area, 110 in all, counts as differing.
  EXPECT_EQ(CompareImages(a, Image(10, 11), 2).differing, 110);
  Image c = a.clone();
  c.clear({0, 0, 0, 255});
  // Clearing the clone leaves the original at 100, so the two do not share pixels.
  EXPECT_EQ(a.colorAt(0, 0).r, 100);  // a clone does not share pixels
}

}  // namespace
}  // namespace kelmor::engine
