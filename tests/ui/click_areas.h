// The click areas the last frame registered, read and pressed as the next
// tick would: for screen tests that draw a page and then act on it.
#pragma once

#include "ui/ui.h"

#include <algorithm>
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

// The in-window browser's Cancel button, where the last frame drew it.
inline bool clickBrowserCancel(UI& ui) {
  const int width = std::min(ui.w - 104, 770), x = (ui.w - width) / 2;
  return click(ui, x + width - 231 + 5, ui.h - 104 + 5);
}

}  // namespace kelmor::ui::testing
