// The gear axis of the overlay.
#include "ui/chart/gear_overlay.h"

#include <gtest/gtest.h>

#include <limits>

namespace kelmor::ui {
namespace {

charts::Series steps(std::vector<double> gears) {
  charts::Series s;
  for (std::size_t i = 0; i < gears.size(); ++i) s.Points.push_back({double(i), gears[i]});
  return s;
}

std::vector<std::string> labels(const gearAxis& a, int height) {
  std::vector<std::string> out;
  for (std::int64_t g = a.lo; g <= a.hi; g += a.step(height)) out.push_back(gearLabel(g));
  return out;
}

TEST(GearOverlay, RangeFromNeutralToTheTopGear) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    std::vector<charts::Series> gears;
    gearAxis want;
  };
  const Case cases[] = {
      {{steps({1, 2, 3}), steps({2, 6, 6.9})}, {0, 6}},
      {{steps({-1, 1, 2})}, {-1, 2}},        // a run that reverses adds R
      {{}, {0, 1}},                          // never less than N to 1
      {{steps({nan, 2, 1e300})}, {0, 1000000}},
  };
  for (const Case& c : cases) EXPECT_EQ(gearRange(c.gears), c.want);
  EXPECT_EQ(labels({0, 6}, 400), (std::vector<std::string>{"N", "1", "2", "3", "4", "5", "6"}));
  EXPECT_EQ(labels({-1, 2}, 400), (std::vector<std::string>{"R", "N", "1", "2"}));
}

TEST(GearOverlay, LabelsFifteenPixelsApart) {
  const gearAxis a{0, 6};
  EXPECT_EQ(a.step(90), 1);  // n = 6
  EXPECT_EQ(labels(a, 30), (std::vector<std::string>{"N", "3", "6"}));  // n = 2, step 3
  EXPECT_EQ(a.step(0), 6);
  EXPECT_EQ((gearAxis{0, 1000000}).step(600), 25000);
  // The lowest gear 5 px above the bottom, the highest 5 below the top.
  EXPECT_DOUBLE_EQ(a.y(0, 100, 200), 195);
  EXPECT_DOUBLE_EQ(a.y(6, 100, 200), 105);
  EXPECT_DOUBLE_EQ(a.y(3, 100, 200), 150);
}

TEST(GearOverlay, CurvesArePaleCopies) {
  EXPECT_EQ(gearCurveColor({24, 103, 173, 255}), (Color{139, 179, 214, 255}));
  EXPECT_EQ(gearCurveColor({255, 0, 1, 7}), (Color{255, 127, 128, 255}));
}

}  // namespace
}  // namespace kelmor::ui
