// What the frame loop asks of a page or a pane. Every page and every pane
// with state of its own is a record of `UI` that also answers these hooks;
// the frame walks them in `UI::pages()` order at the fixed places of Update
// and Draw, so a screen adds per-tick work by overriding a hook here, never
// by editing the frame loop.
//
// Update, per tick:  poll (all)  → background result → collect (all) → zoom,
//                    undo keys, slot lock, list scrollbars, column grips →
//                    update (all; true ends the tick) → mouse (all; true keeps
//                    the click areas and the wheel away) → click areas →
//                    open prompt, else keys (shown tab only) → wheel, pages.
// Draw, per frame:   clear (all) → frame → title → draw (shown tab only) →
//                    status line → prompt → tooltip.
// gotoTab:           enter (the tab's page).
#pragma once

#include "engine/canvas.h"
#include "engine/input.h"

namespace kelmor::ui {

class UI;

class page {
 public:
  virtual ~page() = default;

  virtual void enter(UI&) {}                                    // its tab has just been shown
  virtual void poll(UI&) {}                                     // tasks of its own, checked without waiting
  virtual void collect(UI&) {}                                  // after the background result: batches beside it
  virtual bool update(UI&, engine::Point) { return false; }     // drags and keys of its own; true ends the tick
  virtual bool mouse(UI&, engine::Point) { return false; }      // the pointer over its chart; true: taken
  virtual void keys(UI&, engine::Point) {}                      // its tab shows and no prompt is open
  virtual void clear(UI&) {}                                    // Draw starts: last frame's registrations go
  virtual void draw(UI&, engine::Canvas&, int, int, int) {}     // its tab's page at x, y, width

 protected:
  page() = default;
  // Pages are members of the one record and never move; the data records
  // they derive from are what gets copied.
  page(const page&) = default;
  page& operator=(const page&) = default;
};

}  // namespace kelmor::ui
