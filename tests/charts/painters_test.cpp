/*
 * Tests the chart writers, the raster painter and the JSON form of a plot. SVG and PNG each hand
 * their output in byte chunks to a Writer callback that returns a Status, and toString gathers
 * those chunks into one string. The PNG test reads that string back through libpng's simplified
 * API into a flat RGBA buffer and probes single pixels. The raster tests draw on a small Image
 * through RasterPainter and check exact pixel values, so any smoothing or blending would fail
 * them.
 */
#include "charts/chart.h"
#include "charts/raster.h"
#include "fonts/font.h"
#include "series.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <string>

namespace kelmor::charts {
namespace {

using testing::line;

// The writer keeps a reference to out, so out must outlive every call; each chunk is appended and
// success returned, so writing never stops early.
Writer toString(std::string& out) {
  return [&out](std::span<const std::uint8_t> b) -> Status {
    out.append(reinterpret_cast<const char*>(b.data()), b.size());
    return {};
  };
}

Plot smallPlot() {
  // The texts hold every XML-special character and a non-ASCII letter, so escaping shows up in the
  // SVG; the dashed series also carries a half-transparent colour.
  Plot p{"Speed <&> \"fast\" 'car'", "Time [s]", "Speed [km/h]", {}};
  p.Series.push_back(line("A&B <x> \"q\" 'r' ä", {{0, 0}, {1, 50}, {2, 80}}));
  Series dashed = line("dash", {{0, 10}, {2, 10}});
  dashed.Dashed = true;
  dashed.Color = RGBA{255, 0, 16, 128};
  p.Series.push_back(dashed);
  return p;
}

TEST(SVG, MatchesTheGoldenDocument) {
  std::string svg;
  ASSERT_TRUE(SVG(toString(svg), smallPlot()));
  // The streamed document and SVGText must agree byte for byte, so the two ways to get an SVG
  // cannot drift apart.
  EXPECT_EQ(svg, SVGText(smallPlot()));
  const std::string path = std::string(KELMOR_SOURCE_DIR) + "/tests/charts/golden/small.svg";
  // Rewritten only on purpose: KELMOR_UPDATE_GOLDEN=1 charts_test.
  if (std::getenv("KELMOR_UPDATE_GOLDEN") != nullptr) std::ofstream(path, std::ios::binary) << svg;
  std::ifstream file(path, std::ios::binary);
  ASSERT_TRUE(file) << path;
  std::string golden((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_EQ(svg, golden);
  // &, <, > and both quotes become entities, while "ä" passes through unescaped.
  EXPECT_NE(svg.find(">A&amp;B &lt;x&gt; &#34;q&#34; &#39;r&#39; ä</text>"), std::string::npos);
  // rfind returning size minus 7 means the last seven bytes are exactly "</svg>\n".
  EXPECT_EQ(svg.rfind("</svg>\n"), svg.size() - 7);
}

TEST(SVG, FirstWriteErrorIsReturnedAndNothingFollows) {
  int calls = 0;
  Status s = SVG(
      [&](std::span<const std::uint8_t>) -> Status {
        ++calls;
        // Failing on the first chunk lets calls == 1 show that SVG stops writing and returns this
        // same error.
        return fail("disk full");
      },
      smallPlot());
  ASSERT_FALSE(s);
  EXPECT_EQ(s.error().message(), "disk full");
  EXPECT_EQ(calls, 1);
}

struct Decoded {
  // rgba holds width × height pixels in rows, four bytes each; at(x, y) reads from offset (y·width
  // + x)·4.
  png_uint_32 width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
  RGBA at(int x, int y) const {
    const std::uint8_t* p = &rgba[(std::size_t(y) * width + std::size_t(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
};

Decoded decode(const std::string& bytes) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Decoded d;
  // On any read failure width and height stay 0, so the caller's size assertions fail before a
  // pixel is probed.
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return d;
  image.format = PNG_FORMAT_RGBA;
  d.rgba.resize(PNG_IMAGE_SIZE(image));
  // Row stride 0 lets libpng use packed rows, which matches the (y·width + x)·4 indexing in at().
  if (!png_image_finish_read(&image, nullptr, d.rgba.data(), 0, nullptr)) return d;
  d.width = image.width, d.height = image.height;
  return d;
}

TEST(PNG, DrawsGridLinesAndTextIntoAnOpaqueWhitePicture) {
  Plot p{"Acceleration", "Time [s]", "Speed", {}};
  // Y from 0 to 5: the line at Y = 2.5 lies on canvas y = 323 - 138.5 = 184.5 → 185.
  p.Series.push_back(line("flat", {{0, 2.5}, {10, 2.5}}));
  p.Series.push_back(line("ramp", {{0, 0}, {10, 5}}));
  std::string bytes;
  ASSERT_TRUE(PNG(toString(bytes), p));
  // A PNG signature carries the letters "PNG" at bytes 1 to 3.
  ASSERT_EQ(bytes.substr(1, 3), "PNG");
  if (const char* out = std::getenv("KELMOR_CHART_PNG")) std::ofstream(out, std::ios::binary) << bytes;
  Decoded d = decode(bytes);
  ASSERT_EQ(d.width, 880u);
  ASSERT_EQ(d.height, 440u);
  const RGBA white{255, 255, 255, 255};
  EXPECT_EQ(d.at(0, 0), white);
  EXPECT_EQ(d.at(879, 439), white);
  // Vertical grid lines at 76 + 774 j / 5, rounded half away from zero.
  for (int j = 0; j <= 5; ++j) {
    // For example j = 1 gives 76 + 154.8 = 230.8, which becomes column 231.
    const int gx = int(std::round(76 + 774.0 * j / 5));
    EXPECT_EQ(d.at(gx, 60), GridColor) << gx;
    if (j < 5) {
      EXPECT_EQ(d.at(gx + 1, 60), white) << gx;
    }
  }
  // Horizontal grid line j = 3: 323 − 166.2 = 156.8, so row 157.
  const int gy = int(std::round(323 - 277.0 * 3 / 5));
  EXPECT_EQ(d.at(300, gy), GridColor);
  // The series line replaces pixels without blending or smoothing.
  EXPECT_EQ(d.at(400, 185), Palette[0]);
  // Rows 184 and 186 being white show that the line is exactly one pixel thick.
  EXPECT_EQ(d.at(400, 184), white);
  EXPECT_EQ(d.at(400, 186), white);
  // The title is drawn in the text colour: some pixel of its first letter is dark.
  int dark = 0;
  // The box spans 14 × 14 pixels from x = 76 up to the title's y = 24; a red channel below 120
  // counts as dark.
  for (int y = 12; y < 26; ++y)
    for (int x = 76; x < 90; ++x)
      if (d.at(x, y).r < 120) ++dark;
  EXPECT_GT(dark, 5);
}

TEST(Raster, LinesAreOnePixelWideAndEndsRoundAwayFromZero) {
  Image im(10, 10, Alpha::Premultiplied);
  im.Fill({255, 255, 255, 255});
  auto face = fonts::Face::Open(13);
  ASSERT_TRUE(face);
  RasterPainter painter(im, *face);
  const RGBA red{200, 0, 0, 255};
  painter.Line(0.5, 2, 3.5, 2, red);  // 0.5 → 1, 3.5 → 4
  EXPECT_EQ(im.Pixel(0, 2).g, 255);
  for (int x = 1; x <= 4; ++x) EXPECT_EQ(im.Pixel(x, 2), red) << x;
  EXPECT_EQ(im.Pixel(5, 2).g, 255);
  painter.Line(-5, -5, 1e300, 1e300, red);  // far outside: cut, not walked
  // (7, 7) lies on the diagonal, so the clipped part inside the image is still drawn.
  EXPECT_EQ(im.Pixel(7, 7), red);
  // A NaN end has no expected pixels; the call only has to return.
  painter.Line(std::nan(""), 0, 1, 1, red);
}

// The whole-pixel operations of interactive charts: nothing blends, and a
// clip keeps every operation inside it.
TEST(Raster, WideRulesFillsDiscsAndClipsOverwriteWholePixels) {
  Image im(20, 20, Alpha::Premultiplied);
  const RGBA white{255, 255, 255, 255}, red{200, 0, 0, 255}, half{0, 0, 200, 128};
  im.Fill(white);
  auto face = fonts::Face::Open(13);
  ASSERT_TRUE(face);
  RasterPainter p(im, *face);
  p.Rule({2, 2, 8, 2}, red, 3);     // squares of 3 centred on the row: rows 1 to 3
  p.Fill(10, 10, 13, 12, half);     // overwritten, alpha and all
  p.PushClip(0, 12, 20, 20);
  p.Disc(5, 12, 2, red);            // its upper half is cut away
  p.Line(0, 18, 19, 18, red);       // inside a clip a line is cut too
  p.PushClip(0, 0, 3, 20);          // clips nest
  p.Fill(0, 15, 20, 16, red);
  p.PopClip();
  p.PopClip();
  Path path;
  path.add({15, 0, 15, 5});
  p.Stroke(path, red, 1);
  struct Probe {
    int x, y;
    RGBA want;
  };
  const Probe probes[] = {
      {5, 1, red},   {5, 3, red},    {5, 4, white},  {1, 2, red},   {10, 2, white}, // the wide rule
      {10, 10, half}, {12, 11, half}, {13, 11, white},                            // the fill, maximum corner outside
      {5, 14, red},  {7, 12, red},   {5, 10, white}, {6, 11, white},              // the disc below the clip edge
      {0, 18, red},  {19, 18, red},                                                // the line within the clip
      {2, 15, red},  {3, 15, white},                                               // the nested clip
      {15, 0, red},  {15, 5, red},   {15, 6, white},                               // the stroked path
  };
  for (const Probe& pr : probes) EXPECT_EQ(im.Pixel(pr.x, pr.y), pr.want) << pr.x << "," << pr.y;
  // Text width grows with the number of characters drawn.
  EXPECT_GT(p.TextWidth("ab"), p.TextWidth("a"));
}

TEST(Charts, RandomPlotsDrawWithoutCrashing) {
  // The fixed seed makes every run draw the same plots.
  std::mt19937_64 rng(7);
  const double specials[] = {0, -0.0, 1e308, -1e308, std::numeric_limits<double>::quiet_NaN(), INFINITY, 1e-310, 5};
  for (int round = 0; round < 40; ++round) {
    Plot p;
    p.Title = std::string(rng() % 120, char('a' + rng() % 26));
    for (int s = 0, n = int(rng() % 10); s < n; ++s) {
      Series series;
      series.Dashed = rng() % 2;
      for (int k = 0, m = int(rng() % 6); k < m; ++k)
        series.Points.push_back({specials[rng() % 8] * (rng() % 3), specials[rng() % 8]});
      p.Series.push_back(series);
    }
    std::string svg, png;
    EXPECT_TRUE(SVG(toString(svg), p));
    // PNG runs on rounds 0, 8, 16, 24 and 32 only, five of the forty.
    if (round % 8 == 0) {
      EXPECT_TRUE(PNG(toString(png), p));
    }
  }
}

}  // namespace
}  // namespace kelmor::charts

namespace kelmor::charts {
namespace {

TEST(PlotJson, KeysInOrderWithOmissions) {
  Plot p{"T", "x", "y", {}};
  // An empty Series vector encodes as null, and the keys come in the order Title, X, Y, Series.
  EXPECT_EQ(*encodeJson(p), R"({"Title":"T","X":"x","Y":"y","Series":null})");
  Series s;
  s.Name = "a";
  s.Points = {{1, 2.5}};
  s.Color = RGBA{1, 2, 3, 255};
  s.Dashed = true;
  s.Width = 1.5f;
  p.Series = {s, Series{}};
  p.HideLegend = true;
  // color, dashed, width and hide_legend appear only when set: the default Series{} writes just
  // Name and a null Points.
  EXPECT_EQ(*encodeJson(p), R"({"Title":"T","X":"x","Y":"y","Series":[{"Name":"a","Points":[{"X":1,"Y":2.5}],)"
                            R"("color":{"R":1,"G":2,"B":3,"A":255},"dashed":true,"width":1.5},)"
                            R"({"Name":"","Points":null}],"hide_legend":true})");
}

}  // namespace
}  // namespace kelmor::charts
