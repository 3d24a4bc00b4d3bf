// The chart view as plain code: extents with user points, key adoption,
// zoom, pan and the mouse handling over scripted ticks.
#include "ui/chart/view.h"

#include "ui/chart/payload.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kelmor::ui {
namespace {

charts::Series curve(std::vector<charts::XY> points) {
  charts::Series s;
  s.Points = std::move(points);
  return s;
}

workspace::ChartPoint at(double x, double y) {
  workspace::ChartPoint p;
  p.X = x;
  p.Y = y;
  return p;
}

void expectBounds(const chartBounds& got, const chartBounds& want) {
  EXPECT_NEAR(got.x0, want.x0, 1e-9);
  EXPECT_NEAR(got.x1, want.x1, 1e-9);
  EXPECT_NEAR(got.y0, want.y0, 1e-9);
  EXPECT_NEAR(got.y1, want.y1, 1e-9);
}

// A chart whose plot area is 100 by 100 pixels at (100, 100) showing 0 to
// 100 on both axes: one pixel is one unit, and data y grows upwards.
chartInteraction square() {
  chartInteraction c;
  c.key = "k";
  c.home = c.view = {0, 100, 0, 100};
  c.area = {100, 100, 200, 200};
  c.panel = {50, 50, 250, 350};
  return c;
}

TEST(ChartView, ExtentWithUserPoints) {
  const double inf = std::numeric_limits<double>::infinity();
  charts::Plot ramp;
  ramp.Series.push_back(curve({{0, 0}, {10, 10}}));
  charts::Plot single;
  single.Series.push_back(curve({{5, 5}}));
  struct Case {
    const char* what;
    const charts::Plot& plot;
    std::vector<workspace::ChartPoint> points;
    chartBounds want;
  };
  const Case cases[] = {
      {"one point: spans of 1", single, {}, {5 - 0.025, 6 + 0.025, 5 - 0.045, 6 + 0.045}},
      {"zero lower bounds kept", ramp, {}, {0, 10.25, 0, 10.45}},
      // 2 % of the span before the point, the lower bound staying at 0.
      {"a point at x 20", ramp, {at(20, 5)}, {0, 20 + 0.02 * 10.25, 0, 10.45}},
      {"points beyond 1e12 or not finite count for nothing",
       ramp,
       {at(1e13, 5), at(inf, 5), at(5, std::nan(""))},
       {0, 10.25, 0, 10.45}},
      {"a point below", ramp, {at(5, -1e12)}, {0, 10.25, -1e12 - 0.02 * 10.45, 10.45}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    expectBounds(chartExtentWithPoints({}, c.points, c.plot), c.want);
  }
  // Guides widen the range; one at no finite value leaves it alone.
  std::vector<chartGuide> guides(3);
  guides[0].value = 20;
  guides[1].value = inf;
  guides[2].value = std::nan("");
  guides[2].horizontal = true;
  expectBounds(chartExtentWithPoints(guides, {}, ramp), {0, 20.5, 0, 10.45});
}

TEST(ChartView, AnotherKeyResetsTheStateAndTheSameKeyFollowsOnlyAnUnzoomedView) {
  chartInteraction c = square();
  c.drag = dragPan;
  c.legendPage = 2;
  c.adopt("other", {0, 10, 0, 10});
  EXPECT_EQ(c.key, "other");
  expectBounds(c.view, {0, 10, 0, 10});
  EXPECT_EQ(c.drag, dragNone);
  EXPECT_EQ(c.legendPage, 0);
  EXPECT_TRUE(c.area.empty());

  c.adopt("other", {0, 20, 0, 20});  // grown data, unzoomed: the view follows
  expectBounds(c.view, {0, 20, 0, 20});
  c.view = {5, 10, 5, 10};
  c.adopt("other", {0, 30, 0, 30});  // zoomed: the view stays
  expectBounds(c.view, {5, 10, 5, 10});
  expectBounds(c.home, {0, 30, 0, 30});
}

TEST(ChartView, WheelZoomsAboutTheCursorAtMostFiveNotchesATick) {
  chartInteraction c = square();
  c.zoomAt({150, 150}, 12);
  const double w = 100 * std::pow(0.8, 5);
  expectBounds(c.view, {50 - w / 2, 50 + w / 2, 50 - w / 2, 50 + w / 2});

  // Zooming out never shows more than the data and the view together.
  c.view = {-50, 150, 0, 100};
  for (int i = 0; i < 20; ++i) c.zoomAt({110, 190}, -3);
  expectBounds(c.view, {-50, 150, 0, 100});
}

TEST(ChartView, PanFollowsTheMouseWithinTheData) {
  chartInteraction c = square();
  c.view = {20, 40, 20, 40};
  c.from = {150, 150};
  c.start = c.view;
  c.pan({160, 140});  // right and up: the data moves with the mouse
  expectBounds(c.view, {18, 38, 18, 38});
  c.pan({190, 190});
  expectBounds(c.view, {12, 32, 28, 48});
  c.pan({-5000, 5000});  // held inside home ∪ start
  expectBounds(c.view, {80, 100, 80, 100});
}

TEST(ChartView, SnapsOntoTheNearestCurveWithinEighteenPixels) {
  chartInteraction c = square();
  // Pixel rows: the curve at 50 lies on row 150, the one at 90 on row 110.
  c.series = {curve({{0, 50}, {100, 50}}), curve({{0, 90}, {100, 90}})};
  struct Case {
    int row;
    double want;
  };
  const Case cases[] = {
      {140, 50},  // 10 px above the lower curve
      {130, 70},  // 20 px from both: the cursor's own y
      {170, 30},  // 20 px below the lower one
      {115, 90},  // 5 px below the upper one
      {150, 50},  // on it
  };
  for (const Case& k : cases) {
    const charts::XY p = c.snapped({150, k.row});
    EXPECT_DOUBLE_EQ(p.X, 50);
    EXPECT_DOUBLE_EQ(p.Y, k.want) << k.row;
  }
  // Ties go to the earlier curve; a curve that does not reach the x counts not.
  c.series = {curve({{0, 45}, {100, 45}}), curve({{0, 55}, {100, 55}})};
  EXPECT_DOUBLE_EQ(c.snapped({150, 150}).Y, 45);
  c.series = {curve({{0, 52}, {40, 52}}), curve({{0, std::nan("")}, {100, 48}})};
  EXPECT_DOUBLE_EQ(c.snapped({150, 150}).Y, 50);
}

// Scripted ticks of the mouse handling.
struct Mouse {
  chartInteraction c = square();
  std::map<std::string, legendDock> docks;

  chartMouseOutcome tick(chartMouseInput in) { return chartMouse(c, docks, in); }
  chartMouseOutcome press(Point at) { return tick({.cursor = at, .leftPressed = true, .leftHeld = true}); }
  chartMouseOutcome hold(Point at) { return tick({.cursor = at, .leftHeld = true}); }
  chartMouseOutcome release(Point at) { return tick({.cursor = at}); }
  // A press, a tick held at `to`, and the release there.
  chartMouseOutcome drag(Point from, Point to) {
    press(from);
    hold(to);
    return release(to);
  }
};

TEST(ChartMouse, LeftButtonBoxesClicksAndPoints) {
  struct Case {
    const char* what;
    Point from, to;
    bool zooms, adds;
  };
  const Case cases[] = {
      {"5 right and 2 down: neither", {150, 150}, {155, 152}, false, false},
      {"within 4 pixels: a point", {150, 150}, {154, 146}, false, true},
      {"7 by 7: a zoom", {150, 150}, {157, 157}, true, false},
      {"6 by 30: nothing", {150, 150}, {156, 180}, false, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Mouse m;
    EXPECT_TRUE(m.press(k.from).taken);
    EXPECT_EQ(m.c.drag, dragSelect);
    const chartMouseOutcome out = m.drag(k.from, k.to);
    EXPECT_TRUE(out.taken);
    EXPECT_EQ(m.c.drag, dragNone);
    EXPECT_EQ(m.c.view != m.c.home, k.zooms);
    EXPECT_EQ(out.addPoint.has_value(), k.adds);
    EXPECT_FALSE(out.editPoint);
  }
  Mouse m;
  m.drag({150, 150}, {157, 160});
  expectBounds(m.c.view, {50, 57, 40, 50});
}

TEST(ChartMouse, ABoxStaysInsideThePlot) {
  Mouse m;
  m.press({150, 150});
  m.hold({900, -40});
  EXPECT_EQ(m.c.to, (Point{200, 100}));
  m.release({900, -40});
  expectBounds(m.c.view, {50, 100, 50, 100});
}

TEST(ChartMouse, AClickAddsThePointOnTheCurveOrOpensThePointUnderIt) {
  Mouse m;
  m.c.series = {curve({{0, 50}, {100, 50}})};
  chartMouseOutcome out = m.drag({130, 140}, {130, 140});  // 10 px above the curve
  ASSERT_TRUE(out.addPoint);
  EXPECT_DOUBLE_EQ(out.addPoint->X, 30);
  EXPECT_DOUBLE_EQ(out.addPoint->Y, 50);
  out = m.drag({130, 130}, {130, 130});  // 20 px above it
  ASSERT_TRUE(out.addPoint);
  EXPECT_DOUBLE_EQ(out.addPoint->Y, 70);

  // The point drawn last within 7 pixels opens instead.
  m.c.pointHits = {{{133, 134}, 0}, {{134, 134}, 1}, {{160, 160}, 2}};
  out = m.drag({130, 130}, {131, 131});
  EXPECT_FALSE(out.addPoint);
  EXPECT_EQ(out.editPoint, 1);
  out = m.drag({137, 137}, {137, 137});  // 18 from point 1, 25 from point 0: the later wins
  EXPECT_EQ(out.editPoint, 1);
  out = m.drag({140, 140}, {140, 140});  // 6² + 6² = 72: none
  EXPECT_FALSE(out.editPoint);
  EXPECT_TRUE(out.addPoint);
}

TEST(ChartMouse, RightButtonOpensAPointOrPans) {
  Mouse m;
  m.c.pointHits = {{{150, 150}, 4}};
  chartMouseOutcome out = m.tick({.cursor = {155, 154}, .rightPressed = true, .rightHeld = true});
  EXPECT_TRUE(out.taken);
  EXPECT_EQ(out.editPoint, 4);
  EXPECT_EQ(m.c.drag, dragNone);

  m.c.view = {20, 40, 20, 40};
  out = m.tick({.cursor = {170, 170}, .rightPressed = true, .rightHeld = true});
  EXPECT_FALSE(out.editPoint);
  EXPECT_EQ(m.c.drag, dragPan);
  m.tick({.cursor = {180, 160}, .rightHeld = true});
  expectBounds(m.c.view, {18, 38, 18, 38});
  // Outside the plot the pan goes on until the release.
  EXPECT_TRUE(m.tick({.cursor = {400, 400}, .rightHeld = false}).taken);
  EXPECT_EQ(m.c.drag, dragNone);
}

TEST(ChartMouse, MiddleButtonResetsAndOutsideThePlotNothingIsTaken) {
  Mouse m;
  m.c.view = {1, 2, 3, 4};
  EXPECT_FALSE(m.tick({.cursor = {99, 150}, .middlePressed = true}).taken);
  EXPECT_FALSE(m.tick({.cursor = {150, 200}, .middlePressed = true}).taken);  // the area's far edge is outside
  expectBounds(m.c.view, {1, 2, 3, 4});
  EXPECT_TRUE(m.tick({.cursor = {150, 150}, .middlePressed = true}).taken);
  expectBounds(m.c.view, m.c.home);
  // Over the plot the chart takes the tick even when nothing happens.
  EXPECT_TRUE(m.tick({.cursor = {150, 150}}).taken);
}

TEST(ChartMouse, APromptOrAChartNotDrawnCancelsTheDrag) {
  Mouse m;
  m.press({150, 150});
  EXPECT_FALSE(m.tick({.cursor = {160, 160}, .promptOpen = true, .leftHeld = true}).taken);
  EXPECT_EQ(m.c.drag, dragNone);
  m.press({150, 150});
  m.c.area = {};  // the frame did not draw the chart
  EXPECT_FALSE(m.hold({160, 160}).taken);
  EXPECT_EQ(m.c.drag, dragNone);
  EXPECT_FALSE(m.tick({.cursor = {150, 150}, .wheel = 3}).taken);
}

TEST(ChartMouse, LegendClicksTurnPagesAndDragsDockIt) {
  Mouse m;
  m.c.legend = {100, 60, 200, 90};
  m.c.legendPages = 3;
  std::vector<std::int64_t> shown;
  for (int i = 0; i < 4; ++i) {
    m.drag({150, 70}, {152, 73});  // within 4 px: a click
    shown.push_back(m.c.legendPage + 1);
  }
  EXPECT_EQ(shown, (std::vector<std::int64_t>{2, 3, 1, 2}));
  EXPECT_TRUE(m.docks.empty());

  // Into the lower half of the panel (50 … 350): docked below, following the mouse.
  m.press({150, 70});
  m.hold({130, 260});
  EXPECT_EQ(m.docks["k"], (legendDock{true, -20}));
  m.release({140, 260});
  EXPECT_EQ(m.docks["k"], (legendDock{true, -10}));
  EXPECT_EQ(m.c.legendPage, 1);  // a move turns no page

  // The next drag starts from the dock it left.
  m.drag({150, 70}, {160, 100});
  EXPECT_EQ(m.docks["k"], (legendDock{false, 0}));
}

TEST(ChartMouse, NonFiniteAndHugeRangesNeverCrash) {
  const double inf = std::numeric_limits<double>::infinity();
  for (const chartBounds& b : {chartBounds{0, 0, 0, 0}, chartBounds{-inf, inf, 0, 1}, chartBounds{std::nan(""), 1, 0, 1},
                               chartBounds{-1e308, 1e308, -1e308, 1e308}}) {
    Mouse m;
    m.c.home = m.c.view = b;
    m.c.series = {curve({{0, 0}, {1e308, std::nan("")}})};
    m.tick({.cursor = {150, 150}, .wheel = 1e300});
    m.drag({150, 150}, {150, 150});
    m.drag({150, 150}, {190, 190});
    m.tick({.cursor = {150, 150}, .rightPressed = true, .rightHeld = true});
    m.tick({.cursor = {199, 101}, .rightHeld = true});
    m.tick({.cursor = {199, 101}});
    EXPECT_EQ(m.c.drag, dragNone);
  }
  EXPECT_EQ(pixelOf(std::nan("")), -1000000000);
  EXPECT_EQ(pixelOf(inf), 1000000000);
  EXPECT_EQ(pixelOf(-2.7), -2);
}

}  // namespace
}  // namespace kelmor::ui
