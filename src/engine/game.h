// The contract between a game (the GUI's interface record, a demo, a chart
// window) and the runner that shows it. The runner calls, on one thread and
// in this order per tick: Layout with the window's size, Update once, Draw
// onto the logical screen, DrawFinalScreen onto the device-sized screen.
// There are no catch-up ticks: what Draw registered for clicks is valid for
// the next Update. A runner with a window may leave Draw out of a tick when
// nobody would see the frame (the window is minimized, or nothing has
// changed or been touched for a while); the registrations of the last Draw
// then hold, as they match what the window shows.
#pragma once

#include "base/error.h"
#include "engine/canvas.h"
#include "engine/geometry.h"
#include "engine/image.h"
#include "engine/input.h"

#include <string>
#include <vector>

namespace kelmor::platform {
class Clipboard;
class WindowPlacement;
}  // namespace kelmor::platform

namespace kelmor::engine {

class NativeWindows;

inline constexpr int kTicksPerSecond = 30;

// The error value Update returns to end the loop as a success (window
// closed, program cancelled). Runners return success for it.
const Error& Termination();
bool IsTermination(const Error& e);

enum class CursorShape { Default, HorizontalResize };

// What a game may ask of the runner and its window. Setters may be called
// before the loop starts and from Update or Draw.
class Host {
 public:
  virtual ~Host() = default;

  virtual const Input& input() const = 0;          // this tick's input

  virtual void setTitle(const std::string& title) = 0;
  virtual void setSize(Size size) = 0;             // client area in window pixels
  virtual void setSizeLimits(Size min, Size max) = 0;  // a max of -1, -1 means no maximum
  virtual void setResizable(bool resizable) = 0;
  virtual void maximize() = 0;
  virtual void setIcons(const std::vector<Image>& icons) = 0;  // several sizes; the runner picks
  virtual void setCursorShape(CursorShape shape) = 0;
  // With closing handled, the close button only sets closing(); the game
  // decides when to end. Otherwise a close request ends the loop at once.
  virtual void setClosingHandled(bool handled) = 0;
  virtual bool closing() const = 0;
  virtual Size windowSize() const = 0;             // client area in window pixels

  virtual platform::Clipboard& clipboard() = 0;          // text clipboard of the desktop
  virtual platform::WindowPlacement& placement() = 0;    // this window's place on the desktop
  // Plain windows of the runner's display beside the game's own (detached
  // charts); null where the runner has none. Called on the runner's thread.
  virtual NativeWindows* nativeWindows() { return nullptr; }
  // Brings the main window to the front; nothing where it cannot be done.
  virtual void raise() {}
};

class Game {
 public:
  virtual ~Game() = default;
  // One tick. Return Termination() to end the loop; another error ends it
  // and the runner returns that error.
  virtual Status Update() = 0;
  virtual void Draw(Canvas& screen) = 0;
  // True when Draw sets every pixel itself (it starts with a clear), so the
  // logical screen need not be cleared before it.
  virtual bool DrawsWholeScreen() const { return false; }
  // The logical screen size for a window of `outside` window pixels.
  virtual Size Layout(Size outside) = 0;
  // Puts the logical screen onto the device-sized screen. The default shows
  // it letter-boxed through `t` with bilinear filtering.
  virtual void DrawFinalScreen(Canvas& screen, const Image& logical, const Transform& t);
};

// One frame of the game as every runner draws it: the logical screen
// (remade at the logical size, cleared unless Draw covers it, Draw) and then the device-sized
// screen (remade at the device size, DrawFinalScreen through t).
void DrawFrame(Game& game, Image& logical, Size logicalSize, Image& device, Size deviceSize, const Transform& t);

// A runner that owns the loop.
class Runner : public Host {
 public:
  // Runs the game until Update returns an error: Termination() gives
  // success, anything else is returned.
  virtual Status Run(Game& game) = 0;
};

}  // namespace kelmor::engine
