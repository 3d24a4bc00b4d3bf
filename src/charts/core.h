// The arithmetic every chart drawer shares: the report layout, the chart in
// the main window and the software renderer of the detached windows each
// keep their own layout constants and call these for the rest, so an axis,
// a tick or a dash comes out the same wherever the chart is drawn.
//
// Index:
//   chartBounds                 a data range; union_, inside, zoom, valid
//   chartClamp                  max(lo, min(v, hi))
//   pointRange / chartExtent / chartExtentWithPoints   data extents
//   Mapping                     data to pixels and back
//   ticks / tickLabel / readoutLabel                    grid values and their texts
//   clipLine                    Liang–Barsky on a closed rectangle
//   DashPattern / walkDashes    dash pieces along a segment, phase carried
//   Path / walkCurve            a series as pieces, pen lifted at gaps and cuts
//   Guide / LegendEntry / chartLegendEntries / LegendPaging / legendPaging
//   chartInterpolate            a curve's y at an x
//   Surface                     the painter the window and detached charts draw through
#pragma once

#include "charts/chart.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelmor::charts {

// max(lo, min(value, hi)); lo when lo > hi.
inline double chartClamp(double value, double lo, double hi) { return std::max(lo, std::min(value, hi)); }

// A data range in the stored units of the axes: x0 to x1 left to right, y0
// to y1 bottom to top.
struct chartBounds {
  double x0 = 0, x1 = 1, y0 = 0, y1 = 1;

  bool valid() const { return x1 > x0 && y1 > y0; }  // false for NaN bounds too
  chartBounds union_(const chartBounds& other) const;  // the smaller lower and larger upper bound per axis
  // Moved into the limit keeping its size where it fits.
  chartBounds inside(const chartBounds& limit) const;
  // Scaled by `factor` about the anchor, no narrower than a ten-thousandth of
  // the limit nor wider than it, then moved inside it.
  chartBounds zoom(const chartBounds& limit, double ax, double ay, double factor) const;
  void includeX(double x) { x0 = std::min(x0, x), x1 = std::max(x1, x); }
  void includeY(double y) { y0 = std::min(y0, y), y1 = std::max(y1, y); }
  // An empty span grows its upper end by 1.
  chartBounds opened() const;
  // The upper ends grow by the fraction of the span; a lower end moves down
  // by as much only when it is not exactly 0, so data from 0 keeps 0 on the axis.
  chartBounds withMargins(double fx, double fy) const;

  friend bool operator==(const chartBounds&, const chartBounds&) = default;
};

bool finite(const XY& p);  // both coordinates finite

// The smallest and largest X and Y over the finite points of the series;
// 0 to 1 on both axes when there is none. Spans may be empty.
chartBounds pointRange(std::span<const Series> series);

// A guide line as the drawers see it: a horizontal line at y = value or a
// vertical one at x = value. Screens that attach actions to guides derive
// their own record from it.
struct Guide {
  double value = 0;
  bool horizontal = false;
  std::string name{};  // legend text
  RGBA color{};
  bool dashed = false, dotted = false;
  bool target = false;  // drawn after the other guides, on top
};

// The home range of an interactive chart: the point range widened by every
// guide's finite value, empty spans opened, then margins of 2.5 % (x) and
// 4.5 % (y).
template <class G>
chartBounds chartExtent(std::span<const G> guides, const Plot& plot) {
  chartBounds b = pointRange(plot.Series);
  for (const Guide& g : guides) {
    // A guide at no finite value would stretch the range past anything drawable.
    if (!std::isfinite(g.value)) continue;
    if (g.horizontal) b.includeY(g.value);
    else b.includeX(g.value);
  }
  return b.opened().withMargins(0.025, 0.045);
}

// The extent widened for user points: each point with finite coordinates no
// larger than 1e12 in magnitude that lies outside (or on the upper x bound)
// moves that bound past it by 2 % of the span as it was before the point.
chartBounds chartExtentWithPoints(chartBounds extent, std::span<const XY> points);

// Data to pixels: [view.x0, view.x1] onto [left, right] and [view.y0,
// view.y1] onto [bottom, top] (pixel y grows downwards). Each drawer passes
// its own pixel span (the detached renderer its last pixel, the report its
// plot frame).
struct Mapping {
  chartBounds view;
  double left = 0, top = 0, right = 1, bottom = 1;

  double x(double v) const { return left + (v - view.x0) * (right - left) / (view.x1 - view.x0); }
  double y(double v) const { return bottom - (v - view.y0) * (bottom - top) / (view.y1 - view.y0); }
  XY operator()(const XY& p) const { return {x(p.X), y(p.Y)}; }
  double dataX(double px) const { return view.x0 + (view.x1 - view.x0) * (px - left) / (right - left); }
  double dataY(double py) const { return view.y1 - (view.y1 - view.y0) * (py - top) / (bottom - top); }
};

// The mapping of the report layout: the plot's point range, empty spans
// opened, onto the plot frame.
Mapping reportMapping(const Plot& plot);

// n + 1 values from lo to hi at the fractions j / n.
std::vector<double> ticks(double lo, double hi, int n);
std::string tickLabel(double value);     // "%.4g"
std::string readoutLabel(double value);  // "%.5g"

// A straight piece between two points.
struct Segment {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  friend bool operator==(const Segment&, const Segment&) = default;
};

// Liang–Barsky clipping of the segment to the closed rectangle from
// (minX, minY) to (maxX, maxY); none when nothing of it is inside.
std::optional<Segment> clipLine(double minX, double minY, double maxX, double maxY, const Segment& s);

// A line pattern: `on` units drawn at the start of every `period`.
struct DashPattern {
  double period = 10;
  double on = 6;
};
inline constexpr DashPattern dashes{10, 6};
inline constexpr DashPattern dots{5.5, 1.5};
// Dotted wins over dashed; none for a solid line.
std::optional<DashPattern> patternOf(bool dashed, bool dotted);

// Walks the segment with the pattern from `phase` and hands every drawn
// piece to `piece`; returns the phase at the segment's end, with which the
// next segment of the same line goes on.
template <class Piece>
double walkDashes(const Segment& s, DashPattern pattern, double phase, Piece&& piece) {
  const double length = std::hypot(s.x1 - s.x0, s.y1 - s.y0);
  // A length that is not finite would never end the walk below.
  if (!std::isfinite(length) || !(pattern.period > 0)) return phase;
  double pos = 0;
  while (pos < length) {
    const double step = std::min(pattern.period - phase, length - pos);
    if (!(step > 0)) {  // a phase handed in at or past the period starts the pattern anew
      phase = 0;
      continue;
    }
    if (phase < pattern.on) {
      const double a = pos / length, b = (pos + std::min(step, pattern.on - phase)) / length;
      piece(Segment{s.x0 + (s.x1 - s.x0) * a, s.y0 + (s.y1 - s.y0) * a, s.x0 + (s.x1 - s.x0) * b,
                    s.y0 + (s.y1 - s.y0) * b});
    }
    phase = std::fmod(phase + step, pattern.period);
    const double next = pos + step;
    // Past 2^53 units a step no longer moves the position.
    if (next == pos) break;
    pos = next;
  }
  return phase;
}

// How a drawer walks a series: where it cuts, and what a gap does.
struct CurveRules {
  bool clip = false;  // cut every segment to the closed rectangle below
  double clipLeft = 0, clipTop = 0, clipRight = 0, clipBottom = 0;
  bool gapsReset = true;   // a gap or a cut-away segment lifts the pen and restarts the pattern
  bool dotted = true;      // honour Dotted; the report layout draws dotted lines solid
};

// The series through the mapping as pieces: `piece(Segment)` for every drawn
// piece, `lift()` where the pen lifts (a gap, a segment cut away entirely).
// Single points are the caller's: each drawer marks them its own way.
template <class Piece, class Lift>
void walkCurve(const Series& series, const Mapping& m, const CurveRules& rules, Piece&& piece, Lift&& lift) {
  const std::optional<DashPattern> pattern = patternOf(series.Dashed, rules.dotted && series.Dotted);
  double phase = 0;
  for (std::size_t k = 1; k < series.Points.size(); ++k) {
    const XY& a = series.Points[k - 1];
    const XY& b = series.Points[k];
    if (!finite(a) || !finite(b)) {
      if (rules.gapsReset) phase = 0, lift();
      continue;
    }
    Segment s{m.x(a.X), m.y(a.Y), m.x(b.X), m.y(b.Y)};
    if (rules.clip) {
      const std::optional<Segment> cut = clipLine(rules.clipLeft, rules.clipTop, rules.clipRight, rules.clipBottom, s);
      if (!cut) {
        if (rules.gapsReset) phase = 0, lift();
        continue;
      }
      s = *cut;
    }
    if (pattern) phase = walkDashes(s, *pattern, phase, piece);
    else piece(s);
  }
}

// The one finite point of a series of exactly one point, which drawers mark
// instead of a line.
std::optional<XY> singlePoint(const Series& series);

// Pieces joined into sub-paths, so a curve is stroked as one path: a piece
// that starts where the last one ended (compared as 32-bit floats) goes on
// with it, any other starts a new sub-path.
struct Path {
  std::vector<std::vector<XY>> subpaths;  // each of at least two points

  void add(const Segment& s);
  void lift() { down = false; }
  bool empty() const { return subpaths.empty(); }
  // Drops inner points less than `step` from the last point kept; each
  // sub-path keeps its ends. A screen stroke of thousands of sub-pixel steps
  // looks the same with far fewer and costs the rasteriser much less.
  void thin(double step);

 private:
  bool down = false;
};

// The colour of series i: its own, else palette entry i mod 8.
RGBA seriesColor(const Plot& plot, std::size_t i);

// One line of a legend.
struct LegendEntry {
  std::string name{};
  RGBA color{};
  bool dashed = false, dotted = false;
  float width = 2;  // stroke width in pixels
  friend bool operator==(const LegendEntry&, const LegendEntry&) = default;
};

// Unless the plot hides its legend, one entry per series with at least one
// point (its colour, flags and StrokeWidth); then, whatever the plot says,
// one per guide, width 2.
std::vector<LegendEntry> seriesLegend(const Plot& plot);
template <class G>
std::vector<LegendEntry> chartLegendEntries(std::span<const G> guides, const Plot& plot) {
  std::vector<LegendEntry> out = seriesLegend(plot);
  for (const Guide& g : guides) out.push_back({g.name, g.color, g.dashed, g.dotted, 2});
  return out;
}

// A legend of `entries` laid out in pages of columns × rows.
struct LegendPaging {
  int columns = 1;
  int rows = 0;       // rows of a page; 0 when there are no entries
  int perPage = 0;    // columns × rows
  int pages = 0;      // 0 when there are no entries
  int page = 0;       // the page shown, the asked one modulo pages
  int first = 0;      // entries [first, last) are on the page
  int last = 0;

  int column(int k) const { return k % columns; }  // of the k-th entry of the page
  int row(int k) const { return k / columns; }
  friend bool operator==(const LegendPaging&, const LegendPaging&) = default;
};
// Rows are the fewest that hold every entry, at most maxRows (at least 1).
LegendPaging legendPaging(int entries, int columns, int maxRows, int page);

// The y of a curve at x, on points in ascending x: linear between the two
// points around x; none outside the curve or next to a non-finite point.
std::optional<double> chartInterpolate(std::span<const XY> points, double x);

// The painter the window's charts and the detached windows draw through: the
// report layout's lines and text, plus what interactive charts need.
// Coordinates are pixels; rectangles have their maximum corner outside.
class Surface : public Painter {
 public:
  // Strokes every sub-path of the path as one outline (bevel joins, square
  // caps) of the width.
  virtual void Stroke(const Path& path, RGBA color, double width) = 0;
  // A straight line of the width.
  virtual void Rule(const Segment& s, RGBA color, double width) = 0;
  virtual void Fill(double x0, double y0, double x1, double y1, RGBA color) = 0;
  virtual void Disc(double cx, double cy, double radius, RGBA color) = 0;
  // Limits drawing to the rectangle (within the one before) until PopClip.
  virtual void PushClip(double x0, double y0, double x1, double y1) = 0;
  virtual void PopClip() = 0;
  virtual double TextWidth(std::string_view text) = 0;  // pen advance
  virtual double Ascent() = 0;                          // baseline below the top of a line
};

}  // namespace kelmor::charts
