// Plain top-level windows that show a finished picture and report raw
// mouse and key events: what the detached chart windows need of the window
// system, and no more. The runner that owns the display owns these windows
// too; every call but postFrameReady happens on its thread. The in-memory
// fake stands in for tests and the headless runner.
#pragma once

#include "engine/geometry.h"
#include "engine/image.h"
#include "engine/input.h"
#include "platform/window_placement.h"

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace kelmor::engine {

enum class NativeEventKind {
  Close,        // the user asks to close the window (its close box, the window manager)
  Moved,        // moved, maximized, minimized or restored
  Resized,      // the client size changed
  Exposed,      // the window must be painted again
  KeyDown,      // `key` pressed (Key::Count for a key the engine has no name for)
  MouseMove,    // `pos`
  ButtonDown,   // `button` at `pos`, the first press of a click
  ButtonUp,     // `button` at `pos`
  DoubleClick,  // the second press of a left double click at `pos`
  Wheel,        // `wheel` at `pos`
  Leave,        // the mouse left the window
  CaptureLost,  // a capture the window held has ended
  FrameReady,   // postFrameReady was called for the window
};

struct NativeEvent {
  std::uint64_t window = 0;  // the window's handle
  NativeEventKind kind = NativeEventKind::Exposed;
  Point pos{};               // client pixels of the window
  MouseButton button = MouseButton::Left;
  Key key = Key::Count;
  int wheel = 0;             // 120 per notch, positive away from the user
  friend bool operator==(const NativeEvent&, const NativeEvent&) = default;
};

class NativeWindows {
 public:
  virtual ~NativeWindows() = default;

  // A hidden window of the given client size at the system's default
  // place, with the program's icon; its handle, never 0, or 0 when it
  // could not be made. A title that cannot be shown (an embedded NUL) gives
  // a window without one.
  virtual std::uint64_t create(const std::string& title, Size client) = 0;
  // The window goes; events of it not yet taken are dropped.
  virtual void destroy(std::uint64_t window) = 0;
  // Shows the window without taking the focus from another.
  virtual void show(std::uint64_t window) = 0;
  virtual Size clientSize(std::uint64_t window) const = 0;
  // Its normal rectangle and show state; none while it cannot be read.
  virtual std::optional<platform::Placement> placement(std::uint64_t window) const = 0;
  // Moves it to the normal rectangle, then maximizes it when asked; false
  // when that could not be done.
  virtual bool setPlacement(std::uint64_t window, const platform::Placement& p) = 0;
  virtual bool overlapsMonitor(const platform::DesktopRect& r) const = 0;  // overlaps some monitor
  // Shows `width` × `height` BGRA pixels stretched over the whole client
  // area, nearest neighbour.
  virtual void present(std::uint64_t window, const std::uint8_t* bgra, int width, int height) = 0;
  // An Exposed event of the window follows.
  virtual void invalidate(std::uint64_t window) = 0;
  // While held, mouse events keep coming when the mouse leaves the window.
  // Says whether a held capture was released, which the caller reports at
  // once; a capture lost any other way comes as CaptureLost.
  virtual bool capture(std::uint64_t window, bool hold) = 0;
  // The next pending event of any of these windows, oldest first.
  virtual std::optional<NativeEvent> poll() = 0;
  // Queues FrameReady for the window. Safe from any thread.
  virtual void postFrameReady(std::uint64_t window) = 0;
  // Brings the window to the front (the user asked for it again).
  virtual void raise(std::uint64_t window) = 0;
};

// In memory: windows that record what was done to them. Tests push events
// with `inject`. Every call is safe from any thread.
class FakeNativeWindows : public NativeWindows {
 public:
  struct Window {
    std::string title;            // as shown
    bool titled = false;          // false: made without a title
    Size client;
    bool shown = false;
    bool captured = false;
    platform::Placement place;    // what placement() reports
    std::vector<std::uint8_t> picture;  // the last present, stretched to the client size (BGRA)
    int presents = 0;
    int raises = 0;
  };

  std::uint64_t create(const std::string& title, Size client) override;
  void destroy(std::uint64_t window) override;
  void show(std::uint64_t window) override;
  Size clientSize(std::uint64_t window) const override;
  std::optional<platform::Placement> placement(std::uint64_t window) const override;
  bool setPlacement(std::uint64_t window, const platform::Placement& p) override;
  bool overlapsMonitor(const platform::DesktopRect& r) const override;
  void present(std::uint64_t window, const std::uint8_t* bgra, int width, int height) override;
  void invalidate(std::uint64_t window) override;
  bool capture(std::uint64_t window, bool hold) override;
  std::optional<NativeEvent> poll() override;
  void postFrameReady(std::uint64_t window) override;
  void raise(std::uint64_t window) override;

  // Test side.
  void inject(NativeEvent e);                        // queued like a real event
  void resize(std::uint64_t window, Size client);    // the user resizes: Resized follows
  std::optional<Window> window(std::uint64_t handle) const;  // a copy; none once destroyed
  std::vector<std::uint64_t> windows() const;        // live handles, in creation order
  int created() const;                               // windows made so far
  int failAt = 0;                  // the n-th create (from 1) fails; 0: none does
  bool failPlacement = false;      // setPlacement fails
  std::vector<platform::DesktopRect> monitors{{0, 0, 1920, 1080}};

 private:
  mutable std::mutex mu_;
  std::map<std::uint64_t, Window> windows_;
  std::deque<NativeEvent> events_;
  std::uint64_t next_ = 0x1000;
  int creates_ = 0;
};

// Nearest-neighbour stretch of a w × h BGRA picture to tw × th; empty when
// any side is not positive. The same mapping every native port uses.
std::vector<std::uint8_t> StretchNearest(const std::uint8_t* bgra, int w, int h, int tw, int th);

}  // namespace kelmor::engine
