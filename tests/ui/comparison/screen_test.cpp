// The Comparison tab's screen: its layout rules, the chart key, the guides
// and the reference files as plain values, and the screen itself on the
// headless runner at the window size users start with.
#include "support/temp_dir.h"
#include "ui/comparison/screen.h"
#include "ui/replay/lap_run.h"
#include "ui/theme.h"
#include "ui/ui_harness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace kelmor::ui {
namespace {

using testsupport::TempDir;

TEST(ComparisonLayout, ColumnsFollowThePageAndTheWindow) {
  struct Case {
    int w, H;
    std::int64_t view;
    int J, C, N, u, O;
  };
  const Case cases[] = {
      {1016, 790, 0, 257, 204 + 257 + 158, 594, 12, 8},  // the window users start with, Graph view
      {1016, 790, 1, 213, 204 + 213 + 158, 638, 12, 8},  // Table: the card column narrows by 44
      {1016, 790, 2, 213, 204 + 213 + 158, 638, 12, 8},  // Points
      {700, 790, 0, 218, 204 + 218 + 158, 317, 12, 8},   // a page narrower than 736
      {700, 790, 1, 174, 204 + 174 + 158, 361, 12, 8},
      {1016, 122 + 221 + 35, 0, 257, 619, 594, 1, 1},   // too low for one test row: still one per page
      {1016, 122 + 186 + 53, 0, 257, 619, 594, 1, 0},   // too low for one card: none
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.w << "x" << c.H << " view " << c.view);
    const comparisonLayout l = comparisonLayoutOf(204, 122, c.w, c.H, c.view);
    EXPECT_EQ(l.J, c.J);
    EXPECT_EQ(l.C, c.C);
    EXPECT_EQ(l.N, c.N);
    EXPECT_EQ(l.u, c.u);
    EXPECT_EQ(l.O, c.O);
  }
  const comparisonLayout l = comparisonLayoutOf(204, 122, 1016, 790, 0);
  EXPECT_EQ(l.metricW, 145);
  EXPECT_EQ(l.viewW, 115);
}

TEST(ComparisonChartKey, WritesTheTestFieldByField) {
  const simulation::Scenario standard{.ID = "0-100", .ToKMH = 100};
  const simulation::Scenario odd{.ID = "roll 80", .FromKMH = 80.5, .ToKMH = 1234567, .Meters = 0.00001, .Top = true};
  struct Case {
    const simulation::Scenario* test;
    std::int64_t metric;
    std::string key;
  };
  const Case cases[] = {
      {&standard, 0, "comparison/{ID:0-100 FromKMH:0 ToKMH:100 Meters:0 StartKMH:0 Top:false Hill:false}/0"},
      {&odd, 3, "comparison/{ID:roll 80 FromKMH:80.5 ToKMH:1.234567e+06 Meters:1e-05 StartKMH:0 Top:true Hill:false}/3"},
      {nullptr, 2, "comparison/empty/2"},
  };
  for (const Case& c : cases) EXPECT_EQ(comparisonChartKeyOf(c.test, c.metric), c.key);
}

TEST(ComparisonGuides, DifferencesAreSignedWithThreeDecimals) {
  struct Case {
    double value, target;
    std::string unit, speedUnit, text, shownUnit;
  };
  const Case cases[] = {
      {5.5, 5.0, "s", "", "+0.500", "s"},
      {4.75, 5.0, "s", "m/s", "-0.250", "s"},
      {209, 200, "km/h", "m/s", "+2.500", "m/s"},
      {209, 200, "km/h", "", "+9.000", "km/h"},
  };
  for (const Case& c : cases) {
    const resultDelta d = resultDeltaOf(c.value, c.target, c.unit, speedUnitNamed(c.speedUnit));
    EXPECT_EQ(signedThree(d.value), c.text);
    EXPECT_EQ(d.unit, c.shownUnit);
  }
}

// A run of the standard 0-100 test by `car`, reaching 100 km/h evenly.
benchmark::Record sprint(const std::string& car, double seconds, std::string vehicle = "") {
  benchmark::Record r = testing::lapRun(car, seconds, "0-100", 0);
  r.Job.Test = simulation::Scenario{.ID = "0-100", .ToKMH = 100};
  r.Job.Input.Row.VehicleID = vehicle.empty() ? "v-" + car : vehicle;
  for (simulation::Point& p : r.Run.Series) p.KMH = 100 * p.Time / seconds;
  return r;
}

struct ComparisonScreen : Harness {
  TempDir dir{"ui-comparison-screen"};
  static constexpr int x = kPageX, y = kPageY, w = kWindowW - 224;

  explicit ComparisonScreen(std::vector<benchmark::Record> records) {
    ui.projectFile = dir.path("project.json");
    ui.comparison.importComparison(ui, records);
    ui.comparison.tests = {simulation::Scenario{.ID = "0-100", .ToKMH = 100}};
    ui.comparison.results = std::move(records);
    ui.gotoTab(tabComparison);
  }
  static std::vector<benchmark::Record> cars(int n) {
    std::vector<benchmark::Record> out;
    for (int i = 0; i < n; ++i) out.push_back(sprint("Car " + std::string(1, char('A' + i)), 5 + 0.25 * i));
    return out;
  }
};

TEST(ComparisonScreenFrame, TheWorkedExampleAtTheStartingWindowSize) {
  ComparisonScreen t(ComparisonScreen::cars(10));
  t.steps(2);
  const int J = 257, C = 619, N = 594;
  EXPECT_TRUE(t.clickable(354 + 5, kPageY + 79 + 5));        // "Add car…", the card column's top
  EXPECT_TRUE(t.clickable(354 + J - 7 - 2, kPageY + 79 + 5));
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(t.clickable(C + i * 148 + 3, kPageY + 79 + 5)) << "metric " << i;
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(t.clickable(C + i * 119 + 3, kPageY + 115 + 5)) << "view " << i;
  // Eight cards in view, each with its check box, Launch box and menu.
  for (int r = 0; r < 10; ++r) {
    const int T = kPageY + 149 + 54 * r;
    EXPECT_EQ(t.clickable(kPageX + 150 + 3, T + 3), r < 8) << "card " << r;
    EXPECT_EQ(t.clickable(kPageX + J + 112 + 5, T + 5), r < 8) << "card " << r;
  }
  // Twelve tests fit a page: with one test there is no pager.
  EXPECT_FALSE(t.clickable(kPageX + 5, t.ui.h - 64 + 5));
  // The chart: from the content's left edge, 594 wide, 462 high below the
  // conditions line.
  const int P = kPageY + 168;
  EXPECT_EQ(t.ui.chart.panel, Rect::xywh(C, P, N, 462));
  EXPECT_EQ(t.ui.chart.key, "comparison/{ID:0-100 FromKMH:0 ToKMH:100 Meters:0 StartKMH:0 Top:false Hill:false}/0");
  EXPECT_FALSE(t.ui.chart.area.empty());
  // The curves are on it: some pixel of the plot area has the first line's colour.
  const std::map<comparisonLineKey, Color> colors =
      t.ui.comparison.comparisonLineColors(t.ui.comparison.comparisonLines(t.ui));
  const Color first = colors.at(recordLineKey(t.ui.comparison.results[0]));
  bool drawn = false;
  const Rect& a = t.ui.chart.area;
  for (std::int64_t px = a.x0; px < a.x1 && !drawn; ++px)
    for (std::int64_t py = a.y0; py < a.y1 && !drawn; ++py) drawn = t.pixel(int(px), int(py)) == first;
  EXPECT_TRUE(drawn);
  // The frame for a person to look at.
  if (const char* out = std::getenv("KELMOR_COMPARISON_PNG"))
    std::ofstream(out, std::ios::binary) << *t.runner.frame().EncodePNG();
}

TEST(ComparisonScreenFrame, OnlyTheFollowedEditorConfigurationIsCurrent) {
  ComparisonScreen t(ComparisonScreen::cars(2));
  const std::vector<comparisonLine> lines = t.ui.comparison.comparisonLines(t.ui);
  ASSERT_EQ(lines.size(), 2u);
  t.ui.comparison.useEditor = false;
  const std::string plain = t.ui.comparison.comparisonCardName(t.ui, lines[1]);
  EXPECT_EQ(plain, "carp.txt");
  t.ui.editor.row = lines[1].row;
  EXPECT_EQ(t.ui.comparison.comparisonCardName(t.ui, lines[1]), plain);  // open, but not followed
  t.ui.comparison.useEditor = true;
  EXPECT_EQ(t.ui.comparison.comparisonCardName(t.ui, lines[1]), plain + " · Current");
  t.ui.editor.dirty = true;
  EXPECT_EQ(t.ui.comparison.comparisonCardName(t.ui, lines[1]), plain + "* · Current");
  EXPECT_EQ(t.ui.comparison.comparisonCardName(t.ui, lines[0]).find("Current"), std::string::npos);
  t.ui.editor.row = {};
  EXPECT_EQ(t.ui.comparison.comparisonCardName(t.ui, lines[1]), plain);
}

TEST(ComparisonScreenFrame, HeadCardsHaveNoReorderButtons) {
  ComparisonScreen t(ComparisonScreen::cars(4));
  t.steps(2);
  const int J = 257;
  const auto upDown = [&](int card) {
    const int T = kPageY + 149 + 54 * card, bx = kPageX + J + 92;
    return std::pair{t.clickable(bx + 3, T + 33 + 3), t.clickable(bx + 24 + 3, T + 33 + 3)};
  };
  EXPECT_EQ(upDown(0), (std::pair{false, false}));  // the head card stays first
  EXPECT_EQ(upDown(1), (std::pair{false, true}));   // never above the head
  EXPECT_EQ(upDown(2), (std::pair{true, true}));
  EXPECT_EQ(upDown(3), (std::pair{true, false}));
}

// A manual card's RPM box: 40 by 16 at (x + J + 69, T + 2), its "RPM" at
// (x + J + 75, T + 2) and 32 wide. The box's inside is compared with the
// same label drawn alone where it belongs.
TEST(ComparisonScreenFrame, TheRPMBoxLabelSitsWhereTheCardPutsIt) {
  std::vector<benchmark::Record> records = ComparisonScreen::cars(1);
  records[0].Job.Strategy.Mode = "manual-optimized";
  ComparisonScreen t(records);
  t.steps(2);
  const int J = 257, T = kPageY + 149, bx = kPageX + J + 69;
  EXPECT_TRUE(t.clickable(bx + 1, T + 3));
  EXPECT_TRUE(t.clickable(bx + 39, T + 17));
  engine::Image alone(t.ui.w, t.ui.h);
  engine::Canvas canvas(alone);
  canvas.fillRect(bx, T + 2, 40, 16, themeBorder);
  canvas.fillRect(bx + 1, T + 3, 38, 14, themePanel);
  t.ui.label(canvas, "RPM", kPageX + J + 75, T + 2, 32, themeAccent, t.ui.small);
  int differ = 0;
  for (int px = bx; px < bx + 40; ++px)
    for (int py = T + 2; py < T + 18; ++py) differ += t.pixel(px, py) != alone.colorAt(px, py) ? 1 : 0;
  EXPECT_EQ(differ, 0);
}

// The RPM box of a manual card is 40 pixels wide: a translation too wide
// for the small face ("об/мин") is drawn in the tiny one from further left,
// whole, where the English "RPM" keeps the small face at its place.
TEST(ComparisonScreenFrame, TheRPMBoxFitsItsTranslation) {
  for (const auto& [language, tiny] : {std::pair{"", false}, std::pair{"ja", false}, std::pair{"de", true}, std::pair{"ru", true}}) {
    std::vector<benchmark::Record> records = ComparisonScreen::cars(1);
    records[0].Job.Strategy.Mode = std::string(simulation::ModeManualOptimized);
    ComparisonScreen t(records);
    t.ui.project.Language = language;
    t.steps(2);
    const int J = 257, T = kPageY + 149, bx = kPageX + J + 69;
    ASSERT_TRUE(t.clickable(bx + 3, T + 5)) << language;
    const engine::Color fill = t.pixel(bx + 1, T + 3);
    int left = bx + 39;  // the first column of the fill with ink on it
    for (int px = bx + 1; px < bx + 39 && left == bx + 39; ++px)
      for (int py = T + 3; py < T + 17; ++py)
        if (t.pixel(px, py) != fill) left = px;
    EXPECT_EQ(left < bx + 5, tiny) << language << ": ink from " << left - bx;
    EXPECT_LT(left, bx + 39) << language;
  }
}

TEST(ComparisonScreenFrame, TheVariantsButtonOnlyWhileTheEditorHasAConfiguration) {
  ComparisonScreen t(ComparisonScreen::cars(2));
  t.steps(2);
  EXPECT_FALSE(t.clickable(kPageX + 596 + 5, kPageY + 5));
  t.ui.editor.row.ID = "a";
  t.steps(1);
  EXPECT_TRUE(t.clickable(kPageX + 596 + 5, kPageY + 5));
  EXPECT_TRUE(t.clickable(kPageX + 596 + 139 - 3, kPageY + 5));
}

TEST(ComparisonScreenFrame, ARollingStartAddsTheClockLine) {
  std::vector<benchmark::Record> records = ComparisonScreen::cars(2);
  for (benchmark::Record& r : records) r.Job.Test = simulation::Scenario{.ID = "60-100", .FromKMH = 60, .ToKMH = 100};
  ComparisonScreen t(records);
  t.ui.comparison.tests = {records[0].Job.Test};
  t.steps(2);
  const int P = kPageY + 168 + 18;  // the chart moves down by the clock line
  EXPECT_EQ(t.ui.chart.panel, Rect::xywh(619, P, 594, 444));
}

TEST(ComparisonScreenFrame, CancelOnlyWhileARunIsPending) {
  ComparisonScreen t(ComparisonScreen::cars(2));
  const int R = kPageX + kWindowW - 224;
  t.steps(2);
  EXPECT_FALSE(t.clickable(R - 50, kPageY + 42 + 5));
  t.ui.comparison.pending.emplace();
  t.ui.comparison.results.clear();
  t.steps(1);
  EXPECT_TRUE(t.clickable(R - 50, kPageY + 42 + 5));
  bool accent = false;  // "Calculating…"
  for (int px = kPageX + 546; px < kPageX + 640 && !accent; ++px)
    for (int py = kPageY + 48; py < kPageY + 62 && !accent; ++py) accent = t.pixel(px, py) == themeAccent;
  EXPECT_TRUE(accent);
  t.ui.comparison.pending.reset();
}

TEST(ComparisonScreenFrame, TheSeventeenthCurveIsRefused) {
  ComparisonScreen t(ComparisonScreen::cars(17));
  t.steps(2);
  const auto shownCount = [&] {
    return std::count_if(t.ui.comparison.lines.begin(), t.ui.comparison.lines.end(),
                         [](const auto& e) { return e.second; });
  };
  ASSERT_EQ(shownCount(), 16);
  // The seventeenth record is not marked: showing it is refused.
  std::size_t hidden = 17;
  for (std::size_t j = 0; j < 17; ++j)
    if (!t.ui.comparison.lines.contains(std::int64_t(j)) || !t.ui.comparison.lines[std::int64_t(j)]) hidden = j;
  ASSERT_LT(hidden, 17u);
  const benchmark::Record& r = t.ui.comparison.results[hidden];
  t.ui.comparison.toggleComparisonCurve(t.ui, hidden, recordLineKey(r), r.Job.Input.Row.ID);
  EXPECT_TRUE(t.ui.failed);
  EXPECT_EQ(t.ui.status, "hide some curves first; a graph can show up to 16");
  EXPECT_EQ(shownCount(), 16);
  // Hiding one makes room: its style remembers it.
  const benchmark::Record& first = t.ui.comparison.results[0];
  t.ui.comparison.toggleComparisonCurve(t.ui, 0, recordLineKey(first), first.Job.Input.Row.ID);
  EXPECT_TRUE(lineStyle(t.ui.comparison.lineStyles, recordLineKey(first)).hidden);
  t.ui.comparison.toggleComparisonCurve(t.ui, hidden, recordLineKey(r), r.Job.Input.Row.ID);
  EXPECT_EQ(shownCount(), 16);
  EXPECT_TRUE(t.ui.comparison.lines[std::int64_t(hidden)]);
}

TEST(ComparisonGuides, TargetsFromReferencesAndResultsWithTheirDifference) {
  ComparisonScreen t(ComparisonScreen::cars(2));
  const benchmark::Record a = t.ui.comparison.results[0];  // 5.0 s
  reference::Metric m;
  m.Name = "0-100";
  m.Value = 4.5;
  m.Unit = "s";
  m.Test = a.Job.Test;
  m.GradePercent = 0;
  m.Material = 0;
  m.Weather = 0;
  t.ui.project.References[a.Job.Input.Row.VehicleID].Metrics = {m};
  const std::map<comparisonLineKey, Color> colors;
  const std::vector<chartGuide> guides = t.ui.comparison.comparisonGuides(t.ui, std::vector<const benchmark::Record*>{&a}, 0, colors);
  ASSERT_EQ(guides.size(), 2u);
  EXPECT_TRUE(guides[0].target);
  EXPECT_EQ(guides[0].value, 4.5);
  EXPECT_FALSE(guides[0].horizontal);
  EXPECT_EQ(guides[0].name, "Target 4.500 s · Car A");
  EXPECT_EQ(guides[0].color, themeRed);
  EXPECT_TRUE(guides[0].reference && guides[0].edit);
  EXPECT_EQ(guides[1].name.substr(0, guides[1].name.find(" · Car")), "Result 5.000 s · Δ +0.500 s");

  // A top-speed test: miles per hour become km/h, and only the Speed chart
  // shows its guides, horizontal.
  benchmark::Record top = a;
  top.Job.Test = simulation::Scenario{.ID = "Top speed", .Top = true};
  top.Run.Unit = "km/h";
  top.Run.Value = 170;
  m.Test = top.Job.Test;
  m.Unit = "mph";
  m.Value = 100;
  t.ui.project.References[a.Job.Input.Row.VehicleID].Metrics = {m};
  const std::vector<chartGuide> speed = t.ui.comparison.comparisonGuides(t.ui, std::vector<const benchmark::Record*>{&top}, 0, colors);
  ASSERT_EQ(speed.size(), 2u);
  EXPECT_DOUBLE_EQ(speed[0].value, 160.9344);
  EXPECT_TRUE(speed[0].horizontal && speed[1].horizontal);
  for (std::int64_t metric : {1, 2, 3})
    EXPECT_TRUE(t.ui.comparison.comparisonGuides(t.ui, std::vector<const benchmark::Record*>{&top}, metric, colors).empty());
}

TEST(ComparisonReferenceFile, SavingWithoutDataExplainsAndLoadingListsEveryVehicle) {
  ComparisonScreen t(ComparisonScreen::cars(3));
  t.ui.comparison.compareReferenceFile(t.ui, true);
  ASSERT_TRUE(t.ui.prompt);
  EXPECT_EQ(t.ui.prompt->title, "Details");
  t.ui.prompt = nullptr;
  t.ui.comparison.compareReferenceFile(t.ui, false);
  ASSERT_TRUE(t.ui.prompt);
  EXPECT_EQ(t.ui.prompt->title, "Vehicle reference");
  ASSERT_EQ(t.ui.prompt->pick()->items.size(), 3u);
  EXPECT_EQ(t.ui.prompt->pick()->items[0].title, "Car A");
}

}  // namespace
}  // namespace kelmor::ui
