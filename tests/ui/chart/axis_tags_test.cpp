// Guide tags on the axes: texts, which guides get one, and their placing.
#include "ui/chart/axis_tags.h"

#include <gtest/gtest.h>

#include <limits>

namespace kelmor::ui {
namespace {

// Every character 6 pixels wide.
std::int64_t measure(std::string_view s) { return std::int64_t(s.size()) * 6; }

axisTag tag(int anchor, int size) { return {.anchor = anchor, .size = size}; }

std::vector<int> starts(const std::vector<axisTag>& tags) {
  std::vector<int> out;
  for (const axisTag& t : tags) out.push_back(t.start);
  return out;
}

TEST(AxisTags, Labels) {
  struct Case {
    double v;
    const char* want;
  };
  const Case cases[] = {
      {12.5, "12.5"},     {100, "100"},         {-0.25, "-0.25"},      {0.0005, "0.0005"}, {1e6, "1e+06"},
      {1234567, "1.235e+06"}, {0, "0"},        {0.001, "0.001"},      {999999.9994, "999999.999"},
      {-0.00012341, "-0.0001234"}, {2.0004, "2"},
  };
  for (const Case& c : cases) EXPECT_EQ(guideAxisLabel(c.v), c.want) << c.v;
}

TEST(AxisTags, PlacingKeepsTheFirstThatFitAndSpreadsThem) {
  // Centred where room allows, pushed apart and into lo … hi otherwise.
  EXPECT_EQ(starts(placeAxisTags({tag(120, 50), tag(130, 50), tag(290, 50)}, 100, 300)),
            (std::vector<int>{100, 152, 250}));
  // Room 202 holds three tags of 62; the last two are dropped.
  std::vector<axisTag> five;
  for (int i = 0; i < 5; ++i) five.push_back({.anchor = 40 * i, .size = 60, .label = std::to_string(i)});
  const std::vector<axisTag> kept = placeAxisTags(five, 0, 200);
  ASSERT_EQ(kept.size(), 3u);
  EXPECT_EQ(kept[2].label, "2");
  EXPECT_EQ(starts(kept), (std::vector<int>{0, 62, 124}));
  // A later, smaller tag still gets in; the result is in anchor order.
  const std::vector<axisTag> mixed = placeAxisTags({tag(50, 80), tag(10, 90), tag(90, 8)}, 0, 100);
  ASSERT_EQ(mixed.size(), 2u);
  EXPECT_EQ(mixed[0].anchor, 50);
  EXPECT_EQ(mixed[1].anchor, 90);
  EXPECT_EQ(starts(mixed), (std::vector<int>{10, 92}));
  EXPECT_TRUE(placeAxisTags({}, 0, 10).empty());
}

TEST(AxisTags, OnePerTextColourAndSideForGuidesInView) {
  const Color red{199, 33, 48, 255}, blue{24, 103, 173, 255};
  const double nan = std::numeric_limits<double>::quiet_NaN();
  auto guide = [](double v, bool horizontal, Color c, std::string name = {}) {
    chartGuide g;
    g.value = v;
    g.horizontal = horizontal;
    g.color = c;
    g.name = std::move(name);
    return g;
  };
  std::vector<chartGuide> guides = {
      guide(50, true, red, "first"), guide(50, true, red, "same tag"), guide(50, true, blue),  // two tags
      guide(50, false, red),                                                                   // the other axis
      guide(-5, true, red), guide(-1, false, red), guide(nan, true, red),                      // out of view, not finite
      guide(123456.789, true, red),  // "123456.789" is wider than 41 pixels: "%.4g"
  };
  guides[0].edit = [] {};
  const Rect area{100, 100, 200, 200};
  const charts::Mapping m{{0, 100, 0, 2e6}, 100, 100, 200, 200};
  const axisTags tags = guideAxisTags(guides, area, measure, m, 1, 1);
  ASSERT_EQ(tags.left.size(), 3u);
  ASSERT_EQ(tags.under.size(), 1u);
  // Left tags in anchor order: 123456.789 higher up, then the two at 50.
  EXPECT_EQ(tags.left[0].label, "1.235e+05");
  EXPECT_EQ(tags.left[1].name, "first");
  EXPECT_TRUE(tags.left[1].edit);
  EXPECT_EQ(tags.left[2].color, blue);
  EXPECT_EQ(tags.left[1].size, 14);
  EXPECT_EQ(tags.left[1].anchor, 199);
  EXPECT_EQ(tags.under[0].anchor, 150);
  EXPECT_EQ(tags.under[0].size, 2 * 6 + 8);
  EXPECT_EQ(tags.under[0].start, 140);

  // Display factors: 36 km/h reads 10 in m/s.
  const axisTags shown = guideAxisTags(std::vector<chartGuide>{guide(36, false, red)}, area, measure,
                                       {{0, 100, 0, 1}, 100, 100, 200, 200}, 1 / 3.6, 1);
  ASSERT_EQ(shown.under.size(), 1u);
  EXPECT_EQ(shown.under[0].label, "10");
}

}  // namespace
}  // namespace kelmor::ui
