// One detached chart window as the three sides that share it see it: the GUI
// thread, which makes it, publishes what to draw and takes its input; the
// host, which owns the native window on the display's thread; and the
// window's render task, which draws frames off both.
//
// Each field has one writer side (below). The records reached through
// `frame`, `placement` and `render` are never changed once stored: a writer
// builds a new record and swaps the reference, and a reader keeps what it
// loaded for as long as it uses it.
#pragma once

#include "base/channel.h"
#include "base/context.h"
#include "base/rect.h"
#include "fonts/font.h"
#include "ui/detached/plot_render.h"
#include "workspace/project.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <variant>
#include <vector>

namespace kelmor::ui {

// One queued input event.
struct plotInput {
  std::uint32_t kind = 0;  // one of the kinds below
  Point pos;               // client pixels of the window, not yet scaled to the frame
  int n = 0;               // wheel: signed, 120 per notch, positive away from the user; else 0
  friend bool operator==(const plotInput&, const plotInput&) = default;
};

// Kinds of plotInput, numbered as the window messages they stand for.
inline constexpr std::uint32_t plotHomeKey = 0x0100;       // the Home key; pos (0, 0)
inline constexpr std::uint32_t plotMouseMove = 0x0200;
inline constexpr std::uint32_t plotLeftDown = 0x0201;
inline constexpr std::uint32_t plotLeftUp = 0x0202;
inline constexpr std::uint32_t plotLeftDouble = 0x0203;    // the second press of a double click
inline constexpr std::uint32_t plotRightDown = 0x0204;
inline constexpr std::uint32_t plotRightUp = 0x0205;
inline constexpr std::uint32_t plotMiddleDown = 0x0207;
inline constexpr std::uint32_t plotWheel = 0x020A;
inline constexpr std::uint32_t plotCaptureLost = 0x0215;   // pos not meaningful
inline constexpr std::uint32_t plotMouseLeave = 0x02A3;    // pos (0, 0)

inline constexpr std::size_t plotInputLimit = 128;  // events queued at most

// Draws one frame of the given size; the render task's painter.
using plotPainter = std::function<plotBitmap(int width, int height, const plotRenderState& state)>;

// The frame as a binary PPM picture (opaque RGB, rows top down): what a
// render task writes to the file named by KELMOR_PLOT_FRAME_DUMP, so that a
// check of the real window can hold what a window shows against what was
// drawn for it.
std::string plotFramePPM(const plotBitmap& frame);

// The face the render task draws with: the embedded font's bytes at 13
// pixels, unhinted; the built-in 7 by 13 bitmap face when they are no font.
std::unique_ptr<fonts::TextFace> plotFace(std::span<const std::byte> fontBytes);

class plotWindow {
 public:
  // Told, from the render task, that a new frame of the native window
  // `hwnd` is in `frame`. Must be safe to call from any thread.
  using frameNotice = std::function<void(std::uint64_t hwnd)>;

  explicit plotWindow(std::string title, std::optional<workspace::DetachedChartWindow> placement = std::nullopt,
                      frameNotice notice = {});
  ~plotWindow();  // ends the render task and joins it
  plotWindow(const plotWindow&) = delete;
  plotWindow& operator=(const plotWindow&) = delete;

  // Shared state; writer side → readers.
  const std::string title;                                  // GUI, before hand-over → host
  std::atomic<std::shared_ptr<const plotBitmap>> frame;     // render task → host (painting), GUI (input scaling)
  std::atomic<std::uint64_t> size{0};                       // host: client width << 32 | height; 0 until known
  std::atomic<bool> closed{false};                          // host: destroyed, or creation failed → GUI
  std::atomic<bool> failed{false};                          // host: creation failed (with closed) → GUI
  std::atomic<std::uint64_t> hwnd{0};                       // host: native window, 0 while none → render task, GUI
  // GUI (the saved rectangle, before hand-over) and host (the current one).
  std::atomic<std::shared_ptr<const workspace::DetachedChartWindow>> placement;
  std::atomic<std::shared_ptr<const plotRenderState>> render;  // GUI → render task
  Channel<std::monostate> wake;  // one slot; GUI and host send without waiting (trySend), so requests coalesce
  Context done;                  // cancelled (closed) exactly once by the host when the window is gone
  bool tracking = false;         // host only: leave tracking armed

  // Host: queues one event. A move after a queued move replaces it (also
  // when the queue is full); any other event is dropped while 128 are queued.
  void push(std::uint32_t kind, Point pos, int n);
  // GUI: every queued event in arrival order; the queue is left empty.
  std::vector<plotInput> events();

  // GUI: stores a new state and asks for a frame of it.
  void publish(std::shared_ptr<const plotRenderState> state);
  // Host, GUI: asks for a frame without waiting; a pending request is enough.
  void requestFrame() { wake.trySend(std::monostate{}); }

  // GUI: starts the render task, which draws with `paint` (the embedded
  // face and renderPlotBitmap when empty) whenever it is woken, until `done`
  // is closed. Once per window.
  void startRender(plotPainter paint = {});
  // Ends the render task (after the frame it may be drawing) and joins it.
  void stopRender();

 private:
  void renderLoop(std::stop_token stop, plotPainter paint);

  std::mutex mu_;                 // guards input_ only
  std::vector<plotInput> input_;  // in arrival order
  const frameNotice notice_;
  std::jthread renderer_;         // last: joined before the fields it reads go
};

}  // namespace kelmor::ui
