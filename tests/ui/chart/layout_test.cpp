// The chart's layout: legend columns, rows, pages and reserve, the plot
// area and the legend box.
#include "ui/chart/layout.h"

#include <gtest/gtest.h>

namespace kelmor::ui {
namespace {

TEST(ChartLayout, LegendColumnsRowsPagesAndReserve) {
  struct Case {
    int w, h, entries;
    int columns, rows, pages, reserve;
  };
  const Case cases[] = {
      {600, 400, 11, 2, 5, 2, 109},  // 275 div 27 = 10 rows, at most 5; 10 a page
      {600, 400, 10, 2, 5, 1, 95},
      {500, 400, 3, 1, 3, 1, 63},    // below 530: one column
      {530, 400, 3, 2, 2, 1, 47},
      {600, 140, 4, 2, 1, 2, 45},    // 15 div 27 = 0 rows, at least 1
      {600, 400, 0, 2, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " " << c.entries);
    const chartLayout l = layoutChart(0, 0, c.w, c.h, c.entries, 0, {}, false, false);
    ASSERT_TRUE(l.drawn);
    EXPECT_EQ(l.legend.columns, c.columns);
    EXPECT_EQ(l.legend.rows, c.rows);
    EXPECT_EQ(l.legend.pages, c.pages);
    EXPECT_EQ(l.reserve, c.reserve);
  }
}

TEST(ChartLayout, AreaAndLegendBox) {
  // Docked above: the legend's reserve on top.
  chartLayout l = layoutChart(10, 20, 600, 400, 11, 3, {}, false, false);
  EXPECT_EQ(l.legend.page, 1);
  EXPECT_EQ(l.area, (Rect{69, 20 + 109 + 32, 597, 386}));
  EXPECT_EQ(l.legendWidth, 535);
  EXPECT_EQ(l.legendBox, (Rect{65, 52, 600, 153}));
  // Docked below with gear curves and guide tags; the offset is clamped to
  // −44 … w − lw − 59.
  l = layoutChart(10, 20, 600, 400, 11, 0, {.bottom = true, .x = 900}, true, true);
  EXPECT_EQ(l.area, (Rect{69, 52, 563, 420 - 109 - 16 - 34}));
  EXPECT_EQ(l.legendOffset, 6);
  EXPECT_EQ(l.legendBox, (Rect{71, 420 - 109 + 4, 606, 420 - 109 + 4 + 101}));
  EXPECT_EQ(layoutChart(0, 0, 600, 400, 1, 0, {.x = -1000000000000}, false, false).legendOffset, -44);
}

TEST(ChartLayout, TooSmallOrEmpty) {
  EXPECT_FALSE(layoutChart(0, 0, 189, 400, 1, 0, {}, false, false).drawn);
  EXPECT_FALSE(layoutChart(0, 0, 400, 114, 1, 0, {}, false, false).drawn);
  EXPECT_TRUE(layoutChart(0, 0, 190, 115, 0, 0, {}, false, false).drawn);
  // A big legend can leave no plot area.
  EXPECT_TRUE(layoutChart(0, 0, 190, 115, 9, 0, {}, true, true).area.empty());
}

TEST(ChartLayout, VerticalGuidesInView) {
  chartGuide v, h;
  v.value = 10;
  h.value = 5;
  h.horizontal = true;
  EXPECT_TRUE(verticalGuideInView(std::vector<chartGuide>{v}, {10, 20, 0, 1}));
  EXPECT_FALSE(verticalGuideInView(std::vector<chartGuide>{v}, {10.5, 20, 0, 1}));
  EXPECT_FALSE(verticalGuideInView(std::vector<chartGuide>{h}, {0, 20, 0, 20}));
}

}  // namespace
}  // namespace kelmor::ui
