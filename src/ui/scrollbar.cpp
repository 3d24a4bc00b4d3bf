/*
 * Scrollbar geometry and mouse handling for the lists. A thumb is derived from the track and the
 * row counts, and drags, track clicks, wheel and pages write the first visible row through the
 * registered pointer, clamped to 0 … total − visible. Bars are searched from the last registered,
 * so the one drawn on top wins, and only bars whose owner is the open prompt respond.
 */
#include "ui/scrollbar.h"

#include <algorithm>
#include <cmath>

namespace kelmor::ui {

Rect listScrollbar::thumb() const {
  if (visible <= 0 || visible >= total || track.empty()) return {};
  const std::int64_t th = track.height();
  // The thumb is proportional to the share of rows shown, but at least kListThumbMin and at most
  // the track. Track 200, 10 of 100 rows visible: 20.
  const std::int64_t height = std::min(th, std::max(kListThumbMin, th * visible / total));
  const std::int64_t r = std::clamp<std::int64_t>(row ? *row : 0, 0, total - visible);
  // Continuing that example with row 45 of 90 possible first rows: top is track.y0 + 180 × 45 / 90
  // = track.y0 + 90.
  const std::int64_t top = track.y0 + (th - height) * r / (total - visible);
  return Rect{track.x0, top, track.x1, top + height};
}

void listScrollbar::dragTo(std::int64_t y, std::int64_t grab) {
  const Rect t = thumb();
  const std::int64_t free = track.height() - t.height();
  if (free <= 0 || !row) return;
  const std::int64_t p = std::clamp<std::int64_t>(y - track.y0 - grab, 0, free);
  *row = (p * (total - visible) + free / 2) / free;
}

void listScrollbar::shift(std::int64_t rows) {
  if (!row) return;
  *row = std::clamp<std::int64_t>(*row + rows, 0, std::max<std::int64_t>(0, total - visible));
}

bool updateListScrollbars(const std::vector<listScrollbar>& bars, listScrollDrag& drag, const prompt* open,
                          const ScrollMouse& mouse) {
  if (drag.row) {
    for (const auto& bar : bars) {
      // A drag continues only while a bar with the same row pointer and owner is still registered,
      // its owner is still the open prompt and it still has a thumb.
      if (bar.row != drag.row || bar.owner != drag.owner || bar.owner != open || bar.thumb().empty()) continue;
      listScrollbar dragged = bar;
      if (mouse.y >= 0) dragged.dragTo(mouse.y, drag.grab);
      if (!mouse.held) drag = {};
      return true;
    }
    drag = {};  // the list or its prompt went away
  }
  if (!mouse.pressed) return false;
  for (auto it = bars.rbegin(); it != bars.rend(); ++it) {
    if (it->owner != open) continue;
    const Rect t = it->thumb();
    if (t.empty() || !it->track.contains(mouse.x, mouse.y)) continue;
    listScrollbar bar = *it;
    if (mouse.y >= t.y0 && mouse.y < t.y1) {
      drag = listScrollDrag{bar.row, bar.owner, mouse.y - t.y0};
    } else {
      // A click on the track above or below the thumb scrolls one page of visible rows that way.
      bar.shift(mouse.y < t.y0 ? -bar.visible : bar.visible);
    }
    return true;
  }
  return false;
}

bool scrollListsAt(const std::vector<listScrollbar>& bars, const prompt* open, std::int64_t x, std::int64_t y,
                   std::int64_t pages, double wheel) {
  for (auto it = bars.rbegin(); it != bars.rend(); ++it) {
    if (it->owner != open || !it->area.contains(x, y)) continue;
    listScrollbar bar = *it;
    if (pages != 0) {
      bar.shift(pages * bar.visible);
    } else if (wheel != 0) {
      // Each wheel unit scrolls 3 rows, truncated; a wheel under a third of a unit, or a one-row
      // list, still moves one row. The sign is flipped, so a positive wheel scrolls towards row 0.
      auto step = static_cast<std::int64_t>(std::trunc(3 * wheel));
      if (step == 0 || bar.visible == 1) step = wheel < 0 ? -1 : 1;
      bar.shift(-step);
    }
    return true;
  }
  return false;
}

}  // namespace kelmor::ui
