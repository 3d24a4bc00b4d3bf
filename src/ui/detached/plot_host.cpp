/*
 * Runs the display side of the detached chart windows. step drains the `open` channel and creates
 * each window through the port, restoring a saved placement when restorablePlacement accepts it.
 * It then hands every pending native event to plotWindowProc. That call handles close, move,
 * resize and paint itself, and pushes mouse and key input onto the window's queue. windows_ is
 * read and changed only under mu_; own_ and the stepped/finished flags are touched only by the
 * pumping thread. finish destroys the owned windows, fails those still queued and cancels `done`,
 * so every render task waiting on a window's done ends; plotHostThread calls step every 16 ms and
 * finish once stopped.
 */
#include "ui/detached/plot_host.h"

#include <chrono>
#include <vector>

namespace kelmor::ui {

namespace {

using engine::NativeEventKind;

// Stores the normal rectangle plus a maximized flag, not the current bounds, so create can give
// both back to setPlacement.
workspace::DetachedChartWindow fromPlacement(const platform::Placement& p) {
  return {p.normal.left, p.normal.top, p.normal.right, p.normal.bottom, p.show == platform::ShowState::Maximized};
}

bool samePlacement(const workspace::DetachedChartWindow& a, const workspace::DetachedChartWindow& b) {
  return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom && a.Maximized == b.Maximized;
}

// A window that will never exist still ends: its render task waits on done.
void markFailed(plotWindow& w) {
  // failed and closed are set before done is cancelled, so a task woken by done already reads
  // them.
  w.failed.store(true);
  w.closed.store(true);
  w.done.cancel();
}

}  // namespace

bool restorablePlacement(const workspace::DetachedChartWindow& saved, const engine::NativeWindows& port) {
  // Sides are taken in 64 bits so that extreme int corners cannot overflow; Left 100 and Right 900
  // give a width of 800, inside 280..16000.
  const std::int64_t w = std::int64_t(saved.Right) - saved.Left, h = std::int64_t(saved.Bottom) - saved.Top;
  if (w < plotRestoreMinWidth || w > plotRestoreMax || h < plotRestoreMinHeight || h > plotRestoreMax) return false;
  // Even a well-sized rectangle is refused when it touches no monitor, and the window then opens
  // at its default size.
  return port.overlapsMonitor({saved.Left, saved.Top, saved.Right, saved.Bottom});
}

plotWindowHost::plotWindowHost(engine::NativeWindows& port) : port_(port) {}

plotWindowHost::~plotWindowHost() {
  // A host that was never stepped has made no windows, so nothing is finished for it.
  if (stepped_) finish();
}

void plotWindowHost::step() {
  stepped_ = true;
  // After finish the channel is closed and every window is gone, so a later step does nothing.
  if (finished_) return;
  while (std::optional<std::shared_ptr<plotWindow>> w = open.tryReceive()) {
    if (*w) create(*w);
  }
  while (std::optional<engine::NativeEvent> e = port_.poll()) plotWindowProc(*e);
  std::lock_guard lock(mu_);
  // Handles already removed from windows_ by a Close event leave own_ here, so finish does not
  // destroy them a second time.
  std::erase_if(own_, [&](std::uint64_t h) { return !windows_.contains(h); });
}

void plotWindowHost::finish() {
  if (finished_) return;
  finished_ = true;
  const std::vector<std::uint64_t> own(own_.begin(), own_.end());
  for (const std::uint64_t h : own) {
    port_.destroy(h);
    destroyed(h);
  }
  own_.clear();
  // Windows still waiting were never made: without this their done would
  // never close and their render tasks would wait for ever.
  open.close();
  while (std::optional<std::shared_ptr<plotWindow>> w = open.tryReceive()) {
    if (*w) markFailed(**w);
  }
  // `done` is cancelled last, after every owned window is destroyed and every queued one is
  // failed.
  done.cancel();
}

std::size_t plotWindowHost::windowCount() const {
  std::lock_guard lock(mu_);
  return windows_.size();
}

std::shared_ptr<plotWindow> plotWindowHost::find(std::uint64_t hwnd) const {
  std::lock_guard lock(mu_);
  const auto it = windows_.find(hwnd);
  return it == windows_.end() ? nullptr : it->second;
}

void plotWindowHost::create(const std::shared_ptr<plotWindow>& w) {
  const std::uint64_t h = port_.create(w->title, {plotDefaultWidth, plotDefaultHeight});
  // A zero handle means the port made no window; the window is failed so its render task still
  // ends.
  if (h == 0) {
    markFailed(*w);
    return;
  }
  {
    std::lock_guard lock(mu_);
    // From here on find and windowCount see the window, and events for the handle are dispatched.
    windows_[h] = w;
  }
  own_.insert(h);
  w->hwnd.store(h);
  bool placed = false;
  if (const std::shared_ptr<const workspace::DetachedChartWindow> saved = w->placement.load();
      saved && restorablePlacement(*saved, port_)) {
    platform::Placement p;
    p.normal = {saved->Left, saved->Top, saved->Right, saved->Bottom};
    p.show = saved->Maximized ? platform::ShowState::Maximized : platform::ShowState::Normal;
    // setPlacement positions and shows the window; without a saved rectangle, or when setPlacement
    // fails, show displays it at 760×460.
    placed = port_.setPlacement(h, p);
  }
  // The size is read after placement, so the first frame requested matches the restored client
  // area.
  updatePlotClientSize(h, *w);
  if (!placed) port_.show(h);
  // Read back even for a new window, so w->placement always holds the rectangle the window really
  // has.
  updatePlotPlacement(h, *w);
  port_.invalidate(h);
}

void plotWindowHost::destroyed(std::uint64_t hwnd) {
  std::shared_ptr<plotWindow> w;
  {
    std::lock_guard lock(mu_);
    const auto it = windows_.find(hwnd);
    if (it == windows_.end()) return;
    w = std::move(it->second);
    windows_.erase(it);
  }
  // hwnd is cleared and closed is set before done is cancelled, as in markFailed.
  w->hwnd.store(0);
  w->closed.store(true);
  w->done.cancel();
}

void plotWindowHost::paint(std::uint64_t hwnd, const plotWindow& w) {
  // Before the first frame nothing is drawn; the window keeps what it shows.
  const std::shared_ptr<const plotBitmap> f = w.frame.load();
  // The buffer must hold exactly w×h×4 bytes; a 760×460 frame needs 1,398,400. Anything else is
  // skipped and the old content stays.
  if (!f || f->w <= 0 || f->h <= 0 || f->bgra.size() != std::size_t(f->w) * std::size_t(f->h) * 4) return;
  port_.present(hwnd, f->bgra.data(), f->w, f->h);
}

void plotWindowHost::updatePlotClientSize(std::uint64_t hwnd, plotWindow& w) {
  const engine::Size s = port_.clientSize(hwnd);
  // A negative side becomes 0, and plotRenderSize gives no size for a packed value with a zero
  // side.
  w.size.store(packPlotSize(std::uint32_t(std::max(s.w, 0)), std::uint32_t(std::max(s.h, 0))));
  w.requestFrame();
}

void plotWindowHost::updatePlotPlacement(std::uint64_t hwnd, plotWindow& w) {
  // A minimized window keeps its last normal rectangle.
  const std::optional<platform::Placement> p = port_.placement(hwnd);
  if (!p || p->show == platform::ShowState::Minimized) return;
  const workspace::DetachedChartWindow now = fromPlacement(*p);
  const std::shared_ptr<const workspace::DetachedChartWindow> stored = w.placement.load();
  if (!stored || !samePlacement(*stored, now)) w.placement.store(std::make_shared<const workspace::DetachedChartWindow>(now));
}

void plotWindowHost::plotWindowProc(const engine::NativeEvent& e) {
  const std::shared_ptr<plotWindow> w = find(e.window);
  if (!w) return;  // not (or no longer) ours
  const std::uint64_t h = e.window;
  switch (e.kind) {
    // Destroyed at once and dropped from windows_, so any later events for this handle fail find
    // and are ignored.
    case NativeEventKind::Close:
      port_.destroy(h);
      destroyed(h);
      break;
    case NativeEventKind::Moved:
      updatePlotPlacement(h, *w);
      port_.invalidate(h);
      break;
    case NativeEventKind::Resized:
      updatePlotClientSize(h, *w);
      updatePlotPlacement(h, *w);
      port_.invalidate(h);
      break;
    case NativeEventKind::Exposed:
      paint(h, *w);
      break;
    case NativeEventKind::KeyDown:
      if (e.key == engine::Key::Home) w->push(plotHomeKey, {0, 0}, 0);
      break;
    case NativeEventKind::MouseMove:
      // Set so that exactly one leave is pushed for each visit.
      w->tracking = true;
      w->push(plotMouseMove, e.pos, 0);
      break;
    case NativeEventKind::ButtonDown:
      if (e.button == engine::MouseButton::Middle) {
        w->push(plotMiddleDown, e.pos, 0);
      } else if (e.button == engine::MouseButton::Left || e.button == engine::MouseButton::Right) {
        // Capture on press keeps drag and release events coming while the pointer is outside the
        // window.
        port_.capture(h, true);
        w->push(e.button == engine::MouseButton::Left ? plotLeftDown : plotRightDown, e.pos, 0);
      }
      break;
    case NativeEventKind::ButtonUp:
      if (e.button == engine::MouseButton::Left || e.button == engine::MouseButton::Right) {
        // The release goes first, then the end of the capture it causes.
        w->push(e.button == engine::MouseButton::Left ? plotLeftUp : plotRightUp, e.pos, 0);
        if (port_.capture(h, false)) w->push(plotCaptureLost, {0, 0}, 0);
      }
      break;
    case NativeEventKind::DoubleClick:
      w->push(plotLeftDouble, e.pos, 0);
      break;
    case NativeEventKind::Wheel:
      w->push(plotWheel, e.pos, e.wheel);
      break;
    case NativeEventKind::Leave:
      if (!w->tracking) break;  // one leave per visit
      w->tracking = false;
      w->push(plotMouseLeave, {0, 0}, 0);
      break;
    case NativeEventKind::CaptureLost:
      w->push(plotCaptureLost, e.pos, 0);
      break;
    case NativeEventKind::FrameReady:
      port_.invalidate(h);
      break;
  }
}

plotHostThread::plotHostThread(engine::NativeWindows& port)
    : host_(port), thread_([this](std::stop_token) {
        for (;;) {
          host_.step();
          // waitFor returning true means stop_ was cancelled; finish then runs on this same
          // thread, where the windows were made.
          if (stop_.waitFor(std::chrono::milliseconds(16))) break;
        }
        host_.finish();
      }) {}

plotHostThread::~plotHostThread() { stop(); }

void plotHostThread::stop() {
  // Cancelling first wakes the loop from its 16 ms wait, so join returns after at most one step
  // and finish.
  stop_.cancel();
  if (thread_.joinable()) thread_.join();
}

}  // namespace kelmor::ui
