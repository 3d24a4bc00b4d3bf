// List scrollbars registered by the lists while drawing, and the mouse,
// wheel and page keys of the next tick.
#include "ui/ui.h"

#include "ui/theme.h"

namespace kelmor::ui {

void UI::drawListScrollbar(engine::Canvas& screen, int x, int y, int width, int height, int bar, std::int64_t total,
                           std::int64_t visible, std::int64_t* row) {
  // With zero height or no visible rows the bar is neither registered nor drawn.
  if (height < 1 || visible < 1) return;
  listScrollbar s;
  s.area = Rect::xywh(x, y, width + bar, height);
  s.track = Rect::xywh(x + width, y, bar, height);
  s.total = total;
  s.visible = visible;
  s.row = row;
  s.owner = prompt.get();
  // Registered before the thumb is checked, so a list with nothing to scroll still takes the wheel
  // over its area, ahead of bars registered earlier beneath it.
  listScrollbars.push_back(s);
  const Rect t = s.thumb();
  if (t.empty()) return;
  const engine::Point at = cursor();
  // The thumb is lit while hovered or while its own row integer is the one being dragged.
  const bool lit = t.contains(at.x, at.y) || (listScrollDrag.row != nullptr && listScrollDrag.row == row);
  screen.fillRect(static_cast<double>(s.track.x0 + 1), y, bar - 2, height, themeBorder);
  screen.fillRect(static_cast<double>(s.track.x0 + 2), static_cast<double>(t.y0), bar - 4, static_cast<double>(t.height()),
                  lit ? themeAccent : themeMuted);
}

bool UI::updateListScrollbar(engine::Point at) {
  const engine::Input& in = input();
  // The point passed in is the logical cursor; the left button's press and hold of this tick
  // complete the mouse state.
  return updateListScrollbars(listScrollbars, listScrollDrag, prompt.get(),
                              ScrollMouse{at.x, at.y, in.buttonPressed(engine::MouseButton::Left),
                                          in.buttonHeld(engine::MouseButton::Left)});
}

bool UI::scrollListAt(engine::Point at, std::int64_t pages, double wheel) {
  return scrollListsAt(listScrollbars, prompt.get(), at.x, at.y, pages, wheel);
}

}  // namespace kelmor::ui
