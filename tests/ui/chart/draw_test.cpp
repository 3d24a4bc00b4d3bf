// The in-window chart on the headless runner: a record whose frame draws
// one pinned chart over the shell, driven by scripted input through the
// real Update and Draw; then its click areas, its state and pixel probes
// at coordinates computed from the geometry it left.
#include "engine/headless.h"
#include "platform/file_dialog.h"
#include "support/temp_dir.h"
#include "ui/chart/gear_overlay.h"
#include "ui/chart/layout.h"
#include "ui/ui.h"
#include "ui/ui_harness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <thread>

namespace kelmor::ui {
namespace {

using engine::MouseButton;
using engine::Script;
using testsupport::TempDir;

constexpr int kX = 204, kY = 122, kW = 600, kH = 400;
constexpr Color kWhite{255, 255, 255, 255};
constexpr Color kGridColour{216, 223, 233, 255};
constexpr Color kLegendColour{244, 247, 252, 255};
const double nan = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();

charts::Series line(std::string name, std::vector<charts::XY> points, float width = 4) {
  charts::Series s;
  s.Name = std::move(name);
  s.Points = std::move(points);
  s.Width = width;
  return s;
}

chartGuide guide(double value, bool horizontal, Color c, std::string name = "guide") {
  chartGuide g;
  g.value = value;
  g.horizontal = horizontal;
  g.color = c;
  g.name = std::move(name);
  return g;
}

workspace::ChartPoint point(double x, double y, std::string color = {}) {
  workspace::ChartPoint p;
  p.X = x;
  p.Y = y;
  p.Color = std::move(color);
  return p;
}

// Nine flat lines from 0 to 100 at 10, 20 … 90 and two guides: eleven
// legend entries.
chartPayload elevenEntries() {
  chartPayload p;
  p.plot.Title = "Speed vs time";
  p.plot.X = "Seconds";
  p.plot.Y = "km/h";
  for (int i = 1; i <= 9; ++i) p.plot.Series.push_back(line("Car " + std::to_string(i), {{0, 10.0 * i}, {100, 10.0 * i}}));
  p.guides = {guide(95, true, {199, 33, 48, 255}, "Target"), guide(50, false, {43, 133, 77, 255}, "Gate")};
  return p;
}

// The record of these tests: the shell's frame, then one pinned chart.
struct ChartRecord : UI {
  std::shared_ptr<const chartPayload> payload;
  chartPin pin{.kind = pinComparison, .metric = 0, .key = "test/chart", .test = {}, .curve = {}};
  int x = kX, y = kY, width = kW, height = kH;

  void Draw(engine::Canvas& screen) override {
    UI::Draw(screen);
    if (payload) chart.drawPinnedChart(*this, screen, x, y, width, height, payload, pin);
  }
};

struct Fixture {
  TempDir home{"chart-home"};
  engine::HeadlessRunner runner;
  ChartRecord ui;
  std::shared_ptr<platform::FakeFileDialogs> dialogs = std::make_shared<platform::FakeFileDialogs>();

  explicit Fixture(chartPayload p = elevenEntries(), Script script = {}) : runner({1240, 790}, std::move(script)) {
    useTestFaces(ui, runner);
    ui.clock = [] { return Clock::time_point{}; };
    ui.projectFile = home.path() + "/project.json";
    ui.fileDialogs = dialogs;
    ui.payload = std::make_shared<const chartPayload>(std::move(p));
  }
  void steps(int n) { ASSERT_TRUE(runner.Steps(ui, n)); }
  Color pixel(int px, int py) const { return runner.frame().colorAt(px, py); }
  bool clickable(int px, int py) const {
    for (const hit& a : ui.hits)
      if (a.r.contains({px, py})) return true;
    return false;
  }
  charts::Mapping mapping() const { return ui.chart.mapping(); }
  // Steps until the background operations have run their course, for as
  // long as a loaded machine needs: the limit only ends one that never ends.
  void settle() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (ui.busy() && std::chrono::steady_clock::now() < until) {
      ASSERT_TRUE(runner.Step(ui));
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_FALSE(ui.busy());
  }
};

// The pixels of a w by h rectangle of a picture.
std::vector<Color> crop(const engine::Image& im, int x, int y, int w, int h) {
  std::vector<Color> out;
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) out.push_back(im.colorAt(x + i, y + j));
  return out;
}

bool near(Color a, Color b, int tolerance = 2) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

TEST(ChartFrame, LaysOutTheLegendPagesAndThePlot) {
  Fixture f;
  f.steps(1);
  const chartInteraction& c = f.ui.chart;
  const chartLayout want = layoutChart(kX, kY, kW, kH, 11, 0, {}, false, true);
  EXPECT_EQ(want.reserve, 109);
  EXPECT_EQ(c.key, "test/chart");
  EXPECT_EQ(c.panel, Rect::xywh(kX, kY, kW, kH));
  EXPECT_EQ(c.area, want.area);
  EXPECT_EQ(c.legend, want.legendBox);
  EXPECT_EQ(c.legendPages, 2);
  EXPECT_EQ(c.series.size(), 9u);

  // Panel, legend background, a grid line away from the curves, a curve.
  EXPECT_EQ(f.pixel(kX + 2, kY + kH - 2), kWhite);
  EXPECT_EQ(f.pixel(int(c.legend.x1) - 30, int(c.legend.y0) + 2), kLegendColour);
  const charts::Mapping m = f.mapping();
  const int gridX = pixelOf(m.x(c.view.x0 + (c.view.x1 - c.view.x0) / 4));
  EXPECT_EQ(f.pixel(gridX, pixelOf(m.y(15))), kGridColour);
  // Car 3 at y = 30, 4 pixels wide: the row it crosses is its colour.
  EXPECT_TRUE(near(f.pixel(pixelOf(m.x(30)), pixelOf(m.y(30))), charts::Palette[2]));
  // The red target guide (2 pixels wide) at 95.
  EXPECT_EQ(f.pixel(pixelOf(m.x(70)), pixelOf(m.y(95))).r, 199);
  // The frame for a person to look at.
  if (const char* out = std::getenv("KELMOR_CHART_PNG")) {
    f.ui.project.ChartPoints["test/chart"] = {point(70, 42, "green")};
    f.runner.moveLogical({pixelOf(m.x(30)), pixelOf(m.y(33))});
    f.steps(1);
    std::ofstream(out, std::ios::binary) << *f.runner.frame().EncodePNG();
  }
}

TEST(ChartFrame, ButtonsAndTheDetachSeam) {
  chartPayload rpm = elevenEntries();
  rpm.gearToggle = true;
  Fixture f(rpm);
  f.steps(1);
  const int buttonsY = kY + 10;
  EXPECT_TRUE(f.clickable(kX + kW - 148 + 10, buttonsY));   // PNG
  EXPECT_FALSE(f.clickable(kX + kW - 92 + 10, buttonsY));   // Reset zoom: nothing to reset
  EXPECT_TRUE(f.clickable(kX + kW - 228 + 10, buttonsY));   // Gear
  EXPECT_TRUE(f.clickable(kX + kW - 228 - 39 + 10, buttonsY));  // the detach button of a pinned chart
  EXPECT_FALSE(f.ui.chart.detach);  // cleared once the pinned chart is drawn

  // The Gear button flips the project key and saves it.
  f.runner.moveLogical({kX + kW - 228 + 10, buttonsY});
  f.runner.events().buttonDown(MouseButton::Left);
  f.steps(1);
  f.runner.events().buttonUp(MouseButton::Left);
  f.steps(1);
  EXPECT_TRUE(f.ui.project.ShowGear);
  EXPECT_TRUE(std::filesystem::exists(f.ui.projectFile));

  // A chart drawn without a pin has no detach button.
  engine::Image im(1240, 790);
  engine::Canvas canvas(im);
  f.ui.hits.clear();
  f.ui.chart.drawChartWithGear(f.ui, canvas, "other", {}, false, kX, f.ui.payload->plot, {}, kY, kW, kH);
  EXPECT_FALSE(f.clickable(kX + kW - 148 - 39 + 10, buttonsY));
  EXPECT_TRUE(f.clickable(kX + kW - 148 + 10, buttonsY));
}

TEST(ChartFrame, WheelZoomsAndResetZoomGoesHome) {
  Script s;
  s.at(2).move({kX + 300, kY + 250}).wheel(0, 2);
  Fixture f(elevenEntries(), s);
  f.steps(2);
  EXPECT_NE(f.ui.chart.view, f.ui.chart.home);
  f.steps(1);
  EXPECT_TRUE(f.clickable(kX + kW - 92 + 10, kY + 10));
  f.runner.moveLogical({kX + kW - 92 + 10, kY + 10});
  f.runner.events().buttonDown(MouseButton::Left);
  f.steps(1);
  EXPECT_EQ(f.ui.chart.view, f.ui.chart.home);
}

TEST(ChartFrame, LegendClicksTurnThePageAndClicksAddPointsThatOpenTheirDialog) {
  Fixture f;
  f.steps(1);
  const Rect legend = f.ui.chart.legend;
  f.runner.moveLogical({int(legend.x0) + 40, int(legend.y0) + 5});
  f.runner.events().buttonDown(MouseButton::Left);
  f.steps(1);
  f.runner.events().buttonUp(MouseButton::Left);
  f.steps(1);
  EXPECT_EQ(f.ui.chart.legendPage, 1);
  EXPECT_EQ(f.ui.chart.legend, layoutChart(kX, kY, kW, kH, 11, 1, {}, false, true).legendBox);

  // A click 10 px above "Car 3" adds a point on it; it is drawn next frame.
  const charts::Mapping m = f.mapping();
  const int px = pixelOf(m.x(20)), py = pixelOf(m.y(30)) - 10;
  f.runner.moveLogical({px, py});
  f.runner.events().buttonDown(MouseButton::Left);
  f.steps(1);
  f.runner.events().buttonUp(MouseButton::Left);
  f.steps(1);
  f.runner.moveLogical({10, 10});  // no hover read-out over the point
  f.steps(1);
  ASSERT_EQ(f.ui.project.ChartPoints["test/chart"].size(), 1u);
  const workspace::ChartPoint added = f.ui.project.ChartPoints["test/chart"][0];
  EXPECT_DOUBLE_EQ(added.Y, 30);
  EXPECT_TRUE(added.Color.empty() && added.Label.empty() && added.Line.empty() && added.Marker.empty());
  ASSERT_EQ(f.ui.chart.pointHits.size(), 1u);
  const Point at = f.ui.chart.pointHits[0].screen;
  EXPECT_TRUE(near(f.pixel(at.x, at.y), charts::Palette[3]));  // purple, the colour of an empty text
  EXPECT_EQ(f.ui.actions.size(), 1u);

  // A right press on it opens its dialog instead of panning.
  f.runner.moveLogical({at.x + 3, at.y - 3});
  f.runner.events().buttonDown(MouseButton::Right);
  f.steps(1);
  ASSERT_TRUE(f.ui.prompt);
  EXPECT_EQ(f.ui.prompt->title, "Graph point");
  EXPECT_EQ(f.ui.chart.drag, dragNone);
}

TEST(ChartFrame, CurvesGapsSinglePointsAndNonFiniteData) {
  chartPayload p;
  p.plot.X = "s";
  p.plot.Y = "m";
  p.plot.Series = {line("gap", {{0, 50}, {40, 50}, {nan, 50}, {60, 50}, {100, 50}}),
                   line("dot", {{20, 80}}), line("none", {}),
                   line("wild", {{inf, 1}, {nan, nan}, {-inf, inf}, {1, nan}})};
  p.guides = {guide(nan, true, {1, 2, 3, 255}), guide(inf, false, {1, 2, 3, 255})};
  Fixture f(p);
  f.ui.project.ChartPoints["test/chart"] = {point(nan, 1), point(1e13, 5)};
  f.steps(1);
  const charts::Mapping m = f.mapping();
  const Color first = charts::Palette[0];
  EXPECT_TRUE(near(f.pixel(pixelOf(m.x(20)), pixelOf(m.y(50))), first));
  EXPECT_FALSE(near(f.pixel(pixelOf(m.x(50)), pixelOf(m.y(50))), first, 40));  // the gap
  EXPECT_TRUE(near(f.pixel(pixelOf(m.x(80)), pixelOf(m.y(50))), first));
  EXPECT_TRUE(near(f.pixel(pixelOf(m.x(20)), pixelOf(m.y(80))), charts::Palette[1]));  // a disc of radius 3
  EXPECT_TRUE(f.ui.chart.pointHits.empty());

  // A chart whose legend leaves no plot area, one too small, and one whose
  // data spans nothing draw without a fault and take no mouse.
  for (const auto& [w, h] : {std::pair{190, 115}, std::pair{150, 400}}) {
    chartPayload crowded = elevenEntries();
    f.ui.payload = std::make_shared<const chartPayload>(crowded);
    f.ui.width = w;
    f.ui.height = h;
    f.steps(1);
    EXPECT_TRUE(f.ui.chart.area.empty());
  }
  chartPayload flat;
  flat.plot.Series = {line("flat", {{5, 5}, {5, 5}})};
  f.ui.payload = std::make_shared<const chartPayload>(flat);
  f.ui.width = kW;
  f.ui.height = kH;
  f.steps(1);
  EXPECT_FALSE(f.ui.chart.area.empty());
  EXPECT_TRUE(f.ui.chart.view.valid());
}

// A chart standing still keeps its curves from frame to frame; any change
// to a curve or a guide draws exactly what a first frame of the new chart
// draws.
TEST(ChartFrame, ChangedCurvesAndGuidesAreDrawnAnew) {
  Fixture f;
  f.steps(1);
  const Rect a = f.ui.chart.area;
  const auto plotArea = [&](const engine::Image& im) {
    return crop(im, int(a.x0), int(a.y0), int(a.width()), int(a.height()));
  };
  const std::vector<Color> first = plotArea(f.runner.frame());
  f.steps(1);
  EXPECT_EQ(plotArea(f.runner.frame()), first);

  chartPayload bent = elevenEntries();
  bent.plot.Series[2].Points.insert(bent.plot.Series[2].Points.begin() + 1, {50, 35});  // inside the range
  chartPayload recoloured = elevenEntries();
  recoloured.plot.Series[4].Color = Color{90, 10, 160, 255};
  chartPayload gap = elevenEntries();
  gap.plot.Series[5].Points.insert(gap.plot.Series[5].Points.begin() + 1, {nan, 60});
  chartPayload moved = elevenEntries();
  moved.guides[1].value = 30;
  chartPayload thick = elevenEntries();
  thick.plot.Series[0].Width = 7;
  for (const chartPayload& p : {bent, recoloured, gap, moved, thick, elevenEntries()}) {
    f.ui.payload = std::make_shared<const chartPayload>(p);
    f.steps(1);
    ASSERT_EQ(f.ui.chart.area, a);
    Fixture fresh(p);
    fresh.steps(1);
    EXPECT_EQ(plotArea(f.runner.frame()), plotArea(fresh.runner.frame()));
  }
  EXPECT_EQ(plotArea(f.runner.frame()), first);

  // A zoom changes the grid under the curves and the curves themselves.
  f.ui.chart.view = {40, 60, 20, 40};
  f.steps(1);
  EXPECT_NE(plotArea(f.runner.frame()), first);
  EXPECT_TRUE(near(f.pixel(pixelOf(f.mapping().x(55)), pixelOf(f.mapping().y(30))), charts::Palette[2]));
}

TEST(ChartFrame, TickLabelsUnderAGuideTagAreLeftOut) {
  // The third y tick of 0 … 104.5 lies at 52.25; a guide there covers its label.
  const auto inkIn = [](const Fixture& f, int sy) {
    int dark = 0;
    for (int px = kX + 4; px < kX + 14; ++px)
      for (int py = sy - 6; py < sy + 7; ++py) dark += f.pixel(px, py).r < 150 ? 1 : 0;
    return dark;
  };
  chartPayload p;
  p.plot.HideLegend = true;
  p.plot.Series = {line("a", {{0, 0}, {100, 100}})};
  Fixture plain(p);
  plain.steps(1);
  EXPECT_GT(inkIn(plain, pixelOf(plain.mapping().y(52.25))), 0);

  p.guides = {guide(52.25, true, {43, 133, 77, 255})};
  Fixture tagged(p);
  tagged.steps(1);
  EXPECT_EQ(inkIn(tagged, pixelOf(tagged.mapping().y(52.25))), 0);
  EXPECT_GT(inkIn(tagged, pixelOf(tagged.mapping().y(78.375))), 0);
  // A hidden legend still lists the guide.
  EXPECT_FALSE(tagged.ui.chart.legend.empty());
}

TEST(ChartFrame, ReadOutsFollowTheSpeedUnit) {
  chartPayload p;
  p.plot.X = "Seconds";
  p.plot.Y = "km/h";
  p.plot.HideLegend = true;
  p.plot.Series = {line("a", {{0, 0}, {100, 100}})};
  Fixture f(p);
  f.ui.project.SpeedUnit = "m/s";
  f.ui.project.ChartPoints["test/chart"] = {point(50, 36, "#000000")};
  f.steps(1);
  ASSERT_EQ(f.ui.chart.pointHits.size(), 1u);
  const Point at = f.ui.chart.pointHits[0].screen;
  f.runner.moveLogical({at.x + 2, at.y + 2});
  f.steps(1);

  // The hover read-out of the point left of the plot: a box in the text
  // colour with "10" in white, as if drawn by itself.
  const auto box = [&](std::string_view text) {
    engine::Image im(55, 17);
    engine::Canvas canvas(im);
    canvas.fillRect(0, 0, 55, 17, {39, 48, 62, 255});
    f.ui.labelRaw(canvas, text, 3, 1, 51, kWhite, f.ui.tiny);
    return crop(im, 0, 0, 55, 17);
  };
  const std::vector<Color> shown = crop(f.runner.frame(), kX + 2, at.y - 8, 55, 17);
  EXPECT_EQ(shown, box("10"));
  EXPECT_NE(shown, box("36"));
}

TEST(ChartFrame, PNGOfAZoomedChartLeavesTheLiveChartAsItWas) {
  chartPayload p = elevenEntries();
  Fixture f(p);
  f.ui.project.ChartPoints["test/chart"] = {point(50, 30)};
  f.steps(1);
  f.ui.chart.view = {40, 60, 20, 40};  // zoomed onto Car 3 at y = 30
  f.steps(1);
  const chartInteraction before = f.ui.chart;
  const std::string tip = f.ui.tip;
  const std::size_t hits = f.ui.hits.size();

  const std::string path = f.home.path() + "/zoomed.png";
  f.dialogs->answers.push_back(path);
  f.ui.chart.saveChartPNG(f.ui, "test/chart", p.guides, {}, p.plot, kW, kH);
  EXPECT_EQ(f.ui.chart.view, before.view);
  EXPECT_EQ(f.ui.chart.area, before.area);
  EXPECT_EQ(f.ui.chart.pointHits, before.pointHits);
  EXPECT_EQ(f.ui.chart.drag, before.drag);
  EXPECT_EQ(f.ui.tip, tip);
  EXPECT_EQ(f.ui.hits.size(), hits);
  f.settle();
  EXPECT_FALSE(f.ui.failed) << f.ui.status;
  EXPECT_EQ(f.ui.status, "Exported to " + path);

  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const Result<engine::Image> png = engine::Image::DecodePNG(bytes);
  ASSERT_TRUE(png) << png.error().message();
  EXPECT_EQ(png->width(), kW);
  EXPECT_EQ(png->height(), kH);
  // The picture is the chart at (0, 0) with its zoom: Car 3 runs through
  // the middle of its plot area, and no buttons are drawn.
  const chartLayout l = layoutChart(0, 0, kW, kH, 11, 0, {}, false, true);
  const charts::Mapping m{before.view, double(l.area.x0), double(l.area.y0), double(l.area.x1), double(l.area.y1)};
  EXPECT_TRUE(near(png->colorAt(pixelOf(m.x(55)), pixelOf(m.y(30))), charts::Palette[2]));
  EXPECT_EQ(png->colorAt(kW - 148 + 2, 2 + 2), kWhite);
  EXPECT_EQ(png->colorAt(0, 0).a, 255);
}

TEST(ChartFrame, AFailedPNGWriteLeavesNoFile) {
  Fixture f;
  f.steps(1);
  const std::string blocked = f.home.path() + "/taken.png";
  std::filesystem::create_directory(blocked);
  for (const std::string& path : {f.home.path() + "/missing/chart.png", blocked}) {
    f.ui.failed = false;
    f.dialogs->answers.push_back(path);
    f.ui.chart.saveChartPNG(f.ui, "test/chart", {}, {}, f.ui.payload->plot, kW, kH);
    f.settle();
    EXPECT_TRUE(f.ui.failed) << path;
  }
  EXPECT_FALSE(std::filesystem::exists(f.home.path() + "/missing"));
  EXPECT_TRUE(std::filesystem::is_directory(blocked));
  for (const auto& e : std::filesystem::directory_iterator(f.home.path()))
    EXPECT_EQ(e.path().filename().string().rfind(".kelmor-", 0), std::string::npos) << e.path();
  // A name without an extension gets one.
  f.dialogs->answers.push_back(f.home.path() + "/plain");
  f.ui.chart.saveChartPNG(f.ui, "test/chart", {}, {}, f.ui.payload->plot, kW, kH);
  f.settle();
  EXPECT_TRUE(std::filesystem::exists(f.home.path() + "/plain.png"));
}


TEST(ChartFrame, RPMChartsCarryTheGearOverlay) {
  benchmark::Record r;
  for (int k = 0; k <= 40; ++k) {
    simulation::Point p;
    p.Time = k * 0.25;
    p.KMH = k * 5;
    p.Gear = 1 + k / 10;  // 1 to 5
    r.Run.Series.push_back(p);
  }
  charts::Plot rpm;
  rpm.Y = "RPM";
  rpm.Series = {line("a", {{0, 1000}, {10, 1000}}, 2)};  // along the bottom, clear of the gears
  Fixture f;
  EXPECT_TRUE(f.ui.chart.runChartPayload(f.ui, {}, std::vector<const benchmark::Record*>{&r}, rpm).gearToggle);
  EXPECT_TRUE(f.ui.chart.runChartPayload(f.ui, {}, std::vector<const benchmark::Record*>{&r}, rpm).gears.empty());  // the switch is off
  f.ui.project.ShowGear = true;
  const chartPayload p = f.ui.chart.runChartPayload(f.ui, {}, std::vector<const benchmark::Record*>{&r, &r}, rpm);  // one series: one gear curve
  ASSERT_EQ(p.gears.size(), 1u);
  EXPECT_EQ(p.gears[0].Color, charts::Palette[0]);
  EXPECT_EQ(p.gears[0].Points.front(), (charts::XY{0, 1}));
  EXPECT_EQ(p.gears[0].Points.back(), (charts::XY{10, 5}));
  charts::Plot speed = rpm;
  speed.Y = "km/h";
  EXPECT_FALSE(f.ui.chart.runChartPayload(f.ui, {}, std::vector<const benchmark::Record*>{&r}, speed).gearToggle);
  EXPECT_TRUE(f.ui.chart.runChartPayload(f.ui, {}, std::vector<const benchmark::Record*>{&r}, speed).gears.empty());

  // Drawn: the plot leaves room for the gear axis, and the pale step of
  // gear 3 lies on the axis's row for 3.
  f.ui.payload = std::make_shared<const chartPayload>(p);
  f.steps(1);
  const Rect area = f.ui.chart.area;
  EXPECT_EQ(area.x1, kX + kW - 47);
  const gearAxis axis = gearRange(p.gears);
  EXPECT_EQ(axis, (gearAxis{0, 5}));
  const int row = pixelOf(axis.y(3, int(area.y0), int(area.y1)));
  const int column = pixelOf(f.mapping().x(6));  // gear 3 from 5 s to 7.5 s
  EXPECT_TRUE(near(f.pixel(column, row), gearCurveColor(charts::Palette[0]), 12));
}

// Whether a w by h box of a picture holds a pixel of text: ink, or its
// anti-aliased edge well off white.
bool inked(const engine::Image& im, int x, int y, int w, int h) {
  for (const Color& c : crop(im, x, y, w, h))
    if (c.r < 150 && c.g < 150) return true;
  return false;
}

// The gear axis lies right of the plot area, outside the clip of the
// curves: its ticks and gear labels in the frame and in the chart's PNG,
// and the word "Gear" above it in the PNG (in the window the buttons'
// row holds it).
TEST(ChartFrame, TheGearAxisIsDrawnRightOfThePlotInTheFrameAndInThePNG) {
  benchmark::Record r;
  for (int k = 0; k <= 40; ++k) {
    simulation::Point p;
    p.Time = k * 0.25;
    p.KMH = k * 5;
    p.Gear = 1 + k / 10;  // 1 to 5
    r.Run.Series.push_back(p);
  }
  charts::Plot rpm;
  rpm.Title = "RPM vs time";
  rpm.X = "Seconds";
  rpm.Y = "RPM";
  rpm.HideLegend = true;  // nothing above the plot but the title row
  rpm.Series = {line("a", {{0, 1000}, {10, 7000}}, 2)};
  Fixture f;
  f.ui.project.ShowGear = true;
  const chartPayload p = f.ui.chart.runChartPayload(f.ui, {}, std::vector<const benchmark::Record*>{&r}, rpm);
  ASSERT_EQ(p.gears.size(), 1u);
  const gearAxis axis = gearRange(p.gears);
  // Each labelled gear: a tick in the grid colour from the axis to the
  // right, and its label 7 pixels right of the axis.
  const auto expectAxis = [&](const engine::Image& im, const Rect& area, const char* where) {
    const int top = int(area.y0), bottom = int(area.y1), right = int(area.x1);
    const std::int64_t step = axis.step(bottom - top);
    EXPECT_EQ(step, 1) << where;
    for (std::int64_t g = axis.lo; g <= axis.hi; g += step) {
      const int gy = pixelOf(axis.y(double(g), top, bottom));
      EXPECT_EQ(im.colorAt(right + 2, gy), kGridColour) << where << " gear " << g;
      EXPECT_TRUE(inked(im, right + 7, gy - 6, 37, 14)) << where << " gear " << g;
    }
  };

  f.ui.payload = std::make_shared<const chartPayload>(p);
  f.steps(1);
  expectAxis(f.runner.frame(), f.ui.chart.area, "frame");

  const std::string path = f.home.path() + "/rpm.png";
  f.dialogs->answers.push_back(path);
  f.ui.chart.saveChartPNG(f.ui, "test/chart", p.guides, p.gears, p.plot, kW, kH);
  f.settle();
  ASSERT_FALSE(f.ui.failed) << f.ui.status;
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const Result<engine::Image> png = engine::Image::DecodePNG(bytes);
  ASSERT_TRUE(png) << png.error().message();
  const Rect area = layoutChart(0, 0, kW, kH, 0, 0, {}, true, false).area;
  expectAxis(*png, area, "png");
  EXPECT_TRUE(inked(*png, int(area.x1) + 4, int(area.y0) - 17, 40, 14));  // "Gear"
  if (const char* out = std::getenv("KELMOR_GEAR_CHART_PNG")) std::ofstream(out, std::ios::binary) << bytes;
}

}  // namespace
}  // namespace kelmor::ui
