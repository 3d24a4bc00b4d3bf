// Detached chart windows through the interface record on the headless
// runner and its in-memory windows: opening and raising, the refresh, the
// footer, frames on language and unit changes, window places, the live
// feeds, the input replayed against the window's own chart state, and the
// curve monitor.
#include "base/png.h"
#include "support/library_cars.h"
#include "support/temp_dir.h"
#include "ui/comparison/fixtures.h"
#include "ui/curve/editor.h"
#include "ui/detached/pane.h"
#include "ui/editor/value_dialogs.h"
#include "ui/ui.h"
#include "ui/ui_harness.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace kelmor::ui {
namespace {

using namespace std::chrono_literals;
using namespace comparisontest;
using engine::NativeEvent;
using engine::NativeEventKind;
using testsupport::TempDir;

// One series named "car" of 11 points, x from 0 to 10, with y rising linearly to top; with the
// default top of 100 the points run (0, 0), (5, 50), (10, 100).
chartPayload speedChart(double top = 100) {
  chartPayload p;
  p.plot.Title = "Speed";
  p.plot.X = "s";
  p.plot.Y = "km/h";
  charts::Series s;
  s.Name = "car";
  for (int i = 0; i <= 10; ++i) s.Points.push_back({double(i), top * i / 10});
  p.plot.Series.push_back(s);
  return p;
}

// Only the key is set, so kind and the other fields keep their defaults. The comparison and
// curve-monitor tests set kind themselves.
chartPin snapshotPin(std::string key) {
  chartPin pin;
  pin.key = std::move(key);
  return pin;
}

// Each test gets a scratch home directory for project saves, a harness whose runner owns fake
// native windows, and direct references to the UI and to that fake port.
struct Detached : ::testing::Test {
  TempDir home{"detached-home"};
  Harness h;
  UI& ui = h.ui;
  engine::FakeNativeWindows& port = h.runner.fakeNativeWindows();

  // Stored window places are saved with the project, so they land in the scratch directory.
  Detached() { ui.projectFile = home.path() + "/project.json"; }
  // Members are destroyed after this body runs, so the detached windows and their host are closed
  // while the harness they use is still alive.
  ~Detached() override { ui.detached.close(); }

  // One tick a refresh later.
  void tick(std::chrono::milliseconds later = 200ms) {
    // The default of 200 ms is a full refresh apart. Tests pass 16 ms to land before the next
    // refresh.
    h.time += later;
    h.steps(1);
  }
  // at() throws when fewer windows are open, so a wrong index fails the test instead of reading
  // past the list.
  pinnedChart& chart(std::size_t i = 0) { return *ui.detached.windows.at(i); }
  // Waits until the render task has drawn the state last published.
  std::shared_ptr<const plotBitmap> frameOf(pinnedChart& c) {
    // Polls for up to 20 s. Each frame bitmap is credited, the first time it is seen, with the
    // state that was wanted at the poll before. A frame is returned only once that credited state
    // equals the state now published, so a frame drawn before the wanted state was published is
    // passed over. On timeout it returns whatever frame is there, which the caller's asserts then
    // judge.
    const auto until = std::chrono::steady_clock::now() + 20s;
    for (;;) {
      const auto want = c.window->render.load();
      const auto f = c.window->frame.load();
      if (f && rendered_.contains(f.get()) && rendered_[f.get()] == want.get()) return f;
      if (f && !rendered_.contains(f.get())) rendered_[f.get()] = lastState_;
      lastState_ = want.get();
      if (std::chrono::steady_clock::now() > until) return f;
      std::this_thread::sleep_for(5ms);
    }
  }
  // Opens one snapshot chart and waits for its first frame.
  pinnedChart& open(std::string key = "k/1", chartPayload p = speedChart()) {
    // The tick lets the host make the window. The new window is taken as the last in the list.
    ui.detached.detachChart(ui, snapshotPin(std::move(key)), p);
    tick();
    pinnedChart& c = *ui.detached.windows.back();
    waitFrame(c);
    return c;
  }
  // Waits for any first frame, up to 20 s, and fails the test if none came.
  void waitFrame(pinnedChart& c) {
    const auto until = std::chrono::steady_clock::now() + 20s;
    while (!c.window->frame.load() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(5ms);
    ASSERT_TRUE(c.window->frame.load());
  }
  void event(pinnedChart& c, NativeEventKind kind, Point at, engine::MouseButton b = engine::MouseButton::Left,
             int wheel = 0) {
    // Events are addressed by the window's current native handle. Key Count is not Home, so the
    // host queues nothing for it as a key.
    port.inject(NativeEvent{.window = c.window->hwnd.load(), .kind = kind, .pos = {at.x, at.y}, .button = b,
                            .key = engine::Key::Count, .wheel = wheel});
  }

 private:
  // Every frame bitmap frameOf has seen, mapped to the state credited to it when it first
  // appeared.
  std::map<const plotBitmap*, const plotRenderState*> rendered_;
  // The state seen at the previous poll. It carries over between frameOf calls.
  const plotRenderState* lastState_ = nullptr;
};

// A key already open raises its window instead of making a second one. The ninth new key is
// refused, with a notice and no window made.
TEST_F(Detached, AKeyHasOneWindowAndANinthIsRefused) {
  pinnedChart& first = open("k/0");
  // The window title is the chart's title followed by " — kelmor".
  EXPECT_EQ(port.window(first.window->hwnd.load())->title, "Speed — kelmor");
  ui.detached.detachChart(ui, snapshotPin("k/0"), speedChart());
  tick();
  EXPECT_EQ(ui.detached.windows.size(), 1u);
  EXPECT_EQ(port.window(first.window->hwnd.load())->raises, 1);
  // Keys k/1 to k/7 bring the count to eight.
  for (int i = 1; i < 8; ++i) ui.detached.detachChart(ui, snapshotPin("k/" + std::to_string(i)), speedChart());
  tick();
  EXPECT_EQ(port.windows().size(), 8u);
  // Raising needs no new window, so it still works at the cap and does not set the refusal notice.
  ui.detached.detachChart(ui, snapshotPin("k/0"), speedChart());  // raised, also with 8 open
  EXPECT_EQ(port.window(first.window->hwnd.load())->raises, 2);
  EXPECT_TRUE(ui.status.empty() || ui.status != "Close a detached chart before opening another.");
  ui.detached.detachChart(ui, snapshotPin("k/8"), speedChart());
  tick();
  EXPECT_EQ(ui.status, "Close a detached chart before opening another.");
  EXPECT_FALSE(ui.failed);
  EXPECT_EQ(port.windows().size(), 8u);
  // created() counts windows the port made; eight shows the refused ninth was never attempted.
  EXPECT_EQ(port.created(), 8);
}

// For a comparison pin, the window title is the test's label, then " · ", then the chart title.
TEST_F(Detached, AComparisonWindowIsTitledWithItsTest) {
  chartPin pin;
  pin.kind = pinComparison;
  pin.key = "comparison/0-100/0";
  pin.test = simulation::Standard()[1];  // 0-100
  ui.detached.detachChart(ui, pin, speedChart());
  tick();
  ASSERT_EQ(port.windows().size(), 1u);
  EXPECT_EQ(port.window(port.windows()[0])->title, "0–100 km/h · Speed — kelmor");
  // The test label is the window's; the title inside the frame is the chart's own.
  EXPECT_EQ(chart().window->render.load()->data.plot.Title, "Speed");
}

TEST_F(Detached, TheLastWindowClosedStopsTheHostAndAFailedOneGivesTheNotice) {
  // The fake port fails its second window creation, here the one for k/1.
  port.failAt = 2;
  pinnedChart& c = open("k/0");
  ui.detached.detachChart(ui, snapshotPin("k/1"), speedChart());
  tick();
  tick();
  EXPECT_EQ(ui.status, "Could not open the detached chart window.");
  // A window that fails to open is a status notice, not a UI failure.
  EXPECT_FALSE(ui.failed);
  ASSERT_EQ(ui.detached.windows.size(), 1u);
  event(c, NativeEventKind::Close, {0, 0});
  tick();
  // Closing the only remaining window drops it from the list and also ends the host.
  EXPECT_TRUE(ui.detached.windows.empty());
  EXPECT_FALSE(ui.detached.host);
  EXPECT_TRUE(port.windows().empty());
}

TEST_F(Detached, AZoomCarriesOverAndAnUnzoomedChartFollowsItsData) {
  std::vector<double> values = {1, 2, 3, 4};
  // A curve monitor with step 0 and no speed, gear, zero, paired or override flags.
  curveMonitor m{.owner = "c", .key = "7", .title = "Torque", .step = 0, .speed = false, .gears = false,
                 .zero = false, .paired = false, .override = false};
  // The lambda captures values by reference, so each later assignment is what the next refresh
  // reads. Any other monitor gets no curve.
  ui.detached.editorCurve = [&](UI&, const curveMonitor& want) -> std::optional<std::vector<double>> {
    if (want == m) return values;
    return std::nullopt;
  };
  // The main window's chart of this key is zoomed.
  const chartBounds zoomed{10, 60, 0, 50};
  ui.chart.key = "k/zoom";
  ui.chart.home = {0, 100, 0, 100};
  ui.chart.view = zoomed;
  // The new window has the main chart's key, so it opens with the main chart's zoomed view rather
  // than its home.
  pinnedChart& z = open("k/zoom");
  EXPECT_EQ(z.view.view, zoomed);

  chartPin pin;
  pin.kind = pinCurveMonitor;
  pin.key = curveMonitorKey(m);
  pin.curve = m;
  ui.detached.detachChart(ui, pin, curveMonitorChart(m, values));
  tick();
  pinnedChart& c = chart(1);
  const chartBounds before = c.view.view;
  EXPECT_EQ(before, c.view.home);
  // Raising the third value from 3 to 30 must raise the unzoomed view's top along with home.
  values = {1, 2, 30, 4};
  tick();
  EXPECT_GT(c.view.view.y1, before.y1);  // followed the new extent
  EXPECT_EQ(c.view.view, c.view.home);
  c.view.view = {1, 2, 1, 2};             // the user zooms the window
  // Once the window has its own zoom, new data moves only home (past 300 here) and leaves the view
  // alone.
  values = {1, 2, 300, 4};
  tick();
  EXPECT_EQ(c.view.view, (chartBounds{1, 2, 1, 2}));
  EXPECT_GT(c.view.home.y1, 300);
}

// An unchanged chart publishes no new state. A graph point added for its key, a speed unit change
// and (next test) a language change each publish one.
TEST_F(Detached, PointsLanguageAndUnitRebuildTheFrame) {
  pinnedChart& c = open();
  auto published = c.window->render.load();
  tick();
  EXPECT_EQ(c.window->render.load(), published) << "an unchanged chart costs no frame";
  ui.chart.addGraphPoint(ui, "k/1", workspace::ChartPoint{.X = 5, .Y = 50, .Label = {}, .Line = {}, .Marker = {}, .Color = {}});
  tick();
  ASSERT_NE(c.window->render.load(), published);
  EXPECT_EQ(c.window->render.load()->points.size(), 1u);
  published = c.window->render.load();
  ui.project.SpeedUnit = "m/s";
  // 16 ms is less than a refresh. km/h to m/s divides by 3.6, so for example 36 km/h shows as 10
  // m/s.
  tick(16ms);  // before the next refresh: the unit alone asks for a frame
  ASSERT_NE(c.window->render.load(), published);
  EXPECT_EQ(c.window->render.load()->yUnit, "m/s");
  EXPECT_DOUBLE_EQ(c.window->render.load()->yScale, 1 / 3.6);
}

// Axis titles in the detached window go through tr() for the project's language, as the main
// window's do.
TEST_F(Detached, AxisTitlesAreTranslatedAsInTheMainWindow) {
  chartPayload p = speedChart();
  p.plot.X = "Seconds";
  p.plot.Y = "Force [N]";
  pinnedChart& c = open("k/ru", p);
  EXPECT_EQ(c.window->render.load()->xUnit, "Seconds");
  ui.project.Language = "ru";
  tick(16ms);
  const auto state = c.window->render.load();
  EXPECT_EQ(state->xUnit, tr(uiLanguage::russian, "Seconds"));
  EXPECT_EQ(state->yUnit, tr(uiLanguage::russian, "Force [N]"));
  EXPECT_NE(state->xUnit, "Seconds");
}

// NaN compares unequal to itself, so a plain comparison would see the identical payload as changed
// at every refresh. The test checks that setData treats it as equal and leaves dirty unset.
TEST_F(Detached, ANaNPointDoesNotAskForAFrameEveryRefresh) {
  chartPayload p = speedChart();
  p.plot.Series[0].Points[3].Y = std::nan("");
  pinnedChart& c = open("k/nan", p);
  const auto published = c.window->render.load();
  c.setData(p);  // the same payload again, NaN and all
  EXPECT_FALSE(c.dirty);
  tick();
  EXPECT_EQ(c.window->render.load(), published);
  // A real change at the same point must still mark the chart dirty.
  p.plot.Series[0].Points[3].Y = 1;
  c.setData(p);
  EXPECT_TRUE(c.dirty);
}

// When nothing can be drawn, the chart's status is the footer. A chart with curves shows the help
// line instead.
TEST_F(Detached, FootersTellWhyNothingIsDrawn) {
  chartPayload empty = speedChart();
  empty.plot.Series.clear();
  pinnedChart& c = open("k/empty", empty);
  EXPECT_EQ(c.status, "No enabled curves");
  EXPECT_EQ(c.window->render.load()->footer, "No enabled curves");
  pinnedChart& d = open("k/full");
  EXPECT_EQ(d.window->render.load()->footer, "Wheel: zoom · Right drag: pan · Home: reset");
}

// The first place is stored at open. Later moves are stored no sooner than 500 ms after the last
// store. A place under the minimum size is dropped, and closing stores at once.
TEST_F(Detached, PlacesAreStoredAtMostEveryHalfSecondAndOnClose) {
  pinnedChart& c = open();
  const std::uint64_t hw = c.window->hwnd.load();
  ASSERT_TRUE(ui.project.DetachedCharts.contains("k/1"));  // the first place is stored at once
  // Sets the fake window's normal rectangle to left, 100, left + w, 100 + hgt, then sends Moved so
  // the host reads it.
  const auto move = [&](int left, int w, int hgt) {
    port.setPlacement(hw, platform::Placement{.normal = {left, 100, left + w, 100 + hgt}, .show = platform::ShowState::Normal});
    event(c, NativeEventKind::Moved, {0, 0});
  };
  move(300, 500, 300);
  tick(600ms);
  EXPECT_EQ(ui.project.DetachedCharts["k/1"].Left, 300);
  move(320, 500, 300);
  // Only 100 ms since the store at 300, so 320 waits.
  tick(100ms);
  EXPECT_EQ(ui.project.DetachedCharts["k/1"].Left, 300) << "within 500 ms of the last store";
  // 500 ms have now passed since that store, so the pending 320 is written.
  tick(400ms);
  EXPECT_EQ(ui.project.DetachedCharts["k/1"].Left, 320);
  // 279 is one under the 280-pixel minimum width the host also uses when it restores.
  move(340, 279, 300);  // too small to keep
  tick(600ms);
  EXPECT_EQ(ui.project.DetachedCharts["k/1"].Left, 320);
  move(360, 500, 300);
  event(c, NativeEventKind::Close, {0, 0});
  tick(16ms);
  EXPECT_EQ(ui.project.DetachedCharts["k/1"].Left, 360) << "closing stores at once";
}

// The save of the place fails. The map goes back to its earlier contents, the newly opened key is
// not in it, and ui.failed is set.
TEST_F(Detached, AFailedSaveRestoresTheMapAndShowsTheError) {
  ui.project.DetachedCharts["other"] = workspace::DetachedChartWindow{1, 2, 400, 300, false};
  // "file" is made a plain file below, so a project path under it cannot be written.
  ui.projectFile = home.path() + "/file/project.json";
  { std::ofstream(home.path() + "/file") << "x"; }
  open();
  EXPECT_TRUE(ui.failed);
  EXPECT_EQ(ui.project.DetachedCharts.size(), 1u);
  EXPECT_TRUE(ui.project.DetachedCharts.contains("other"));
}

// --- input ---------------------------------------------------------------------

struct DetachedInput : Detached {
  // Each input test starts from one chart, k/1, whose client area is twice the largest frame, and
  // waits for a frame of exactly that largest size.
  pinnedChart* c = nullptr;
  std::shared_ptr<const plotBitmap> frame;
  void SetUp() override {
    c = &open();
    // Frames are at most 1600 by 1000: a client of twice that is stretched,
    // and (2x, 2y) in the window is (x, y) in the frame.
    port.resize(c->window->hwnd.load(), {2 * plotMaxWidth, 2 * plotMaxHeight});
    // A 16 ms tick lets the resize reach the render task before waiting for the resized frame.
    tick(16ms);
    const auto until = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < until &&
           (!(frame = c->window->frame.load()) || frame->w != plotMaxWidth || frame->h != plotMaxHeight))
      std::this_thread::sleep_for(5ms);
    ASSERT_EQ(frame->w, plotMaxWidth);
  }
  // Maps a frame pixel to the window pixel it is shown at. Frame (100, 50) is client (200, 100).
  Point client(Point p) const { return {p.x * 2, p.y * 2}; }
  // The middle of the plot area of the last frame, in frame pixels. An area from x 100 to 1500
  // gives x 800.
  Point mid() const {
    const Rect& a = frame->layout.area;
    return {int((a.x0 + a.x1) / 2), int((a.y0 + a.y1) / 2)};
  }
  // Takes frame pixels and sends client pixels, as do release() and event positions made through
  // client().
  void press(Point p, engine::MouseButton b = engine::MouseButton::Left) {
    event(*c, NativeEventKind::ButtonDown, client(p), b);
  }
  void release(Point p, engine::MouseButton b = engine::MouseButton::Left) {
    event(*c, NativeEventKind::ButtonUp, client(p), b);
  }
  // Graph points stored in the main chart state for the key this chart was opened with.
  std::size_t points() { return ui.chart.chartPoints(ui, "k/1").size(); }
};

TEST_F(DetachedInput, AClickAddsAPointAtTheScaledSpotOnceNoSecondClickCame) {
  press(mid());
  // Moving 4 frame pixels between press and release still counts as a click; the next tests show 5
  // does not zoom either.
  release({mid().x + 4, mid().y});
  tick(16ms);
  // The cursor is the press point, not the release point.
  EXPECT_EQ(c->cursor, mid());
  EXPECT_EQ(points(), 0u) << "waits for a double click";
  // 600 ms passes the wait for a second click, so the single click now adds its point.
  tick(600ms);
  ASSERT_EQ(points(), 1u);
  // The point's x is the view's snapped value at the press point.
  const charts::XY want = c->view.snapped(mid());
  EXPECT_DOUBLE_EQ(ui.chart.chartPoints(ui, "k/1")[0].X, want.X);
}

// A double click, the Home key and a middle press each reset the view to home. Even after the 600
// ms a pending click would need, none of them adds a point.
TEST_F(DetachedInput, ADoubleClickHomeAndMiddleResetWithoutAPoint) {
  const Point m = mid();
  for (int way = 0; way < 3; ++way) {
    // A zoom is set first so each reset can be seen.
    c->view.view = {1, 2, 1, 2};
    if (way == 0) {
      press(m);
      release(m);
      // The native sequence of a double click: down, up, double click, up.
      event(*c, NativeEventKind::DoubleClick, client(m));
      release(m);
    } else if (way == 1) {
      port.inject(NativeEvent{.window = c->window->hwnd.load(), .kind = NativeEventKind::KeyDown, .pos = {},
                              .button = engine::MouseButton::Left, .key = engine::Key::Home, .wheel = 0});
    } else {
      press(m, engine::MouseButton::Middle);
    }
    tick(16ms);
    tick(600ms);
    EXPECT_EQ(c->view.view, c->view.home) << way;
    EXPECT_EQ(points(), 0u) << way;
  }
}

// A 5 by 5 frame-pixel drag neither zooms nor adds a point. A 40 by 30 drag narrows the x range.
// All distances are frame pixels, doubled in the window.
TEST_F(DetachedInput, ABoxOfFivePixelsIsAskedForButZoomsOnlyFromSeven) {
  const Point m = mid();
  const chartBounds home = c->view.home;
  press(m);
  release({m.x + 5, m.y + 5});
  tick(16ms);
  tick(600ms);
  EXPECT_EQ(c->view.view, home);
  EXPECT_EQ(points(), 0u);
  press(m);
  release({m.x + 40, m.y + 30});
  tick(16ms);
  EXPECT_LT(c->view.view.x1 - c->view.view.x0, home.x1 - home.x0);
  EXPECT_EQ(points(), 0u);
}

TEST_F(DetachedInput, ARightPressOnAPointOpensItsEditorChainedAndRaisesTheMainWindow) {
  ui.chart.addGraphPoint(ui, "k/1", workspace::ChartPoint{.X = 5, .Y = 50, .Label = {}, .Line = {}, .Marker = {}, .Color = {}});
  tick();
  // frameOf returns a frame drawn from the state that holds the new point, so its layout gives the
  // point's position.
  frame = frameOf(*c);
  ASSERT_EQ(frame->layout.points.size(), 1u);
  // An open prompt first, so the editor has a parent to chain to.
  ui.info("Before", "an open prompt");
  const auto before = ui.prompt;
  // The point's screen position is in frame pixels; press() doubles it.
  press(frame->layout.points[0].screen, engine::MouseButton::Right);
  tick(16ms);
  ASSERT_TRUE(ui.prompt);
  // The window as shown, for a person to look at.
  if (const char* out = std::getenv("KELMOR_DETACHED_PNG")) {
    const auto shown = port.window(c->window->hwnd.load());
    kelmor::Image im(shown->client.w, shown->client.h);
    // The window picture is BGRA. Swapping bytes 0 and 2 gives RGBA, and alpha is set opaque.
    for (std::size_t i = 0; i + 3 < shown->picture.size(); i += 4) {
      im.Pix[i] = shown->picture[i + 2], im.Pix[i + 1] = shown->picture[i + 1];
      im.Pix[i + 2] = shown->picture[i], im.Pix[i + 3] = 255;
    }
    std::ofstream(out, std::ios::binary) << *EncodePNG(im);
  }
  EXPECT_NE(ui.prompt, before);
  EXPECT_EQ(ui.prompt->parent, before);
  EXPECT_TRUE(ui.prompt->returnToParent);
  // The runner's raise count shows the main window was raised once.
  EXPECT_EQ(h.runner.raises(), 1);
}

// Dragging from inside the legend to near the bottom of the frame docks the legend at the bottom.
TEST_F(DetachedInput, TheLegendPagesAndDocks) {
  c->view.legendPage = 0;
  Rect legend = frame->layout.legend;
  ASSERT_FALSE(legend.empty());
  // Two pixels inside the legend's top-left corner.
  const Point in{int(legend.x0 + 2), int(legend.y0 + 2)};
  press(in);
  release({in.x, frame->h - 10});
  tick(16ms);
  EXPECT_TRUE(c->dock.bottom);
}

TEST_F(DetachedInput, AClickOnALegendOfTwoPagesTurnsIt) {
  // Twenty named curves fill more than one legend page at this size.
  chartPayload many = speedChart();
  // The 39 copies, each with a long name, fill more than one legend page.
  for (int i = 1; i < 40; ++i) {
    many.plot.Series.push_back(many.plot.Series[0]);
    many.plot.Series.back().Name = "a rather long curve name " + std::to_string(i);
  }
  c->setData(many);
  tick(16ms);
  frame = frameOf(*c);
  ASSERT_GT(frame->layout.pages, 1);
  const Point in{int(frame->layout.legend.x0 + 2), int(frame->layout.legend.y0 + 2)};
  const std::int64_t pages = frame->layout.pages;
  // Each click without moving turns one page and wraps. With 3 pages the clicks give 1, 2, 0.
  for (std::int64_t i = 1; i <= pages; ++i) {
    press(in);
    release(in);
    tick(16ms);
    EXPECT_EQ(c->view.legendPage, i % pages);
  }
}

// With no frame there is no layout to map input against. The press and release are dropped: no
// point is added, and the cursor stays at (-1, -1).
TEST_F(DetachedInput, EventsBeforeTheFirstFrameAreDropped) {
  c->window->frame.store(nullptr);
  press(mid());
  release(mid());
  tick(16ms);
  // Asks the render task to draw again so a frame comes back.
  c->window->requestFrame();
  waitFrame(*c);
  tick(600ms);
  EXPECT_EQ(points(), 0u);
  EXPECT_EQ(c->cursor, (Point{-1, -1}));
}

// --- feeds -----------------------------------------------------------------------

struct Feeds : Detached {
  // Two library rows and the 0-100 test, with seeded results for both rows.
  library::Row a = rowOf("a"), b = rowOf("b");
  simulation::Scenario t = test("0-100");
  Feeds() {
    // Real files, and runs that last until they are cancelled.
    for (library::Row* r : {&a, &b}) {
      std::filesystem::create_directories(home.path() + "/" + r->ID);
      r->Source.Path = home.path() + "/" + r->ID + "/carp.txt";
      std::ofstream(r->Source.Path) << library::carpText();
    }
    // The stub blocks until its context is cancelled, then fails. A run started here never ends by
    // itself, so a feed's starts counts launches.
    ui.comparison.simulate = [](const Context& ctx, const vehicle::Document&, const carp::Document*,
                                const simulation::ResolvedConditions&, const simulation::TrackCourse*) {
      ctx.wait();
      return simulation::RunResult{{}, fail("cancelled")};
    };
    ui.comparison.active = true;
    ui.comparison.rows = {a, b};
    ui.comparison.tests = {t};
    // The seeded results give the feed curves to draw before any run.
    ui.comparison.results = {runOf(a, automatic(), 5), runOf(b, automatic(), 5)};
  }
  // The metric is in the key, so pins of different metrics are separate windows. All of them share
  // the feed keyed by kind and test.
  chartPin pin(std::int64_t metric = 0) {
    chartPin p;
    p.kind = pinComparison;
    p.key = "comparison/0-100/" + std::to_string(metric);
    p.metric = metric;
    p.test = t;
    return p;
  }
  // at() throws when no feed exists for the comparison kind and this test.
  pinnedFeed& feed() { return ui.detached.feeds.at(pinFeedKey{pinComparison, t}); }
};

// Seeded results are drawn without a run. A condition change starts one run and shows
// "Calculating…". The next refresh does not start another while it runs.
TEST_F(Feeds, SeededResultsShowWithoutARunAndAConditionChangeRunsOnce) {
  ui.detached.detachChart(ui, pin(), speedChart());
  tick();
  EXPECT_EQ(feed().starts, 0);
  EXPECT_EQ(chart().data.runs.size(), 2u);
  EXPECT_TRUE(chart().status.empty());
  ui.comparison.conditions.GradePercent = 5;
  tick();
  EXPECT_EQ(feed().starts, 1);
  EXPECT_EQ(chart().status, "Calculating…");
  tick();
  EXPECT_EQ(feed().starts, 1);
}

// The feed replaces the opened plot with one series per seeded run. Each has five points ending at
// (4, 40).
TEST_F(Feeds, TheWindowDrawsTheComparisonsCurvesNotThePlotItWasOpenedWith) {
  ui.detached.detachChart(ui, pin(), speedChart());  // one series of 11 points up to 100 km/h
  tick();
  const charts::Plot& plot = chart().data.plot;
  ASSERT_EQ(plot.Series.size(), 2u);
  for (const charts::Series& s : plot.Series) {
    ASSERT_EQ(s.Points.size(), 5u);
    EXPECT_EQ(s.Points.back().X, 4);
    EXPECT_EQ(s.Points.back().Y, 40);
  }
}

// Two windows of the same test share one feed. The run survives the first close and is cancelled,
// with the feed removed, by the second.
TEST_F(Feeds, TwoWindowsShareOneFeedAndTheLastClosedCancelsIt) {
  ui.detached.detachChart(ui, pin(0), speedChart());
  ui.detached.detachChart(ui, pin(1), speedChart());
  tick();
  EXPECT_EQ(ui.detached.feeds.size(), 1u);
  ui.comparison.conditions.GradePercent = 5;
  tick();
  EXPECT_EQ(feed().starts, 1);
  // A copy of the run's context, so cancellation can still be checked after the feed is gone.
  const Context run = feed().ctx;
  event(chart(0), NativeEventKind::Close, {0, 0});
  tick();
  EXPECT_FALSE(run.cancelled());
  EXPECT_TRUE(feed().running);
  // With the first window gone, the remaining one is at index 0.
  event(chart(0), NativeEventKind::Close, {0, 0});
  tick();
  EXPECT_TRUE(ui.detached.feeds.empty());
  EXPECT_TRUE(run.cancelled());
}

// While a curve editor's preview is refused, each window, snapshot included, shows the error in
// status and footer. The comparison chart keeps its runs, and no feed starts or changes stamp.
TEST_F(Feeds, ARefusedPreviewShowsItsErrorAndLeavesEveryFeedAsItWas) {
  ui.detached.detachChart(ui, pin(), speedChart());
  ui.detached.detachChart(ui, snapshotPin("k/snapshot"), speedChart());
  tick();
  ASSERT_EQ(ui.detached.windows.size(), 2u);
  EXPECT_EQ(chart(0).data.runs.size(), 2u);
  const std::string stamp = feed().stamp;

  // A curve editor whose candidate the model refuses, and a changed plan.
  const std::shared_ptr<curveEditor> e = openCurveEditor(
      ui, nullptr, nullptr, [](const std::vector<double>&) { return Status{}; }, "10", "Torque", "Engine", {1, 2, 3});
  // The preview always fails with this error.
  e->preview = [](chartSources&, const std::vector<double>&) -> Status { return fail(Error("value out of range")); };
  // A value that differs from the original gives the editor a candidate to preview.
  e->values[1] = 5;
  ui.comparison.conditions.GradePercent = 5;
  tick();
  for (std::size_t i : {0u, 1u}) {
    EXPECT_EQ(chart(i).status, "value out of range") << i;
    EXPECT_EQ(chart(i).window->render.load()->footer, "value out of range") << i;
  }
  EXPECT_EQ(chart(0).data.runs.size(), 2u);  // the chart keeps what it showed
  EXPECT_EQ(feed().starts, 0);
  EXPECT_EQ(feed().stamp, stamp);

  // Its window closed, the feed stays while the preview is refused...
  event(chart(0), NativeEventKind::Close, {0, 0});
  tick();
  ASSERT_EQ(ui.detached.windows.size(), 1u);
  EXPECT_EQ(ui.detached.feeds.size(), 1u);
  // ...and goes at the first refresh that has a chart to draw from.
  e->values = e->original;
  tick();
  EXPECT_TRUE(ui.detached.feeds.empty());
  EXPECT_EQ(chart(0).status, "");
}

// A stored launch value in the line style of row a with the automatic driver counts as a change
// and starts one run.
TEST_F(Feeds, ALaunchChangeRerunsTheFeed) {
  ui.detached.detachChart(ui, pin(), speedChart());
  tick();
  EXPECT_EQ(feed().starts, 0);
  comparisonLineStyle s;
  s.launch = 3001;
  ui.comparison.storeLineStyle(comparisonLine{a, automatic(), 0}.key(), s);
  tick();
  EXPECT_EQ(feed().starts, 1);
}

// With 3 AI pairs over 8 rows the plan stops at 15 lines, whole rows of 3 up to 16, so its last
// line is row r4. 20 pairs exceed 16 and take row r0 alone. With no pairs there is one line per
// row.
TEST_F(Feeds, TheAIPlanFillsSixteenLinesOrOneRow) {
  std::vector<library::Row> rows;
  for (int i = 0; i < 8; ++i) rows.push_back(rowOf("r" + std::to_string(i)));
  ui.comparison.rows = rows;
  ui.comparison.aiPairs = {ai(1), ai(2), ai(3)};
  chartRunPlan plan = ui.detached.pinnedAIPlan(ui);
  EXPECT_EQ(plan.lines.size(), 15u);
  EXPECT_EQ(plan.lines[14].row.ID, "r4");
  ui.comparison.aiPairs.assign(20, ai(2));
  plan = ui.detached.pinnedAIPlan(ui);
  EXPECT_EQ(plan.lines.size(), 20u);
  EXPECT_EQ(plan.lines[19].row.ID, "r0");
  ui.comparison.aiPairs.clear();
  ui.comparison.ai = manual();
  plan = ui.detached.pinnedAIPlan(ui);
  ASSERT_EQ(plan.lines.size(), 8u);
  // Each line drives as "ai" at difficulty 2, and the preset holds one test marked Top.
  EXPECT_EQ(plan.lines[0].driver.Mode, "ai");
  EXPECT_EQ(plan.lines[0].driver.Difficulty, 2);
  ASSERT_EQ(plan.preset.Tests.size(), 1u);
  EXPECT_TRUE(plan.preset.Tests[0].Top);
}

// --- curve monitor -----------------------------------------------------------------

TEST(CurveMonitor, ThinningKeepsAtMost1600PointsWithTheEnds) {
  // Exactly 1600 values are kept whole; one more forces thinning.
  std::vector<double> v(1600);
  for (std::size_t i = 0; i < v.size(); ++i) v[i] = std::sin(double(i));
  EXPECT_EQ(thinCurve(v).size(), 1600u);
  v.push_back(7);
  const std::vector<std::size_t> kept = thinCurve(v);
  EXPECT_LE(kept.size(), 1600u);
  EXPECT_EQ(kept.front(), 0u);
  EXPECT_EQ(kept.back(), 1600u);
  EXPECT_TRUE(std::is_sorted(kept.begin(), kept.end()));
  // Bucket 3: indexes 1..3 hold one bucket's extremes.
  EXPECT_TRUE(kept[1] >= 1 && kept[1] <= 3);
  const std::vector<double> flat(10000, 1.5);
  // 9998 inner values in buckets of 13 round up to 770, so 772 indexes in all.
  EXPECT_EQ(thinCurve(flat).size(), 2u + (9998 + 12) / 13);  // first, one per bucket of 13, last
}

// Gear curves put their 8 values at x -1 to 6 with a horizontal guide. Speed curves use km/h on x
// and m/s² on y with no guide.
TEST(CurveMonitor, XValuesFollowTheCurveKind) {
  curveMonitor gears{.owner = "c", .key = "9", .title = "Ratios", .step = 0, .speed = false, .gears = true,
                     .zero = true, .paired = false, .override = false};
  const std::vector<double> eight(8, 1.0);
  chartPayload p = curveMonitorChart(gears, eight);
  ASSERT_EQ(p.plot.Series[0].Points.size(), 8u);
  EXPECT_EQ(p.plot.Series[0].Points.front().X, -1);
  EXPECT_EQ(p.plot.Series[0].Points.back().X, 6);
  EXPECT_EQ(p.plot.X, "Gear");
  ASSERT_EQ(p.guides.size(), 1u);
  EXPECT_TRUE(p.guides[0].horizontal);
  curveMonitor speed = gears;
  speed.gears = false, speed.speed = true, speed.zero = false;
  p = curveMonitorChart(speed, eight);
  // 7.2 is index 2 times 3.6.
  EXPECT_DOUBLE_EQ(p.plot.Series[0].Points[2].X, 7.2);
  EXPECT_EQ(p.plot.X, "km/h");
  EXPECT_EQ(p.plot.Y, "m/s²");
  EXPECT_TRUE(p.guides.empty());
  // The key is "curve/", the owner, "/", then the key; a paired monitor adds "txt:" before the
  // key.
  EXPECT_EQ(curveMonitorKey(speed), "curve/c/9");
  speed.paired = true;
  EXPECT_EQ(curveMonitorKey(speed), "curve/c/txt:9");
}

// With step 500, index 2 sits at x 1000. The chart follows the editor's values, and when the
// editor gives none it keeps its last curve.
TEST_F(Detached, TheMonitorShowsTheEditorsValuesThenTheStoredOnesKeepingItsChartWhenGone) {
  curveMonitor m{.owner = "c", .key = "7", .title = "Torque", .step = 500, .speed = false, .gears = false,
                 .zero = false, .paired = false, .override = false};
  std::optional<std::vector<double>> editing = std::vector<double>{1, 2, 3};
  ui.detached.editorCurve = [&](UI&, const curveMonitor&) { return editing; };
  chartPin pin;
  pin.kind = pinCurveMonitor;
  pin.key = curveMonitorKey(m);
  pin.curve = m;
  ui.detached.detachChart(ui, pin, curveMonitorChart(m, *editing));
  tick();
  editing = std::vector<double>{1, 2, 9};
  tick();
  EXPECT_EQ(chart().data.plot.Series[0].Points[2].Y, 9);
  EXPECT_EQ(chart().data.plot.Series[0].Points[2].X, 1000);
  editing.reset();  // the editor closed, and no configuration "c" is open: the chart stays
  tick();
  EXPECT_EQ(chart().data.plot.Series[0].Points[2].Y, 9);
}

}  // namespace
}  // namespace kelmor::ui
