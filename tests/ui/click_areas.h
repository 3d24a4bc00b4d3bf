// The click areas the last frame registered, read and pressed as the next
// tick would: for screen tests that draw a page and then act on it.
#pragma once

#include "ui/ui.h"

#include <functional>

namespace kelmor::ui::testing {

inline bool clickable(const UI& ui, int x, int y) {
  for (const hit& a : ui.hits)
    if (a.r.contains({x, y})) return true;
  return false;
}

// Runs the topmost click area under the point, as Update does.
inline bool click(UI& ui, int x, int y) {
  for (auto it = ui.hits.rbegin(); it != ui.hits.rend(); ++it) {
    if (!it->r.contains({x, y})) continue;
    std::function<void()> action = it->action;  // a copy: the action may redraw and replace the areas
    action();
    return true;
  }
  return false;
}

}  // namespace kelmor::ui::testing
