/*
 * Tests the texts shown for speeds in the two display units. A stored unit name selects metres per
 * second only when it is exactly "m/s". Empty, upper-case and unknown names all fall back to km/h.
 * The tests then format gate labels, single speeds, results and plot axes through those settings,
 * converting from km/h where the unit differs.
 */
#include "ui/speed.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace kelmor::ui {
namespace {

// Two English settings, one for each unit, shared by every test below.
const speedSettings kmh{speedUnit::kilometresPerHour, uiLanguage::english}, mps{speedUnit::metresPerSecond, uiLanguage::english};

TEST(SpeedTexts, StoredUnitNames) {
  struct row {
    std::string_view stored;
    speedUnit want;
    std::string_view name;
  };
  for (const row& c : std::vector<row>{{"m/s", speedUnit::metresPerSecond, "m/s"},
                                       {"km/h", speedUnit::kilometresPerHour, "km/h"},
                                       {"", speedUnit::kilometresPerHour, "km/h"},
                                       {"M/S", speedUnit::kilometresPerHour, "km/h"},
                                       {"s", speedUnit::kilometresPerHour, "km/h"}}) {
    EXPECT_EQ(speedUnitNamed(c.stored), c.want) << c.stored;
    EXPECT_EQ(speedUnitName(speedUnitNamed(c.stored)), c.name) << c.stored;
  }
}

TEST(SpeedTexts, GateLabels) {
  simulation::Scenario s;
  s.FromKMH = 0;
  s.ToKMH = 100;
  EXPECT_EQ(gateLabel(kmh, s), "0–100 km/h");
  // 100 / 3.6 = 27.78 is not whole, so both ends of the gate get one decimal: "0.0–27.8".
  EXPECT_EQ(gateLabel(mps, s), "0.0–27.8 m/s");
  s.ToKMH = 96.56064;  // a gate that is not whole switches both to one decimal
  EXPECT_EQ(gateLabel(kmh, s), "0.0–96.6 km/h");
  s.FromKMH = 100;
  s.ToKMH = 200;
  EXPECT_EQ(gateLabel(speedSettings{speedUnitNamed(""), uiLanguage::english}, s), "100–200 km/h");
}

TEST(SpeedTexts, SpeedsResultsAndAxes) {
  // The second argument is the number of decimals: 1 gives "100.0", and 0 gives "100" on the next
  // lines.
  EXPECT_EQ(speedText(kmh, 1, 100), "100.0 km/h");
  EXPECT_EQ(speedText(mps, 1, 100), "27.8 m/s");
  EXPECT_EQ(speedText(speedSettings{speedUnitNamed("M/S"), uiLanguage::english}, 0, 100), "100 km/h");  // only "m/s" exactly selects m/s
  // A result in seconds is not a speed, so it keeps its unit and just takes 3 decimals.
  EXPECT_EQ(resultText(mps, "s", 3, 5.4321), "5.432 s");
  // A km/h result in m/s settings is converted: 36 / 3.6 = 10, printed with 2 decimals.
  EXPECT_EQ(resultText(mps, "km/h", 2, 36), "10.00 m/s");

  // Axes of other units pass through unchanged, with factor 1.
  displayedAxis a = displayAxis(mps, "RPM");
  EXPECT_EQ(a.unit, "RPM");
  EXPECT_EQ(a.factor, 1);
  a = displayAxis(mps, "km/h");
  EXPECT_EQ(a.unit, "m/s");
  // The km/h axis under m/s is scaled by 1 / 3.6.
  EXPECT_EQ(a.factor, 0.2777777777777778);
  EXPECT_EQ(displayAxis(kmh, "km/h").factor, 1);
}

}  // namespace
}  // namespace kelmor::ui
