// The chart of the main window: one immediate-mode widget that draws a plot
// with its guides, legend, user points and read-outs into a rectangle,
// registers its buttons and click areas, and leaves on the chart pane the
// geometry the mouse handling of the next tick works on. The range, tick,
// clipping, dash and legend arithmetic is the chart core's; this file keeps
// the chart's own layout and colours.
#include "ui/chart/pane.h"

#include "charts/chart.h"
#include "engine/chart_painter.h"
#include "ui/chart/gear_overlay.h"
#include "ui/chart/layout.h"
#include "ui/chart/points.h"
#include "ui/chart/view.h"
#include "ui/locales.h"
#include "ui/ui.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kelmor::ui {

namespace {

// Colours of the chart, all opaque unless said.
constexpr Color kPanel{255, 255, 255, 255};          // background, point read-outs, marker halo
constexpr Color kInk{39, 48, 62, 255};               // texts, hover crosshair and read-out boxes
constexpr Color kGrid{216, 223, 233, 255};           // grid lines, the gear axis
constexpr Color kLegendFill{244, 247, 252, 255};     // legend background
constexpr Color kSelection{28, 90, 140, 65};         // box-zoom fill, straight alpha

constexpr std::size_t kCurveLayersKept = 8;

constexpr std::string_view kPointHint = "Edit or delete graph point";
constexpr std::string_view kTargetHint = "Edit or delete target";

bool finiteView(const chartBounds& v) {
  return std::isfinite(v.x0) && std::isfinite(v.x1) && std::isfinite(v.y0) && std::isfinite(v.y1) && v.valid();
}

// A 1-pixel line set on whole pixels without smoothing: n + 1 evenly spaced
// pixels, n the longer side, each rounded half away from zero. Neighbouring
// pixels in one row or column go out as one rectangle, as a fill per pixel
// costs far more than the pixels themselves; a pixel set twice in a row is
// set once where the colour is opaque, and blended again where it is not, so
// the result is the same as one fill per pixel.
void pixelLine(engine::Canvas& s, double x0, double y0, double x1, double y1, Color c) {
  const double n = std::ceil(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0)));
  if (!std::isfinite(n) || n > 1e5) return;
  // The open run (its top left pixel and size) and the pixel set last.
  double rx = 0, ry = 0, rw = 0, rh = 0, lastX = 0, lastY = 0;
  const auto flush = [&] {
    if (rw > 0) s.fillRect(rx, ry, rw, rh, c);
    rw = rh = 0;
  };
  for (int j = 0; j <= int(n); ++j) {
    const double t = n == 0 ? 0 : j / n;
    const double px = std::round(x0 + (x1 - x0) * t), py = std::round(y0 + (y1 - y0) * t);
    const bool again = rw > 0 && px == lastX && py == lastY;
    lastX = px, lastY = py;
    if (again && c.a == 255) continue;
    if (!again && rw > 0) {
      if (py == ry && rh == 1 && (px == rx + rw || px == rx - 1)) {
        rx = std::min(rx, px);
        ++rw;
        continue;
      }
      if (px == rx && rw == 1 && (py == ry + rh || py == ry - 1)) {
        ry = std::min(ry, py);
        ++rh;
        continue;
      }
    }
    flush();
    rx = px, ry = py, rw = rh = 1;
  }
  flush();
}

// Each piece of the segment in the pattern from its first end, as lines of
// the width; the whole segment without a pattern.
void patternLine(charts::Surface& p, const charts::Segment& s, std::optional<charts::DashPattern> pattern, Color c,
                 double width) {
  if (!pattern) {
    p.Rule(s, c, width);
    return;
  }
  charts::walkDashes(s, *pattern, 0, [&](const charts::Segment& piece) { p.Rule(piece, c, width); });
}

// The tiny face, or the small one where no tiny face is loaded.
const engine::Face& chartFace(const UI& ui) { return ui.tiny.valid() ? ui.tiny : ui.small; }

// One series: a disc for a lone point, else one stroked path.
void strokeSeries(charts::Surface& clipped, const charts::Plot& plot, std::size_t i, const charts::Mapping& m,
                     const charts::CurveRules& rules) {
  const charts::Series& s = plot.Series[i];
  const Color color = charts::seriesColor(plot, i);
  if (const std::optional<charts::XY> one = charts::singlePoint(s)) {
    const double px = m.x(one->X), py = m.y(one->Y);
    // Far outside the plot a disc is clipped away anyway; the canvas is
    // spared coordinates it cannot hold.
    if (px > rules.clipLeft - 3 && px < rules.clipRight + 3 && py > rules.clipTop - 3 && py < rules.clipBottom + 3)
      clipped.Disc(px, py, 3, color);
    return;
  }
  charts::Path path;
  charts::walkCurve(s, m, rules, [&](const charts::Segment& piece) { path.add(piece); }, [&] { path.lift(); });
  path.thin(0.5);
  clipped.Stroke(path, color, s.StrokeWidth());
}

void drawLegend(UI& ui, engine::Canvas& screen, int x, const chartLayout& l,
                         const std::vector<charts::LegendEntry>& entries) {
  chartInteraction& c = ui.chart;
  const engine::Face& tf = chartFace(ui);
  c.legendPages = l.legend.pages;
  c.legendPage = l.legend.page;
  c.legend = l.legendBox;
  const int lw = l.legendWidth, D = l.reserve, o = l.legendOffset, T = int(l.legendBox.y0);
  if (lw > 0 && D - 8 > 0) screen.fillRect(x + o + 55, T, lw, D - 8, kLegendFill);
  const int cw = lw / l.legend.columns;
  for (int k = l.legend.first; k < l.legend.last; ++k) {
    const charts::LegendEntry& e = entries[std::size_t(k)];
    const int at = k - l.legend.first;
    const int ex = x + o + cw * l.legend.column(at), ey = T + kLegendRowH * l.legend.row(at);
    const int t = pixelOf(e.width);
    if (t >= 1) {
      const int top = ey - t / 2 + 11;
      if (e.dotted) {
        for (int dx : {60, 65, 70}) screen.fillRect(ex + dx, top, 2, t, e.color);
      } else if (e.dashed) {
        for (int dx : {60, 67}) screen.fillRect(ex + dx, top, 5, t, e.color);
      } else {
        screen.fillRect(ex + 60, top, 12, t, e.color);
      }
    }
    ui.label(screen, e.name, ex + 77, ey + 3, cw - 27, kInk, tf);
    ui.hoverHelp(ex + 55, ey + 3, cw, 16, e.name);
  }
  if (l.legend.pages > 1)
    ui.labelRaw(screen, std::to_string(l.legend.page + 1) + "/" + std::to_string(l.legend.pages) + "  >", x + o + 61,
             T + D - 22, lw - 12, kInk, tf);
  ui.hoverHelp(x + o + lw + 33, T, 22, D - 8, "Drag the legend above or below the graph.");
}

void drawPoints(UI& ui, engine::Canvas& screen, charts::Surface& painter, const std::string& key, int x,
                         const std::vector<workspace::ChartPoint>& points, const charts::Mapping& m, double xFactor,
                         double yFactor) {
  chartInteraction& c = ui.chart;
  const Rect& area = c.area;
  const engine::Face& tf = chartFace(ui);
  for (std::size_t k = 0; k < points.size(); ++k) {
    const workspace::ChartPoint& p = points[k];
    if (!std::isfinite(p.X) || !std::isfinite(p.Y) || p.X < c.view.x0 || p.X > c.view.x1 || p.Y < c.view.y0 ||
        p.Y > c.view.y1)
      continue;
    const int px = std::min(pixelOf(m.x(p.X)), int(area.x1) - 1), py = std::min(pixelOf(m.y(p.Y)), int(area.y1) - 1);
    if (!area.contains(px, py)) continue;
    c.pointHits.push_back({{px, py}, std::int64_t(k)});
    const Color color = pointColor(p.Color).first;

    // Guide lines to both axes, on the pixel rows and columns of the point.
    painter.PushClip(double(area.x0), double(area.y0), double(area.x1), double(area.y1));
    const double cx = px + 0.5, cy = py + 0.5;
    const charts::Segment across{double(area.x0), cy, cx, cy}, down{cx, cy, cx, double(area.y1)};
    if (p.Line == "solid") {
      painter.Rule(across, color, 1);
      painter.Rule(down, color, 1);
    } else {
      const charts::DashPattern pattern = p.Line == "dotted" ? charts::DashPattern{4, 1} : charts::DashPattern{9, 5};
      patternLine(painter, across, pattern, color, 1.3);
      patternLine(painter, down, pattern, color, 1.3);
    }
    painter.Disc(cx, cy, 6, kPanel);
    if (p.Marker == "cross") {
      painter.Rule({cx - 4, cy - 4, cx + 4, cy + 4}, color, 2);
      painter.Rule({cx - 4, cy + 4, cx + 4, cy - 4}, color, 2);
    } else if (p.Marker == "plus") {
      painter.Rule({cx - 5, cy, cx + 5, cy}, color, 2);
      painter.Rule({cx, cy - 5, cx, cy + 5}, color, 2);
    } else if (p.Marker == "square") {
      painter.Fill(px - 4, py - 4, px + 5, py + 5, color);
    } else {
      painter.Disc(cx, cy, 4, color);
    }
    painter.PopClip();

    // Read-outs beside the axes, each a way into the point's dialog.
    const int bx = pixelOf(chartClamp(px - 27, double(area.x0), double(area.x1 - 54)));
    const int below = int(area.y1);
    const std::function<void()> edit = [&ui, key, k] { ui.chart.editGraphPoint(ui, key, std::int64_t(k)); };
    screen.fillRect(bx, below + 3, 54, 15, kPanel);
    ui.labelRaw(screen, charts::readoutLabel(p.X * xFactor), bx + 3, below + 4, 49, color, tf);
    ui.chart.chartAxisAction(ui, bx, below + 3, 54, 15, kPointHint, edit);
    screen.fillRect(x + 2, py - 7, 55, 15, kPanel);
    ui.labelRaw(screen, charts::readoutLabel(p.Y * yFactor), x + 5, py - 6, 51, color, tf);
    ui.chart.chartAxisAction(ui, x + 2, py - 7, 55, 15, kPointHint, edit);

    if (!p.Label.empty()) {
      screen.pushClipRect(double(area.x0), double(area.y0), double(area.width()), double(area.height()));
      ui.labelRaw(screen, p.Label, px + 8, py - 5, int(area.x1) - px - 9, kInk, tf);
      screen.popClipRect();
    }
  }
}

void drawHover(UI& ui, engine::Canvas& screen, charts::Surface& painter, int x,
                        const std::vector<workspace::ChartPoint>& points, const charts::Mapping& m, double xFactor,
                        double yFactor) {
  const chartInteraction& c = ui.chart;
  const engine::Point at = ui.cursor();
  if (ui.prompt || c.drag != dragNone || !c.area.contains(at) || c.legend.contains(at)) return;
  charts::XY d;
  if (const std::optional<std::int64_t> k = c.pointAt(at); k && std::size_t(*k) < points.size()) {
    d = {points[std::size_t(*k)].X, points[std::size_t(*k)].Y};
  } else {
    d = c.snapped(at);
  }
  const double hx = m.x(d.X), hy = m.y(d.Y);
  if (!std::isfinite(hx) || !std::isfinite(hy)) return;
  const Rect& area = c.area;
  painter.PushClip(double(area.x0), double(area.y0), double(area.x1), double(area.y1));
  painter.Rule({hx, double(area.y0), hx, double(area.y1)}, kInk, 1);
  painter.Rule({double(area.x0), hy, double(area.x1), hy}, kInk, 1);
  painter.Disc(hx, hy, 4, charts::Palette[0]);
  painter.PopClip();
  const engine::Face& tf = chartFace(ui);
  const int bx = pixelOf(chartClamp(hx - 25, double(area.x0), double(area.x1 - 52)));
  const int below = int(area.y1);
  screen.fillRect(bx, below + 2, 52, 17, kInk);
  ui.labelRaw(screen, charts::readoutLabel(d.X * xFactor), bx + 3, below + 3, 47, kPanel, tf);
  const int iy = pixelOf(hy);
  screen.fillRect(x + 2, iy - 8, 55, 17, kInk);
  ui.labelRaw(screen, charts::readoutLabel(d.Y * yFactor), x + 5, iy - 7, 51, kPanel, tf);
}

// Bit for bit, so that a gap (NaN) equals itself.
bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool sameSeries(const std::vector<charts::Series>& a, const std::vector<charts::Series>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const charts::Series &p = a[i], &q = b[i];
    if (p.Color != q.Color || p.Dashed != q.Dashed || p.Dotted != q.Dotted || !sameBits(p.Width, q.Width) ||
        p.Points.size() != q.Points.size())
      return false;
    if (!p.Points.empty() && std::memcmp(p.Points.data(), q.Points.data(), p.Points.size() * sizeof(charts::XY)) != 0)
      return false;
  }
  return true;
}

bool sameGuides(const std::vector<charts::Guide>& a, std::span<const chartGuide> b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const charts::Guide& p = a[i];
    const chartGuide& q = b[i];
    if (!sameBits(p.value, q.value) || p.horizontal != q.horizontal || p.color != q.color || p.dashed != q.dashed ||
        p.dotted != q.dotted || p.target != q.target)
      return false;
  }
  return true;
}

bool sameView(const chartBounds& a, const chartBounds& b) {
  return sameBits(a.x0, b.x0) && sameBits(a.x1, b.x1) && sameBits(a.y0, b.y0) && sameBits(a.y1, b.y1);
}

}  // namespace

void chartPane::drawCachedCurves(engine::Canvas& screen, const std::string& chartKey, const charts::Plot& plot,
                                 std::span<const chartGuide> guides, const std::function<void()>& draw) {
  if (exporting) {
    draw();
    return;
  }
  const int ax = int(area.x0), ay = int(area.y0), aw = int(area.width()), ah = int(area.height());
  const std::vector<double> clip = screen.clipRects();
  const auto found = curveLayers.find(chartKey);
  if (found != curveLayers.end()) {
    const curveLayer& c = found->second;
    if (c.area == area && sameView(c.view, view) && c.clip == clip && sameSeries(c.series, plot.Series) &&
        sameGuides(c.guides, guides) && screen.samePixels(c.before, ax, ay)) {
      screen.putPixels(c.after, ax, ay);
      return;
    }
  }
  engine::Image before = screen.snapshot(ax, ay, aw, ah);
  draw();
  if (before.empty()) {
    curveLayers.erase(chartKey);
    return;
  }
  // A frame draws a few charts; keys of charts long gone are not kept.
  if (curveLayers.size() >= kCurveLayersKept && !curveLayers.contains(chartKey)) curveLayers.clear();
  curveLayer& c = curveLayers[chartKey];
  c.area = area;
  c.view = view;
  c.clip = clip;
  c.series = plot.Series;
  c.guides.assign(guides.begin(), guides.end());
  c.before = std::move(before);
  c.after = screen.snapshot(ax, ay, aw, ah);
}

void chartPane::chartAxisAction(UI& ui, int x, int y, int width, int height, std::string_view hover,
                                std::function<void()> action) {
  if (exporting || !action) return;
  const int x0 = std::min(x, x + width), x1 = std::max(x, x + width);
  const int y0 = std::min(y, y + height), y1 = std::max(y, y + height);
  ui.addHit({x0, y0, x1, y1}, std::move(action));
  ui.hoverHelp(x0, y0, x1 - x0, y1 - y0, hover);
}

void chartPane::drawGuideAxisTags(UI& ui, engine::Canvas& screen, const Rect& area, const axisTags& tags,
                                  const engine::Face& f) {
  const int left = int(area.x0), bottom = int(area.y1);
  const auto hint = [&](const axisTag& t) {
    return t.name.empty() ? ui.tr(kTargetHint) : t.name + " — " + ui.tr(kTargetHint);
  };
  for (const axisTag& t : tags.under) {
    pixelLine(screen, t.anchor, bottom, t.anchor, bottom + 4, t.color);
    pixelLine(screen, t.anchor, bottom + 16, t.start + t.size / 2, bottom + 20, t.color);
    if (t.size > 0) screen.fillRect(t.start, bottom + 20, t.size, 14, t.color);
    ui.labelRaw(screen, t.label, t.start + 4, bottom + 21, t.size - 6, kPanel, f);
    chartAxisAction(ui, t.start, bottom + 20, t.size, 14, hint(t), t.edit);
  }
  for (const axisTag& t : tags.left) {
    const int bw = std::min(f.width(t.label) + 8, 49);
    const int bl = left - bw - 6;
    pixelLine(screen, left - 6, t.start + 7, left, t.anchor, t.color);
    if (bw > 0) screen.fillRect(bl, t.start, bw, 14, t.color);
    ui.labelRaw(screen, t.label, left - bw - 2, t.start + 1, bw - 6, kPanel, f);
    chartAxisAction(ui, bl, t.start, bw, 14, hint(t), t.edit);
  }
}

void chartPane::drawGearOverlay(UI& ui, engine::Canvas& screen, charts::Surface& painter,
                                std::span<const charts::Series> gears, const charts::Mapping& m, const engine::Face& f,
                                const Rect& area) {
  // The axis, its ticks and labels lie right of and above the plot area:
  // drawn on the whole target, so only the steps are held to the area.
  const gearAxis axis = gearRange(gears);
  const int top = int(area.y0), bottom = int(area.y1), right = int(area.x1);
  const int H = bottom - top;
  ui.label(screen, "Gear", right + 4, top - 17, 40, kInk, f);
  if (H > 0) screen.fillRect(right, top, 1, H, kGrid);
  const std::int64_t step = axis.step(H);
  for (std::int64_t g = axis.lo; g <= axis.hi; g += step) {
    const int gy = pixelOf(axis.y(double(g), top, bottom));
    screen.fillRect(right, gy, 4, 1, kGrid);
    ui.labelRaw(screen, gearLabel(g), right + 7, gy - 6, 37, kInk, f);
  }
  painter.PushClip(double(area.x0), double(top), double(right), double(bottom));
  for (const charts::Series& s : gears) {
    charts::Path path;
    for (std::size_t k = 1; k < s.Points.size(); ++k) {
      const charts::XY& a = s.Points[k - 1];
      const charts::XY& b = s.Points[k];
      if (!charts::finite(a) || !charts::finite(b)) continue;
      const std::optional<charts::Segment> cut =
          charts::clipLine(double(area.x0), double(top), double(right), double(bottom),
                           {m.x(a.X), axis.y(a.Y, top, bottom), m.x(b.X), axis.y(b.Y, top, bottom)});
      if (!cut) continue;
      path.lift();  // every step is a sub-path of its own, without joins
      path.add(*cut);
    }
    painter.Stroke(path, gearCurveColor(s.Color.value_or(charts::Palette[0])), s.StrokeWidth());
  }
  painter.PopClip();
}

void chartPane::drawChartWithGear(UI& ui, engine::Canvas& screen, const std::string& key,
                                  std::span<const chartGuide> guides, bool gearButton, int x, const charts::Plot& plot,
                                  std::span<const charts::Series> gears, int y, int w, int h) {
  // 1–2: too small draws nothing and changes nothing; else the key is taken.
  if (w < kChartMinW || h < kChartMinH) return;
  static const std::vector<workspace::ChartPoint> none;
  const auto stored = ui.project.ChartPoints.find(key);
  const std::vector<workspace::ChartPoint>& points = stored == ui.project.ChartPoints.end() ? none : stored->second;
  adopt(key, chartExtentWithPoints(guides, points, plot));
  panel = Rect::xywh(x, y, w, h);
  series = plot.Series;
  pointHits.clear();

  // 3–5: legend size, dock, tag reserve and the plot area.
  const std::vector<charts::LegendEntry> entries = chartLegendEntries(guides, plot);
  const auto dockAt = legendOffsets.find(key);
  const legendDock dock = dockAt == legendOffsets.end() ? legendDock{} : dockAt->second;
  const chartLayout l = layoutChart(x, y, w, h, int(entries.size()), legendPage, dock, !gears.empty(),
                                    verticalGuideInView(guides, view));
  area = l.area;
  legend = {};
  if (area.empty()) return;
  const engine::Face& tf = chartFace(ui);

  // 6–8: panel, title and buttons.
  screen.fillRect(x, y, w, h, kPanel);
  int titleWidth = w - 16;
  if (!exporting) titleWidth = (gearButton ? w - 244 : w - 164) - (detach ? 39 : 0);
  ui.label(screen, plot.Title, x + 8, y + 7, titleWidth, kInk, ui.small);
  if (!exporting) {
    if (gearButton)
      ui.buttonHint(screen, "Gear", "Overlay the selected gear on the RPM chart.", x + w - 228, y + 2, 74,
                    ui.project.ShowGear, [&ui] {
                      if (Status s = ui.changeProject([](workspace::Project& p) { p.ShowGear = !p.ShowGear; }); !s)
                        ui.err(s.error());
                    });
    if (detach)
      ui.buttonHint(screen, "↗", "Detach chart to a separate window", x + w - (gearButton ? 228 : 148) - 39, y + 2,
                    33, false, detach);
    ui.buttonHint(screen, "PNG", "Save chart as PNG", x + w - 148, y + 2, 50, false,
                  [this, &ui, key, guides = std::vector<chartGuide>(guides.begin(), guides.end()),
                   gears = std::vector<charts::Series>(gears.begin(), gears.end()), plot, w, h] {
                    saveChartPNG(ui, key, guides, gears, plot, w, h);
                  });
    ui.buttonHint(screen, "Reset zoom", "Wheel: zoom. Drag: select. Right drag: pan. Click: add a point.", x + w - 92,
                  y + 2, 86, false, view == home ? std::function<void()>() : [this] { view = home; });
  }

  // 9–10: axis units, and the guides' tags, drawn last.
  const displayedAxis ax = ui.displayAxis(plot.X), ay = ui.displayAxis(plot.Y);
  ui.label(screen, ay.unit, x + 4, y + l.topReserve + 15, 53, kInk, tf);
  ui.label(screen, ax.unit, x + w - 98, y + h - l.bottomReserve - 15, 87, kInk, tf);
  const charts::Mapping m = mapping();
  const axisTags tags = guideAxisTags(guides, area, [&](std::string_view s) { return std::int64_t(tf.width(s)); }, m,
                                      ax.factor, ay.factor);

  // 11: grid and tick labels; a y label under a tag is left out.
  const std::vector<double> xs = charts::ticks(view.x0, view.x1, 4), ys = charts::ticks(view.y0, view.y1, 4);
  for (std::size_t i = 0; i < xs.size(); ++i) {
    const int sx = pixelOf(m.x(xs[i])), sy = pixelOf(m.y(ys[i]));
    if (area.height() > 0) screen.fillRect(sx, area.y0, 1, area.height(), kGrid);
    if (area.width() > 0) screen.fillRect(area.x0, sy, area.width(), 1, kGrid);
    ui.labelRaw(screen, charts::tickLabel(xs[i] * ax.factor), std::min(sx - 13, x + w - 44), int(area.y1) + 5, 45, kInk,
                tf);
    const bool covered = std::any_of(tags.left.begin(), tags.left.end(), [&](const axisTag& t) {
      return t.start < sy + 7 && t.start + kYTagSize > sy - 7;
    });
    if (!covered) ui.labelRaw(screen, charts::tickLabel(ys[i] * ay.factor), x + 4, sy - 6, 47, kInk, tf);
  }

  // 12–15: gear overlay, curves and guides inside the plot area. A view
  // that is not a finite range maps nothing anywhere sensible.
  engine::ChartPainter painter(screen, tf);
  const bool mapped = finiteView(view);
  if (mapped) {
    if (!gears.empty()) drawGearOverlay(ui, screen, painter, gears, m, tf, area);
    const auto drawCurves = [&] {
      painter.PushClip(double(area.x0), double(area.y0), double(area.x1), double(area.y1));
      const charts::CurveRules rules{.clip = true,
                                     .clipLeft = double(area.x0),
                                     .clipTop = double(area.y0),
                                     .clipRight = double(area.x1),
                                     .clipBottom = double(area.y1)};
      for (std::size_t i = 0; i < plot.Series.size(); ++i) strokeSeries(painter, plot, i, m, rules);
      for (const bool targets : {false, true})
        for (const chartGuide& g : guides) {
          if (g.target != targets) continue;
          const auto pattern = charts::patternOf(g.dashed, g.dotted);
          if (g.horizontal && g.value >= view.y0 && g.value <= view.y1) {
            const double py = m.y(g.value);
            patternLine(painter, {double(area.x0), py, double(area.x1), py}, pattern, g.color, 2);
          } else if (!g.horizontal && g.value >= view.x0 && g.value <= view.x1) {
            const double px = m.x(g.value);
            patternLine(painter, {px, double(area.y0), px, double(area.y1)}, pattern, g.color, 2);
          }
        }
      painter.PopClip();
    };
    drawCachedCurves(screen, key, plot, guides, drawCurves);
  }

  // 16: the legend, on the target itself.
  if (!entries.empty()) drawLegend(ui, screen, x, l, entries);
  else legendPages = 0;

  // 17: user points, their guide lines, markers and read-outs.
  if (mapped) drawPoints(ui, screen, painter, key, x, points, m, ax.factor, ay.factor);

  // 18: the box being dragged, or the hover read-out.
  if (drag == dragSelect) {
    const double x0 = std::min(from.x, to.x), x1 = std::max(from.x, to.x);
    const double y0 = std::min(from.y, to.y), y1 = std::max(from.y, to.y);
    if (x1 > x0 && y1 > y0) painter.Fill(x0, y0, x1, y1, kSelection);
    for (const charts::Segment& s : {charts::Segment{x0, y0, x1, y0}, charts::Segment{x1, y0, x1, y1},
                                     charts::Segment{x1, y1, x0, y1}, charts::Segment{x0, y1, x0, y0}})
      painter.Rule(s, charts::Palette[0], 1);
  } else if (!exporting && mapped) {
    drawHover(ui, screen, painter, x, points, m, ax.factor, ay.factor);
  }

  // 19: the tags of step 10.
  drawGuideAxisTags(ui, screen, area, tags, tf);
}

}  // namespace kelmor::ui
