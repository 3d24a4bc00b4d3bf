// Placement of one SDL window. The window manager reports the normal
// rectangle only while the window is neither maximized nor minimized, so the
// runner calls observe() after every move and resize and the last such
// rectangle is kept.
#pragma once

#include "platform/window_placement.h"

struct SDL_Window;

namespace kelmor::platform {

class SdlWindowPlacement : public WindowPlacement {
 public:
  explicit SdlWindowPlacement(SDL_Window* window) : window_(window) {}

  void observe();  // after a move, resize, maximize, minimize or restore event
  void shown() { shown_ = true; }

  bool Ready() const override { return shown_; }
  Result<Placement> Get() const override;
  Status Set(const Placement& p) override;
  bool OnMonitor(const DesktopRect& r) const override;

 private:
  DesktopRect current() const;
  SDL_Window* window_;
  bool shown_ = false;
  bool haveNormal_ = false;
  DesktopRect normal_;
};

}  // namespace kelmor::platform
