/*
 * Implements the range operations on a chart's interaction state and one tick of mouse handling.
 * chartMouse starts a drag on a press inside the legend or the plot area, and each later tick goes
 * through continueDrag until the button is released. The release finishes the drag as a box zoom,
 * a click that edits or adds a point, a pan, or a legend move or page turn. The geometry fields
 * must hold the last drawn frame, because mapping, snapped and pointAt read them.
 */
#include "ui/chart/view.h"

#include <cmath>
#include <cstdlib>

namespace kelmor::ui {

charts::Mapping chartInteraction::mapping() const {
  return {view, double(area.x0), double(area.y0), double(area.x1), double(area.y1)};
}

void chartInteraction::zoomAt(Point cursor, double notches) {
  const charts::Mapping m = mapping();
  // Each notch scales the range by 0.8, so +2 notches give 0.64 (zoom in) and −2 give 1.5625;
  // anything beyond ±5 is clamped.
  const double f = std::pow(0.8, chartClamp(notches, -5, 5));
  view = view.zoom(home.union_(view), m.dataX(cursor.x), m.dataY(cursor.y), f);
}

charts::XY chartInteraction::snapped(Point p) const {
  const charts::Mapping m = mapping();
  const double x = m.dataX(p.x);
  const double yc = m.dataY(p.y);
  double y = yc;
  double best = kSnapPixels;
  // Pixels per data unit on y, so distances to curves are compared in pixels; e.g. a 300-pixel
  // plot over a range of 10 gives 30.
  const double scale = double(area.height()) / (view.y1 - view.y0);
  for (const charts::Series& s : series) {
    const std::optional<double> v = charts::chartInterpolate(s.Points, x);
    // Curves with no value at x, or with a value outside the visible range, are skipped.
    if (!v || *v < view.y0 || *v > view.y1) continue;
    const double d = std::fabs(*v - yc) * scale;
    // Strict less-than keeps the earlier curve on a tie and leaves out a curve exactly 18 pixels
    // away.
    if (d < best) {
      y = *v;
      best = d;
    }
  }
  return {x, y};
}

void chartInteraction::selectZoom() {
  const Point lo{std::min(from.x, to.x), std::min(from.y, to.y)};
  const Point hi{std::max(from.x, to.x), std::max(from.y, to.y)};
  // The corners are sorted first, so a box dragged in any direction works.
  if (hi.x - lo.x < kMinBox || hi.y - lo.y < kMinBox) return;
  const charts::Mapping m = mapping();
  const double x0 = m.dataX(lo.x), x1 = m.dataX(hi.x);
  // The negated comparison also rejects a NaN width.
  if (!(x1 - x0 >= (home.x1 - home.x0) / 10000)) return;
  // Screen y grows downward, so the upper pixel lo.y maps to the larger data value, top.
  const double top = m.dataY(lo.y), bottom = m.dataY(hi.y);
  if (!(top - bottom >= (home.y1 - home.y0) / 10000)) return;
  view = {x0, x1, bottom, top};
}

void chartInteraction::pan(Point cursor) {
  const double dx = double(from.x - cursor.x) / double(area.width()) * (start.x1 - start.x0);
  const double dy = double(cursor.y - from.y) / double(area.height()) * (start.y1 - start.y0);
  // The shift is measured from the range at the start of the pan, not from the current view, so
  // ticks do not add up; e.g. dragging 100 pixels left over a 500-pixel-wide plot spanning 10
  // moves x by +2.
  view = chartBounds{start.x0 + dx, start.x1 + dx, start.y0 + dy, start.y1 + dy}.inside(home.union_(start));
}

void chartInteraction::adopt(std::string_view chartKey, const chartBounds& extent) {
  if (chartKey != key) {
    *this = chartInteraction{};
    key = std::string(chartKey);
    home = view = extent;
    return;
  }
  // The view follows the new extent only while the user has not zoomed or panned away from it.
  const bool follow = view == home;
  home = extent;
  if (follow) view = extent;
}

std::optional<std::int64_t> chartInteraction::pointAt(Point p) const {
  // The search runs from the end, so among overlapping points the one drawn last, on top, wins.
  for (auto it = pointHits.rbegin(); it != pointHits.rend(); ++it) {
    const std::int64_t dx = std::int64_t(it->screen.x) - p.x, dy = std::int64_t(it->screen.y) - p.y;
    if (dx * dx + dy * dy <= kPointHitRadius2) return it->index;
  }
  return std::nullopt;
}

namespace {

// Only more than 4 pixels on either axis counts as a move.
bool moved(Point a, Point b) { return std::abs(a.x - b.x) > kClickSlop || std::abs(a.y - b.y) > kClickSlop; }

// The drag in progress for one tick; `taken` is always true here.
chartMouseOutcome continueDrag(chartInteraction& c, std::map<std::string, legendDock>& docks, const chartMouseInput& in) {
  chartMouseOutcome out{.taken = true};
  const Point m = in.cursor;
  switch (c.drag) {
    case dragSelect: {
      // The box never reaches past the plot, whatever the mouse does.
      c.to = {int(std::clamp<std::int64_t>(m.x, c.area.x0, c.area.x1)),
              int(std::clamp<std::int64_t>(m.y, c.area.y0, c.area.y1))};
      // While the left button stays down, only the box follows the mouse.
      if (in.leftHeld) return out;
      if (moved(c.to, c.from)) {
        c.selectZoom();
      } else if (const std::optional<std::int64_t> k = c.pointAt(c.from)) {
        out.editPoint = *k;
      } else {
        out.addPoint = c.snapped(c.from);
      }
      break;
    }
    case dragPan:
      c.pan(m);
      if (in.rightHeld) return out;
      break;
    case dragLegend: {
      const bool far = moved(m, c.from);
      if (far) {
        legendDock& d = docks[c.key];
        // Releasing in the lower half of the whole chart docks the legend below the graph.
        d.bottom = m.y > c.panel.y0 + (c.panel.y1 - c.panel.y0) / 2;
        d.x = std::int64_t(m.x - c.from.x) + c.legendStart.x;
      }
      if (in.leftHeld) return out;
      // A click that did not move turns the legend page, wrapping after the last page.
      if (!far && c.legendPages > 1) c.legendPage = (c.legendPage + 1) % c.legendPages;
      break;
    }
    default:
      return out;
  }
  // Each finished drag ends here; a tick with the button still held returned early.
  c.drag = dragNone;
  return out;
}

}  // namespace

chartMouseOutcome chartMouse(chartInteraction& c, std::map<std::string, legendDock>& docks, const chartMouseInput& in) {
  // An open prompt or an undrawn chart cancels any drag and takes no mouse.
  if (in.promptOpen || c.area.empty()) {
    c.drag = dragNone;
    return {};
  }
  if (c.drag != dragNone) return continueDrag(c, docks, in);
  const Point m = in.cursor;
  // The legend is tested before the plot area, so it gets the press where the two overlap.
  if (in.leftPressed && c.legend.contains(m)) {
    c.drag = dragLegend;
    c.from = m;
    const auto it = docks.find(c.key);
    c.legendStart = it == docks.end() ? legendDock{} : it->second;
    return {.taken = true};
  }
  if (!c.area.contains(m)) return {};
  chartMouseOutcome out{.taken = true};
  if (in.leftPressed) {
    c.drag = dragSelect;
    c.from = c.to = m;
  }
  if (in.rightPressed) {
    // A right press on a user point opens its dialog instead of starting a pan.
    if (const std::optional<std::int64_t> k = c.pointAt(m)) {
      out.editPoint = *k;
      return out;
    }
    c.drag = dragPan;
    c.from = m;
    c.start = c.view;
  }
  // A middle click resets to home, and the wheel zooms about the cursor, both in the same tick as
  // any press.
  if (in.middlePressed) c.view = c.home;
  if (in.wheel != 0) c.zoomAt(m, in.wheel);
  return out;
}

}  // namespace kelmor::ui
