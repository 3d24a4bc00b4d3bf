// The owner of the detached chart windows on the display's side: it makes
// each window handed to it, shows the window's latest frame stretched over
// it, turns the window system's events into the window's input queue, and
// keeps the window's client size and placement. Its calls to the window
// system go through one port (engine/native_windows.h) and all happen on
// the thread that calls step and finish: the SDL runner's own thread in the
// program, a thread of the host's own (plotHostThread) in tests.
//
// Index:
//   plotWindowHost       create, pump, paint, dispatch, finish
//   plotHostThread       the host pumped every 16 ms on a thread of its own
//   restorablePlacement  whether a saved rectangle may be restored
#pragma once

#include "base/channel.h"
#include "base/context.h"
#include "engine/native_windows.h"
#include "ui/detached/plot_window.h"
#include "workspace/project.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

namespace kelmor::ui {

inline constexpr int plotDefaultWidth = 760, plotDefaultHeight = 460;  // a window opened without a placement
inline constexpr int plotRestoreMinWidth = 280, plotRestoreMinHeight = 180;
inline constexpr int plotRestoreMax = 16000;                           // either side
inline constexpr std::size_t plotOpenSlots = 8;                       // windows waiting to be made

// A saved rectangle is restored only when it lies on a monitor and is 280
// to 16000 pixels wide and 180 to 16000 high.
bool restorablePlacement(const workspace::DetachedChartWindow& saved, const engine::NativeWindows& port);

class plotWindowHost {
 public:
  explicit plotWindowHost(engine::NativeWindows& port);
  ~plotWindowHost();  // finishes when step ran and finish did not
  plotWindowHost(const plotWindowHost&) = delete;
  plotWindowHost& operator=(const plotWindowHost&) = delete;

  // Windows to make; the GUI publishes a window's first state before it
  // sends the window here. Closed by finish.
  Channel<std::shared_ptr<plotWindow>> open{plotOpenSlots};
  Context done;  // cancelled once finish has run

  // One pump: makes the windows waiting on `open`, hands every pending
  // event to plotWindowProc until none is left, then forgets the windows
  // that have gone.
  void step();
  // Destroys every window still owned, marks those still waiting on
  // `open` failed and closed (their render tasks end), and cancels `done`.
  // Repeated calls do nothing.
  void finish();
  // One event of one window, as the window procedure handles it.
  void plotWindowProc(const engine::NativeEvent& e);

  std::size_t windowCount() const;  // windows made and not yet gone
  // The window behind a handle; none once it has gone.
  std::shared_ptr<plotWindow> find(std::uint64_t hwnd) const;

 private:
  void create(const std::shared_ptr<plotWindow>& w);
  void destroyed(std::uint64_t hwnd);
  void paint(std::uint64_t hwnd, const plotWindow& w);
  void updatePlotClientSize(std::uint64_t hwnd, plotWindow& w);
  void updatePlotPlacement(std::uint64_t hwnd, plotWindow& w);

  engine::NativeWindows& port_;
  mutable std::mutex mu_;                                        // guards windows_
  std::map<std::uint64_t, std::shared_ptr<plotWindow>> windows_;  // plotWindows: live windows by handle
  std::set<std::uint64_t> own_;                                  // handles this host made
  bool stepped_ = false, finished_ = false;
};

// A host pumped every 16 ms by a thread of its own until stop is called;
// the windows are destroyed on that thread before `done` is cancelled.
class plotHostThread {
 public:
  explicit plotHostThread(engine::NativeWindows& port);
  ~plotHostThread();  // stop, then join

  plotWindowHost& host() { return host_; }
  void stop();  // ends the pump and waits until the host has finished

 private:
  plotWindowHost host_;
  Context stop_;
  std::jthread thread_;  // last: joined before the host goes
};

}  // namespace kelmor::ui
