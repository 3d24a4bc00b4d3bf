/*
 * Implements the shared chart arithmetic: range operations on chartBounds, extents from series
 * points, evenly spaced ticks and their labels, Liang–Barsky clipping, dash choice, path joining
 * and thinning, series colours and legends, legend paging and interpolation along a curve. Path is
 * the one stateful type here: it keeps its sub-paths and a pen-down flag between add and lift
 * calls, so pieces must arrive in drawing order for joins to form.
 */
#include "charts/core.h"

#include "base/number.h"

namespace kelmor::charts {

chartBounds chartBounds::union_(const chartBounds& o) const {
  return {std::min(x0, o.x0), std::max(x1, o.x1), std::min(y0, o.y0), std::max(y1, o.y1)};
}

// Width and height are capped at the limit's, then the lower corner is clamped so the upper one
// stays inside; e.g. x 8..12 in limit 0..10 keeps width 4 and becomes 6..10.
chartBounds chartBounds::inside(const chartBounds& limit) const {
  const double w = std::min(x1 - x0, limit.x1 - limit.x0);
  const double h = std::min(y1 - y0, limit.y1 - limit.y0);
  const double left = chartClamp(x0, limit.x0, limit.x1 - w);
  const double bottom = chartClamp(y0, limit.y0, limit.y1 - h);
  return {left, left + w, bottom, bottom + h};
}

// The anchor keeps its relative place: x 0..10, anchor 4, factor 0.5 gives width 5 and left = 4 -
// 0.4·5 = 2, so 2..7 before inside() moves it into the limit.
chartBounds chartBounds::zoom(const chartBounds& limit, double ax, double ay, double factor) const {
  const double lw = limit.x1 - limit.x0, lh = limit.y1 - limit.y0;
  const double w = chartClamp((x1 - x0) * factor, lw / 10000, lw);
  const double h = chartClamp((y1 - y0) * factor, lh / 10000, lh);
  const double left = ax - (ax - x0) / (x1 - x0) * w;
  const double bottom = ay - (ay - y0) / (y1 - y0) * h;
  return chartBounds{left, left + w, bottom, bottom + h}.inside(limit);
}

chartBounds chartBounds::opened() const {
  chartBounds b = *this;
  if (b.x0 == b.x1) b.x1 += 1;
  if (b.y0 == b.y1) b.y1 += 1;
  return b;
}

// With x 0..10 and fx 0.1 the margin is 1, giving 0..11; with x 2..10 it is 0.8, giving 1.2..10.8.
chartBounds chartBounds::withMargins(double fx, double fy) const {
  const double mx = fx * (x1 - x0), my = fy * (y1 - y0);
  return {x0 != 0 ? x0 - mx : x0, x1 + mx, y0 != 0 ? y0 - my : y0, y1 + my};
}

bool finite(const XY& p) { return std::isfinite(p.X) && std::isfinite(p.Y); }

chartBounds pointRange(std::span<const Series> series) {
  chartBounds b;
  bool any = false;
  for (const Series& s : series)
    for (const XY& p : s.Points) {
      if (!finite(p)) continue;
      // The first finite point seeds the box, so the default 0..1 does not pull the range toward
      // the origin.
      if (!any) {
        b = {p.X, p.X, p.Y, p.Y};
        any = true;
        continue;
      }
      b.includeX(p.X);
      b.includeY(p.Y);
    }
  return any ? b : chartBounds{};
}

chartBounds chartExtentWithPoints(chartBounds e, std::span<const XY> points) {
  for (const XY& p : points) {
    if (!finite(p) || std::fabs(p.X) > 1e12 || std::fabs(p.Y) > 1e12) continue;
    // The margin is recomputed for each point from the extent already widened by earlier points,
    // so the order of the points changes the result.
    const double mx = 0.02 * (e.x1 - e.x0), my = 0.02 * (e.y1 - e.y0);
    if (e.x0 > p.X) e.x0 = p.X - mx;
    if (p.X >= e.x1) e.x1 = p.X + mx;
    if (e.y0 > p.Y) e.y0 = p.Y - my;
    if (p.Y > e.y1) e.y1 = p.Y + my;
  }
  return e;
}

std::vector<double> ticks(double lo, double hi, int n) {
  std::vector<double> out;
  // n below 1 yields no ticks at all, not even a single value.
  if (n < 1) return out;
  out.reserve(std::size_t(n) + 1);
  for (int j = 0; j <= n; ++j) {
    // Each value is interpolated from lo rather than built up by repeated adding, so rounding
    // errors do not accumulate from tick to tick.
    const double t = double(j) / n;
    out.push_back(lo + t * (hi - lo));
  }
  return out;
}

std::string tickLabel(double value) { return formatGeneral(value, 4); }
std::string readoutLabel(double value) { return formatGeneral(value, 5); }

std::optional<Segment> clipLine(double minX, double minY, double maxX, double maxY, const Segment& s) {
  double t0 = 0, t1 = 1;
  const double dx = s.x1 - s.x0, dy = s.y1 - s.y0;
  // p and q hold the direction and distance terms for the left, right, lower and upper bounds; a
  // negative p raises t0 where the line enters, a positive one lowers t1 where it leaves. E.g.
  // (-5,5) to (5,5) in 0..10 gives t0 = 0.5, so the result is (0,5) to (5,5).
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {s.x0 - minX, maxX - s.x0, s.y0 - minY, maxY - s.y0};
  for (int k = 0; k < 4; ++k) {
    // A segment parallel to a bound is either wholly outside it (q < 0) or gets no limit from it.
    if (p[k] == 0) {
      if (q[k] < 0) return std::nullopt;
      continue;
    }
    const double r = q[k] / p[k];
    if (p[k] < 0) t0 = std::max(t0, r);
    else t1 = std::min(t1, r);
    if (t0 > t1) return std::nullopt;
  }
  return Segment{s.x0 + dx * t0, s.y0 + dy * t0, s.x0 + dx * t1, s.y0 + dy * t1};
}

std::optional<DashPattern> patternOf(bool dashed, bool dotted) {
  if (dotted) return dots;
  if (dashed) return dashes;
  return std::nullopt;
}

std::optional<XY> singlePoint(const Series& series) {
  if (series.Points.size() != 1 || !finite(series.Points[0])) return std::nullopt;
  return series.Points[0];
}

void Path::add(const Segment& s) {
  // Zero-length pieces are dropped, so no sub-path is made of one repeated point.
  if (s.x0 == s.x1 && s.y0 == s.y1) return;
  // Ends that differ only below float precision still count as joined.
  const auto same = [](double a, double b) { return float(a) == float(b); };
  // A new sub-path starts after lift(), on the first piece, or when the piece does not begin at
  // the last end.
  if (!down || subpaths.empty() || !same(subpaths.back().back().X, s.x0) || !same(subpaths.back().back().Y, s.y0))
    subpaths.push_back({{s.x0, s.y0}});
  subpaths.back().push_back({s.x1, s.y1});
  down = true;
}

void Path::thin(double step) {
  const double limit = step * step;
  for (std::vector<XY>& sub : subpaths) {
    // Sub-paths of two points have no inner points to drop.
    if (sub.size() < 3) continue;
    std::size_t kept = 1;
    for (std::size_t k = 1; k + 1 < sub.size(); ++k) {
      // Distance is measured from the last kept point, compared squared: with step 1, points at x
      // 0, 0.4, 0.8, 1.2, 2 thin to 0, 1.2, 2.
      const double dx = sub[k].X - sub[kept - 1].X, dy = sub[k].Y - sub[kept - 1].Y;
      if (dx * dx + dy * dy >= limit) sub[kept++] = sub[k];
    }
    // The last point stays even when it lies within step of the one before.
    sub[kept++] = sub.back();
    sub.resize(kept);
  }
}

RGBA seriesColor(const Plot& plot, std::size_t i) {
  const Series& s = plot.Series[i];
  return s.Color ? *s.Color : Palette[i % Palette.size()];
}

std::vector<LegendEntry> seriesLegend(const Plot& plot) {
  std::vector<LegendEntry> out;
  if (plot.HideLegend) return out;
  for (std::size_t i = 0; i < plot.Series.size(); ++i) {
    const Series& s = plot.Series[i];
    // Series without points get no entry, so entry indices need not match series indices.
    if (s.Points.empty()) continue;
    out.push_back({s.Name, seriesColor(plot, i), s.Dashed, s.Dotted, s.StrokeWidth()});
  }
  return out;
}

LegendPaging legendPaging(int entries, int columns, int maxRows, int page) {
  LegendPaging p;
  p.columns = std::max(1, columns);
  // With no entries only columns is set, which also keeps the modulo below from dividing by zero
  // pages.
  if (entries <= 0) return p;
  // Ten entries in 3 columns need 4 rows; with maxRows 2 a page holds 6 entries and there are 2
  // pages.
  const int needed = (entries + p.columns - 1) / p.columns;
  p.rows = std::min(needed, std::max(1, maxRows));
  p.perPage = p.columns * p.rows;
  p.pages = (entries + p.perPage - 1) / p.perPage;
  // The double modulo wraps negative pages too: page -1 of 2 pages becomes page 1.
  p.page = ((page % p.pages) + p.pages) % p.pages;
  p.first = p.page * p.perPage;
  // The last page may hold fewer entries: page 1 above shows entries 6 to 10.
  p.last = std::min(entries, p.first + p.perPage);
  return p;
}

std::optional<double> chartInterpolate(std::span<const XY> points, double x) {
  if (points.empty() || x < points.front().X || x > points.back().X) return std::nullopt;
  // The search relies on ascending X and finds the first point with X at or past x.
  const auto it = std::lower_bound(points.begin(), points.end(), x, [](const XY& p, double v) { return p.X < v; });
  if (it == points.end() || !finite(*it)) return std::nullopt;
  if (it == points.begin() || it->X == x) return it->Y;
  const XY& a = *(it - 1);
  // The previous point must be finite and strictly left of it, so a vertical step at equal X gives
  // no value instead of a division by zero.
  if (!finite(a) || !(a.X < it->X)) return std::nullopt;
  // Between (0,0) and (2,4), x 0.5 gives 1.
  return a.Y + (it->Y - a.Y) * (x - a.X) / (it->X - a.X);
}

}  // namespace kelmor::charts
