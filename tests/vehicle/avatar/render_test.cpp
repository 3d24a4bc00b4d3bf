/*
 * Tests the avatar renderer, which turns FCE model bytes, an optional TGA skin and a Key into an
 * RGBA picture. Models and skins come from the test support builders. They are drawn either
 * through render, which gives the finished picture, or through mesh plus drawCanvas, which gives
 * the full canvas. The opaque pixels are then measured or sampled at fixed points. Cases cover
 * centring and fit, shaded colours, skin orientation, depth order, the side-view shadow, the
 * refusals for empty bounds and the pixel budget, degenerate triangles, and premultiplied
 * downscaling.
 */
#include "vehicle/avatar/render.h"

#include "support/fce_builder.h"
#include "support/tga_builder.h"

#include <gtest/gtest.h>

#include <random>

namespace kelmor::avatar {
namespace {

using testsupport::FceBox;
using testsupport::FceBytes;
using testsupport::FceModel;
using testsupport::FcePart;
using testsupport::TgaBytes;
using testsupport::TgaPixel;
using Bytes4 = std::array<std::uint8_t, 4>;

// A car-shaped box: long along z, wide along x, flat along y.
std::vector<std::uint8_t> boxModel() {
  FceModel m;
  m.parts = {FceBox(":HB", {1, 0.6f, 2.2f})};
  return FceBytes(m);
}

// Renders through render and records a non-fatal failure carrying the error message. On failure it
// returns an empty Image, so the caller's own checks fail instead of reading a missing value.
Image picture(const std::vector<std::uint8_t>& model, std::optional<Skin> skin, Key key) {
  auto p = render(model, std::move(skin), key);
  EXPECT_TRUE(p) << p.error().message();
  return p ? *p : Image{};
}

// Draws the mesh on the full canvas rather than the downscaled picture, so partial-alpha shadow
// pixels can be inspected one by one.
Image canvas(const std::vector<std::uint8_t>& model, bool top) {
  auto m = mesh(model);
  EXPECT_TRUE(m);
  auto c = drawCanvas(*m, nullptr, 0, top);
  EXPECT_TRUE(c) << c.error().message();
  return c ? *c : Image{};
}

// Decodes a solid w by h TGA from the builder; the result is dereferenced directly, so the
// builder's file is expected to decode.
Skin solidSkin(TgaPixel px, std::uint16_t w = 4, std::uint16_t h = 4) {
  return *decodeSkin(TgaBytes(testsupport::TgaSolid(w, h, px)));
}

// The starting values act as sentinels: each minimum starts at 1 << 20 (1,048,576), above any
// coordinate, and each maximum starts at -1, so maxX stays -1 when nothing is opaque.
struct Span {
  int minX = 1 << 20, maxX = -1, minY = 1 << 20, maxY = -1;
};

// Bounding box of the fully opaque pixels only; pixels with partial alpha, such as shadow, are
// left out.
Span opaqueSpan(const Image& p) {
  Span s;
  for (int y = 0; y < p.Height; ++y) {
    for (int x = 0; x < p.Width; ++x) {
      if (p.At(x, y)[3] != 255) continue;
      s.minX = std::min(s.minX, x);
      s.maxX = std::max(s.maxX, x);
      s.minY = std::min(s.minY, y);
      s.maxY = std::max(s.maxY, y);
    }
  }
  return s;
}

TEST(AvatarRender, BoxIsCentredInThePictureAndFillsItsWidthOrHeight) {
  for (bool top : {false, true}) {
    SCOPED_TRACE(top ? "top" : "side");
    const Image p = picture(boxModel(), std::nullopt, Key{"", 0, false, 0, top});
    ASSERT_EQ(p.Width, PictureWidth);
    ASSERT_EQ(p.Height, PictureHeight);
    // Four bytes per pixel, in row-major order.
    ASSERT_EQ(p.Pix.size(), std::size_t{PictureWidth} * PictureHeight * 4);
    const Span s = opaqueSpan(p);
    ASSERT_GE(s.maxX, 0) << "nothing opaque";
    // The canvas centres the model at x 144 and y 71, that is 72 and 35.5 here.
    EXPECT_NEAR((s.minX + s.maxX + 1) / 2.0, 72, 1.0);
    // The centre is (min + max + 1) / 2 over inclusive bounds; for example, rows 2 to 68 give (2 +
    // 68 + 1) / 2 = 35.5.
    EXPECT_NEAR((s.minY + s.maxY + 1) / 2.0, 35.5, 1.0);
    // The fit scales the model until one extent nearly fills its axis: at least 132 columns or 62
    // rows, while the next two checks cap the extents at 136 and 66.
    EXPECT_TRUE(s.maxX - s.minX + 1 >= 132 || s.maxY - s.minY + 1 >= 62) << s.maxX - s.minX << " by " << s.maxY - s.minY;
    EXPECT_LE(s.maxX - s.minX + 1, 136);
    EXPECT_LE(s.maxY - s.minY + 1, 66);
    // Corners stay transparent: the background is not filled.
    EXPECT_EQ(p.At(0, 0), (Bytes4{0, 0, 0, 0}));
  }
}

// Each expected value is the base colour in the trailing comment plus 8 per channel; for example,
// the default body 106, 157, 210 becomes 114, 165, 218. The last case's hsv(0, 210, 155) is 155,
// 27, 27 before shading.
TEST(AvatarRender, TopFaceTakesTheShadedColourOfBodyPaintTyreOrSkin) {
  // Seen from above the top face's normal is (0, 1, 0): intensity is
  // 0.7505... * 0.48 + 0.64 = 1.00025, so a channel c becomes c + 8.
  const Key top{"", 0, false, 0, true};
  // The fourth Key field selects palette paint 1; the last field picks the top view.
  const Key topPaint1{"", 0, false, 1, true};
  FceModel tyre;
  // A part named ":HRFW" takes the tyre colour, 70, 75, 83 before shading.
  tyre.parts = {FceBox(":HRFW", {1, 0.6f, 2.2f})};
  struct Case {
    const char* what;
    std::vector<std::uint8_t> model;
    std::optional<Skin> skin;
    Key key;
    Bytes4 want;
  };
  const Case cases[] = {
      {"default body colour", boxModel(), std::nullopt, top, {114, 165, 218, 255}},  // hsv(150, 126, 210) = 106, 157, 210
      {"palette paint 1", boxModel(), std::nullopt, topPaint1, {240, 49, 49, 255}},  // 232, 41, 41
      {"tyre", FceBytes(tyre), std::nullopt, top, {78, 83, 91, 255}},                 // 70, 75, 83
      {"skin", boxModel(), solidSkin({100, 150, 200, 255}), top, {108, 158, 208, 255}},
      {"skin band with paint", boxModel(), solidSkin({0, 0, 100, 200}), topPaint1, {163, 35, 35, 255}},  // hsv(0, 210, 155)
  };
  for (const Case& c : cases) {
    const Image p = picture(c.model, c.skin, c.key);
    // (72, 36) lies at the picture's centre, inside the box's top face.
    EXPECT_EQ(p.At(72, 36), c.want) << c.what;
  }
}

TEST(AvatarRender, SkinIsSampledWithUAcrossAndVDown) {
  // The top face runs u from -x to +x (up the top view) and v from -z to
  // +z (left to right).
  const Key top{"", 0, false, 0, true};
  // A 2 by 1 skin, red then blue along u. In the top view u runs upward, so the lower row 50 gets
  // the first texel and the upper row 20 gets the second.
  Skin across{2, 1, {RGBA{200, 0, 0, 255}, RGBA{0, 0, 200, 255}}};
  Image p = picture(boxModel(), across, top);
  // Even the zero channels pick up the +8 shading.
  EXPECT_EQ(p.At(72, 50), (Bytes4{208, 8, 8, 255}));
  EXPECT_EQ(p.At(72, 20), (Bytes4{8, 8, 208, 255}));
  // A 1 by 2 skin, green over yellow along v, which runs left to right: column 30 samples the
  // first row and column 110 the second.
  Skin down{1, 2, {RGBA{0, 200, 0, 255}, RGBA{200, 200, 0, 255}}};
  p = picture(boxModel(), down, top);
  EXPECT_EQ(p.At(30, 36), (Bytes4{8, 208, 8, 255}));
  EXPECT_EQ(p.At(110, 36), (Bytes4{208, 208, 8, 255}));
}

TEST(AvatarRender, SeeThroughTexelsDrawNothing) {
  const Image p = picture(boxModel(), solidSkin({50, 50, 50, 0}), Key{"", 0, false, 0, true});
  // Starting at 3 and stepping by 4 visits each pixel's alpha byte; every one must stay 0.
  for (std::size_t i = 3; i < p.Pix.size(); i += 4) ASSERT_EQ(p.Pix[i], 0) << "pixel " << i / 4;
}

TEST(AvatarRender, NearerSurfaceWinsWhateverTheDrawingOrder) {
  const Key top{"", 0, false, 0, true};
  // At y 1 the small tyre box rises above the body's top; at -2 it lies below it.
  for (float tyreY : {1.0f, -2.0f}) {
    FceModel m;
    // The tyre box is drawn after the body; from above it is in front only
    // when it lies higher.
    m.parts = {FceBox(":HB", {1, 0.6f, 2.2f}), FceBox(":HLFW", {0.5f, 0.3f, 0.5f}, {0, tyreY, 0})};
    const Image p = picture(FceBytes(m), std::nullopt, top);
    // The tyre colour is expected only when the tyre is higher; otherwise the body colour shows
    // through.
    EXPECT_EQ(p.At(72, 36), tyreY > 0 ? (Bytes4{78, 83, 91, 255}) : (Bytes4{114, 165, 218, 255})) << tyreY;
  }
  // The order is swapped here, with the tyre first and a thinner body second, so the outcome must
  // come from depth and not from drawing order.
  for (float bodyY : {1.0f, -2.0f}) {
    FceModel m;
    m.parts = {FceBox(":HLFW", {0.5f, 0.3f, 0.5f}), FceBox(":HB", {1, 0.2f, 2.2f}, {0, bodyY, 0})};
    const Image p = picture(FceBytes(m), std::nullopt, top);
    EXPECT_EQ(p.At(72, 36), bodyY > 0 ? (Bytes4{114, 165, 218, 255}) : (Bytes4{78, 83, 91, 255})) << bodyY;
  }
}

TEST(AvatarRender, ShadowOnlyInTheSideViewAndAtMostAlpha72) {
  const Image side = canvas(boxModel(), false);
  const Image top = canvas(boxModel(), true);
  ASSERT_EQ(side.Width, CanvasWidth);
  ASSERT_EQ(side.Height, CanvasHeight);
  int shadow = 0;
  for (int y = 0; y < CanvasHeight; ++y) {
    for (int x = 0; x < CanvasWidth; ++x) {
      const Bytes4 px = side.At(x, y);
      const int a = px[3];
      // Alpha 0 is background and 255 is car; anything in between is counted as shadow.
      if (a == 0 || a == 255) continue;
      ++shadow;
      EXPECT_LE(a, 72) << x << "," << y;
      EXPECT_EQ(px[0] + px[1] + px[2], 0) << "shadow is black";
      // Shadow may appear only in the lower half of the canvas.
      EXPECT_GT(y, CanvasHeight / 2) << "shadow lies under the car";
      // At every shadow position, the top view holds only fully clear or fully opaque pixels.
      EXPECT_EQ(top.At(x, y)[3] == 0 || top.At(x, y)[3] == 255, true);
    }
  }
  // At least 100 shadow pixels are required, so the checks above cannot pass on an empty shadow.
  EXPECT_GT(shadow, 100);
  for (std::size_t i = 3; i < top.Pix.size(); i += 4) ASSERT_TRUE(top.Pix[i] == 0 || top.Pix[i] == 255) << i / 4;
}

TEST(AvatarRender, FlatModelSeenEdgeOnHasNoBounds) {
  FceModel m;
  FcePart flat;
  flat.name = ":HB";
  flat.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};  // in the plane z = 0, a line from above
  flat.triangles.resize(1);
  flat.triangles[0].index = {0, 1, 2};
  m.parts = {flat};
  auto p = render(FceBytes(m), std::nullopt, Key{"", 0, false, 0, true});
  // In the top view the triangle has no extent across z, so the projected bounds are empty and
  // render fails.
  ASSERT_FALSE(p);
  EXPECT_EQ(p.error().message(), "empty FCE4 preview bounds");
  // The same model renders with the default Key.
  EXPECT_TRUE(render(FceBytes(m), std::nullopt, Key{}));
}

TEST(AvatarRender, PixelBudgetRefusesTooManyLargeTriangles) {
  // From above one triangle spans z 0..270 and x 0..129, so the scale is 1
  // and its box is columns 9..279 and rows 6..136: 270 * 130 = 35,100
  // pixels. 712 of them fit into 25,000,000, 713 do not.
  auto model = [](std::size_t copies) {
    FceModel m;
    FcePart p;
    p.name = ":HB";
    p.vertices = {{0, 0, 0}, {0, 0, 270}, {129, 0, 0}};
    p.triangles.resize(1);
    p.triangles[0].index = {0, 1, 2};
    // Repeats the one triangle copies times, so the pixel cost grows linearly with the count.
    p.triangles.assign(copies, p.triangles[0]);
    m.parts = {p};
    return FceBytes(m);
  };
  const Key top{"", 0, false, 0, true};
  // 712 × 35,100 = 24,991,200 stays within 25,000,000, while 713 × 35,100 = 25,026,300 goes past
  // it.
  EXPECT_TRUE(render(model(712), std::nullopt, top));
  auto p = render(model(713), std::nullopt, top);
  ASSERT_FALSE(p);
  EXPECT_EQ(p.error().message(), "FCE4 preview too complex");
}

TEST(AvatarRender, DegenerateTrianglesAreSkippedAndCostNothing) {
  FceModel m;
  FcePart p = FceBox(":HB", {1, 0.6f, 2.2f});
  testsupport::FceTriangle line;
  line.index = {0, 0, 1};  // two corners on one vertex
  // Pads the box to 100,000 triangles with degenerate ones. If they drew pixels or counted against
  // the budget, the picture would differ or render would fail.
  p.triangles.insert(p.triangles.end(), 100000 - p.triangles.size(), line);
  m.parts = {p};
  const Image withLines = picture(FceBytes(m), std::nullopt, Key{});
  const Image plain = picture(boxModel(), std::nullopt, Key{});
  // The pictures must match byte for byte.
  EXPECT_EQ(withLines.Pix, plain.Pix);
}

TEST(AvatarDownscale, KeepsFlatAreasAndPremultipliedColoursWithinAlpha) {
  // The source is marked premultiplied, so each colour byte must never exceed its alpha byte.
  Image src(CanvasWidth, CanvasHeight, Alpha::Premultiplied);
  for (std::size_t i = 0; i < src.Pix.size(); i += 4) {
    src.Pix[i] = 90;
    src.Pix[i + 1] = 160;
    src.Pix[i + 2] = 250;
    src.Pix[i + 3] = 255;
  }
  // A uniform source must come out unchanged in every pixel, so flat areas are neither darkened
  // nor brightened.
  Image flat = downscale(src, PictureWidth, PictureHeight);
  for (std::size_t i = 0; i < flat.Pix.size(); i += 4) {
    ASSERT_EQ((Bytes4{flat.Pix[i], flat.Pix[i + 1], flat.Pix[i + 2], flat.Pix[i + 3]}), (Bytes4{90, 160, 250, 255}));
  }
  // Hard edges between opaque white, opaque black and transparent make the
  // kernel's negative lobes overshoot; no colour may exceed its alpha.
  std::mt19937 rng(7);
  // The generator is seeded with 7, so the noise is the same on every run.
  for (std::size_t i = 0; i < src.Pix.size(); i += 4) {
    // Pick 0 gives opaque white, 1 opaque black and 2 fully transparent black, which keeps the
    // source validly premultiplied.
    const unsigned pick = rng() % 3;
    const std::uint8_t c = pick == 0 ? 255 : 0, a = pick == 2 ? 0 : 255;
    src.Pix[i] = src.Pix[i + 1] = src.Pix[i + 2] = c;
    src.Pix[i + 3] = a;
  }
  Image noisy = downscale(src, PictureWidth, PictureHeight);
  for (std::size_t i = 0; i < noisy.Pix.size(); i += 4) {
    // Checks the premultiplied invariant, channel ≤ alpha, for each of the three colour channels.
    for (int c = 0; c < 3; ++c) ASSERT_LE(noisy.Pix[i + static_cast<std::size_t>(c)], noisy.Pix[i + 3]) << i / 4;
  }
}

}  // namespace
}  // namespace kelmor::avatar
