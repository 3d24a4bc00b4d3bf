#include "charts/chart.h"
#include "series.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace kelmor::charts {
namespace {

using testing::line;

const double nan = std::numeric_limits<double>::quiet_NaN();

struct Op {
  bool text;
  double x1, y1, x2, y2;
  std::string s;
  RGBA color;
};

struct Recorder : Painter {
  std::vector<Op> ops;
  void Line(double x1, double y1, double x2, double y2, RGBA c) override { ops.push_back({false, x1, y1, x2, y2, "", c}); }
  void Text(double x, double y, std::string_view s, RGBA c) override { ops.push_back({true, x, y, 0, 0, std::string(s), c}); }
};

std::vector<Op> draw(const Plot& p) {
  Recorder r;
  Draw(r, p);
  return r.ops;
}

// Operations after the 3 titles and 6 × 4 grid operations.
constexpr std::size_t seriesStart = 3 + 24;

std::vector<std::string> ticks(const std::vector<Op>& ops, double x) {
  std::vector<std::string> out;
  for (std::size_t i = 3; i < seriesStart; ++i)
    if (ops[i].text && ops[i].x1 == x) out.push_back(ops[i].s);
  return out;
}

TEST(Draw, EmptyOrAllGapPlotsSpanZeroToOne) {
  Plot gaps;
  gaps.Series.push_back(line("gap", {{nan, 1}, {2, nan}, {INFINITY, 0}}));
  for (const Plot& p : {Plot{}, gaps}) {
    auto ops = draw(p);
    const std::vector<std::string> want = {"0", "0.2", "0.4", "0.6", "0.8", "1"};
    EXPECT_EQ(ticks(ops, 14), want);
    // Horizontal ticks sit 12 units left of their grid line.
    for (int j = 0; j <= 5; ++j) {
      const Op& grid = ops[3 + 4 * j];
      EXPECT_DOUBLE_EQ(grid.x1, 76 + 774.0 * j / 5);
      EXPECT_EQ(grid.color, GridColor);
      EXPECT_DOUBLE_EQ(ops[3 + 4 * j + 1].y1, 323 - 277.0 * j / 5);
      EXPECT_DOUBLE_EQ(ops[3 + 4 * j + 2].x1, grid.x1 - 12);
      EXPECT_EQ(ops[3 + 4 * j + 2].s, want[j]);
    }
  }
  // The all-gap series draws nothing but its legend.
  auto ops = draw(gaps);
  ASSERT_EQ(ops.size(), seriesStart + 2);
  EXPECT_EQ(ops[seriesStart + 1].s, "gap");
}

TEST(Draw, TitlesAreIssuedFirstAndCut) {
  const std::string t86(86, 'a'), t87 = std::string(85, 'b') + "cd";
  Plot p{t86, "x label", "", {}};
  auto ops = draw(p);
  ASSERT_GE(ops.size(), 3u);
  EXPECT_EQ(ops[0].s, t86);
  EXPECT_EQ(ops[0].x1, 76); EXPECT_EQ(ops[0].y1, 24);
  EXPECT_EQ(ops[1].s, ""); EXPECT_EQ(ops[1].x1, 730); EXPECT_EQ(ops[1].y1, 24);
  EXPECT_EQ(ops[2].s, "x label"); EXPECT_EQ(ops[2].x1, 735); EXPECT_EQ(ops[2].y1, 362);
  p.Title = t87;
  EXPECT_EQ(draw(p)[0].s, std::string(85, 'b') + "…");
  // The cut counts code points, never splitting a character.
  std::string cyr;
  for (int i = 0; i < 87; ++i) cyr += "Ж";
  p.Title = cyr;
  EXPECT_EQ(draw(p)[0].s, cyr.substr(0, 85 * 2) + "…");
}

TEST(Draw, SinglePointGivesACrossAndSameValuesWidenTheRange) {
  Plot p;
  p.Series.push_back(line("one", {{3, 7}}));
  auto ops = draw(p);
  // One X and one Y value: the ranges are 3..4 and 7..8, the point at the bottom left.
  EXPECT_EQ(ticks(ops, 14).back(), "8");
  ASSERT_EQ(ops.size(), seriesStart + 4);
  const Op& h = ops[seriesStart];
  const Op& v = ops[seriesStart + 1];
  EXPECT_DOUBLE_EQ(h.x1, 71); EXPECT_DOUBLE_EQ(h.x2, 81); EXPECT_DOUBLE_EQ(h.y1, 323); EXPECT_DOUBLE_EQ(h.y2, 323);
  EXPECT_DOUBLE_EQ(v.x1, 76); EXPECT_DOUBLE_EQ(v.y1, 318); EXPECT_DOUBLE_EQ(v.y2, 328);
  EXPECT_EQ(h.color, Palette[0]);
}

TEST(Draw, DashesRunOnAcrossSegmentsAndGaps) {
  // X 0..25 maps 774 units, so choose points whose canvas length is known:
  // a horizontal line with Y constant maps to y = 323 (Y range widened by 1).
  const double unit = 25.0 / 774.0;  // one canvas unit in data
  Plot p;
  Series s = line("dash", {{0, 0}, {25 * unit, 0}, {nan, 0}, {30 * unit, 0}, {35 * unit, 0}, {25, 0}});
  s.Dashed = true;
  p.Series.push_back(s);
  auto ops = draw(p);
  std::vector<std::pair<double, double>> pieces;
  for (std::size_t i = seriesStart; i < ops.size() && !ops[i].text; ++i) pieces.push_back({ops[i].x1 - 76, ops[i].x2 - 76});
  ASSERT_GE(pieces.size(), 3u);
  EXPECT_NEAR(pieces[0].first, 0, 1e-9); EXPECT_NEAR(pieces[0].second, 6, 1e-9);
  EXPECT_NEAR(pieces[1].first, 10, 1e-9); EXPECT_NEAR(pieces[1].second, 16, 1e-9);
  EXPECT_NEAR(pieces[2].first, 20, 1e-9); EXPECT_NEAR(pieces[2].second, 25, 1e-9);
  // Both segments touching the gap are dropped; the phase 5 carries on, so
  // the segment from 30 to 35 draws only the last unit of a dash (30..31)
  // and hands phase 0 to the next one.
  ASSERT_GE(pieces.size(), 5u);
  EXPECT_NEAR(pieces[3].first, 30, 1e-6); EXPECT_NEAR(pieces[3].second, 31, 1e-6);
  EXPECT_NEAR(pieces[4].first, 35, 1e-6); EXPECT_NEAR(pieces[4].second, 41, 1e-6);
}

TEST(Draw, NanRemovesBothNeighbouringSegments) {
  Plot p;
  p.Series.push_back(line("s", {{0, 0}, {1, 1}, {nan, 2}, {3, 3}, {4, 4}}));
  auto ops = draw(p);
  // Segments 0-1 and 3-4 only, then the legend.
  ASSERT_EQ(ops.size(), seriesStart + 4);
  EXPECT_DOUBLE_EQ(ops[seriesStart].x2, 76 + 774.0 / 4);
  EXPECT_DOUBLE_EQ(ops[seriesStart + 1].x1, 76 + 774.0 * 3 / 4);
}

TEST(Draw, LegendHasEightEntriesInTwoColumns) {
  Plot p;
  for (int i = 0; i < 9; ++i) p.Series.push_back(line("series " + std::to_string(i), {{0, double(i)}, {1, double(i)}}));
  p.Series[3].Color = RGBA{1, 2, 3, 4};
  p.Series[2].Name = std::string(42, 'n');
  p.Series[4].Name = std::string(43, 'n');
  auto ops = draw(p);
  std::vector<Op> legend;
  std::vector<RGBA> lineColors;
  for (std::size_t i = seriesStart; i < ops.size(); ++i) {
    if (ops[i].text) legend.push_back(ops[i]);
    else if (ops[i].x2 - ops[i].x1 == 20) continue;
    else lineColors.push_back(ops[i].color);
  }
  ASSERT_EQ(legend.size(), 8u);
  EXPECT_EQ(legend[0].x1, 101); EXPECT_EQ(legend[0].y1, 374);
  EXPECT_EQ(legend[1].x1, 491); EXPECT_EQ(legend[1].y1, 374);
  EXPECT_EQ(legend[7].x1, 491); EXPECT_EQ(legend[7].y1, 374 + 16 * 3);
  EXPECT_EQ(legend[2].s, std::string(42, 'n'));
  EXPECT_EQ(legend[4].s, std::string(41, 'n') + "…");
  ASSERT_EQ(lineColors.size(), 9u);
  EXPECT_EQ(lineColors[3], (RGBA{1, 2, 3, 4}));
  EXPECT_EQ(lineColors[8], Palette[0]);
  // The legend sample of series 0: solid, 20 long, 4 above the text.
  const Op& sample = ops[seriesStart + 1];
  EXPECT_EQ(sample.x1, 76); EXPECT_EQ(sample.y1, 370); EXPECT_EQ(sample.x2, 96);

  p.HideLegend = true;
  for (const Op& op : draw(p)) EXPECT_FALSE(op.text && op.y1 >= 374) << op.s;
}

TEST(Draw, ExtremeExtentsAndEmptyNamesDoNotHang) {
  Plot p;
  Series s = line("", {{-1e308, -1e308}, {1e308, 1e308}, {0, nan}});
  s.Dashed = true;
  p.Series.push_back(s);
  p.Series.push_back(line("", {}));
  auto ops = draw(p);
  EXPECT_GT(ops.size(), seriesStart);
}

TEST(Series, StrokeWidthFallsBackToTwo) {
  const std::pair<float, float> cases[] = {{0, 2}, {1, 1}, {8, 8}, {8.5f, 2}, {0.5f, 2}, {NAN, 2}, {3.5f, 3.5f}};
  for (auto [w, want] : cases) {
    Series s;
    s.Width = w;
    EXPECT_EQ(s.StrokeWidth(), want) << w;
  }
}

}  // namespace
}  // namespace kelmor::charts
