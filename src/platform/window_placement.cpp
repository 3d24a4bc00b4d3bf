/*
 * Test placement in memory: Set records each placement and makes it current, Get returns it unless
 * not ready or told to fail, and OnMonitor checks half-open overlap with the listed monitors.
 */
#include "platform/window_placement.h"

#include <algorithm>

namespace kelmor::platform {

Result<Placement> FakeWindowPlacement::Get() const {
  if (!ready) return fail("window not shown yet");
  if (failGet) return fail("window placement unavailable");
  return current;
}

Status FakeWindowPlacement::Set(const Placement& p) {
  if (!ready) return fail("window not shown yet");
  applied.push_back(p);
  current = p;
  return {};
}

bool FakeWindowPlacement::OnMonitor(const DesktopRect& r) const {
  return std::any_of(monitors.begin(), monitors.end(), [&](const DesktopRect& m) {
    return r.left < m.right && m.left < r.right && r.top < m.bottom && m.top < r.bottom;
  });
}

}  // namespace kelmor::platform
