// The curve editor's record: key rules, graph geometry and every edit the
// buttons and the mouse make, as plain code over the working values.
#include "ui/curve/editor.h"

#include "base/number.h"
#include "formats/zrk/profile.h"
#include "ui/editor/field_model.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kelmor::ui {

namespace {

// CARP records that have a row width, the ones a text may lengthen.
bool rowWidthRecord(std::int64_t r) {
  // The check is a fixed set of record numbers. curveKeyLimits makes only these records resizable,
  // and only when a CARP text is given.
  return (r >= 5 && r <= 10) || (r >= 20 && r <= 23) || r == 35 || r == 36 || (r >= 67 && r <= 74) ||
         (r >= 76 && r <= 78);
}

// The fewest torque samples a profile works with: the redline's sample, then
// the RPM the top gear of each gearbox turns at the drag calibration speed.
std::int64_t torqueMinPoints(const zrk::Profile& p) {
  // A step below 1 means there is no RPM grid, so there is no minimum (0). Otherwise the redline
  // needs ceil(redline / step) + 1 samples: redline 7000 with step 500 gives 15. A negative
  // redline counts as 0, which gives 1.
  const std::int64_t step = p.Step;
  if (step < 1) return 0;
  const std::int64_t redline = std::max<std::int64_t>(p.Redline, 0);
  std::int64_t least = (redline + step - 1) / step + 1;
  for (const std::vector<zrk::Gear>* box : {&p.Manual, &p.Automatic}) {
    if (box->empty()) continue;
    // Both factors are single precision, so the product in double precision is exact.
    const double rpm = static_cast<double>(p.Calibration) * static_cast<double>(box->back().VelocityRPM);
    // With rpm 7499 and step 500, trunc(7500 / 500) + 1 = 16 samples. This raises the minimum
    // above the redline's 15.
    const double samples = std::trunc((rpm + 1) / static_cast<double>(step)) + 1;
    // The bound keeps the conversion defined for a calibration no real car has.
    if (samples > static_cast<double>(least) && samples < 9e15)
      least = static_cast<std::int64_t>(samples);
  }
  return least;
}

bool endsWith(std::string_view key, std::string_view tail) { return key.size() >= tail.size() && key.ends_with(tail); }

}  // namespace

double roundAway(double v) { return std::round(v); }

curveLimits curveKeyLimits(const carp::Document* txt, const zrk::Profile* zrk, std::string_view key) {
  // A record key is matched without its "txt:" prefix, so both spellings get the same limits.
  if (key.starts_with(kTxtPrefix)) key.remove_prefix(kTxtPrefix.size());
  curveLimits l;
  const std::optional<std::int64_t> record = recordOf(key);
  if (txt != nullptr && record && rowWidthRecord(*record)) l.maxPoints = kCurveMaxPoints;
  if (record) {
    const std::int64_t r = *record;
    if (r == 5 || r == 6) {
      l.gears = l.whole = l.zero = true;
    } else if (r == 7 || r == 8 || r == 9 || r == 76 || r == 77 || r == 78) {
      l.gears = true;
    } else if (r == 10) {
      l.step = 500;
      l.zero = true;
    } else if (r == 20 || r == 21) {
      l.bytes = l.whole = true;
    } else if (r >= 67 && r <= 74) {
      l.zero = true;
    }
    // A record key returns here, so the named keys below never apply to it.
    return l;
  }
  if (key == "torque") {
    l.zero = true;
    // Without a profile the torque curve keeps a fixed count; the profile's step and limits are
    // only known when it is given.
    l.maxPoints = 0;
    if (zrk != nullptr) {
      l.step = zrk->Step;
      l.minPoints = torqueMinPoints(*zrk);
      // A negative sample count from the profile becomes 0, which leaves the count fixed.
      l.maxPoints = std::max(zrk->MaxTorqueSamples(), 0);
    }
  } else if (key == kAccKey) {
    l.speed = l.zero = true;
    l.maxPoints = 0;
  } else if (key.starts_with(kColumnPrefix)) {
    l.gears = true;
    // Of the gearbox columns, only the keys ending in .2 and .3 hold whole numbers with a
    // meaningful zero.
    l.whole = l.zero = endsWith(key, ".2") || endsWith(key, ".3");
    l.maxPoints = 0;
  }
  return l;
}

void curveEditor::limits(const curveLimits& l) {
  step = l.step;
  speed = l.speed;
  gears = l.gears;
  whole = l.whole;
  bytes = l.bytes;
  zero = l.zero;
  minPoints = l.minPoints;
  maxPoints = l.maxPoints;
}

void curveEditor::clearClicks() {
  lastClick = Clock::time_point{};
  dragging = false;
}

void curveEditor::resetView() {
  first = 0;
  count = size();
  selected = -1;
  clearClicks();
  fitY();
}

// low and high start at 0, so zero is always inside the range. The window is clamped to the
// values, so stale first and count cannot read out of bounds. For values 10 … 50, the span is 50,
// giving lo −6 and hi 60. An all-zero window takes span 1, giving lo −0.12 and hi 0.2.
void curveEditor::fitY() {
  const std::int64_t n = size();
  const std::int64_t from = std::clamp<std::int64_t>(first, 0, n);
  const std::int64_t to = std::clamp<std::int64_t>(from + std::max<std::int64_t>(count, 0), from, n);
  double low = 0, high = 0;
  const double* v = values.data();
  for (std::int64_t i = from; i < to; ++i) {
    low = v[i] < low ? v[i] : low;
    high = v[i] > high ? v[i] : high;
  }
  double span = high - low;
  if (span == 0) span = 1;
  lo = low - 0.12 * span;
  hi = high + 0.2 * span;
}

double curveEditor::y(double v) const {
  // Values outside lo … hi are pinned to the edge rows. lo maps to the bottom row, area.y1 − 1,
  // and hi maps to area.y0.
  const double t = charts::chartClamp((v - lo) / (hi - lo), 0, 1);
  return static_cast<double>(area.y1 - 1) - static_cast<double>(area.height() - 1) * t;
}

std::pair<double, double> curveEditor::at(Point p) const {
  const double w = static_cast<double>(area.width() - 1), h = static_cast<double>(area.height() - 1);
  // This is the inverse of x and y. A plot one pixel wide or high gives fraction 0. The returned
  // index is fractional; callers round or interpolate it.
  const double tx = w > 0 ? charts::chartClamp((p.x - static_cast<double>(area.x0)) / w, 0, 1) : 0;
  const double ty = h > 0 ? charts::chartClamp((static_cast<double>(area.y1) - p.y - 1) / h, 0, 1) : 0;
  return {static_cast<double>(first) + static_cast<double>(std::max<std::int64_t>(count - 1, 0)) * tx,
          lo + (hi - lo) * ty};
}

double curveEditor::x(double i) const {
  // A single shown point is centred. Otherwise first lands on area.x0 and first + count − 1 lands
  // on the last column.
  if (count <= 1) return static_cast<double>(area.x0 + area.width() / 2);
  return static_cast<double>(area.x0) +
         (i - static_cast<double>(first)) * static_cast<double>(area.width() - 1) / static_cast<double>(count - 1);
}

void curveEditor::set(std::int64_t i, double v) {
  // An index outside the list or a value that is not finite leaves the list unchanged.
  if (i < 0 || i >= size() || !std::isfinite(v)) return;
  if (bytes) v = std::clamp(v, 0.0, 255.0);
  if (whole || bytes) {
    // A byte value is clamped first and then rounded, so 300.4 is stored as 255.
    v = roundAway(v);
  } else if (Result<double> r = parseNumber(formatGeneral(v, 7)); r) {
    // Seven significant digits: what a pointer can place, without the
    // binary noise of the pixel arithmetic.
    v = *r;
  }
  values[static_cast<std::size_t>(i)] = v;
}

void curveEditor::stroke(double fx, double v) {
  if (fx != lastX) {
    const double a = std::min(lastX, fx), b = std::max(lastX, fx);
    const auto from = static_cast<std::int64_t>(std::max(std::ceil(a), 0.0));
    const auto to = static_cast<std::int64_t>(std::min(std::floor(b), static_cast<double>(size() - 1)));
    for (std::int64_t i = from; i <= to; ++i)
      set(i, lastY + (v - lastY) * (static_cast<double>(i) - lastX) / (fx - lastX));
  } else {
    set(static_cast<std::int64_t>(roundAway(fx)), v);
  }
  lastX = fx;
  lastY = v;
}

void curveEditor::zoom(std::int64_t n, double centre) {
  const std::int64_t total = size();
  // n ends up between 2 and the curve's size. Because the min is taken last, a curve of one point
  // gives n = 1.
  n = std::min(total, std::max<std::int64_t>(2, n));
  const double scale = static_cast<double>(std::max<std::int64_t>(n - 1, 0)) /
                       static_cast<double>(std::max<std::int64_t>(count - 1, 1));
  // The start is chosen so that the centre keeps its place on screen. With first 0, count 101 and
  // centre 50, zooming to 50 points gives scale 0.49 and a start of 25.5, which rounds to 26. The
  // start is then clamped to the last full window.
  const double start = roundAway(centre - (centre - static_cast<double>(first)) * scale);
  const double last = static_cast<double>(std::max<std::int64_t>(total - n, 0));
  first = static_cast<std::int64_t>(charts::chartClamp(start, 0, last));
  count = n;
}

void curveEditor::pan(int direction) {
  const std::int64_t total = size();
  // Panning moves half a window, at least one point, and never past the last full window.
  first = std::clamp<std::int64_t>(first + direction * std::max<std::int64_t>(1, count / 2), 0,
                                   std::max<std::int64_t>(total - count, 0));
}

void curveEditor::zoomOut() { zoom(count * 2, static_cast<double>(first) + static_cast<double>(count - 1) * 0.5); }

void curveEditor::zoomIn() {
  zoom(std::max<std::int64_t>(2, count / 2), static_cast<double>(first) + static_cast<double>(count - 1) * 0.5);
}

void curveEditor::toggleTable(std::int64_t visible) {
  table = !table;
  clearClicks();
  if (selected < 0) return;
  if (table) {
    revealTableRow(visible);
    return;
  }
  // Going back to the graph, the window moves only if the selection lies outside it. The selection
  // is then centred and the Y range refit.
  if (selected < first || selected > first + count - 1) {
    first = std::max<std::int64_t>(0, std::min(selected - count / 2, size() - count));
    fitY();
  }
}

void curveEditor::revealTableRow(std::int64_t visible) {
  if (selected < 0) return;
  // Scrolling is as small as needed. With selected 30, visible 16 and scroll 0, the scroll becomes
  // 15, making row 30 the last visible row. A row above the scroll becomes the top row.
  tableScroll = std::min(selected, std::max(tableScroll, selected - std::max<std::int64_t>(visible, 1) + 1));
}

bool curveEditor::canInsert() const { return maxPoints >= 1 && size() < maxPoints; }

// The check keeps the count above minPoints and needs a selected row that exists.
bool curveEditor::canDelete() const { return maxPoints >= 1 && minPoints < size() && selected >= 0 && selected < size(); }

// After trimming, selected + 1 points remain. That count must reach minPoints and must remove at
// least one point.
bool curveEditor::canTrim() const { return selected >= 0 && selected + 1 >= minPoints && selected + 1 < size(); }

void curveEditor::changeRow(bool insert, std::int64_t visible) {
  std::int64_t chosen = 0;
  if (insert) {
    if (size() >= maxPoints) return;
    const std::int64_t i = selected >= 0 && selected < size() ? selected : size() - 1;
    const double v = i >= 0 ? values[static_cast<std::size_t>(i)] : 0.0;
    // The new row copies the value of the selected or last row and goes right after it. An empty
    // curve gets a 0 at index 0.
    values.insert(values.begin() + (i + 1), v);
    chosen = i + 1;
  } else {
    if (!canDelete()) return;
    values.erase(values.begin() + selected);
    // The selection stays on the same index, or moves to the new last row. Emptying the curve
    // leaves no selection (−1).
    chosen = std::min(selected, size() - 1);
  }
  // The whole curve is shown again, but resetView is not used, because it would drop the selection
  // set just below.
  first = 0;
  count = size();
  clearClicks();
  fitY();
  selected = chosen;
  revealTableRow(visible);
}

void curveEditor::reset() {
  values = original;
  resetView();
}

void curveEditor::trim() {
  if (!canTrim()) return;
  values.resize(static_cast<std::size_t>(selected + 1));
  resetView();
}

void curveEditor::resize(std::int64_t n) {
  if (n < 0 || n == size()) return;
  const double last = values.empty() ? 0.0 : values.back();
  // New points repeat the last value, or 0 if the list was empty. A smaller n cuts off the tail.
  values.resize(static_cast<std::size_t>(n), last);
  resetView();
}

curveGraphPlan planCurveGraph(const curveEditor& e, int x, int w) {
  curveGraphPlan plan;
  const Rect& a = e.area;
  for (int k = 0; k <= 4; ++k) {
    const double v = e.lo + (e.hi - e.lo) * k * 0.25;
    // The grid has five horizontal lines, at quarter steps from lo to hi.
    plan.rows.push_back({e.y(v), v, true});
  }
  if (e.zero) {
    plan.zeroRow = e.y(0);
    const auto zeroPixel = static_cast<std::int64_t>(*plan.zeroRow);
    for (curveGraphPlan::gridRow& r : plan.rows)
      r.labelled = std::llabs(static_cast<std::int64_t>(r.row) - zeroPixel) > 12;
  }

  const std::int64_t n = e.size();
  const std::int64_t first = std::clamp<std::int64_t>(e.first, 0, n);
  const std::int64_t count = std::clamp<std::int64_t>(e.count, 0, n - first);
  const std::int64_t m = std::max<std::int64_t>(1, a.width());
  // The stride is ceil((count − 1) / width) points per segment. A million and one points across
  // 500 columns gives a stride of 2000, so about one segment is drawn per pixel column.
  plan.stride = std::max<std::int64_t>(1, (m + count - 2) / m);
  if (count < 1) return plan;
  const std::int64_t last = first + count - 1;

  // The label step leaves room for about eight columns: 10 points give a step of 2.
  const std::int64_t s = std::max<std::int64_t>(1, (count + 6) / 8);
  const double lastColumn = e.x(static_cast<double>(last));
  const auto column = [&](std::int64_t j) {
    const double c = e.x(static_cast<double>(j));
    const int labelX = std::max(std::min(static_cast<int>(c) - 13, x + w - 67), x + 72);
    plan.columns.push_back({j, c, labelX});
  };
  for (std::int64_t j = first; j <= last; j += s) {
    // On speed curves, labels closer than 52 pixels to the last column are skipped. The last point
    // is then labelled even when the step misses it.
    if (e.speed && j != first && j != last && lastColumn - e.x(static_cast<double>(j)) < 52) continue;
    column(j);
  }
  if (e.speed && (last - first) % s != 0) column(last);

  const std::int64_t d = plan.stride;
  // Point markers are drawn only when each point has its own segment and gets at least 9 pixels of
  // width.
  const bool dots = d == 1 && count <= a.width() / 9;
  const double* v = e.values.data();
  const auto yOf = [&](std::int64_t i) { return e.y(v[i]); };
  plan.segments.reserve(static_cast<std::size_t>(count / d + 1));
  if (d > 1) plan.extents.reserve(static_cast<std::size_t>(count / d + 1));
  for (std::int64_t j = first;;) {
    if (dots) plan.dots.push_back({e.x(static_cast<double>(j)), yOf(j)});
    if (j >= last) break;
    const std::int64_t next = std::min(j + d, last);
    if (d > 1) {
      // When a stride covers several points, its lowest and highest values become a vertical bar
      // at the stride's middle column. This keeps spikes visible between the segment's end points.
      // A flat stretch adds no bar.
      double low = v[j], high = v[j];
      for (std::int64_t i = j + 1; i <= next; ++i) {
        low = v[i] < low ? v[i] : low;
        high = v[i] > high ? v[i] : high;
      }
      if (low != high) {
        const double middle = (e.x(static_cast<double>(j)) + e.x(static_cast<double>(next))) / 2;
        plan.extents.push_back({static_cast<int>(middle), e.y(high), e.y(low)});
      }
    }
    // The last segment can be shorter than the stride, because next stops at the last shown point.
    plan.segments.push_back({e.x(static_cast<double>(j)), yOf(j), e.x(static_cast<double>(next)), yOf(next)});
    j = next;
  }
  // The selected point is marked only when it lies inside the shown window.
  if (e.selected >= first && e.selected <= last)
    plan.selection = charts::XY{e.x(static_cast<double>(e.selected)), yOf(e.selected)};
  return plan;
}

}  // namespace kelmor::ui
