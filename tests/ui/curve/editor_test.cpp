// The curve editor's record as plain code: the key rules, the vertical
// range, stored values, strokes, zoom and pan, rows, reset, trim and resize.
#include "ui/curve/editor.h"

#include "formats/zrk/profile.h"
#include "support/carp_car.h"
#include "vehicle/document.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kelmor::ui {
namespace {

// An editor over the values with a 1,001 × 501 plot area at (100, 100).
curveEditor editorOf(std::vector<double> values) {
  curveEditor e;
  // Setting original to the same list gives reset something to restore, as ResetTrimAndResize
  // relies on.
  e.values = values;
  e.original = std::move(values);
  e.area = Rect{100, 100, 1101, 601};
  e.resetView();
  return e;
}

zrk::Profile profile(std::int32_t redline, std::uint16_t step, float calibration, float manualTop, float autoTop,
                     std::size_t manualRows, std::size_t autoRows) {
  zrk::Profile p;
  p.Redline = redline;
  p.Step = step;
  p.Calibration = calibration;
  // The rows are default gears with only the last, top gear given a VelocityRPM, which is the
  // speed the torque sample count is judged from.
  p.Manual.assign(manualRows, zrk::Gear{});
  p.Automatic.assign(autoRows, zrk::Gear{});
  if (!p.Manual.empty()) p.Manual.back().VelocityRPM = manualTop;
  if (!p.Automatic.empty()) p.Automatic.back().VelocityRPM = autoTop;
  return p;
}

TEST(CurveKeyRules, FlagsAndCountsFollowTheKey) {
  const vehicle::Document txtDoc = *vehicle::Parse(vehicle::Kind::TXT, testsupport::CarpCar().text());
  const carp::Document* txt = txtDoc.TXT();
  ASSERT_NE(txt, nullptr);
  const zrk::Profile zrk = profile(6500, 500, 70, 50, 40, 7, 6);
  struct Case {
    const char* key;
    bool carp;  // a CARP text is edited
    curveLimits want;
  };
  // The same numeric key gets maxPoints kCurveMaxPoints only when a CARP text is passed; with a
  // profile instead it keeps a fixed count. Manual and automatic columns 0 and 1 are gears only,
  // while columns 2 and 3 add whole and zero.
  const Case cases[] = {
      {"5", true, {.gears = true, .whole = true, .zero = true, .maxPoints = kCurveMaxPoints}},
      {"6", false, {.gears = true, .whole = true, .zero = true}},
      {"7", true, {.gears = true, .maxPoints = kCurveMaxPoints}},
      {"78", false, {.gears = true}},
      {"txt:76", false, {.gears = true}},
      {"10", true, {.step = 500, .zero = true, .maxPoints = kCurveMaxPoints}},
      {"20", true, {.whole = true, .bytes = true, .maxPoints = kCurveMaxPoints}},
      {"21", false, {.whole = true, .bytes = true}},
      {"22", true, {.maxPoints = kCurveMaxPoints}},
      {"23", false, {}},
      {"67", true, {.zero = true, .maxPoints = kCurveMaxPoints}},
      {"74", false, {.zero = true}},
      {"ai.acceleration", true, {.speed = true, .zero = true}},
      {"txt:ai.acceleration", false, {.speed = true, .zero = true}},
      {"column.manual.0", false, {.gears = true}},
      {"column.auto.1", false, {.gears = true}},
      {"column.manual.2", false, {.gears = true, .whole = true, .zero = true}},
      {"column.auto.3", false, {.gears = true, .whole = true, .zero = true}},
  };
  for (const Case& c : cases) EXPECT_EQ(curveKeyLimits(c.carp ? txt : nullptr, c.carp ? nullptr : &zrk, c.key), c.want) << c.key;
}

TEST(CurveKeyRules, TorqueCountsComeFromRedlineCalibrationAndGearboxes) {
  struct Case {
    const char* name;
    zrk::Profile p;
    std::int64_t minPoints, maxPoints;
  };
  // The maximum is (16777180 − 16 × rows) / 4, where rows = manual + automatic. That is 7 + 6 = 13
  // in the first cases and 3 + 255 = 258 for calibration.
  const Case cases[] = {
      // ceil(6500 / 500) + 1; the top gears turn 3,500 and 2,800 RPM at 70 m/s.
      {"redline", profile(6500, 500, 70, 50, 40, 7, 6), 14, (16777180 - 16 * 13) / 4},
      // 6,501 RPM needs a fifteenth sample.
      {"redline rounds up", profile(6501, 500, 70, 50, 40, 7, 6), 15, (16777180 - 16 * 13) / 4},
      // Manual: int((80 × 100 + 1) / 500) + 1 = 17; automatic: int((80 × 110 + 1) / 500) + 1 = 18.
      {"calibration", profile(6500, 500, 80, 100, 110, 3, 255), 18, (16777180 - 16 * 258) / 4},
      // Gearboxes beyond 255 rows give no budget: the count is fixed.
      {"no budget", profile(6500, 500, 70, 50, 40, 256, 6), 14, 0},
      {"too few rows", profile(6500, 500, 70, 50, 40, 2, 6), 14, 0},
  };
  for (const Case& c : cases) {
    const curveLimits l = curveKeyLimits(nullptr, &c.p, "torque");
    EXPECT_EQ(l.minPoints, c.minPoints) << c.name;
    EXPECT_EQ(l.maxPoints, c.maxPoints) << c.name;
    EXPECT_EQ(l.step, 500) << c.name;
    EXPECT_TRUE(l.zero) << c.name;
  }
  // A profile with no step cannot divide by it.
  EXPECT_EQ(curveKeyLimits(nullptr, &cases[0].p, "torque").minPoints, 14);
  zrk::Profile broken = profile(6500, 0, 70, 50, 40, 7, 6);
  // With Step 0 the redline count is skipped and minPoints falls to 0; the first case above gives
  // 14 for comparison.
  EXPECT_EQ(curveKeyLimits(nullptr, &broken, "torque").minPoints, 0);
}

TEST(CurveEditor, FitYKeepsZeroInsideWithMargins) {
  struct Case {
    std::vector<double> values;
    double lo, hi;
  };
  // The range always includes zero. The span below it is widened by 12 % and the span above by 20
  // %. For 100..300, the span 0..300 gives −36..360. For −50..−10, the span −50..0 gives −56..10.
  // For −5..5 it gives −6.2..7. A zero span is treated as 1.
  const Case cases[] = {
      {{0, 0, 0}, -0.12, 0.2},
      {{}, -0.12, 0.2},
      {{100, 200, 300}, -36, 360},  // all positive: starts 12 % of the span below 0
      {{-10, -50}, -56, 10},
      {{-5, 5}, -6.2, 7},
  };
  for (const Case& c : cases) {
    curveEditor e = editorOf(c.values);
    EXPECT_NEAR(e.lo, c.lo, 1e-9) << c.values.size();
    EXPECT_NEAR(e.hi, c.hi, 1e-9) << c.values.size();
  }
  // Only the shown window counts.
  curveEditor e = editorOf({1000, 1, 2, 3});
  e.first = 1;
  e.count = 3;
  e.fitY();
  // Only indexes 1..3 are shown, so 1000 is ignored and hi = 3 × 1.2 = 3.6.
  EXPECT_NEAR(e.hi, 3.6, 1e-9);
}

TEST(CurveEditor, GeometryMapsBothWays) {
  curveEditor e = editorOf({0, 10, 20, 30, 40});
  e.lo = 0;
  e.hi = 50;
  // X runs 1000 px across 4 steps, 250 px each. Y runs 500 px across 50 units, 10 px each. So
  // at(350, 350) gives index (350 − 100) / 250 = 1 and value (600 − 350) / 10 = 25.
  EXPECT_DOUBLE_EQ(e.x(0), 100);
  EXPECT_DOUBLE_EQ(e.x(4), 1100);
  EXPECT_DOUBLE_EQ(e.y(0), 600);
  EXPECT_DOUBLE_EQ(e.y(50), 100);
  EXPECT_DOUBLE_EQ(e.y(500), 100);  // clamped to the area
  const auto [fx, v] = e.at({350, 350});
  EXPECT_DOUBLE_EQ(fx, 1);
  EXPECT_DOUBLE_EQ(v, 25);
  const auto [fx2, v2] = e.at({0, 900});  // outside: clamped to the first point and the bottom
  EXPECT_DOUBLE_EQ(fx2, 0);
  EXPECT_DOUBLE_EQ(v2, 0);
  curveEditor one = editorOf({7});
  EXPECT_DOUBLE_EQ(one.x(0), 600);  // a single point sits in the middle
}

TEST(CurveEditor, SetClampsAndRoundsByTheFlags) {
  struct Case {
    const char* name;
    bool whole, bytes;
    double in, want;
  };
  // Whole values round half away from zero. Byte values clamp to 0..255 first and then round, so
  // 254.5 becomes 255. Other values keep seven significant digits.
  const Case cases[] = {
      {"whole half up", true, false, 2.5, 3},
      {"whole half down", true, false, -2.5, -3},
      {"whole", true, false, 7.4999, 7},
      {"byte above", true, true, 300, 255},
      {"byte below", true, true, -4, 0},
      {"byte rounds after the clamp", true, true, 254.5, 255},
      {"seven digits", false, false, 123.456789012, 123.4568},
      {"seven digits large", false, false, 98765432.1, 98765430},
      {"seven digits small", false, false, 0.000123456789, 0.0001234568},
  };
  for (const Case& c : cases) {
    curveEditor e = editorOf({0, 0});
    e.whole = c.whole;
    e.bytes = c.bytes;
    e.set(1, c.in);
    EXPECT_EQ(e.values[1], c.want) << c.name;
  }
  curveEditor e = editorOf({1, 2});
  // An index outside the list, or a NaN value, leaves the list unchanged.
  e.set(2, 5);   // outside the list
  e.set(-1, 5);
  e.set(0, NAN);
  EXPECT_EQ(e.values, (std::vector<double>{1, 2}));
}

TEST(CurveEditor, StrokeFillsEveryIndexItCrosses) {
  curveEditor e = editorOf(std::vector<double>(12, 0));
  e.lastX = 2;
  e.lastY = 10;
  // The stroke runs from (2, 10) to (9, 80), which is 10 per index, and sets every index from 2 to
  // 9. The end becomes the next stroke's start.
  e.stroke(9, 80);
  for (int i = 2; i <= 9; ++i) EXPECT_DOUBLE_EQ(e.values[i], 10 + 10 * (i - 2)) << i;
  EXPECT_EQ(e.values[1], 0);
  EXPECT_EQ(e.values[10], 0);
  EXPECT_EQ(e.lastX, 9);
  EXPECT_EQ(e.lastY, 80);
  // Backwards, between whole indexes: only those crossed.
  e.stroke(6.5, 30);
  EXPECT_DOUBLE_EQ(e.values[9], 80);
  EXPECT_DOUBLE_EQ(e.values[8], 60);
  EXPECT_DOUBLE_EQ(e.values[7], 40);
  EXPECT_DOUBLE_EQ(e.values[6], 50);  // below 6.5: untouched
  // Standing still sets the nearest index.
  e.stroke(6.5, 5);
  EXPECT_DOUBLE_EQ(e.values[7], 5);
}

TEST(CurveEditor, ZoomKeepsTheCentreAndAtLeastTwoPoints) {
  curveEditor e = editorOf(std::vector<double>(101, 1));
  // The window is centred on the given index: 50 − 11 / 2 = 45. A count below 2 is raised to 2,
  // and a count beyond the list is cut to the whole list.
  e.zoom(11, 50);
  EXPECT_EQ(e.first, 45);
  EXPECT_EQ(e.count, 11);
  e.zoom(1, 45);
  EXPECT_EQ(e.count, 2);
  EXPECT_EQ(e.first, 45);
  e.zoom(1000, 50);
  EXPECT_EQ(e.first, 0);
  EXPECT_EQ(e.count, 101);
  curveEditor three = editorOf({1, 2, 3});
  for (int k = 0; k < 5; ++k) three.zoom(0, 1);
  EXPECT_EQ(three.count, 2);
  curveEditor one = editorOf({4});
  one.zoom(0, 0);
  EXPECT_EQ(one.first, 0);
  EXPECT_EQ(one.count, 1);
  EXPECT_DOUBLE_EQ(one.x(0), 600);
}

TEST(CurveEditor, PanAndZoomButtonsStayInsideTheList) {
  curveEditor e = editorOf(std::vector<double>(100, 1));
  e.zoom(10, 0);
  EXPECT_EQ(e.first, 0);
  // Pan moves by half the window, so 10 moves 5. It stops at first 0 and at 100 − 10 = 90.
  e.pan(1);
  EXPECT_EQ(e.first, 5);
  e.pan(-1);
  e.pan(-1);
  EXPECT_EQ(e.first, 0);
  e.first = 88;
  e.pan(1);
  EXPECT_EQ(e.first, 90);
  // zoomIn halves the count from 10 to 5, and two zoomOut calls give 10 and then 20. The window is
  // pulled back so it ends at 100.
  e.zoomIn();
  EXPECT_EQ(e.count, 5);
  e.zoomOut();
  e.zoomOut();
  EXPECT_EQ(e.count, 20);
  EXPECT_EQ(e.first + e.count, 100);
}

TEST(CurveEditor, TableSwitchRevealsAndCentresTheSelection) {
  curveEditor e = editorOf(std::vector<double>(200, 1));
  e.values[150] = 1000;
  e.zoom(20, 10);
  e.selected = 150;
  // With 10 visible rows, the scroll of 141 shows rows 141..150, which includes the selection.
  e.toggleTable(10);
  EXPECT_TRUE(e.table);
  EXPECT_EQ(e.tableScroll, 141);
  e.hi = 0;
  // Back in the graph, the 20-point window is centred on the selection, 150 − 10 = 140. The
  // vertical range is refitted so 1000 gives hi 1200; setting hi to 0 first proves the refit.
  e.toggleTable(10);
  EXPECT_FALSE(e.table);
  EXPECT_EQ(e.first, 140);
  EXPECT_NEAR(e.hi, 1200, 1e-9);  // refitted around the selection
}

TEST(CurveEditor, RowsRespectTheLimits) {
  curveEditor empty = editorOf({});
  empty.maxPoints = kCurveMaxPoints;
  // Adding a row to an empty resizable list inserts 0 and selects it.
  empty.changeRow(true, 10);
  EXPECT_EQ(empty.values, std::vector<double>{0});
  EXPECT_EQ(empty.selected, 0);

  curveEditor e = editorOf({1, 2, 3});
  e.maxPoints = kCurveMaxPoints;
  e.minPoints = 2;
  e.selected = 1;
  // A new row copies the selected value after it and takes the selection: {1, 2, 2, 3} with index
  // 2 selected.
  e.changeRow(true, 10);
  EXPECT_EQ(e.values, (std::vector<double>{1, 2, 2, 3}));
  EXPECT_EQ(e.selected, 2);
  e.changeRow(false, 10);
  e.selected = 2;
  // Removing the selected index 2 from {1, 2, 3} gives {1, 2} and moves the selection to the
  // previous index. The next removal is blocked by minPoints 2.
  e.changeRow(false, 10);
  EXPECT_EQ(e.values, (std::vector<double>{1, 2}));
  EXPECT_EQ(e.selected, 1);
  e.changeRow(false, 10);  // at the minimum: nothing
  EXPECT_EQ(e.values, (std::vector<double>{1, 2}));
  e.selected = -1;
  // With no selection, the new row copies the last value at the end.
  e.changeRow(true, 10);  // appended after the last
  EXPECT_EQ(e.values, (std::vector<double>{1, 2, 2}));

  curveEditor fixed = editorOf({1, 2, 3});
  fixed.selected = 0;
  // With maxPoints left at 0, the curve's count is fixed, so neither adding nor removing changes
  // it.
  fixed.changeRow(true, 10);
  fixed.changeRow(false, 10);
  EXPECT_EQ(fixed.values, (std::vector<double>{1, 2, 3}));
}

TEST(CurveEditor, ResetTrimAndResize) {
  curveEditor e = editorOf({1, 2, 3});
  e.maxPoints = kCurveMaxPoints;
  // Growing pads with the last value, shrinking cuts from the end, and the window count follows
  // the new size.
  e.resize(5);
  EXPECT_EQ(e.values, (std::vector<double>{1, 2, 3, 3, 3}));
  EXPECT_EQ(e.count, 5);
  e.resize(2);
  EXPECT_EQ(e.values, (std::vector<double>{1, 2}));
  e.reset();
  EXPECT_EQ(e.values, (std::vector<double>{1, 2, 3}));
  e.selected = 0;
  e.minPoints = 2;
  // Trim keeps indexes 0 up to the selection. With selection 0 it would leave 1 point, below
  // minPoints 2, so it is refused. With selection 1 it keeps {1, 2} and clears the selection.
  EXPECT_FALSE(e.canTrim());
  e.selected = 1;
  ASSERT_TRUE(e.canTrim());
  e.trim();
  EXPECT_EQ(e.values, (std::vector<double>{1, 2}));
  EXPECT_EQ(e.selected, -1);
  curveEditor none = editorOf({});
  // An empty list has no last value, so it is padded with zeros.
  none.resize(2);
  EXPECT_EQ(none.values, (std::vector<double>{0, 0}));
}

}  // namespace
}  // namespace kelmor::ui
