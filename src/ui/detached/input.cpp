// The input of a detached chart window: its queued raw events replayed
// once a tick against the window's own chart state, in the pixels of the
// frame last drawn. Dialogs a click asks for open in the main window.
#include "ui/detached/pane.h"

#include "ui/reference/forms.h"
#include "ui/ui.h"

#include <algorithm>

namespace kelmor::ui {

// Replays the window's queued events against its own chart state. The window size is packed as
// width in the high 32 bits and height in the low 32. Each event position is rescaled from window
// pixels to frame pixels: for a window 800 wide and a frame 1600 wide, x = 100 becomes 200.
void detachedCharts::applyInput(UI& ui, pinnedChart& c) {
  const std::uint64_t size = c.window->size.load();
  const std::vector<plotInput> events = c.window->events();
  const auto cw = std::int64_t(size >> 32), ch = std::int64_t(size & 0xffffffffu);
  for (const plotInput& e : events) {
    // The frame is read again for each event. Events that arrive before any frame exists, or while
    // the size is zero, are skipped; since they were already taken from the window, they are lost.
    const std::shared_ptr<const plotBitmap> frame = c.window->frame.load();
    if (cw == 0 || ch == 0 || !frame || frame->layout.area.empty()) continue;  // dropped, not kept
    chartInteraction& v = c.view;
    const plotLayout& layout = frame->layout;
    // The hit geometry is copied from the frame's layout, so every hit test matches the pixels the
    // user actually saw.
    v.area = layout.area;
    v.legend = layout.legend;
    v.legendPages = layout.pages;
    v.pointHits = layout.points;
    const Point p{int(std::int64_t(e.pos.x) * frame->w / cw), int(std::int64_t(e.pos.y) * frame->h / ch)};
    // Only moves, presses and the wheel move the cursor; releases and key events leave it where it
    // is.
    if (e.kind == plotMouseMove || e.kind == plotLeftDown || e.kind == plotRightDown || e.kind == plotWheel)
      c.cursor = p;
    const Rect& a = v.area;
    switch (e.kind) {
      // Home, a double click and a middle click all reset the view. They also drop the pending
      // single click, so the first half of a double click never adds a point.
      case plotHomeKey:
      case plotLeftDouble:
      case plotMiddleDown:
        v.view = v.home;
        v.drag = dragNone;
        c.click.reset();  // the first click of a double click adds nothing
        break;
      case plotMouseMove:
      case plotLeftUp:
      case plotRightUp: {
        const bool release = e.kind != plotMouseMove;
        // Movement is measured from where the drag started, in frame pixels. Anything within
        // kClickSlop on both axes still counts as a click.
        const bool moved = std::abs(p.x - v.from.x) > kClickSlop || std::abs(p.y - v.from.y) > kClickSlop;
        if (v.drag == dragSelect) {
          // The selection's far corner is clamped inside the plot area.
          v.to = {int(std::clamp<std::int64_t>(p.x, a.x0, a.x1)), int(std::clamp<std::int64_t>(p.y, a.y0, a.y1))};
          if (e.kind == plotLeftUp) {
            if (moved) {
              // A release after real movement zooms to the selection. A still click edits the
              // point under it; failing that, it queues a click at the snapped position, which
              // commitDetachedClick turns into a point later.
              v.selectZoom();
            } else if (std::optional<std::int64_t> hit = v.pointAt(v.from)) {
              editFromDetached(ui, [&ui, key = c.pin.key, i = *hit] { ui.chart.editGraphPoint(ui, key, i); });
            } else {
              c.click.emplace(v.snapped(v.from), ui.now());
            }
          }
        } else if (v.drag == dragPan) {
          v.pan(p);
        } else if (v.drag == dragLegend) {
          if (moved) {
            // The legend docks at the bottom when dropped below half the frame height. Its x keeps
            // the offset between the grab point and the legend's own start.
            c.dock.bottom = p.y > frame->h / 2;
            c.dock.x = p.x + v.legendStart.x - v.from.x;
          } else if (e.kind == plotLeftUp && v.legendPages > 1) {
            // A still click on a paged legend moves to the next page, wrapping from the last page
            // back to 0.
            v.legendPage = (v.legendPage + 1) % v.legendPages;
          }
        }
        if (release) v.drag = dragNone;
        break;
      }
      case plotLeftDown:
        // Hits are tried in this order: the target button, then axis and guide boxes, then the
        // legend, then the plot area. A press that hits none of them starts no drag.
        if (layout.target.contains(p)) {
          editFromDetached(ui, [this, &ui, &c] { addDetachedTarget(ui, c); });
        } else if (!editAxisHit(ui, c, p, layout)) {
          if (v.legend.contains(p)) {
            v.drag = dragLegend, v.from = p, v.legendStart = c.dock;
          } else if (a.contains(p)) {
            v.drag = dragSelect, v.from = v.to = p;
          }
        }
        break;
      case plotRightDown:
        // An axis hit takes priority. Inside the area, a point under the cursor opens its editor;
        // otherwise a pan starts from the current view.
        if (!editAxisHit(ui, c, p, layout) && a.contains(p)) {
          if (std::optional<std::int64_t> hit = v.pointAt(p)) {
            editFromDetached(ui, [&ui, key = c.pin.key, i = *hit] { ui.chart.editGraphPoint(ui, key, i); });
          } else {
            v.drag = dragPan, v.from = p, v.start = v.view;
          }
        }
        break;
      case plotWheel:
        // Wheel deltas come in steps of 120, so e.n = 240 zooms by 2 steps.
        if (a.contains(p)) v.zoomAt(p, double(e.n) / 120);
        break;
      case plotCaptureLost:
        // Losing mouse capture ends the drag without zooming or panning.
        v.drag = dragNone;
        break;
      case plotMouseLeave:
        // {-1, -1} marks that no cursor is over the chart.
        c.cursor = {-1, -1};
        break;
      default:
        break;
    }
    // Every event that reached this point marks the chart dirty, even kinds the switch ignores.
    c.dirty = true;
  }
}

// Turns the pending click into a chart point only after detachedDoubleClick has passed, so a
// double click can cancel it first; force skips the wait. The click is cleared before the point is
// added.
void detachedCharts::commitDetachedClick(UI& ui, pinnedChart& c, bool force) {
  if (!c.click || (!force && ui.now() - c.click->second < detachedDoubleClick)) return;
  const charts::XY at = c.click->first;
  c.click.reset();
  ui.chart.addGraphPoint(ui, c.pin.key, workspace::ChartPoint{.X = at.X, .Y = at.Y, .Label = {}, .Line = {}, .Marker = {}, .Color = {}});
  c.dirty = true;
}

bool detachedCharts::editAxisHit(UI& ui, pinnedChart& c, Point p, const plotLayout& layout) {
  // Hit boxes are scanned from the last entry back, so the last one listed wins. Any box
  // containing p returns true, which stops the caller from starting a drag. A target whose
  // reference no longer holds that metric at that index is swallowed without opening anything.
  for (auto it = layout.hits.rbegin(); it != layout.hits.rend(); ++it) {
    if (!it->box.contains(p)) continue;
    if (const std::shared_ptr<const chartTarget> t = it->target) {
      const auto prof = ui.project.References.find(t->row.VehicleID);
      if (prof != ui.project.References.end() && t->index >= 0 &&
          std::size_t(t->index) < prof->second.Metrics.size() && prof->second.Metrics[std::size_t(t->index)] == t->metric)
        editFromDetached(ui, [&ui, t] { editReferenceTarget(ui, t->index, t->row, t->metric); });
    } else if (it->point >= 0) {
      editFromDetached(ui, [&ui, key = c.pin.key, i = it->point] { ui.chart.editGraphPoint(ui, key, i); });
    }
    return true;
  }
  return false;
}

// Detects a new dialog by comparing the prompt pointer before and after the action. A dialog
// opened over an existing one is chained to return to it. The main window is raised so the dialog
// can be seen.
void detachedCharts::editFromDetached(UI& ui, const std::function<void()>& action) {
  const std::shared_ptr<ui::prompt> before = ui.prompt;
  action();
  if (!ui.prompt || ui.prompt == before) return;
  if (before) {
    ui.prompt->parent = before;
    ui.prompt->returnToParent = true;
  }
  if (ui.host) ui.host->raise();
}

void detachedCharts::addDetachedTarget(UI& ui, pinnedChart& c) {
  // A comparison target is chosen from all of the feed's runs, indexes 0 to n−1; without results,
  // nothing happens. For dyno and road pins the kind passed on is 4 for road and the pin's metric
  // for dyno.
  if (c.pin.kind == pinComparison) {
    const auto feed = feeds.find(pinFeedKey{c.pin.kind, c.pin.test});
    if (feed == feeds.end() || feed->second.result.runs.empty()) return;
    std::vector<std::size_t> indexes(feed->second.result.runs.size());
    for (std::size_t i = 0; i < indexes.size(); ++i) indexes[i] = i;
    chooseTestReference(ui, feed->second.result.runs, indexes);
  } else if (c.pin.kind == pinDyno || c.pin.kind == pinRoad) {
    const std::int64_t kind = c.pin.kind == pinRoad ? 4 : c.pin.metric;
    ui.analyzer.pickAnalyzerReferenceCar(ui, "Graph target…",
                                [&ui, kind](library::Row row) { ui.analyzer.analyzerTargetForKind(ui, kind, row); });
  }
}

}  // namespace kelmor::ui
