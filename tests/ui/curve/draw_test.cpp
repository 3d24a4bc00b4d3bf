// What the curve editor draws: the graph's plan (stride, segments, extent
// lines, dots, grid and labels, selection), the status line, and pixels of
// whole frames of the dialog in the graph and the table view.
#include "ui/curve/editor.h"
#include "ui/ui_harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace kelmor::ui {
namespace {

// An editor over the values, its plot area `width` × 400 px at x = 100;
// the dialog spans from x = 22 and is width + 106 wide, as the graph lays out.
curveEditor shown(std::vector<double> values, int width) {
  // resetView runs after both values and area are set, so the view covers every point and fits the
  // vertical range to them.
  curveEditor e;
  e.values = std::move(values);
  e.area = Rect{100, 200, 100 + width, 600};
  e.resetView();
  return e;
}

// The dialog left edge is 22 and its width is the area width + 106. The area starts at 100 = 22 +
// 78 and ends 28 px before the dialog edge: 100 + w + 28 = 22 + (w + 106).
curveGraphPlan plan(const curveEditor& e) { return planCurveGraph(e, 22, static_cast<int>(e.area.width()) + 106); }

// Colours match channel by channel within the tolerance. The default of 24 allows anti-aliased
// strokes; flat fills are checked with 0.
bool same(Color a, Color b, int tolerance = 24) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// Values are i / 3 with integer division, so they step up every third point. Some two-point
// strides have equal ends and some do not, which gives between 1 and 499 extent lines.
TEST(CurveGraphPlan, AThousandPointsInSevenHundredPixelsTakeStrideTwo) {
  std::vector<double> values(1000);
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<double>(i / 3);
  const curveEditor e = shown(values, 700);
  const curveGraphPlan p = plan(e);
  EXPECT_EQ(p.stride, 2);
  ASSERT_EQ(p.segments.size(), 500u);
  EXPECT_TRUE(p.dots.empty());
  // Each stride covers its two ends; an extent line wherever those values differ.
  std::size_t differing = 0;
  for (std::size_t k = 0; k < p.segments.size(); ++k) {
    // Segment k covers points 2k to 2k + 2, cut to 999. The last one, k = 499, spans 998 to 999.
    const std::size_t a = 2 * k, b = std::min<std::size_t>(a + 2, 999);
    // The extent is judged over both ends and the point between them, which is why b + 1 is the
    // end iterator.
    const auto [lo, hi] = std::minmax_element(values.begin() + a, values.begin() + b + 1);
    differing += *lo != *hi ? 1 : 0;
    EXPECT_DOUBLE_EQ(p.segments[k].x0, e.x(static_cast<double>(a)));
    EXPECT_DOUBLE_EQ(p.segments[k].x1, e.x(static_cast<double>(b)));
  }
  EXPECT_EQ(p.extents.size(), differing);
  EXPECT_GT(differing, 0u);
  EXPECT_LT(differing, 500u);
  EXPECT_DOUBLE_EQ(p.segments.back().x1, e.x(999));  // the last stride is cut to the last point
}

TEST(CurveGraphPlan, DotsOnlyWhenThereIsOnePerNinePixels) {
  struct Case {
    std::size_t points;
    int width;
    std::size_t dots;
  };
  // Dots need at least 9 px per point. For 60 points in 540 px that is exactly 9, so dots are
  // drawn; 61 points in 540, or 60 in 539, fall below and get none. A single point always gets
  // one.
  const Case cases[] = {{60, 540, 60}, {60, 900, 60}, {61, 540, 0}, {60, 539, 0}, {1, 100, 1}};
  for (const Case& c : cases) {
    const curveGraphPlan p = plan(shown(std::vector<double>(c.points, 3), c.width));
    EXPECT_EQ(p.dots.size(), c.dots) << c.points << " in " << c.width;
    // Constant values leave no extent lines, and a curve of n points has n − 1 segments whether or
    // not dots are drawn.
    EXPECT_EQ(p.segments.size(), c.points - 1) << c.points << " in " << c.width;
    EXPECT_TRUE(p.extents.empty());
  }
}

TEST(CurveGraphPlan, MillionsOfPointsGiveAboutOneStridePerColumn) {
  std::vector<double> values(1000000);
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<double>(i % 1000);
  // Values i % 1000 change inside every 921-point stride, so each segment also gets an extent
  // line. 999,999 / 921 gives at most 1,086 strides.
  const curveGraphPlan p = plan(shown(std::move(values), 1086));
  EXPECT_EQ(p.stride, 921);  // ⌈999,999 ÷ 1,086⌉
  EXPECT_LE(p.segments.size(), 1087u);
  EXPECT_EQ(p.extents.size(), p.segments.size());
}

TEST(CurveGraphPlan, SpeedLabelsKeepTheLastBinClear) {
  for (const int width : {300, 700, 1086}) {
    for (const std::int64_t count : {20, 49, 112}) {
      curveEditor e = shown(std::vector<double>(112, 1), width);
      e.speed = true;
      // zoom(count, 0) shows `count` of the 112 speed bins from the start. Across three widths and
      // three counts, the last label must sit on the last shown bin.
      e.zoom(count, 0);
      const curveGraphPlan p = plan(e);
      ASSERT_FALSE(p.columns.empty());
      const std::int64_t last = e.first + e.count - 1;
      // The final label is placed on the window's last index, and every interior label must be at
      // least 52 px to its left so the two texts do not collide.
      EXPECT_EQ(p.columns.back().index, last) << width << " " << count;
      for (std::size_t k = 1; k + 1 < p.columns.size(); ++k)
        EXPECT_GE(p.columns.back().column - p.columns[k].column, 52) << width << " " << count << " " << k;
      EXPECT_EQ(p.columns.front().index, e.first);
    }
  }
  // Without speed bins the labels keep their step.
  const curveGraphPlan plain = plan(shown(std::vector<double>(112, 1), 700));
  ASSERT_GE(plain.columns.size(), 2u);
  // Without speed bins, labels are spaced by (112 + 6) / 8 = 14 indexes and fall on multiples of
  // 14.
  EXPECT_EQ(plain.columns[1].index - plain.columns[0].index, (112 + 6) / 8);
  EXPECT_EQ(plain.columns.back().index % ((112 + 6) / 8), 0);
}

TEST(CurveGraphPlan, GridRowsLeaveRoomForTheZeroLabel) {
  curveEditor e = shown({0, 0, 0}, 600);
  e.zero = true;
  // For all-zero values the fitted range is −0.12 to 0.2. With zero set, a zero row is drawn, and
  // any grid row within 12 px of it drops its label.
  const curveGraphPlan p = plan(e);
  ASSERT_EQ(p.rows.size(), 5u);
  ASSERT_TRUE(p.zeroRow.has_value());
  for (const auto& r : p.rows) EXPECT_EQ(r.labelled, std::abs(static_cast<int>(r.row) - static_cast<int>(*p.zeroRow)) > 12);
  EXPECT_DOUBLE_EQ(p.rows.front().value, -0.12);
  EXPECT_DOUBLE_EQ(p.rows.back().value, 0.2);
  // Row 599 is the last pixel row of the 200..600 area, and 200 is the top.
  EXPECT_DOUBLE_EQ(p.rows.front().row, 599);
  EXPECT_DOUBLE_EQ(p.rows.back().row, 200);
  curveEditor without = shown({0, 0, 0}, 600);
  const curveGraphPlan q = plan(without);
  EXPECT_FALSE(q.zeroRow.has_value());
  for (const auto& r : q.rows) EXPECT_TRUE(r.labelled);
}

TEST(CurveGraphPlan, EmptyAndSinglePointCurves) {
  // An empty curve still draws its five grid rows but has no columns, segments or dots.
  const curveGraphPlan none = plan(shown({}, 600));
  EXPECT_EQ(none.rows.size(), 5u);
  EXPECT_TRUE(none.columns.empty());
  EXPECT_TRUE(none.segments.empty());
  EXPECT_TRUE(none.dots.empty());
  const curveEditor one = shown({5}, 600);
  const curveGraphPlan single = plan(one);
  ASSERT_EQ(single.dots.size(), 1u);
  // A single point is centred in the 100..700 area at x 400 and gets one column label at index 0.
  EXPECT_DOUBLE_EQ(single.dots[0].X, 400);
  ASSERT_EQ(single.columns.size(), 1u);
  EXPECT_EQ(single.columns[0].index, 0);
}

TEST(CurveGraphPlan, ASelectionOutsideTheWindowHasNoCircle) {
  Harness t;
  curveEditor e = shown(std::vector<double>(100, 2), 600);
  e.values[90] = 1.5;
  // zoom(10, 0) shows indexes 0 to 9, so a selection at 90 lies outside the window and gets no
  // circle. The status line still reports it one-based as "91".
  e.zoom(10, 0);
  e.selected = 90;
  EXPECT_FALSE(plan(e).selection.has_value());
  EXPECT_EQ(curveStatus(t.ui, e), "Point · 100 points   ·   91: 1.5");
  e.selected = 5;
  ASSERT_TRUE(plan(e).selection.has_value());
  EXPECT_DOUBLE_EQ(plan(e).selection->X, e.x(5));
  e.speed = true;
  // With speed bins and no selection, the status names the axis conversion and the point count
  // only.
  e.selected = -1;
  EXPECT_EQ(curveStatus(t.ui, e), "km/h → m/s² · 100 points");
}

TEST(CurveXLabels, FollowTheKindOfPoint) {
  Harness t;
  curveEditor e;
  struct Case {
    const char* name;
    std::int64_t step;
    bool speed, gears;
    std::string unit;
    std::int64_t i;
    std::string label, axis;
  };
  // Speed bins are taken as 1 m/s each: bin 3 is 3.0 m/s, or 3 × 3.6 = 10.8 km/h with an empty
  // SpeedUnit. RPM labels are index × step, so 4 × 250 = 1000. Gear index 0 is R, 1 is N, and 2 is
  // first gear. Plain points are numbered from 1.
  const Case cases[] = {
      {"speed km/h", 0, true, false, "", 3, "10.8", "km/h"},
      {"speed m/s", 0, true, false, "m/s", 3, "3.0", "m/s"},
      {"rpm", 250, false, false, "", 4, "1000", "RPM"},
      {"reverse", 0, false, true, "", 0, "R", "Gear"},
      {"neutral", 0, false, true, "", 1, "N", "Gear"},
      {"first gear", 0, false, true, "", 2, "1", "Gear"},
      {"point", 0, false, false, "", 0, "1", "Point"},
  };
  for (const Case& c : cases) {
    e.step = c.step;
    e.speed = c.speed;
    e.gears = c.gears;
    t.ui.project.SpeedUnit = c.unit;
    EXPECT_EQ(curveXLabel(t.ui, e, c.i), c.label) << c.name;
    EXPECT_EQ(curveAxis(t.ui, e), c.axis) << c.name;
  }
}

// A whole frame of the dialog: pixels at the places the layout gives.
struct Frame {
  Harness t;
  std::shared_ptr<curveEditor> e;
  explicit Frame(std::vector<double> values, std::string_view key, engine::Size window = {1240, 790})
      : t({}, window) {
    // The editor is opened with no CARP text, profile or commit function. The first frame is drawn
    // so the graph gets its area before the pixels are read.
    e = openCurveEditor(t.ui, nullptr, nullptr, nullptr, key, "Torque curve", "", std::move(values));
    t.steps(1);
  }
};

TEST(CurveEditorFrame, GraphShowsCurveDotsSelectionAndZeroLine) {
  std::vector<double> values;
  // Points 0 to 2 are 0, −20 and −40, and the rest rise from 30 to 200. The negative values keep
  // zero inside the range, so the zero line appears.
  for (int i = 0; i < 21; ++i) values.push_back(i < 3 ? -20.0 * i : 10.0 * i);
  Frame f(values, "10");
  f.e->selected = 12;
  f.t.steps(1);
  const Rect a = f.e->area;
  // In a 1240 px window the dialog spans 24 to 1216 (1192 wide). The area runs from 24 + 78 = 102
  // to 1216 − 28 = 1188, and from 45 + 151 to 45 + 700 − 109.
  EXPECT_EQ(a, (Rect{102, 196, 1188, 636}));
  EXPECT_TRUE(same(f.t.pixel(24, 300), themeBorder, 0));   // the frame
  EXPECT_TRUE(same(f.t.pixel(30, 300), themeHeader, 0));   // the dialog fill
  // A dot at every point (21 points in 1,086 px), the selection in the text colour.
  for (const int i : {0, 5, 20}) {
    // Adding 0.5 before truncating samples the pixel that holds the point's centre.
    const double x = f.e->x(i) + 0.5, y = f.e->y(values[static_cast<std::size_t>(i)]) + 0.5;
    EXPECT_TRUE(same(f.t.pixel(static_cast<int>(x), static_cast<int>(y)), themeAccent)) << i;
  }
  const double sx = f.e->x(12) + 0.5, sy = f.e->y(values[12]) + 0.5;
  // The selection ring is sampled 3 px right of the centre, where the text colour, not the accent
  // dot, shows.
  EXPECT_TRUE(same(f.t.pixel(static_cast<int>(sx) + 3, static_cast<int>(sy)), themeText));
  // The zero line, two pixels of muted colour, away from the points.
  const int zeroRow = static_cast<int>(f.e->y(0));
  // Sampling halfway between points 15 and 16 keeps the check off the dots. Both pixel rows from
  // zeroRow are checked for the two-pixel line.
  EXPECT_TRUE(same(f.t.pixel(static_cast<int>((f.e->x(15) + f.e->x(16)) / 2), zeroRow), themeMuted, 2));
  EXPECT_TRUE(same(f.t.pixel(static_cast<int>((f.e->x(15) + f.e->x(16)) / 2), zeroRow + 1), themeMuted, 2));
  // Plot area fill away from every line.
  EXPECT_TRUE(same(f.t.pixel(a.x1 - 3, a.y0 + 3), themePanel, 0));
  // With the environment variable set, the drawn frame is written as a PNG into that directory for
  // inspection; otherwise nothing is written.
  if (const char* dir = std::getenv("KELMOR_CURVE_PNG")) {
    std::ofstream(std::string(dir) + "/curve_graph.png", std::ios::binary) << *f.t.runner.frame().EncodePNG();
  }
}

TEST(CurveEditorFrame, TableShowsRowsAndItsButtons) {
  std::vector<double> values(40);
  for (int i = 0; i < 40; ++i) values[static_cast<std::size_t>(i)] = 0.5 * i;
  Frame f(values, "7");
  f.e->table = true;
  f.e->selected = 2;
  f.t.steps(1);
  // The table view clears the plot area. The visible row count is (700 − 171) / 33 = 16.
  EXPECT_TRUE(f.e->area.empty());
  const std::int64_t rows = (700 - 171) / 33;
  EXPECT_EQ(f.t.ui.prompt->visible, rows);
  // Row 2 selected, row 3 not; a value button on each row.
  const int x = 24, y = 45;
  // Table rows start at y + 124 and are 33 px apart. The selected row 2 shows the hover fill and
  // row 3 the panel fill.
  EXPECT_TRUE(same(f.t.pixel(x + 20, y + 124 + 2 * 33 + 2), themeHover, 0));
  EXPECT_TRUE(same(f.t.pixel(x + 20, y + 124 + 3 * 33 + 2), themePanel, 0));
  EXPECT_TRUE(f.t.clickable(1192 / 3 + x + 10, y + 124 + 5));
  // A fixed curve: neither row button is active.
  EXPECT_FALSE(f.t.clickable(x + 280 + 5, y + 49 + 5));
  EXPECT_FALSE(f.t.clickable(x + 414 + 5, y + 49 + 5));
  // Scrolled past the end, the table clamps to its last full page.
  f.e->tableScroll = 1000;
  f.t.steps(1);
  // A scroll of 1000 is clamped to 40 − 16 = 24, which is the last full page.
  EXPECT_EQ(f.e->tableScroll, 40 - rows);
  if (const char* dir = std::getenv("KELMOR_CURVE_PNG")) {
    std::ofstream(std::string(dir) + "/curve_table.png", std::ios::binary) << *f.t.runner.frame().EncodePNG();
  }
}

TEST(CurveEditorFrame, DialogWidthFollowsTheWindowUpTo1200) {
  struct Case {
    engine::Size window;
    int left, width;
  };
  // For a 960 px window the dialog is 960 − 48 = 912 wide at x 24. For 1600 px it stops at 1200
  // and is centred at (1600 − 1200) / 2 = 200.
  const Case cases[] = {{{960, 640}, 24, 912}, {{1600, 900}, 200, 1200}};
  for (const Case& c : cases) {
    Frame f({1, 2, 3}, "22", c.window);
    EXPECT_TRUE(same(f.t.pixel(c.left, 300), themeBorder, 0)) << c.window.w;
    EXPECT_TRUE(same(f.t.pixel(c.left + c.width - 1, 300), themeBorder, 0)) << c.window.w;
    EXPECT_EQ(f.e->area.x0, c.left + 78) << c.window.w;
    EXPECT_EQ(f.e->area.x1, c.left + c.width - 28) << c.window.w;
    // The area bottom is the window height − 45 − 109; for a 640 px window that is 486.
    EXPECT_EQ(f.e->area.y1, c.window.h - 45 - 109) << c.window.w;
  }
}

}  // namespace
}  // namespace kelmor::ui

namespace kelmor::ui {
namespace {

TEST(CurveEditorFrame, TranslatedButtonsFitAtTheSmallestWindow) {
  for (const char* language : {"de", "ja", "ru"}) {
    Harness t({}, {kWindowMinW, kWindowMinH});
    t.ui.project.Language = language;
    const auto e = openCurveEditor(t.ui, nullptr, nullptr, nullptr, "10", "Drehmoment", "", {1, 2, 3});
    // Setting maxPoints brings in every resize and row button, and selecting a point enables its
    // buttons. Each translated label is then drawn at the minimum window and must not be cut.
    e->maxPoints = kCurveMaxPoints;  // every button of the graph view
    e->selected = 1;
    t.steps(1);
    EXPECT_TRUE(t.ui.cutButtons.empty()) << language << " graph: " << (t.ui.cutButtons.empty() ? "" : t.ui.cutButtons[0]);
    if (const char* dir = std::getenv("KELMOR_CURVE_PNG")) {
      std::ofstream(std::string(dir) + "/curve_graph_" + language + ".png", std::ios::binary) << *t.runner.frame().EncodePNG();
    }
    // The table view is drawn in a second frame with its own button set, which is checked the same
    // way.
    e->table = true;
    t.steps(1);
    EXPECT_TRUE(t.ui.cutButtons.empty()) << language << " table: " << (t.ui.cutButtons.empty() ? "" : t.ui.cutButtons[0]);
  }
}

}  // namespace
}  // namespace kelmor::ui
