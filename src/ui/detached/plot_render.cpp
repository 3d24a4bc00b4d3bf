#include "ui/detached/plot_render.h"

#include "charts/core.h"
#include "ui/chart/axis_tags.h"
#include "ui/chart/gear_overlay.h"
#include "ui/chart/points.h"
#include "ui/detached/plot_raster.h"

#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace kelmor::ui {

namespace {

// Every pixel coordinate goes through the chart view's one conversion.
std::int64_t wholePixel(double v) { return pixelOf(v); }

// Fixed colours of the detached chart.
constexpr Color kWhite{255, 255, 255, 255};      // background, tag and cross-hair read-out text, point read-out boxes
constexpr Color kInk{39, 48, 62, 255};           // texts, zoom box, cross-hair lines and read-out boxes
constexpr Color kGrid{216, 223, 233, 255};       // grid lines, target button
constexpr Color kLegendBox{244, 247, 252, 255};
constexpr Color kFooter{30, 37, 49, 255};
constexpr Color kFooterText{232, 236, 243, 255};

// Layout of a frame of W by H pixels, in pixels.
constexpr int kAreaLeft = 62;             // plot area's left edge
constexpr int kAreaRightGap = 16;         // from the right edge; 52 with a gear axis
constexpr int kAreaRightGapGears = 52;
constexpr int kAreaTop = 36;              // below the title; the legend above the plot adds its height
constexpr int kAreaBottomGap = 73;        // tick labels, read-outs, axis title and footer below the plot
constexpr int kLegendColumnsFrom = 560;   // two legend columns from this width on
constexpr int kLegendRow = 18;            // height of a legend row
constexpr int kLegendMaxRows = 5;
constexpr int kFooterHeight = 25;
constexpr int kGridLines = 4;             // intervals of the grid on each axis

// A whole-pixel rectangle from two corners given as reals.
Rect box(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) { return Rect{x0, y0, x1, y1}; }

class frame {
 public:
  frame(int width, int height, const fonts::TextFace& face, const plotRenderState& state)
      : W(width), H(height), st(state), im(width, height, Alpha::Premultiplied), r(im, face) {}

  plotBitmap draw() {
    im.Fill(kWhite);
    targetButton();
    r.text(9, 7, st.target.empty() ? W - 22 : W - 141, st.data.plot.Title, kInk);
    legendAndArea();
    const charts::chartBounds& v = st.view.view;
    if (!L.area.empty() && v.valid()) plot();
    r.fill(box(0, H - kFooterHeight, W, H), kFooter);
    r.text(8, H - 21, W - 16, st.footer, kFooterText);
    return finish();
  }

 private:
  void targetButton() {
    if (st.target.empty()) return;
    L.target = box(W - 128, 4, W - 9, 28);
    r.fill(L.target, kGrid);
    r.text(W - 121, 7, 106, st.target, kInk);
  }

  // The page asked for, taken modulo the pages first so that a page number
  // kept from an earlier, longer legend never overflows.
  int legendPageShown(int entries, int columns, int maxRows) const {
    const int pages = charts::legendPaging(entries, columns, maxRows, 0).pages;
    return pages > 0 ? int(st.view.legendPage % pages) : 0;
  }

  void legendAndArea() {
    const std::vector<charts::LegendEntry> entries =
        chartLegendEntries(st.data.guides, st.data.plot);
    const int columns = W < kLegendColumnsFrom ? 1 : 2;
    const int maxRows = std::clamp((H - 170) / 24, 1, kLegendMaxRows);
    const charts::LegendPaging paging = charts::legendPaging(int(entries.size()), columns, maxRows, legendPageShown(int(entries.size()), columns, maxRows));
    const int g = paging.rows > 0 ? kLegendRow * paging.rows + 8 : 0;

    const bool below = st.dock.bottom;
    std::int64_t left = kAreaLeft, right = W - (st.data.gears.empty() ? kAreaRightGap : kAreaRightGapGears);
    std::int64_t top = below ? kAreaTop : g + kAreaTop, bottom = below ? H - kAreaBottomGap - g : H - kAreaBottomGap;
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    L.area = box(left, top, right, bottom);

    if (paging.rows == 0) return;
    const std::int64_t lx = std::clamp<std::int64_t>(std::int64_t(st.dock.x) + 55, 8, 64);
    const std::int64_t ly = below ? H - g - 29 : 34;
    L.legend = Rect::xywh(lx, ly, W - 72, g - 2);
    L.pages = paging.pages;
    r.fill(L.legend, kLegendBox);
    const Rect whole = box(0, 0, W, H);
    const std::int64_t U = (W - 72) / columns;
    for (int k = 0; k < paging.last - paging.first; ++k) {
      const charts::LegendEntry& e = entries[std::size_t(paging.first + k)];
      const std::int64_t x = lx + paging.column(k) * U, y = ly + paging.row(k) * kLegendRow;
      r.segment(e.color, e.dashed, e.dotted, double(x + 5), double(y + 11), double(x + 21), double(y + 11), e.width, 0,
                whole);
      r.text(x + 26, y + 3, U - 27, e.name, kInk);
    }
    if (paging.pages > 1) r.text(lx + W - 110, ly + g - 17, 38, fmt::format("{}/{}", paging.page + 1, paging.pages), kInk);
  }

  void plot() {
    const charts::chartBounds& v = st.view.view;
    const std::int64_t left = L.area.x0, top = L.area.y0, right = L.area.x1, bottom = L.area.y1;
    // Data to pixels onto the area's last pixel, not past it.
    const charts::Mapping px{v, double(left), double(top), double(right - 1), double(bottom - 1)};

    const std::vector<double> xs = charts::ticks(v.x0, v.x1, kGridLines), ys = charts::ticks(v.y0, v.y1, kGridLines);
    for (int i = 0; i <= kGridLines; ++i) {
      const std::int64_t gx = wholePixel(px.x(xs[std::size_t(i)])), gy = wholePixel(px.y(ys[std::size_t(i)]));
      r.fill(box(gx, top, gx + 1, bottom), kGrid);
      r.fill(box(left, gy, right, gy + 1), kGrid);
      r.text(std::min<std::int64_t>(W - 48, gx - 10), bottom + 2, 46, charts::tickLabel(xs[std::size_t(i)] * st.xScale), kInk);
      r.text(5, gy - 7, 52, charts::tickLabel(ys[std::size_t(i)] * st.yScale), kInk);
    }
    r.text(5, top - 20, 54, st.yUnit, kInk);
    r.text(W - 118, bottom + 37, 109, st.xUnit, kInk);

    if (!st.data.gears.empty()) gearOverlay(px);
    const charts::Plot& p = st.data.plot;
    for (std::size_t i = 0; i < p.Series.size(); ++i)
      curve(p.Series[i], charts::seriesColor(p, i), p.Series[i].StrokeWidth(), px);
    guides(px);
    axisTags(px);
    userPoints(px);
    if (st.view.drag == 1) zoomBox();
    else if (st.view.drag == 0 && L.area.contains(st.cursor)) crossHair(px);
  }

  // A curve through the mapping, clipped to the plot area: a single finite
  // point as a dot, else its finite neighbours joined, the dash pattern
  // going on from one segment to the next and starting again after a gap.
  void curve(const charts::Series& s, Color c, double thickness, const charts::Mapping& m) {
    if (const std::optional<charts::XY> one = charts::singlePoint(s)) {
      r.circle(wholePixel(m.x(one->X)), wholePixel(m.y(one->Y)), 3, c, L.area);
      return;
    }
    charts::CurveRules rules;
    rules.clip = true;
    rules.clipLeft = double(L.area.x0), rules.clipTop = double(L.area.y0);
    rules.clipRight = double(L.area.x1), rules.clipBottom = double(L.area.y1);
    charts::RasterPainter& painter = r.painter();
    painter.PushClip(double(L.area.x0), double(L.area.y0), double(L.area.x1), double(L.area.y1));
    charts::walkCurve(s, m, rules, [&](const charts::Segment& piece) { painter.Rule(piece, c, thickness); }, [] {});
    painter.PopClip();
  }

  // Gear curves, pale, against a gear scale of their own on the right: the
  // lowest gear 5 pixels above the area's bottom, the highest 5 below its top.
  void gearOverlay(const charts::Mapping& px) {
    const gearAxis axis = gearRange(st.data.gears);
    const std::int64_t top = L.area.y0, bottom = L.area.y1;
    const charts::Mapping gm{{px.view.x0, px.view.x1, double(axis.lo), double(axis.hi)}, px.left, double(top + 5), px.right,
                             double(bottom - 5)};
    for (const charts::Series& s : st.data.gears)
      if (s.Color) curve(s, gearCurveColor(*s.Color), s.StrokeWidth(), gm);
    // Every step-th gear is labelled, the step growing with the gears per
    // 16 rows of plot, so that labels 13 pixels high stay apart.
    const std::int64_t step = (axis.hi - axis.lo) / std::max<std::int64_t>(1, (bottom - top) / 16) + 1;
    for (std::int64_t g = axis.lo; g <= axis.hi; g += step)
      r.text(L.area.x1 + 6, wholePixel(axis.y(double(g), int(top), int(bottom))) - 7, 42, gearLabel(g), kInk);
  }

  void guides(const charts::Mapping& px) {
    const charts::chartBounds& v = st.view.view;
    for (const chartGuide& g : st.data.guides) {
      if (g.horizontal && g.value >= v.y0 && g.value <= v.y1) {
        const double y = px.y(g.value);
        r.segment(g.color, g.dashed, g.dotted, double(L.area.x0), y, double(L.area.x1), y, 2, 0, L.area);
      } else if (!g.horizontal && g.value >= v.x0 && g.value <= v.x1) {
        const double x = px.x(g.value);
        r.segment(g.color, g.dashed, g.dotted, x, double(L.area.y0), x, double(L.area.y1), 2, 0, L.area);
      }
    }
  }

  void axisTags(const charts::Mapping& px) {
    const std::int64_t left = L.area.x0, bottom = L.area.y1;
    const struct axisTags tags =
        guideAxisTags(st.data.guides, L.area, [this](std::string_view s) { return r.measure(s); }, px, st.xScale, st.yScale);
    for (const axisTag& t : tags.under) {
      const Rect b = box(t.start, bottom + 19, std::int64_t(t.start) + t.size, bottom + 36);
      r.fill(b, t.color);
      r.text(std::int64_t(t.start) + 4, bottom + 19, t.size - 5, t.label, kWhite);
      if (t.reference) L.hits.push_back({b, -1, t.reference});
    }
    for (const axisTag& t : tags.left) {
      const Rect b = box(std::min<std::int64_t>(left - 5, 5), t.start, std::max<std::int64_t>(left - 5, 5), std::int64_t(t.start) + 14);
      r.fill(b, t.color);
      r.text(8, t.start, b.width() - 6, t.label, kWhite);
      if (t.reference) L.hits.push_back({b, -1, t.reference});
    }
  }

  void userPoints(const charts::Mapping& px) {
    const charts::chartBounds& v = st.view.view;
    const std::int64_t left = L.area.x0, top = L.area.y0, right = L.area.x1, bottom = L.area.y1;
    for (std::size_t j = 0; j < st.points.size(); ++j) {
      const workspace::ChartPoint& p = st.points[j];
      if (!(p.X >= v.x0 && p.X <= v.x1 && p.Y >= v.y0 && p.Y <= v.y1)) continue;
      const std::int64_t sx = wholePixel(px.x(p.X)), sy = wholePixel(px.y(p.Y));
      if (sx < left || sx >= right || sy < top || sy >= bottom) continue;
      L.points.push_back({{int(sx), int(sy)}, std::int64_t(j)});
      const Color c = pointColor(p.Color).first;
      const bool dotted = p.Line == "dotted", dashed = p.Line != "solid" && !dotted;
      r.segment(c, dashed, dotted, double(left), double(sy), double(sx), double(sy), 1, 0, L.area);
      r.segment(c, dashed, dotted, double(sx), double(sy), double(sx), double(bottom), 1, 0, L.area);
      const double x = double(sx), y = double(sy);
      if (p.Marker == "square") {
        r.fill(intersect(box(sx - 4, sy - 4, sx + 5, sy + 5), L.area), c);
      } else if (p.Marker == "cross") {
        r.line(c, x - 4, y - 4, x + 4, y + 4, 2, L.area);
        r.line(c, x - 4, y + 4, x + 4, y - 4, 2, L.area);
      } else if (p.Marker == "plus") {
        r.line(c, x - 5, y, x + 5, y, 2, L.area);
        r.line(c, x, y - 5, x, y + 5, 2, L.area);
      } else {
        r.circle(sx, sy, 4, c, L.area);
      }
      r.text(sx + 7, sy - 6, right - sx - 8, p.Label, kInk);

      const std::int64_t u = std::max(left, std::min(sx - 28, right - 56));
      const Rect xb = box(u, bottom + 2, u + 56, bottom + 18);
      r.fill(xb, kWhite);
      r.text(xb.x0 + 2, xb.y0, xb.width() - 4, charts::readoutLabel(p.X * st.xScale), c);
      L.hits.push_back({xb, int(j), nullptr});
      const Rect yb = box(std::min<std::int64_t>(left - 5, 5), sy - 7, std::max<std::int64_t>(left - 5, 5), sy + 8);
      r.fill(yb, kWhite);
      r.text(yb.x0 + 2, yb.y0, yb.width() - 4, charts::readoutLabel(p.Y * st.yScale), c);
      L.hits.push_back({yb, int(j), nullptr});
    }
  }

  void zoomBox() {
    const Point a = st.view.from, b = st.view.to;
    const Rect z = intersect(box(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)), L.area);
    if (z.empty()) return;
    r.fill(box(z.x0, z.y0, z.x1, z.y0 + 1), kInk);
    r.fill(box(z.x0, z.y1 - 1, z.x1, z.y1), kInk);
    r.fill(box(z.x0, z.y0, z.x0 + 1, z.y1), kInk);
    r.fill(box(z.x1 - 1, z.y0, z.x1, z.y1), kInk);
  }

  void crossHair(const charts::Mapping& px) {
    const std::int64_t left = L.area.x0, top = L.area.y0, right = L.area.x1, bottom = L.area.y1;
    chartInteraction seen;
    seen.view = st.view.view, seen.area = L.area, seen.series = st.data.plot.Series, seen.pointHits = L.points;
    const charts::XY at = plotCrossHair(seen, st.points, st.cursor);
    const double cx = px.x(at.X), cy = px.y(at.Y);
    r.line(kInk, cx, double(top), cx, double(bottom), 1, L.area);
    r.line(kInk, double(left), cy, double(right), cy, 1, L.area);
    const std::int64_t ix = wholePixel(cx), iy = wholePixel(cy);
    r.circle(ix, iy, 4, charts::Palette[0], L.area);
    const std::int64_t m = std::max(left, std::min(ix - 31, right - 62));
    r.fill(box(m, bottom + 2, m + 62, bottom + 19), kInk);
    r.text(m + 3, bottom + 2, 57, charts::readoutLabel(at.X * st.xScale), kWhite);
    r.fill(box(std::min<std::int64_t>(left - 5, 3), iy - 8, std::max<std::int64_t>(left - 5, 3), iy + 9), kInk);
    r.text(6, iy - 8, left - 13, charts::readoutLabel(at.Y * st.yScale), kWhite);
  }

  static Rect intersect(const Rect& a, const Rect& b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
  }

  // Red and blue change places in every pixel: the window shows BGRA.
  plotBitmap finish() {
    plotBitmap out;
    out.w = W, out.h = H;
    out.bgra = std::move(im.Pix);
    // Red and blue trade places a whole pixel at a time (little-endian words).
    static_assert(std::endian::native == std::endian::little);
    for (std::size_t i = 0; i + 3 < out.bgra.size(); i += 4) {
      std::uint32_t v;
      std::memcpy(&v, &out.bgra[i], 4);
      v = (v & 0xff00ff00u) | ((v & 0xffu) << 16) | ((v >> 16) & 0xffu);
      std::memcpy(&out.bgra[i], &v, 4);
    }
    out.layout = std::move(L);
    return out;
  }

  const int W, H;
  const plotRenderState& st;
  Image im;
  plotRaster r;
  plotLayout L;
};

}  // namespace

std::optional<plotSize> plotRenderSize(std::uint64_t packed) {
  const std::uint32_t w = std::uint32_t(packed >> 32), h = std::uint32_t(packed);
  if (w == 0 || h == 0) return std::nullopt;
  return plotSize{int(std::clamp<std::uint32_t>(w, plotMinWidth, plotMaxWidth)),
                  int(std::clamp<std::uint32_t>(h, plotMinHeight, plotMaxHeight))};
}

plotBitmap renderPlotBitmap(int width, int height, const fonts::TextFace& face, const plotRenderState& state) {
  // Callers bound the size already; a size outside the limits would make
  // the raster's byte count meaningless.
  return frame(std::clamp(width, plotMinWidth, plotMaxWidth), std::clamp(height, plotMinHeight, plotMaxHeight), face, state)
      .draw();
}

charts::XY plotCrossHair(const chartInteraction& drawn, std::span<const workspace::ChartPoint> points, Point cursor) {
  const std::optional<std::int64_t> k = drawn.pointAt(cursor);
  if (k && *k >= 0 && std::size_t(*k) < points.size()) return {points[std::size_t(*k)].X, points[std::size_t(*k)].Y};
  return drawn.snapped(cursor);
}

}  // namespace kelmor::ui
