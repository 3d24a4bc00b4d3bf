// The host of the detached windows over the in-memory window port: making
// windows, placement, painting, turning native events into the input queue,
// closing, and ending.
#include "ui/detached/plot_host.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace kelmor::ui {
namespace {

using engine::MouseButton;
using engine::NativeEvent;
using engine::NativeEventKind;
using namespace std::chrono_literals;

// The window's callback posts a frame-ready event to the fake port for its handle, so a new frame
// reaches the host's paint. The port is held by reference and must outlive the window.
std::shared_ptr<plotWindow> windowFor(engine::FakeNativeWindows& port, std::string title,
                                      std::optional<workspace::DetachedChartWindow> saved = std::nullopt) {
  return std::make_shared<plotWindow>(std::move(title), saved, [&port](std::uint64_t h) { port.postFrameReady(h); });
}

// A frame whose pixel (x, y) holds blue x, green y, red 7.
std::shared_ptr<const plotBitmap> gradient(int w, int h) {
  // Bytes are truncated to 8 bits, so x of 300 and up wrap.
  auto b = std::make_shared<plotBitmap>();
  b->w = w, b->h = h;
  b->bgra.resize(std::size_t(w) * std::size_t(h) * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = &b->bgra[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4];
      p[0] = std::uint8_t(x), p[1] = std::uint8_t(y), p[2] = 7, p[3] = 255;
    }
  return b;
}

// A host over an in-memory window port, what the host's tests start from;
// a table of cases takes a fresh one per case.
struct fakeDesktop {
  // The port is declared first, so it is built before the host that holds it and destroyed after
  // it.
  engine::FakeNativeWindows port;
  plotWindowHost host{port};

  std::shared_ptr<plotWindow> window(std::string title,
                                     std::optional<workspace::DetachedChartWindow> saved = std::nullopt) {
    return windowFor(port, std::move(title), saved);
  }
  // Hands the window to the host and lets it make it; false where the host
  // would not take it.
  [[nodiscard]] bool open(const std::shared_ptr<plotWindow>& w) {
    if (!host.open.trySend(w)) return false;
    host.step();
    return true;
  }
};

// With nothing saved, the client is 760 by 460. That size is also packed into size, and the stored
// placement is 760 wide. Nothing is presented before a frame.
TEST(PlotHost, AWindowOpensShownAtTheDefaultSizeWithItsTitle) {
  fakeDesktop d;
  const auto w = d.window("Speed — kelmor");
  ASSERT_TRUE(d.open(w));
  const std::uint64_t h = w->hwnd.load();
  ASSERT_NE(h, 0u);
  const auto made = d.port.window(h);
  ASSERT_TRUE(made);
  EXPECT_EQ(made->title, "Speed — kelmor");
  EXPECT_TRUE(made->shown);
  EXPECT_EQ(made->client, (engine::Size{760, 460}));
  EXPECT_EQ(w->size.load(), packPlotSize(760, 460));
  const auto placed = w->placement.load();
  ASSERT_TRUE(placed);
  EXPECT_EQ(placed->Right - placed->Left, 760);
  EXPECT_FALSE(w->closed.load());
  // Painted before its first frame: nothing is shown, nothing fails.
  EXPECT_EQ(made->presents, 0);
  EXPECT_EQ(d.host.windowCount(), 1u);
}

// A saved place is restored only when it is at least 280 by 180, at most 16000 wide, and on a
// monitor of the fake port. Otherwise the window opens at the default size.
TEST(PlotHost, SavedRectanglesAreRestoredOnlyWithinTheLimitsAndOnAMonitor) {
  struct Case {
    const char* what;
    workspace::DetachedChartWindow saved;
    bool restored;
  };
  const Case cases[] = {
      {"279 wide", {10, 10, 289, 190, false}, false},
      {"exactly 280 by 180", {10, 10, 290, 190, false}, true},
      {"179 high", {10, 10, 290, 189, false}, false},
      {"16001 wide", {0, 10, 16001, 600, false}, false},
      {"16000 wide", {0, 10, 16000, 600, false}, true},
      {"off every monitor", {5000, 5000, 5800, 5500, false}, false},
      {"maximized", {40, 50, 840, 550, true}, true},
  };
  for (const Case& c : cases) {
    fakeDesktop d;
    const auto w = d.window("t", c.saved);
    ASSERT_TRUE(d.open(w));
    const auto made = d.port.window(w->hwnd.load());
    ASSERT_TRUE(made) << c.what;
    EXPECT_TRUE(made->shown) << c.what;
    const platform::DesktopRect want{c.saved.Left, c.saved.Top, c.saved.Right, c.saved.Bottom};
    // A restored window's normal rectangle equals the saved one exactly.
    EXPECT_EQ(made->place.normal == want, c.restored) << c.what;
    if (!c.restored) {
      EXPECT_EQ(made->client, (engine::Size{760, 460})) << c.what;
    }
    // Maximized is kept only when the place itself was restored.
    EXPECT_EQ(made->place.show == platform::ShowState::Maximized, c.restored && c.saved.Maximized) << c.what;
    const auto stored = w->placement.load();
    ASSERT_TRUE(stored) << c.what;
    EXPECT_EQ(stored->Maximized, c.restored && c.saved.Maximized) << c.what;
  }
}

// When placement fails, the window is still shown, at the default client size.
TEST(PlotHost, AFailedPlacementShowsTheWindowAtItsDefaultPlace) {
  fakeDesktop d;
  d.port.failPlacement = true;
  const auto w = d.window("t", workspace::DetachedChartWindow{10, 10, 600, 400, false});
  ASSERT_TRUE(d.open(w));
  const auto made = d.port.window(w->hwnd.load());
  ASSERT_TRUE(made);
  EXPECT_TRUE(made->shown);
  EXPECT_EQ(made->client, (engine::Size{760, 460}));
}

// The failure of the second window leaves the first made. The failed one has handle 0 and is
// marked failed and closed, with done cancelled.
TEST(PlotHost, TheSecondOfTwoWindowsFailsAloneAndATitleWithANulOpensUntitled) {
  fakeDesktop d;
  d.port.failAt = 2;
  // The length of 7 keeps the NUL inside the string; the window is then made without a title.
  const auto a = d.window(std::string("Tor\0que", 7));
  const auto b = d.window("Power");
  ASSERT_TRUE(d.host.open.trySend(a));
  ASSERT_TRUE(d.host.open.trySend(b));
  d.host.step();
  ASSERT_NE(a->hwnd.load(), 0u);
  EXPECT_FALSE(a->closed.load());
  EXPECT_FALSE(a->failed.load());
  const auto made = d.port.window(a->hwnd.load());
  ASSERT_TRUE(made);
  EXPECT_FALSE(made->titled);
  EXPECT_EQ(b->hwnd.load(), 0u);
  EXPECT_TRUE(b->failed.load());
  EXPECT_TRUE(b->closed.load());
  EXPECT_TRUE(b->done.cancelled());
  EXPECT_EQ(d.host.windowCount(), 1u);
}

// In the expected order: moves in a burst collapse to the last; a release is followed by a lost
// capture; only Home keys are queued; and a leave is queued once until a move.
TEST(PlotHost, NativeEventsBecomeTheQueuedInputInTheirOrder) {
  struct Case {
    const char* what;
    std::vector<NativeEvent> in;  // window filled in below
    std::vector<plotInput> want;
  };
  const auto ev = [](NativeEventKind k, Point p = {}, MouseButton b = MouseButton::Left, int wheel = 0,
                     engine::Key key = engine::Key::Count) {
    // The window is left unset here and filled in per case.
    return NativeEvent{.kind = k, .pos = p, .button = b, .key = key, .wheel = wheel};
  };
  const Case cases[] = {
      {"a burst of moves is one move; a move after a press is its own",
       {ev(NativeEventKind::MouseMove, {1, 1}), ev(NativeEventKind::MouseMove, {2, 2}),
        ev(NativeEventKind::ButtonDown, {2, 2}), ev(NativeEventKind::MouseMove, {3, 3})},
       {{plotMouseMove, {2, 2}, 0}, {plotLeftDown, {2, 2}, 0}, {plotMouseMove, {3, 3}, 0}}},
      {"press, drag outside, release: the release comes before the lost capture",
       {ev(NativeEventKind::ButtonDown, {10, 10}), ev(NativeEventKind::MouseMove, {-40, 900}),
        ev(NativeEventKind::ButtonUp, {-40, 900})},
       {{plotLeftDown, {10, 10}, 0}, {plotMouseMove, {-40, 900}, 0}, {plotLeftUp, {-40, 900}, 0}, {plotCaptureLost, {}, 0}}},
      {"a double click",
       {ev(NativeEventKind::ButtonDown, {5, 6}), ev(NativeEventKind::ButtonUp, {5, 6}),
        ev(NativeEventKind::DoubleClick, {5, 6}), ev(NativeEventKind::ButtonUp, {5, 6})},
       {{plotLeftDown, {5, 6}, 0},
        {plotLeftUp, {5, 6}, 0},
        {plotCaptureLost, {}, 0},
        {plotLeftDouble, {5, 6}, 0},
        {plotLeftUp, {5, 6}, 0}}},
      {"right and middle buttons",
       {ev(NativeEventKind::ButtonDown, {1, 2}, MouseButton::Right), ev(NativeEventKind::ButtonUp, {3, 4}, MouseButton::Right),
        ev(NativeEventKind::ButtonDown, {5, 6}, MouseButton::Middle), ev(NativeEventKind::ButtonUp, {5, 6}, MouseButton::Middle)},
       {{plotRightDown, {1, 2}, 0}, {plotRightUp, {3, 4}, 0}, {plotCaptureLost, {}, 0}, {plotMiddleDown, {5, 6}, 0}}},
      {"only the Home key is queued",
       {ev(NativeEventKind::KeyDown, {}, MouseButton::Left, 0, engine::Key::A),
        ev(NativeEventKind::KeyDown, {}, MouseButton::Left, 0, engine::Key::Home)},
       {{plotHomeKey, {0, 0}, 0}}},
      {"a wheel keeps its client position and signed delta",
       {ev(NativeEventKind::Wheel, {30, 40}, MouseButton::Left, -240)},
       {{plotWheel, {30, 40}, -240}}},
      {"leaving is queued once per visit; a move re-arms it",
       {ev(NativeEventKind::MouseMove, {1, 1}), ev(NativeEventKind::Leave), ev(NativeEventKind::Leave),
        ev(NativeEventKind::MouseMove, {2, 2}), ev(NativeEventKind::Leave)},
       {{plotMouseMove, {1, 1}, 0}, {plotMouseLeave, {0, 0}, 0}, {plotMouseMove, {2, 2}, 0}, {plotMouseLeave, {0, 0}, 0}}},
  };
  for (const Case& c : cases) {
    fakeDesktop d;
    const auto w = d.window("t");
    ASSERT_TRUE(d.open(w));
    for (NativeEvent e : c.in) {
      e.window = w->hwnd.load();
      d.port.inject(e);
    }
    // Events of a window that is not the host's are left alone.
    d.port.inject({.window = 999, .kind = NativeEventKind::ButtonDown});
    d.host.step();
    // Only the events of this window are compared, so the foreign press adds nothing to them.
    EXPECT_EQ(w->events(), c.want) << c.what;
  }
}

// A 300 by 200 frame is shown nearest-pixel stretched to the 760 by 460 client.
TEST(PlotHost, AReadyFrameIsShownStretchedOverTheClientArea) {
  fakeDesktop d;
  const auto w = d.window("t");
  ASSERT_TRUE(d.open(w));
  const std::uint64_t h = w->hwnd.load();
  const auto f = gradient(300, 200);
  w->frame.store(f);
  d.port.postFrameReady(h);
  d.host.step();
  auto made = d.port.window(h);
  ASSERT_TRUE(made);
  EXPECT_EQ(made->presents, 1);
  EXPECT_EQ(made->picture, engine::StretchNearest(f->bgra.data(), 300, 200, 760, 460));
  // The client's last pixel shows the frame's last pixel.
  const std::size_t last = (std::size_t(459) * 760 + 759) * 4;
  // 299 truncated to a byte is 43, as the gradient stored it.
  EXPECT_EQ(made->picture[last], std::uint8_t(299));
  EXPECT_EQ(made->picture[last + 1], std::uint8_t(199));

  // A resize stores the new size, asks for a frame and paints again.
  while (w->wake.tryReceive()) {
  }
  d.port.resize(h, {400, 300});
  d.host.step();
  EXPECT_EQ(w->size.load(), packPlotSize(400, 300));
  EXPECT_EQ(w->wake.size(), 1u);
  made = d.port.window(h);
  EXPECT_EQ(made->picture.size(), std::size_t(400) * 300 * 4);
}

// A minimized place is not stored: the very same record remains. A maximized one is stored with
// its normal rectangle and the Maximized flag.
TEST(PlotHost, MinimizingKeepsTheLastNormalRectangleAndMaximizingStoresIt) {
  fakeDesktop d;
  const auto w = d.window("t");
  ASSERT_TRUE(d.open(w));
  const std::uint64_t h = w->hwnd.load();
  const auto before = w->placement.load();
  ASSERT_TRUE(before);
  ASSERT_TRUE(d.port.setPlacement(h, {{1, 2, 700, 500}, platform::ShowState::Minimized}));
  d.port.inject({.window = h, .kind = NativeEventKind::Moved});
  d.host.step();
  EXPECT_EQ(w->placement.load(), before);  // the very record: nothing was stored
  ASSERT_TRUE(d.port.setPlacement(h, {{1, 2, 700, 500}, platform::ShowState::Maximized}));
  d.port.inject({.window = h, .kind = NativeEventKind::Moved});
  d.host.step();
  const auto after = w->placement.load();
  ASSERT_TRUE(after);
  EXPECT_EQ(after->Left, 1);
  EXPECT_EQ(after->Bottom, 500);
  EXPECT_TRUE(after->Maximized);
}

// A close marks the window closed but not failed, cancels done, clears its handle, and removes it
// from both port and host.
TEST(PlotHost, ClosingAWindowMarksItClosedAndForgetsIt) {
  fakeDesktop d;
  const auto w = d.window("t");
  ASSERT_TRUE(d.open(w));
  const std::uint64_t h = w->hwnd.load();
  d.port.inject({.window = h, .kind = NativeEventKind::Close});
  d.host.step();
  EXPECT_TRUE(w->closed.load());
  EXPECT_FALSE(w->failed.load());
  EXPECT_TRUE(w->done.cancelled());
  EXPECT_EQ(w->hwnd.load(), 0u);
  EXPECT_FALSE(d.port.window(h));
  EXPECT_EQ(d.host.windowCount(), 0u);
  EXPECT_FALSE(d.host.find(h));
}

// finish() destroys the made window. The three only queued are marked failed and closed, with done
// cancelled. The host is done and refuses later windows, and only one window was ever created.
TEST(PlotHost, FinishingDestroysItsWindowsAndFailsThoseStillWaiting) {
  fakeDesktop d;
  const auto made = d.window("made");
  ASSERT_TRUE(d.open(made));
  std::vector<std::shared_ptr<plotWindow>> waiting;
  for (int i = 0; i < 3; ++i) {
    waiting.push_back(d.window("waiting"));
    // Each has a render task running, so stopRender has a task to end.
    waiting.back()->startRender([](int w, int h, const plotRenderState&) { return plotBitmap{w, h, {}, {}}; });
    ASSERT_TRUE(d.host.open.trySend(waiting.back()));
  }
  d.host.finish();
  EXPECT_TRUE(made->closed.load());
  EXPECT_TRUE(made->done.cancelled());
  EXPECT_TRUE(d.port.windows().empty());
  for (const auto& w : waiting) {
    EXPECT_TRUE(w->failed.load());
    EXPECT_TRUE(w->closed.load());
    EXPECT_TRUE(w->done.cancelled());
    w->stopRender();  // returns: the task has ended with done
  }
  EXPECT_TRUE(d.host.done.cancelled());
  EXPECT_FALSE(d.host.open.trySend(d.window("late")));
  EXPECT_EQ(d.port.created(), 1);
}

// Many windows opened and closed with the host on its own thread and a
// render task per window: run under the thread sanitizer it shows the
// sharing rules hold.
TEST(PlotHost, ManyOpenAndCloseCyclesOnTheHostThread) {
  engine::FakeNativeWindows port;
  plotHostThread thread(port);
  // Polls a condition every 100 µs for up to 20 s and returns false on timeout.
  const auto until = [](const auto& cond) {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!cond()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(100us);
    }
    return true;
  };
  // 1,000 windows, eight at a time (as many as may wait to be made).
  for (int round = 0; round < 125; ++round) {
    std::vector<std::shared_ptr<plotWindow>> ws;
    for (int i = 0; i < 8; ++i) {
      const auto w = windowFor(port, "cycle");
      w->startRender([](int w, int h, const plotRenderState&) {
        plotBitmap b;
        b.w = w, b.h = h;
        b.bgra.assign(std::size_t(w) * std::size_t(h) * 4, 0x80);
        return b;
      });
      // A published state gives each render task something to draw.
      w->publish(std::make_shared<const plotRenderState>());
      ASSERT_TRUE(thread.host().open.send(w));
      ws.push_back(w);
    }
    for (const auto& w : ws) {
      // Waits until the host thread has made the window.
      ASSERT_TRUE(until([&] { return w->hwnd.load() != 0; })) << round;
      w->push(plotMouseMove, {1, 1}, 0);  // the GUI side's reads while the host writes
      port.inject({.window = w->hwnd.load(), .kind = NativeEventKind::MouseMove, .pos = {2, 2}});
      // The close is queued behind the move, so both go through the host before the window ends.
      port.inject({.window = w->hwnd.load(), .kind = NativeEventKind::Close});
    }
    for (const auto& w : ws) {
      ASSERT_TRUE(until([&] { return w->closed.load(); })) << round;
      // Reads the queue, then ends the render task, once the host has marked the window closed.
      w->events();
      w->stopRender();
    }
  }
  // Stopping the thread finishes the host, so it is done and no window remains in the port.
  thread.stop();
  EXPECT_TRUE(thread.host().done.cancelled());
  EXPECT_TRUE(port.windows().empty());
}

TEST(PlotHost, StretchingPicksTheNearestSourcePixel) {
  // A 2 × 1 picture of blue 10 and blue 20.
  const std::vector<std::uint8_t> src = {10, 0, 0, 255, 20, 0, 0, 255};
  struct Case {
    int tw, th;
    std::vector<std::uint8_t> blues;  // per target pixel, row by row
  };
  // In 3 wide, columns 0 and 1 take source pixel 0 and column 2 takes pixel 1; the single source
  // row fills both target rows. A zero width gives no pixels.
  const Case cases[] = {
      {4, 1, {10, 10, 20, 20}},
      {3, 2, {10, 10, 20, 10, 10, 20}},
      {1, 1, {10}},
      {0, 5, {}},
  };
  for (const Case& c : cases) {
    const std::vector<std::uint8_t> out = engine::StretchNearest(src.data(), 2, 1, c.tw, c.th);
    ASSERT_EQ(out.size(), c.blues.size() * 4) << c.tw;
    for (std::size_t i = 0; i < c.blues.size(); ++i) EXPECT_EQ(out[i * 4], c.blues[i]) << c.tw << " " << i;
  }
}

}  // namespace
}  // namespace kelmor::ui
