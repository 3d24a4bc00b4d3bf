#include "charts/core.h"
#include "series.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace kelmor::charts {
namespace {

using testing::line;

const double nan = std::numeric_limits<double>::quiet_NaN();

// Pieces compared to a millionth of a unit: their ends come from fractions
// of a segment.
void expectSegments(const std::vector<Segment>& got, const std::vector<Segment>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].x0, want[i].x0, 1e-6) << i;
    EXPECT_NEAR(got[i].y0, want[i].y0, 1e-6) << i;
    EXPECT_NEAR(got[i].x1, want[i].x1, 1e-6) << i;
    EXPECT_NEAR(got[i].y1, want[i].y1, 1e-6) << i;
  }
}

TEST(ChartCore, ExtentOpensEmptySpansAndKeepsZeroOnTheAxis) {
  struct Case {
    std::vector<XY> points;
    std::vector<Guide> guides;
    chartBounds want;
  };
  const Case cases[] = {
      // One point: both spans open to 1, then 2.5 % and 4.5 % margins of 1.
      {{{5, 5}}, {}, {5 - 0.025, 6 + 0.025, 5 - 0.045, 6 + 0.045}},
      // Data from 0 keeps 0.
      {{{0, 0}, {10, 10}}, {}, {0, 10.25, 0, 10.45}},
      // No finite point: 0 to 1, and the guides widen it.
      {{{nan, 1}}, {{.value = 3, .horizontal = true}, {.value = -2}}, {-2 - 0.075, 1 + 0.075, 0, 3 + 0.135}},
  };
  for (const Case& c : cases) {
    Plot p;
    p.Series.push_back(line("a", c.points));
    const chartBounds got = chartExtent(std::span<const Guide>(c.guides), p);
    EXPECT_DOUBLE_EQ(got.x0, c.want.x0);
    EXPECT_DOUBLE_EQ(got.x1, c.want.x1);
    EXPECT_DOUBLE_EQ(got.y0, c.want.y0);
    EXPECT_DOUBLE_EQ(got.y1, c.want.y1);
  }
}

TEST(ChartCore, UserPointsWidenByTwoPercentOfTheSpanBeforeThem) {
  const chartBounds e{0, 10, 0, 4};
  const std::vector<XY> points = {{20, 2}, {nan, 50}, {1e13, 1}, {5, -1}};
  const chartBounds got = chartExtentWithPoints(e, points);
  EXPECT_DOUBLE_EQ(got.x0, 0);
  EXPECT_DOUBLE_EQ(got.x1, 20 + 0.2);
  EXPECT_DOUBLE_EQ(got.y0, -1 - 0.02 * 4);
  EXPECT_DOUBLE_EQ(got.y1, 4);
}

TEST(ChartCore, ZoomStaysWithinTheLimitAndAboveATenThousandth) {
  const chartBounds home{0, 100, 0, 10};
  // Zooming out past the limit shows the limit.
  EXPECT_EQ(home.zoom(home, 50, 5, 3), home);
  // Zooming in about the centre keeps the centre.
  const chartBounds in = home.zoom(home, 50, 5, 0.5);
  EXPECT_DOUBLE_EQ(in.x0, 25);
  EXPECT_DOUBLE_EQ(in.x1, 75);
  EXPECT_DOUBLE_EQ(in.y0, 2.5);
  // Never narrower than a ten-thousandth of the limit.
  const chartBounds tiny = home.zoom(home, 0, 0, 1e-9);
  EXPECT_DOUBLE_EQ(tiny.x1 - tiny.x0, 0.01);
  // A range hanging out of the limit moves back in, keeping its size.
  const chartBounds moved = chartBounds{90, 120, -5, 5}.inside(home);
  EXPECT_EQ(moved, (chartBounds{70, 100, 0, 10}));
  EXPECT_EQ(chartClamp(5, 10, 2), 10);
}

TEST(ChartCore, MappingAndItsInverseAgree) {
  const Mapping m{{0, 10, -5, 5}, 100, 20, 300, 220};
  EXPECT_DOUBLE_EQ(m.x(0), 100);
  EXPECT_DOUBLE_EQ(m.x(10), 300);
  EXPECT_DOUBLE_EQ(m.y(-5), 220);  // data y grows upwards
  EXPECT_DOUBLE_EQ(m.y(5), 20);
  for (double v : {-3.0, 0.0, 2.5, 7.75}) {
    EXPECT_DOUBLE_EQ(m.dataX(m.x(v)), v);
    EXPECT_NEAR(m.dataY(m.y(v / 2)), v / 2, 1e-12);
  }
}

TEST(ChartCore, TicksAndLabels) {
  const std::vector<double> t = ticks(0, 1, 5);
  std::vector<std::string> labels;
  for (double v : t) labels.push_back(tickLabel(v));
  EXPECT_EQ(labels, (std::vector<std::string>{"0", "0.2", "0.4", "0.6", "0.8", "1"}));
  EXPECT_EQ(ticks(10, 20, 4), (std::vector<double>{10, 12.5, 15, 17.5, 20}));
  EXPECT_EQ(tickLabel(12345.6), "1.235e+04");
  EXPECT_EQ(readoutLabel(12345.6), "12346");
}

TEST(ChartCore, ClipLineOnTheClosedRectangle) {
  struct Case {
    Segment in;
    std::optional<Segment> want;
  };
  const Case cases[] = {
      {{-10, 5, 20, 5}, Segment{0, 5, 10, 5}},   // through both sides
      {{2, 2, 8, 8}, Segment{2, 2, 8, 8}},       // inside
      {{0, 10, 10, 10}, Segment{0, 10, 10, 10}},  // on the bottom edge: edges belong to the rectangle
      {{-5, 11, 15, 11}, std::nullopt},           // parallel, outside
      {{-5, -5, -1, 20}, std::nullopt},           // left of it
      {{-5, 5, 5, 15}, Segment{0, 10, 0, 10}},    // touches the corner only
  };
  for (const Case& c : cases) {
    const auto got = clipLine(0, 0, 10, 10, c.in);
    ASSERT_EQ(got.has_value(), c.want.has_value());
    if (got) expectSegments({*got}, {*c.want});
  }
}

TEST(ChartCore, DashesWalkOnFromTheirPhase) {
  std::vector<Segment> pieces;
  const auto collect = [&](const Segment& s) { pieces.push_back(s); };
  // 25 units from phase 0: 0–6, 10–16, 20–25, phase 5 out.
  EXPECT_DOUBLE_EQ(walkDashes({0, 0, 25, 0}, dashes, 0, collect), 5);
  expectSegments(pieces, {{0, 0, 6, 0}, {10, 0, 16, 0}, {20, 0, 25, 0}});
  // Phase 5 goes on with one unit of the dash, then the gap.
  pieces.clear();
  EXPECT_DOUBLE_EQ(walkDashes({0, 0, 0, 8}, dashes, 5, collect), 3);
  expectSegments(pieces, {{0, 0, 0, 1}, {0, 5, 0, 8}});
  // Dots, and a phase handed in past the period starts anew.
  pieces.clear();
  walkDashes({0, 0, 6, 0}, dots, 12, collect);
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_DOUBLE_EQ(pieces[1].x0, 5.5);
  EXPECT_DOUBLE_EQ(pieces[1].x1, 6);
  EXPECT_EQ(patternOf(true, true)->period, dots.period);
  EXPECT_FALSE(patternOf(false, false));
}

TEST(ChartCore, CurvesLiftThePenAtGapsAndCutsWhereTheRulesSaySo) {
  Series s = line("a", {{0, 0}, {4, 0}, {nan, 0}, {8, 0}, {12, 0}, {100, 0}});
  s.Dashed = true;
  const Mapping m{{0, 10, -1, 1}, 0, 0, 10, 2};  // one unit of data is one pixel
  struct Case {
    CurveRules rules;
    std::vector<Segment> pieces;
    int lifts;
  };
  CurveRules clipped{.clip = true, .clipLeft = 0, .clipTop = 0, .clipRight = 10, .clipBottom = 2};
  const Case cases[] = {
      // The report's rules: the phase runs across the gap (4 in, so 2 more
      // units of dash at 8), nothing is cut.
      {{.gapsReset = false, .dotted = false}, {{0, 1, 4, 1}, {8, 1, 10, 1}, {14, 1, 20, 1}, {24, 1, 30, 1}}, 0},
      // Interactive rules: both pairs at the gap lift the pen and restart
      // the pattern, the segment across the frame is cut at it and the one
      // beyond it lifts the pen again.
      {clipped, {{0, 1, 4, 1}, {8, 1, 10, 1}}, 3},
  };
  for (const Case& c : cases) {
    std::vector<Segment> pieces;
    int lifts = 0;
    walkCurve(s, m, c.rules, [&](const Segment& g) { if (g.x0 < 31) pieces.push_back(g); }, [&] { ++lifts; });
    expectSegments(pieces, c.pieces);
    EXPECT_EQ(lifts, c.lifts);
  }
}

TEST(ChartCore, PathJoinsPiecesThatMeet) {
  Path p;
  p.add({0, 0, 1, 0});
  p.add({1, 0, 2, 1});
  p.add({2, 1, 2, 1});  // empty: nothing
  p.add({3, 3, 4, 4});  // elsewhere: a new sub-path
  p.lift();
  p.add({4, 4, 5, 5});  // after a lift: a new sub-path although it meets
  ASSERT_EQ(p.subpaths.size(), 3u);
  EXPECT_EQ(p.subpaths[0], (std::vector<XY>{{0, 0}, {1, 0}, {2, 1}}));
  EXPECT_EQ(p.subpaths[1], (std::vector<XY>{{3, 3}, {4, 4}}));
}

TEST(ChartCore, PathThinningKeepsEndsAndSteps) {
  Path p;
  p.subpaths = {{{0, 0}, {0.2, 0}, {0.4, 0}, {0.6, 0}, {0.7, 0.1}, {0.8, 0}},  // a run of small steps
                {{5, 5}, {5.1, 5}},                                          // short ends stay
                {{9, 9}, {9, 9.3}, {9, 9.6}, {9, 12}}};                      // a step is measured from the last kept
  p.thin(0.5);
  EXPECT_EQ(p.subpaths[0], (std::vector<XY>{{0, 0}, {0.6, 0}, {0.8, 0}}));
  EXPECT_EQ(p.subpaths[1], (std::vector<XY>{{5, 5}, {5.1, 5}}));
  EXPECT_EQ(p.subpaths[2], (std::vector<XY>{{9, 9}, {9, 9.6}, {9, 12}}));
}

TEST(ChartCore, LegendEntriesAndPages) {
  Plot p;
  p.Series.push_back(line("one", {{0, 0}}));
  p.Series.push_back(line("empty", {}));
  Series own = line("own", {{1, 1}});
  own.Color = RGBA{1, 2, 3, 4};
  own.Dotted = true;
  own.Width = 5;
  p.Series.push_back(own);
  const std::vector<Guide> guides = {{.value = 1, .name = "target", .color = {9, 9, 9, 255}, .dashed = true}};
  const std::vector<LegendEntry> want = {
      {"one", Palette[0], false, false, 2}, {"own", {1, 2, 3, 4}, false, true, 5}, {"target", {9, 9, 9, 255}, true, false, 2}};
  EXPECT_EQ(chartLegendEntries(std::span<const Guide>(guides), p), want);
  p.HideLegend = true;
  EXPECT_EQ(chartLegendEntries(std::span<const Guide>(guides), p).size(), 1u);

  struct Case {
    int entries, columns, maxRows, page;
    LegendPaging want;
  };
  const Case cases[] = {
      {11, 2, 5, 0, {2, 5, 10, 2, 0, 0, 10}},  // two pages of 10
      {7, 2, 2, 1, {2, 2, 4, 2, 1, 4, 7}},     // the second page holds three
      {7, 2, 2, 5, {2, 2, 4, 2, 1, 4, 7}},     // the page wraps around
      {3, 1, 5, 0, {1, 3, 3, 1, 0, 0, 3}},     // fewer rows than the most
      {0, 2, 5, 3, {2, 0, 0, 0, 0, 0, 0}},     // no legend
  };
  for (const Case& c : cases) EXPECT_EQ(legendPaging(c.entries, c.columns, c.maxRows, c.page), c.want) << c.entries;
}

TEST(ChartCore, InterpolateOnAscendingPoints) {
  const std::vector<XY> pts = {{0, 0}, {10, 100}, {20, nan}, {30, 0}};
  struct Case {
    double x;
    std::optional<double> want;
  };
  const Case cases[] = {{0, 0.0}, {5, 50.0}, {10, 100.0}, {15, std::nullopt}, {25, std::nullopt}, {-1, std::nullopt}, {31, std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(chartInterpolate(pts, c.x), c.want) << c.x;
  EXPECT_FALSE(chartInterpolate({}, 0));
}

}  // namespace
}  // namespace kelmor::charts
