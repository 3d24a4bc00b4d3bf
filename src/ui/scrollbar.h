// Slim vertical scrollbars of the interface's lists. A list keeps no
// scrollbar object: while drawing it registers one for the frame, holding a
// pointer to the integer with its first visible row, and the next tick's
// drags, clicks, wheel and page keys change that integer in place.
#pragma once

#include "ui/rect.h"

#include <cstdint>
#include <vector>

namespace kelmor::ui {

struct prompt;

inline constexpr std::int64_t kListThumbMin = 18;  // shortest thumb, pixels

struct listScrollbar {
  Rect area;                     // the list with its bar; wheel and page keys act here
  Rect track;                    // the bar right of the list
  std::int64_t total = 0;        // rows in all
  std::int64_t visible = 0;      // rows shown at once
  std::int64_t* row = nullptr;   // the list's first visible row, changed in place
  const prompt* owner = nullptr; // the prompt open when registered, or none

  Rect thumb() const;                            // empty when there is nothing to scroll
  void dragTo(std::int64_t y, std::int64_t grab); // first row from a thumb position
  void shift(std::int64_t rows);                 // add rows, then clamp to 0 … max(0, total − visible)
};

struct listScrollDrag {
  std::int64_t* row = nullptr;    // first-row integer of the dragged bar; null: no drag
  const prompt* owner = nullptr;  // that bar's owner
  std::int64_t grab = 0;          // cursor below the thumb's top when the drag began
};

// The mouse state one tick of scrollbar handling looks at.
struct ScrollMouse {
  std::int64_t x = 0, y = 0;  // logical cursor
  bool pressed = false;       // left button went down in this tick
  bool held = false;          // left button is down
};

// Thumb drags and clicks on the bars; true when it took the tick's mouse input.
bool updateListScrollbars(const std::vector<listScrollbar>& bars, listScrollDrag& drag, const prompt* open,
                          const ScrollMouse& mouse);
// Scrolls the topmost list under the point by pages or by the wheel; true
// when a list was under it.
bool scrollListsAt(const std::vector<listScrollbar>& bars, const prompt* open, std::int64_t x, std::int64_t y,
                   std::int64_t pages, double wheel);

}  // namespace kelmor::ui
