#include "ui/plot_colors.h"

#include "charts/chart.h"

#include <gtest/gtest.h>

namespace kelmor::ui {
namespace {

Color palette(int i) {
  const charts::RGBA p = charts::Palette[static_cast<std::size_t>(i)];
  return {p.r, p.g, p.b, 255};
}

const std::function<Color(const std::string&)> none = [](const std::string&) { return Color{0, 0, 0, 0}; };

TEST(PlotColors, ColoursStayWithTheirLines) {
  autoPlotColors<std::string> s;
  EXPECT_EQ(s.assign({"A", "B", "C"}, none), (std::vector<Color>{palette(0), palette(1), palette(2)}));
  EXPECT_EQ(s.assign({"B", "C", "D"}, none), (std::vector<Color>{palette(1), palette(2), palette(0)}));
  // A was forgotten: it comes back with the first free colour.
  EXPECT_EQ(s.assign({"B", "C", "D", "A"}, none)[3], palette(3));
}

TEST(PlotColors, ChosenColoursTakePrecedenceAndAreNotStored) {
  autoPlotColors<std::string> s;
  const auto chooseA = [](const std::string& k) { return k == "A" ? palette(0) : Color{0, 0, 0, 0}; };
  EXPECT_EQ(s.assign({"A", "B", "C"}, chooseA), (std::vector<Color>{palette(0), palette(1), palette(2)}));
  const auto chooseBoth = [](const std::string& k) { return k != "C" ? Color{1, 2, 3, 255} : Color{0, 0, 0, 0}; };
  EXPECT_EQ(s.assign({"A", "B", "C"}, chooseBoth), (std::vector<Color>{{1, 2, 3, 255}, {1, 2, 3, 255}, palette(2)}));
  // B's chosen colour is removed: it takes the first free colour, not its old one.
  EXPECT_EQ(s.assign({"B", "A", "C"}, none)[0], palette(0));
  // A key whose old colour is now another line's chosen colour moves on.
  const auto takeC = [](const std::string& k) { return k == "A" ? palette(2) : Color{0, 0, 0, 0}; };
  const std::vector<Color> c = s.assign({"A", "B", "C"}, takeC);
  EXPECT_EQ(c[0], palette(2));
  EXPECT_NE(c[2], palette(2));
}

TEST(PlotColors, SequenceAndRepeatedKeys) {
  autoPlotColors<int> s;
  std::vector<int> keys;
  for (int i = 0; i < 19; ++i) keys.push_back(i);
  const std::vector<Color> c = s.assign(keys, {});
  EXPECT_EQ(c[8], (Color{88, 72, 184, 255}));
  EXPECT_EQ(c[16], (Color{158, 55, 121, 255}));
  EXPECT_EQ(c[17], (Color{60, 110, 242, 255}));
  EXPECT_EQ(c[18], (Color{218, 166, 107, 255}));

  autoPlotColors<int> t;
  const std::vector<Color> twice = t.assign({7, 7, 8}, {});
  EXPECT_EQ(twice[0], twice[1]);
  EXPECT_EQ(twice[2], palette(1));
  EXPECT_EQ(t.colors.size(), 2u);
}

}  // namespace
}  // namespace kelmor::ui
