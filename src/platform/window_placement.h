// Where the main window sits on the desktop: its normal (restored)
// rectangle, whether it is maximized or minimized, putting it back there, and
// whether a rectangle lies on a monitor at all.
#pragma once

#include "base/error.h"

#include <cstdint>
#include <vector>

namespace kelmor::platform {

struct DesktopRect {  // desktop pixels; right and bottom exclusive
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;
  bool empty() const { return left >= right || top >= bottom; }
  friend bool operator==(const DesktopRect&, const DesktopRect&) = default;
};

enum class ShowState { Normal, Minimized, Maximized };

struct Placement {
  DesktopRect normal;  // the rectangle the window has when neither maximized nor minimized
  ShowState show = ShowState::Normal;
  friend bool operator==(const Placement&, const Placement&) = default;
};

class WindowPlacement {
 public:
  virtual ~WindowPlacement() = default;
  // True once the window is shown, so its placement can be read and set.
  virtual bool Ready() const = 0;
  virtual Result<Placement> Get() const = 0;
  // Moves the window to the normal rectangle, then maximizes it when asked.
  virtual Status Set(const Placement& p) = 0;
  virtual bool OnMonitor(const DesktopRect& r) const = 0;  // overlaps some monitor's area
};

// In memory, for tests: a window on a set of monitors.
class FakeWindowPlacement : public WindowPlacement {
 public:
  bool Ready() const override { return ready; }
  Result<Placement> Get() const override;
  Status Set(const Placement& p) override;
  bool OnMonitor(const DesktopRect& r) const override;

  bool ready = true;
  Placement current;                      // what Get reports
  std::vector<DesktopRect> monitors{{0, 0, 1920, 1080}};
  std::vector<Placement> applied;         // every Set, in order
  bool failGet = false;                   // Get fails
};

}  // namespace kelmor::platform
