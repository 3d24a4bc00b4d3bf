/*
 * Nearest-neighbour stretching and an in-memory fake of the native window interface. Each fake
 * method takes one mutex and looks the handle up in a map of Window records. Unknown handles do
 * nothing or give an empty or false result. Events wait in one FIFO shared by all windows:
 * invalidate, postFrameReady, resize and inject append, poll takes from the front, and destroy
 * drops the window's queued events.
 */
#include "engine/native_windows.h"

#include <algorithm>

namespace kelmor::engine {

std::vector<std::uint8_t> StretchNearest(const std::uint8_t* bgra, int w, int h, int tw, int th) {
  std::vector<std::uint8_t> out;
  if (!bgra || w <= 0 || h <= 0 || tw <= 0 || th <= 0) return out;
  out.resize(std::size_t(tw) * std::size_t(th) * 4);
  for (int y = 0; y < th; ++y) {
    // 64-bit math keeps y*h from overflowing int; e.g. h 3, th 5 map rows 0..4 to 0, 0, 1, 1, 2.
    const std::int64_t sy = std::int64_t(y) * h / th;
    for (int x = 0; x < tw; ++x) {
      const std::int64_t sx = std::int64_t(x) * w / tw;
      std::copy_n(bgra + (sy * w + sx) * 4, 4, &out[(std::size_t(y) * std::size_t(tw) + std::size_t(x)) * 4]);
    }
  }
  return out;
}

std::uint64_t FakeNativeWindows::create(const std::string& title, Size client) {
  std::lock_guard lock(mu_);
  // The count rises even when this create fails, so failAt 2 fails only the second create and
  // created() still counts it.
  if (++creates_ == failAt) return 0;
  // Handles only grow from next_, so a live handle is never 0 and is never reused.
  const std::uint64_t h = ++next_;
  Window w;
  // A title with an embedded NUL is dropped and the window is recorded as untitled.
  w.titled = title.find('\0') == std::string::npos;
  if (w.titled) w.title = title;
  w.client = client;
  w.place.normal = {100, 100, 100 + client.w, 100 + client.h};
  windows_[h] = std::move(w);
  return h;
}

void FakeNativeWindows::destroy(std::uint64_t window) {
  std::lock_guard lock(mu_);
  windows_.erase(window);
  // Events queued before destroy are removed, so poll does not return them.
  std::erase_if(events_, [&](const NativeEvent& e) { return e.window == window; });
}

void FakeNativeWindows::show(std::uint64_t window) {
  std::lock_guard lock(mu_);
  if (auto it = windows_.find(window); it != windows_.end()) it->second.shown = true;
}

Size FakeNativeWindows::clientSize(std::uint64_t window) const {
  std::lock_guard lock(mu_);
  const auto it = windows_.find(window);
  return it == windows_.end() ? Size{} : it->second.client;
}

std::optional<platform::Placement> FakeNativeWindows::placement(std::uint64_t window) const {
  std::lock_guard lock(mu_);
  const auto it = windows_.find(window);
  if (it == windows_.end()) return std::nullopt;
  return it->second.place;
}

bool FakeNativeWindows::setPlacement(std::uint64_t window, const platform::Placement& p) {
  std::lock_guard lock(mu_);
  const auto it = windows_.find(window);
  // Setting failPlacement makes every setPlacement fail and leaves the window unchanged.
  if (it == windows_.end() || failPlacement) return false;
  it->second.place = p;
  it->second.shown = true;
  // A normal show state resizes the client, e.g. 100,100,900,700 gives 800x600; any other state
  // keeps the old client size.
  if (p.show == platform::ShowState::Normal) it->second.client = {p.normal.right - p.normal.left, p.normal.bottom - p.normal.top};
  return true;
}

bool FakeNativeWindows::overlapsMonitor(const platform::DesktopRect& r) const {
  std::lock_guard lock(mu_);
  return std::any_of(monitors.begin(), monitors.end(), [&](const platform::DesktopRect& m) {
    // The comparisons are strict, so a rectangle that only touches a monitor's edge does not
    // overlap it.
    return r.left < m.right && m.left < r.right && r.top < m.bottom && m.top < r.bottom;
  });
}

void FakeNativeWindows::present(std::uint64_t window, const std::uint8_t* bgra, int width, int height) {
  std::lock_guard lock(mu_);
  const auto it = windows_.find(window);
  if (it == windows_.end()) return;
  // Stretched to the client size at present time; a later resize does not rescale it.
  it->second.picture = StretchNearest(bgra, width, height, it->second.client.w, it->second.client.h);
  ++it->second.presents;
}

void FakeNativeWindows::invalidate(std::uint64_t window) {
  std::lock_guard lock(mu_);
  if (windows_.contains(window)) events_.push_back({.window = window, .kind = NativeEventKind::Exposed});
}

bool FakeNativeWindows::capture(std::uint64_t window, bool hold) {
  std::lock_guard lock(mu_);
  const auto it = windows_.find(window);
  if (it == windows_.end()) return false;
  // True only when a held capture is let go; taking a capture, or releasing one not held, gives
  // false.
  const bool released = !hold && it->second.captured;
  it->second.captured = hold;
  return released;
}

std::optional<NativeEvent> FakeNativeWindows::poll() {
  std::lock_guard lock(mu_);
  if (events_.empty()) return std::nullopt;
  NativeEvent e = events_.front();
  events_.pop_front();
  return e;
}

void FakeNativeWindows::postFrameReady(std::uint64_t window) {
  std::lock_guard lock(mu_);
  if (windows_.contains(window)) events_.push_back({.window = window, .kind = NativeEventKind::FrameReady});
}

void FakeNativeWindows::raise(std::uint64_t window) {
  std::lock_guard lock(mu_);
  if (auto it = windows_.find(window); it != windows_.end()) ++it->second.raises;
}

void FakeNativeWindows::inject(NativeEvent e) {
  std::lock_guard lock(mu_);
  events_.push_back(e);
}

void FakeNativeWindows::resize(std::uint64_t window, Size client) {
  std::lock_guard lock(mu_);
  const auto it = windows_.find(window);
  if (it == windows_.end()) return;
  it->second.client = client;
  // The client size changes at once; Resized waits in the queue until polled.
  events_.push_back({.window = window, .kind = NativeEventKind::Resized});
}

std::optional<FakeNativeWindows::Window> FakeNativeWindows::window(std::uint64_t handle) const {
  std::lock_guard lock(mu_);
  const auto it = windows_.find(handle);
  if (it == windows_.end()) return std::nullopt;
  // A copy, so tests can keep it after the window changes or goes.
  return it->second;
}

std::vector<std::uint64_t> FakeNativeWindows::windows() const {
  std::lock_guard lock(mu_);
  std::vector<std::uint64_t> out;
  // The map iterates in ascending handle order, which is creation order because handles only grow.
  for (const auto& [h, w] : windows_) out.push_back(h);
  return out;
}

int FakeNativeWindows::created() const {
  std::lock_guard lock(mu_);
  return creates_;
}

}  // namespace kelmor::engine
