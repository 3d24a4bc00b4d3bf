#include "charts/core.h"
#include "charts/raster.h"
#include "engine/canvas.h"
#include "engine/chart_painter.h"
#include "engine/font.h"
#include "fonts/font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace kelmor::engine {
namespace {

// Passes every operation on and keeps the texts and lines it saw.
struct Tap final : charts::Painter {
  explicit Tap(charts::Painter& inner) : inner(inner) {}
  void Line(double x1, double y1, double x2, double y2, charts::RGBA c) override {
    lines.push_back({x1, y1, x2, y2});
    inner.Line(x1, y1, x2, y2, c);
  }
  void Text(double x, double y, std::string_view s, charts::RGBA c) override {
    texts.emplace_back(s);
    inner.Text(x, y, s, c);
  }
  charts::Painter& inner;
  std::vector<std::string> texts;
  std::vector<charts::Segment> lines;
};

int distance(Color a, Color b) {
  return std::abs(int(a.r) - int(b.r)) + std::abs(int(a.g) - int(b.g)) + std::abs(int(a.b) - int(b.b));
}

charts::Plot testPlot() {
  charts::Plot p;
  p.Title = "Speed";
  p.X = "s";
  p.Y = "km/h";
  charts::Series a;
  a.Name = "first";
  a.Points = {{0, 0}, {2.5, 40}, {7, 95}, {12, 130}};
  charts::Series b;
  b.Name = "second";
  b.Points = {{1, 10}, {6, 60}, {11, 90}};
  p.Series = {a, b};
  return p;
}

Face chartFace() {
  auto font = Font::Embedded();
  EXPECT_TRUE(font);
  auto face = Face::Make(*font, {13, 72, false});
  EXPECT_TRUE(face);
  return face ? *face : Face{};
}

// The one chart drawn through the report's raster painter and through the
// engine canvas: both take the extent, the ticks and the mapping from the
// chart core, so their tick texts and lines agree and every data point is
// painted in its series colour at the same pixel in both pictures.
TEST(ChartPainter, DrawsTheReportChartLikeTheReportPainter) {
  const charts::Plot plot = testPlot();

  auto fontsFace = fonts::Face::Open(13, fonts::Hinting::None);
  ASSERT_TRUE(fontsFace);
  kelmor::Image raster(charts::Width, charts::Height, Alpha::Premultiplied);
  raster.Fill({255, 255, 255, 255});
  charts::RasterPainter report(raster, *fontsFace);
  Tap reportTap(report);
  charts::Draw(reportTap, plot);

  Image target(charts::Width, charts::Height);
  target.clear({255, 255, 255, 255});
  const Face face = chartFace();
  {
    Canvas canvas(target);
    ChartPainter window(canvas, face);
    Tap windowTap(window);
    charts::Draw(windowTap, plot);
    EXPECT_EQ(windowTap.texts, reportTap.texts);
    EXPECT_EQ(windowTap.lines, reportTap.lines);
  }

  const charts::Mapping m = charts::reportMapping(plot);
  EXPECT_EQ(m.view, (charts::chartBounds{0, 12, 0, 130}));
  std::vector<std::string> xLabels;
  for (double v : charts::ticks(m.view.x0, m.view.x1, 5)) xLabels.push_back(charts::tickLabel(v));
  EXPECT_EQ(xLabels, (std::vector<std::string>{"0", "2.4", "4.8", "7.2", "9.6", "12"}));
  for (const std::string& label : xLabels)
    EXPECT_NE(std::find(reportTap.texts.begin(), reportTap.texts.end(), label), reportTap.texts.end()) << label;

  for (std::size_t i = 0; i < plot.Series.size(); ++i) {
    const charts::RGBA color = charts::seriesColor(plot, i);
    for (const charts::XY& p : plot.Series[i].Points) {
      const charts::XY at = m(p);
      const int x = int(std::round(at.X)), y = int(std::round(at.Y));
      const Color px = raster.Pixel(x, y);
      EXPECT_EQ(px, color) << "report " << p.X << "," << p.Y;
      // The canvas lines are anti-aliased: within a pixel of the point some
      // pixel carries at least a third of the colour.
      int best = 1 << 30;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) best = std::min(best, distance(target.colorAt(x + dx, y + dy), color));
      EXPECT_LT(best, distance({255, 255, 255, 255}, color) * 2 / 3) << "window " << p.X << "," << p.Y;
    }
  }
}

TEST(ChartPainter, FillsDiscsClipsAndStrokesPaths) {
  Image target(60, 40);
  target.clear({255, 255, 255, 255});
  const Face face = chartFace();
  const charts::RGBA red{200, 0, 0, 255}, blue{0, 0, 200, 255};
  {
    Canvas canvas(target);
    ChartPainter p(canvas, face);
    p.Fill(2, 2, 10, 8, red);
    p.PushClip(20, 0, 40, 40);
    p.Disc(20, 20, 6, blue);  // only its right half is inside
    charts::Path path;
    path.add({0, 30, 59, 30});
    p.Stroke(path, red, 3);
    p.PopClip();
    EXPECT_GT(p.TextWidth("Wide text"), p.TextWidth("W"));
    EXPECT_GT(p.Ascent(), 0);
  }
  struct Probe {
    int x, y;
    Color want;
  };
  const Probe probes[] = {
      {5, 5, red},    {11, 5, {255, 255, 255, 255}},  // the fill ends at its maximum corner
      {22, 20, blue}, {17, 20, {255, 255, 255, 255}},  // the disc is cut at the clip
      {30, 30, red},  {10, 30, {255, 255, 255, 255}},  // so is the stroke
  };
  for (const Probe& pr : probes) EXPECT_EQ(target.colorAt(pr.x, pr.y), pr.want) << pr.x << "," << pr.y;
}

}  // namespace
}  // namespace kelmor::engine
