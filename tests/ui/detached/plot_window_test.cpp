// The shared record of a detached window: its input queue and its render
// task.
#include "ui/detached/plot_window.h"

#include "fonts/fixed_face.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace kelmor::ui {
namespace {

using namespace std::chrono_literals;

// Reduces events to their kinds, so an order of kinds can be checked in one assertion while
// positions and deltas are ignored.
std::vector<std::uint32_t> kinds(const std::vector<plotInput>& events) {
  std::vector<std::uint32_t> out;
  for (const plotInput& e : events) out.push_back(e.kind);
  return out;
}

// Each case fills a fresh window with `before` (at the origin, delta 0), then pushes `last`. A
// move that arrives while a move is last in the queue overwrites that move, even in a full queue.
// Any other event arriving at 128 is dropped.
TEST(PlotWindow, TheQueueHoldsAtMost128AndMovesCoalesce) {
  struct Case {
    const char* what;
    std::vector<std::uint32_t> before;  // queued first
    plotInput last;                     // then this one
    std::size_t size;
    plotInput tail;
  };
  const std::vector<std::uint32_t> clicks128(128, plotLeftDown);
  std::vector<std::uint32_t> clicks127(127, plotLeftDown);
  // 127 clicks plus one move make a full queue of 128 whose tail is a move. That tail is what the
  // coalescing cases rely on.
  std::vector<std::uint32_t> endsInMove = clicks127;
  endsInMove.push_back(plotMouseMove);
  const Case cases[] = {
      {"the 129th event is dropped", clicks128, {plotLeftUp, {1, 1}, 0}, 128, {plotLeftDown, {0, 0}, 0}},
      {"a 129th move after 128 clicks is dropped", clicks128, {plotMouseMove, {1, 1}, 0}, 128, {plotLeftDown, {0, 0}, 0}},
      {"a 129th move replaces a trailing move", endsInMove, {plotMouseMove, {9, 8}, 0}, 128, {plotMouseMove, {9, 8}, 0}},
      {"a click after a trailing move in a full queue is dropped", endsInMove, {plotLeftUp, {1, 1}, 0}, 128, {plotMouseMove, {0, 0}, 0}},
      {"a move after a press is queued", {plotMouseMove, plotLeftDown}, {plotMouseMove, {3, 4}, 0}, 3, {plotMouseMove, {3, 4}, 0}},
      {"a wheel keeps its delta", {}, {plotWheel, {5, 6}, -240}, 1, {plotWheel, {5, 6}, -240}},
  };
  for (const Case& c : cases) {
    plotWindow w("t");
    for (std::uint32_t k : c.before) w.push(k, {0, 0}, 0);
    w.push(c.last.kind, c.last.pos, c.last.n);
    const std::vector<plotInput> got = w.events();
    ASSERT_EQ(got.size(), c.size) << c.what;
    EXPECT_EQ(got.back(), c.tail) << c.what;
    // Reading the events drains the queue, so a second read is empty.
    EXPECT_TRUE(w.events().empty()) << c.what;
  }
}

// The 50 moves collapse to the last one at (49,49). The press breaks the run. The next 50 moves
// collapse to (109,50), the position of the final move (x = 60 + 49), not that of the release.
TEST(PlotWindow, ABurstOfMovesIsOneEvent) {
  plotWindow w("t");
  for (int i = 0; i < 50; ++i) w.push(plotMouseMove, {i, i}, 0);
  w.push(plotLeftDown, {50, 50}, 0);
  for (int i = 0; i < 50; ++i) w.push(plotMouseMove, {60 + i, 50}, 0);
  w.push(plotLeftUp, {109, 50}, 0);
  const std::vector<plotInput> got = w.events();
  EXPECT_EQ(kinds(got), (std::vector<std::uint32_t>{plotMouseMove, plotLeftDown, plotMouseMove, plotLeftUp}));
  EXPECT_EQ(got[0].pos, (Point{49, 49}));
  EXPECT_EQ(got[2].pos, (Point{109, 50}));
}

// Sixteen bytes that are no font still yield a face, the fixed fallback, and an empty byte set
// also yields some face.
TEST(PlotWindow, TheFallbackFaceStandsInForBytesThatAreNoFont) {
  const std::byte junk[16] = {};
  EXPECT_NE(dynamic_cast<fonts::FixedFace*>(plotFace(junk).get()), nullptr);
  EXPECT_NE(dynamic_cast<fonts::Face*>(plotFace(fonts::Bytes()).get()), nullptr);
}

// A painter that records what it was asked for and can be held inside its
// first frame.
struct Recorder {
  // Guards `drawn`, `sizes` and the three flags. The painter runs on the render task's thread
  // while the test reads these from its own thread.
  std::mutex mu;
  std::condition_variable changed;
  std::vector<std::string> drawn;  // footers, in order
  std::vector<plotSize> sizes;
  // With `holdFirst` set, the painter blocks inside its first call until `released` is set.
  // `inside` tells the test that the block has begun.
  bool holdFirst = false, inside = false, released = false;

  // Records the footer and size under `mu` and wakes any waiters. The wait in the first call
  // releases `mu`, so the test can set `released`. The returned bitmap is zero-filled at the
  // requested size.
  plotPainter painter() {
    return [this](int w, int h, const plotRenderState& s) {
      std::unique_lock lock(mu);
      drawn.push_back(s.footer);
      sizes.push_back({w, h});
      changed.notify_all();
      if (holdFirst && drawn.size() == 1) {
        inside = true;
        changed.notify_all();
        changed.wait(lock, [&] { return released; });
      }
      plotBitmap b;
      b.w = w, b.h = h;
      // The size_t casts make the multiply happen in size_t. For example, 760 × 460 × 4 =
      // 1,398,400 bytes.
      b.bgra.assign(std::size_t(w) * std::size_t(h) * 4, 0);
      return b;
    };
  }
  // Returns false after 30 s instead of hanging. The predicate is checked with `mu` held.
  template <class Pred>
  bool waitFor(Pred pred) {
    std::unique_lock lock(mu);
    return changed.wait_for(lock, 30s, pred);
  }
};

// States differ only in their footer, so `drawn` shows which published state each frame rendered.
std::shared_ptr<const plotRenderState> stateWith(std::string footer) {
  auto s = std::make_shared<plotRenderState>();
  s->footer = std::move(footer);
  return s;
}

// Waits until the window's frame satisfies the predicate.
template <class Pred>
bool frameBecomes(const plotWindow& w, Pred pred) {
  // Polls every 1 ms. The frame may be null before the first frame has been drawn.
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  while (std::chrono::steady_clock::now() < deadline) {
    if (const auto f = w.frame.load(); f && pred(*f)) return true;
    std::this_thread::sleep_for(1ms);
  }
  return false;
}

// Frame "0" is held open while states "1" to "100" are published. Once it is released, at most one
// further frame is drawn, and it is of "100"; the 99 states in between are never painted.
TEST(PlotWindow, RequestsDuringASlowFrameCollapseIntoOneOfTheLatestState) {
  Recorder rec;
  rec.holdFirst = true;
  plotWindow w("t");
  w.size.store(packPlotSize(760, 460));
  w.startRender(rec.painter());
  w.publish(stateWith("0"));
  // The publishes must land while a frame is in progress, so the test first waits until the
  // painter is inside.
  ASSERT_TRUE(rec.waitFor([&] { return rec.inside; }));
  for (int i = 1; i <= 100; ++i) w.publish(stateWith(std::to_string(i)));
  {
    // `released` is set under `mu` so that the painter's wait predicate sees it. The notify
    // follows after the lock is dropped.
    std::lock_guard lock(rec.mu);
    rec.released = true;
  }
  rec.changed.notify_all();
  ASSERT_TRUE(rec.waitFor([&] { return !rec.drawn.empty() && rec.drawn.back() == "100"; }));
  w.stopRender();
  EXPECT_LE(rec.drawn.size(), 2u);
  EXPECT_EQ(rec.drawn.front(), "0");
}

TEST(PlotWindow, FramesAreDrawnAtTheBoundedClientSizeOnlyOnceItIsKnown) {
  Recorder rec;
  std::atomic<std::uint64_t> told{0};
  plotWindow w("t", std::nullopt, [&](std::uint64_t hwnd) { told.store(hwnd); });
  w.startRender(rec.painter());
  // The size is still 0 here, so nothing is drawn. That is why every recorded size below is the
  // bounded one.
  w.publish(stateWith("no size yet"));  // nothing to draw at size 0
  w.size.store(packPlotSize(2000, 100));
  w.publish(stateWith("sized"));
  // A client size of 2000×100 is drawn at 1600×180: the width is lowered and the height raised.
  ASSERT_TRUE(frameBecomes(w, [](const plotBitmap& f) { return f.w == 1600 && f.h == 180; }));
  EXPECT_EQ(told.load(), 0u);  // no native window yet: nobody to tell
  w.hwnd.store(77);
  // Asks for another frame of the same state, so that a frame now runs with the window handle 77
  // known and passes it to the callback.
  w.requestFrame();
  // Waits for the window to be told, not for a count of frames: the task
  // may have drawn twice before (woken once ahead of the new state), and a
  // frame begun before the window was known tells nobody.
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  while (told.load() == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
  w.stopRender();
  EXPECT_GE(rec.drawn.size(), 2u);
  for (const plotSize& s : rec.sizes) EXPECT_EQ(s, (plotSize{1600, 180}));
  EXPECT_EQ(told.load(), 77u);
}

// `done` is cancelled before any size or state is given, so the painter is never called.
// `stopRender` still returns.
TEST(PlotWindow, ClosingDoneEndsTheRenderTask) {
  Recorder rec;
  auto w = std::make_shared<plotWindow>("t");
  w->startRender(rec.painter());
  w->done.cancel();
  w->size.store(packPlotSize(300, 200));
  w->publish(stateWith("after the end"));
  w->stopRender();  // returns: the task had ended or ends now
  w.reset();
  EXPECT_TRUE(rec.drawn.empty());
}

TEST(PlotWindow, TheDefaultPainterDrawsAWholeFrame) {
  plotWindow w("t");
  w.size.store(packPlotSize(400, 300));
  // Without a painter argument the window's default painter draws the frame.
  w.startRender();
  auto st = std::make_shared<plotRenderState>();
  st->data.plot.Series.push_back({"a", {{0, 0}, {1, 1}}, std::nullopt, false, false, 0});
  st->view.view = {0, 1, 0, 1};
  w.publish(st);
  ASSERT_TRUE(frameBecomes(w, [](const plotBitmap& f) { return f.w == 400; }));
  const auto f = w.frame.load();
  // 400 × 300 × 4 = 480,000 bytes: every pixel of the frame is there.
  EXPECT_EQ(f->bgra.size(), 400u * 300u * 4u);
  EXPECT_EQ(f->layout.area, (Rect{62, 62, 384, 227}));
}

// The header "P6\n2 2\n255\n" is followed by three bytes per pixel. The BGRA pixel (1,2,3,255)
// becomes RGB (3,2,1), and the alpha is left out.
TEST(PlotWindow, AFrameDumpIsItsPixelsAsRGBRowsFromTheTop) {
  plotBitmap frame;
  frame.w = 2, frame.h = 2;
  // blue, green, red, alpha per pixel; the alpha of an opaque frame is dropped
  frame.bgra = {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 255};
  EXPECT_EQ(plotFramePPM(frame), std::string("P6\n2 2\n255\n") + "\x03\x02\x01\x06\x05\x04\x09\x08\x07\x0c\x0b\x0a");
  // 8 bytes hold two whole pixels, so the header still says 2×2 but the body carries only 6 bytes.
  frame.bgra.resize(8);  // fewer bytes than the size says: only the whole pixels there are
  EXPECT_EQ(plotFramePPM(frame), std::string("P6\n2 2\n255\n") + "\x03\x02\x01\x06\x05\x04");
}

}  // namespace
}  // namespace kelmor::ui
