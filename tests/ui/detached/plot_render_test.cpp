// The detached windows' chart frames: layout, what each step draws, golden
// frames, and values that cannot be drawn.
#include "ui/detached/plot_render.h"

#include "engine/golden.h"
#include "ui/chart/gear_overlay.h"
#include "fonts/fixed_face.h"
#include "ui/detached/plot_states.h"
#include "ui/detached/plot_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kelmor::ui {
namespace {

using testing::guideAt;
using testing::speedChart;

// These are the colours the frame is sampled for: grid is the target button's colour, legendBox
// the legend background, footer the bar at the bottom of the frame.
const Color white{255, 255, 255, 255}, grid{216, 223, 233, 255}, legendBox{244, 247, 252, 255},
    footer{30, 37, 49, 255}, ink{39, 48, 62, 255};
const double nan = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();

// Pixels are stored as B, G, R, A bytes, four per pixel, row after row. For example, (1, 0) in a
// 760-wide frame is bytes 4 to 7, with red at 6. Callers keep x and y inside the frame.
Color at(const plotBitmap& b, std::int64_t x, std::int64_t y) {
  const std::size_t i = (std::size_t(y) * std::size_t(b.w) + std::size_t(x)) * 4;
  return {b.bgra[i + 2], b.bgra[i + 1], b.bgra[i], b.bgra[i + 3]};
}

// Copies the frame pixel by pixel into an image the golden comparison accepts. If the conversion
// fails, the expectation fails and an empty image is returned.
engine::Image picture(const plotBitmap& b) {
  kelmor::Image raster(b.w, b.h);
  for (int y = 0; y < b.h; ++y)
    for (int x = 0; x < b.w; ++x) raster.Set(x, y, at(b, x, y));
  auto im = engine::Image::FromRaster(raster);
  EXPECT_TRUE(im);
  return im ? *im : engine::Image();
}

// The frames are drawn with the fixed face where only geometry matters:
// it needs no font and measures 7 pixels a character.
const fonts::FixedFace fixedFace;

// Every non-golden test draws with the fixed face, so expected positions can be counted in 7-pixel
// cells.
plotBitmap draw(int w, int h, const plotRenderState& st) { return renderPlotBitmap(w, h, fixedFace, st); }

// A reference target the renderer only hands on: its identity is all that
// matters here.
std::shared_ptr<const chartTarget> someTarget() {
  static const char anchor = 0;
  // The aliasing constructor with an empty owner gives a non-null pointer that owns and deletes
  // nothing. It points at a static, so every call returns the same address, and hits can be
  // compared with a guide's reference.
  return std::shared_ptr<const chartTarget>(std::shared_ptr<const void>(), reinterpret_cast<const chartTarget*>(&anchor));
}

// Builds series curves of 20 points plus guides horizontal guides at 50, 51 and on; together these
// are the legend's entries. The target text is cleared, so the layout reserves no target button.
plotRenderState withEntries(int series, int guides) {
  plotRenderState st = speedChart(series, 20, 0, 0, 0);
  for (int g = 0; g < guides; ++g) st.data.guides.push_back(guideAt(50 + g, true, {199, 33, 48, 255}, "Guide"));
  st.target.clear();
  return st;
}

TEST(PlotRender, LayoutOfAreaLegendAndPages) {
  struct Case {
    const char* what;
    int w, h;
    int series, guides;
    bool gears;
    legendDock dock;
    Rect area, legend;
    int pages;
  };
  // Rects are x0, y0, x1, y1. Legend rows are 18 pixels with 6 of padding, and the area starts 4
  // below the legend. Two rows end at 34 + 42 = 76, area from 80; three rows in one column end at
  // 94, area from 98. Fifteen entries in two columns would need 8 rows, capped at 5, ending at
  // 130. Docked below, the legend takes 387 to 429, the area ends at 343, and the 688-wide legend
  // is kept 8 pixels from either side of a 760 frame.
  const Case cases[] = {
      {"nothing to list: no legend, area 36 from the top", 760, 460, 0, 0, false, {false, 0}, {62, 36, 744, 387}, {}, 0},
      {"docked below, still 36 from the top", 760, 460, 0, 0, false, {true, 0}, {62, 36, 744, 387}, {}, 0},
      {"two columns from 560 wide", 560, 460, 3, 0, false, {false, 0}, {62, 80, 544, 387}, {55, 34, 543, 76}, 1},
      {"one column below 560", 559, 460, 3, 0, false, {false, 0}, {62, 98, 543, 387}, {55, 34, 542, 94}, 1},
      {"7 entries at 600 by 220: 2 rows, 2 pages", 600, 220, 5, 2, false, {false, 0}, {62, 80, 584, 147}, {55, 34, 583, 76}, 2},
      {"at most 5 rows", 760, 1000, 12, 3, false, {false, 0}, {62, 134, 744, 927}, {55, 34, 743, 130}, 2},
      {"docked below, offset -100: left edge 8", 760, 460, 3, 0, false, {true, -100}, {62, 36, 744, 343}, {8, 387, 696, 429}, 1},
      {"docked below, offset +100: left edge 64", 760, 460, 3, 0, false, {true, 100}, {62, 36, 744, 343}, {64, 387, 752, 429}, 1},
      {"a gear axis on the right", 760, 460, 1, 0, true, {false, 0}, {62, 62, 708, 387}, {55, 34, 743, 58}, 1},
  };
  for (const Case& c : cases) {
    plotRenderState st = withEntries(c.series, c.guides);
    st.dock = c.dock;
    // A gear series narrows the area from 744 to 708, leaving room at its right for the gear
    // labels.
    if (c.gears) st.data.gears.push_back(testing::speedCurve(0, 4));
    const plotBitmap b = draw(c.w, c.h, st);
    EXPECT_EQ(b.w, c.w);
    // Four bytes per pixel, with no padding at row ends.
    EXPECT_EQ(b.bgra.size(), std::size_t(c.w) * std::size_t(c.h) * 4);
    EXPECT_EQ(b.layout.area, c.area) << c.what;
    EXPECT_EQ(b.layout.legend, c.legend) << c.what;
    EXPECT_EQ(b.layout.pages, c.pages) << c.what;
    EXPECT_TRUE(b.layout.target.empty()) << c.what;
  }
}

TEST(PlotRender, LegendPagesShowTheirEntriesAndNumber) {
  // 7 entries at 600 by 220: cells of 264 pixels in two columns, two rows.
  plotRenderState st = withEntries(5, 2);
  const Color firstOf[2] = {charts::Palette[0], charts::Palette[4]};  // entries 1 and 5
  for (int page = 0; page < 2; ++page) {
    // page + 2 with 2 pages gives 2 and 3, which must show pages 1 and 2.
    st.view.legendPage = page + 2;  // taken modulo the pages
    const plotBitmap b = draw(600, 220, st);
    const Rect& l = b.layout.legend;
    EXPECT_EQ(at(b, l.x0 + 12, l.y0 + 11), firstOf[page]) << page;        // first cell's sample line
    // The fourth cell is the second column of the second row: 264 pixels right and 18 down.
    const bool fourthCell = at(b, l.x0 + 264 + 12, l.y0 + 18 + 11) != legendBox;
    EXPECT_EQ(fourthCell, page == 0) << page;                               // page 2 holds 3 entries
    int numberInk = 0;                                                      // "1/2" or "2/2"
    // Counts every non-background pixel in the box the page number is drawn in.
    for (std::int64_t y = l.y0 + 44 - 17; y < l.y1; ++y)
      for (std::int64_t x = l.x0 + 600 - 110; x < l.x0 + 600 - 110 + 38; ++x) numberInk += at(b, x, y) != legendBox;
    EXPECT_GT(numberInk, 0) << page;
  }
}

TEST(PlotRender, AnInvalidViewDrawsOnlyTheFrameAroundThePlot) {
  // Three views no mapping can use: a first pair with equal ends, a NaN, and a second pair running
  // backwards.
  for (const charts::chartBounds& v : {charts::chartBounds{5, 5, 0, 1}, charts::chartBounds{0, 1, nan, 1},
                                       charts::chartBounds{0, 1, 2, 1}}) {
    plotRenderState st = speedChart(3, 50, 1, 2, 3);
    st.view.view = v;
    // A cursor inside the area would draw a cross-hair on any valid view, so its absence shows the
    // view was rejected.
    st.cursor = {300, 200};
    const plotBitmap b = draw(760, 460, st);
    EXPECT_FALSE(b.layout.area.empty());
    EXPECT_TRUE(b.layout.points.empty());
    EXPECT_TRUE(b.layout.hits.empty());
    int marks = 0;  // no grid, curves, guides, points or cross-hair inside the area or around it
    // The scan runs 36 rows past the area, across the whole width, to cover the axis labels below
    // it.
    for (std::int64_t y = b.layout.area.y0; y < b.layout.area.y1 + 36; ++y)
      for (std::int64_t x = 0; x < 760; ++x) marks += at(b, x, y) != white;
    EXPECT_EQ(marks, 0);
    // The footer, legend background and target button are drawn all the same.
    EXPECT_EQ(at(b, 10, 450), footer);
    EXPECT_EQ(at(b, b.layout.legend.x0 + 1, b.layout.legend.y0 + 1), legendBox);
    EXPECT_EQ(at(b, 760 - 20, 10), grid);  // the target button
  }
}

TEST(PlotRender, PointsAndTagsLeaveHitsInOrder) {
  plotRenderState st = speedChart(2, 50, 0, 0, 0);
  st.data.guides.push_back(guideAt(150, true, {199, 33, 48, 255}, "with target"));
  st.data.guides.back().reference = someTarget();
  st.data.guides.push_back(guideAt(30, false, {77, 85, 103, 255}, "plain"));
  // The second point lies far outside the view, so it is skipped. Layout indices keep referring to
  // st.points, hence 0 and 2.
  st.points = {{10, 100, "a", "", "", ""}, {1e9, 100, "out of view", "", "", ""}, {20, 150, "b", "", "square", "green"}};
  const plotBitmap b = draw(760, 460, st);
  ASSERT_EQ(b.layout.points.size(), 2u);
  EXPECT_EQ(b.layout.points[0].index, 0);
  EXPECT_EQ(b.layout.points[1].index, 2);
  // One tag hit comes from the guide with a reference and none from the plain guide. Each drawn
  // point leaves two hits, its x read-out box first.
  ASSERT_EQ(b.layout.hits.size(), 1u + 4u);
  EXPECT_EQ(b.layout.hits[0].point, -1);  // the tag of the guide with a target
  EXPECT_EQ(b.layout.hits[0].target, st.data.guides[0].reference);
  const int points[] = {0, 0, 2, 2};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(b.layout.hits[std::size_t(k) + 1].point, points[k]);
    EXPECT_FALSE(b.layout.hits[std::size_t(k) + 1].target);
  }
  // The square marker in the point's colour, its x read-out box below the area.
  const Point p = b.layout.points[1].screen;
  // Four pixels right and down from the centre lies inside the square marker; the colour named
  // green is expected to come out as Palette[2].
  EXPECT_EQ(at(b, p.x + 4, p.y + 4), charts::Palette[2]);
  const Rect& xBox = b.layout.hits[3].box;
  EXPECT_EQ(xBox.y0, b.layout.area.y1 + 2);
  // The x read-out box starts two rows below the area and is 56 pixels wide.
  EXPECT_EQ(xBox.width(), 56);
}

TEST(PlotRender, GearLabelsAreSpacedByTheRangeOverSixteenPixelRows) {
  // A plot area 36 pixels below the top and 73 above the bottom: 100 rows
  // high in a frame 209 high. Step (high − low) / max(1, rows / 16) + 1.
  const struct {
    int frameHeight;
    double low, high;
    std::vector<std::int64_t> labelled;
  } cases[] = {
      {209, 0, 6, {0, 2, 4, 6}},        // 6 / 6 + 1 = 2, where 15-pixel spacing would label every gear
      {209, -1, 5, {-1, 1, 3, 5}},      // R, 1, 3, 5
      {409, 0, 6, {0, 1, 2, 3, 4, 5, 6}},  // 300 rows: 6 / 18 + 1 = 1
  };
  for (const auto& c : cases) {
    plotRenderState st;  // no series and no guides: no legend
    // The gear curve goes to low at x 0, to high at 5 and to 1 at 10, so it spans low to high.
    st.data.gears = {{"", {{0, c.low}, {5, c.high}, {10, 1}}, charts::Palette[0], false, false, 0}};
    st.view.view = {0, 10, 0, 8000};
    const plotBitmap b = draw(600, c.frameHeight, st);
    const Rect& a = b.layout.area;
    ASSERT_EQ(a.y0, 36);
    const gearAxis axis = gearRange(st.data.gears);
    for (std::int64_t g = axis.lo; g <= axis.hi; ++g) {
      // Converts the axis's row for gear g, placed between the area's top and bottom, to a whole
      // pixel row.
      const std::int64_t gy = pixelOf(axis.y(double(g), int(a.y0), int(a.y1)));
      int ink = 0;  // the label's rows, short of its neighbours' at 15 pixels or more
      // A 12-row band centred on the gear's row, from 6 to 48 pixels right of the area, catches
      // that gear's label only.
      for (std::int64_t y = gy - 6; y < gy + 6; ++y)
        for (std::int64_t x = a.x1 + 6; x < a.x1 + 48; ++x) ink += at(b, x, y) != white;
      const bool want = std::find(c.labelled.begin(), c.labelled.end(), g) != c.labelled.end();
      EXPECT_EQ(ink > 0, want) << c.frameHeight << " gear " << g;
    }
  }
}

TEST(PlotRender, ASinglePointIsADotOfRadius3) {
  plotRenderState st;
  st.data.plot.Series.push_back({"one", {{5, 5}}, Color{200, 0, 0, 255}, false, false, 0});
  st.view.view = {0, 10, 0, 10};
  const plotBitmap b = draw(400, 300, st);
  // Maps the view onto the area, taking x1 - 1 and y1 - 1 as the last pixels.
  const charts::Mapping px{st.view.view, double(b.layout.area.x0), double(b.layout.area.y0),
                           double(b.layout.area.x1 - 1), double(b.layout.area.y1 - 1)};
  const std::int64_t x = pixelOf(px.x(5)), y = pixelOf(px.y(5));
  // Pixels 3 away along each axis are red, while (3, 1) and (4, 0) are not: a disc of radius 3,
  // neither a square nor a larger disc.
  EXPECT_EQ(at(b, x + 3, y), (Color{200, 0, 0, 255}));
  EXPECT_EQ(at(b, x, y - 3), (Color{200, 0, 0, 255}));
  EXPECT_NE(at(b, x + 3, y + 1), (Color{200, 0, 0, 255}));
  EXPECT_NE(at(b, x + 4, y), (Color{200, 0, 0, 255}));
}

TEST(PlotRender, TheCrossHairTakesTheLaterOfTwoPointsAtOnePixel) {
  chartInteraction edges;
  // A 100-pixel square area over x 0 to 10 and y 0 to 100, so one pixel is 0.1 in x and 1 in y.
  edges.view = {0, 10, 0, 100}, edges.area = {0, 0, 100, 100};
  const std::vector<workspace::ChartPoint> points = {{5, 50, "", "", "", ""}, {5.001, 50.004, "", "", "", ""}, {9, 9, "", "", "", ""}};
  // The first two points share screen pixel (50, 50); the third is far from every cursor tried.
  edges.pointHits = {{{50, 50}, 0}, {{50, 50}, 1}, {{90, 91}, 2}};
  struct Case {
    Point cursor;
    charts::XY want;
  };
  const Case cases[] = {
      {{52, 55}, {5.001, 50.004}},  // both within 7 pixels: the later
      {{57, 50}, {5.001, 50.004}},  // 7 pixels is within reach
      {{58, 50}, {5.8, 50}},        // 8 is not: the cursor, y as it is (no curve)
  };
  for (const Case& c : cases) {
    // At cursor (58, 50) nothing is in reach, so x is 58 * 0.1 = 5.8. y comes from the cursor's
    // row, 50, because no curve is drawn.
    const charts::XY got = plotCrossHair(edges, points, c.cursor);
    EXPECT_DOUBLE_EQ(got.X, c.want.X) << c.cursor.x;
    EXPECT_DOUBLE_EQ(got.Y, c.want.Y) << c.cursor.x;
  }
}

TEST(PlotRender, TheRenderSizeIsBounded) {
  struct Case {
    std::uint32_t w, h;
    std::optional<plotSize> want;
  };
  const Case cases[] = {
      {2000, 100, plotSize{1600, 180}}, {760, 460, plotSize{760, 460}}, {1, 5000, plotSize{280, 1000}},
      {0, 500, std::nullopt},           {500, 0, std::nullopt},         {0xFFFFFFFF, 0xFFFFFFFF, plotSize{1600, 1000}},
  };
  // Sizes clamp into 280 to 1600 by 180 to 1000, and a zero in either gives no size. The largest
  // 32-bit values must clamp to the maximum.
  for (const Case& c : cases) EXPECT_EQ(plotRenderSize(packPlotSize(c.w, c.h)), c.want) << c.w << "x" << c.h;
}

// Values no chart can show go through every step without undefined
// behaviour (the sanitizer builds check) and leave a whole frame.
TEST(PlotRender, ExtremeValuesDrawAWholeFrame) {
  // Zero, negative zero, values near the double limits, NaN, both infinities, a subnormal and a
  // plain value. Each is paired with four y values, giving 36 states.
  const double values[] = {0, -0.0, 1e308, -1e308, nan, inf, -inf, 1e-310, 5};
  std::vector<plotRenderState> states;
  for (const double a : values)
    for (const double b : {1.0, 1e300, nan, -inf}) {
      plotRenderState st = speedChart(3, 30, 1, 3, 5);
      st.data.plot.Series[0].Points[3] = {a, b};
      st.data.plot.Series[1].Points = {{a, a}};
      // Clamping before the cast keeps finite values within float range, since converting an
      // out-of-range double to float is undefined. Infinities and NaN convert as they are.
      st.data.plot.Series[2].Width = float(std::isfinite(a) ? std::clamp(a, -1e30, 1e30) : a);
      st.data.guides[0].value = a;
      st.data.gears = {{"", {{0, a}, {10, b}, {20, -1}}, Color{1, 2, 3, 255}, true, false, float(std::isfinite(b) ? std::clamp(b, -1e30, 1e30) : b)}};
      st.points[0].X = a, st.points[1].Y = b;
      // A colour string that cannot be parsed.
      st.points[2].Color = "#zzzzzz";
      st.view.view = {a, b, -b, a};
      // The legend page, drag points and dock offset are set to integer extremes, so arithmetic on
      // them meets its limits.
      st.view.legendPage = a > 0 ? std::numeric_limits<int>::max() : 0;
      st.view.drag = a > 1 ? 1 : 0;
      st.view.from = {std::numeric_limits<int>::min(), -5};
      st.view.to = {std::numeric_limits<int>::max(), 1 << 30};
      st.dock = {a < 0, a > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min()};
      st.cursor = {300, 200};
      st.xScale = a, st.yScale = b;
      states.push_back(std::move(st));
    }
  for (const plotRenderState& st : states) {
    const plotBitmap b = draw(600, 400, st);
    ASSERT_EQ(b.bgra.size(), 600u * 400u * 4u);
    // The bottom-right pixel belongs to the footer, so the frame is filled to its last pixel.
    EXPECT_EQ(at(b, 599, 399), footer);
  }
  // Sizes beyond the limits are brought within them.
  const plotBitmap tiny = draw(-5, 0, states.front());
  EXPECT_EQ(tiny.w, plotMinWidth);
  EXPECT_EQ(tiny.bgra.size(), std::size_t(plotMinWidth) * plotMinHeight * 4);
}

// Five frames as a user sees them, with the embedded font.
class PlotRenderGolden : public ::testing::Test {
 protected:
  // The face built from the embedded font; the golden frames depend on its exact glyphs.
  std::unique_ptr<fonts::TextFace> face = plotFace(fonts::Bytes());
};

TEST_F(PlotRenderGolden, Comparison) {
  plotRenderState st = speedChart(4, 400, 1, 2, 4);
  // One frame combines a dotted curve, a wide curve, a guide tag with a reference, a labelled
  // point, a hex colour and a cross-hair.
  st.data.plot.Series[2].Dotted = true;
  st.data.plot.Series[3].Width = 4;
  st.data.guides[0].reference = someTarget();
  st.points[1].Label = "Shift to 3rd";
  st.points[3].Color = "#e0a23c";
  st.cursor = {380, 150};
  testsupport::ExpectGolden(picture(renderPlotBitmap(760, 460, *face, st)), "ui/detached/comparison");
}

TEST_F(PlotRenderGolden, LegendPagesDockedBelow) {
  plotRenderState st = withEntries(5, 2);
  st.view.legendPage = 1;
  st.dock = {true, -20};
  st.footer = "Calculating…";
  testsupport::ExpectGolden(picture(renderPlotBitmap(600, 220, *face, st)), "ui/detached/legend_pages");
}

TEST_F(PlotRenderGolden, GearOverlayAndZoomBox) {
  plotRenderState st;
  st.data.plot.Title = "0–100 km/h · Engine speed";
  st.data.plot.Y = "RPM";
  charts::Series rpm{"Car 1", {}, std::nullopt, false, false, 0};
  charts::Series gear{"", {}, charts::Palette[0], false, false, 0};
  const double shifts[] = {0, 2.5, 5.5, 9.5, 14.5};
  for (int k = 0; k <= 200; ++k) {
    const double t = 0.1 * k;
    int g = 1;
    while (g < 5 && t >= shifts[g]) ++g;
    const double start = shifts[g - 1];
    // Revs climb linearly from 3200 to 7200 over 1.6 * g seconds after each shift, then hold. Gear
    // 2 would reach 7200 at 5.7 s, after its shift at 5.5.
    rpm.Points.push_back({t, 3200 + (7200 - 3200) * std::min(1.0, (t - start) / (1.6 * g))});
    gear.Points.push_back({t, double(g)});
  }
  gear.Points.front().Y = -1;  // a moment in reverse labels R
  st.data.plot.Series = {rpm};
  st.data.gears = {gear};
  st.view.view = {0, 20, 0, 8000};
  st.view.drag = 1;
  // The drag from (200, 120) to (420, 300) is drawn as the zoom box.
  st.view.from = {200, 120};
  st.view.to = {420, 300};
  st.xUnit = "s";
  st.yUnit = "RPM";
  st.footer = "Wheel: zoom · Right drag: pan · Home: reset";
  testsupport::ExpectGolden(picture(renderPlotBitmap(900, 500, *face, st)), "ui/detached/gears");
}

TEST_F(PlotRenderGolden, InvalidView) {
  plotRenderState st = speedChart(3, 50, 1, 1, 2);
  // Equal ends in the first pair make the view invalid, as in the invalid-view test.
  st.view.view = {5, 5, 0, 100};
  st.footer = "No enabled curves";
  testsupport::ExpectGolden(picture(renderPlotBitmap(500, 300, *face, st)), "ui/detached/invalid_view");
}

TEST_F(PlotRenderGolden, FixedFaceAtTheSmallestSize) {
  plotRenderState st = speedChart(2, 100, 1, 1, 1);
  st.data.plot.Title = "Разгон 0–100 km/h · a title far too long for a frame this small";
  st.cursor = {150, 80};
  // 280 by 180 is the smallest frame plotRenderSize allows, and the overlong title must be cut to
  // fit it.
  testsupport::ExpectGolden(picture(renderPlotBitmap(280, 180, fixedFace, st)), "ui/detached/fixed_face");
}

}  // namespace
}  // namespace kelmor::ui
