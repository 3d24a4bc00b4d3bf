/*
 * Draws the report chart through the plain Painter: title and axis names, a grid of six lines each
 * way with tick labels, each series as straight lines, a cross for a lone point and a two-column
 * legend. Data is mapped by reportMapping onto the fixed plot frame, and both the PNG and the SVG
 * outputs run this same Draw.
 */
#include "base/number.h"
#include "base/utf8.h"
#include "charts/chart.h"
#include "charts/core.h"

namespace kelmor::charts {

const std::array<RGBA, 8> Palette = {{
    {24, 103, 173, 255},
    {193, 79, 22, 255},
    {43, 133, 77, 255},
    {148, 62, 145, 255},
    {126, 104, 12, 255},
    {13, 132, 147, 255},
    {207, 55, 88, 255},
    {77, 85, 103, 255},
}};

// Widths outside 1 to 8, including NaN, which fails both tests, fall back to 2.
float Series::StrokeWidth() const { return Width >= 1 && Width <= 8 ? Width : 2; }

namespace {

constexpr std::size_t titleLimit = 86, legendLimit = 42;
constexpr std::string_view ellipsis = "…";

}  // namespace

// No guides or margins here: the frame is the raw point range, opened so a single value still
// spans one unit.
Mapping reportMapping(const Plot& plot) {
  return {pointRange(plot.Series).opened(), PlotLeft, PlotTop, PlotRight, PlotBottom};
}

void Draw(Painter& painter, const Plot& plot) {
  const Mapping m = reportMapping(plot);

  painter.Text(76, 24, cutRunes(plot.Title, titleLimit, ellipsis), TextColor);
  painter.Text(730, 24, plot.Y, TextColor);
  painter.Text(735, 362, plot.X, TextColor);

  // Both tick lists hold six values, so one loop draws a vertical and a horizontal grid line for
  // each index.
  const std::vector<double> xs = ticks(m.view.x0, m.view.x1, 5), ys = ticks(m.view.y0, m.view.y1, 5);
  for (std::size_t j = 0; j < xs.size(); ++j) {
    const double gx = m.x(xs[j]), gy = m.y(ys[j]);
    painter.Line(gx, PlotTop, gx, PlotBottom, GridColor);
    painter.Line(PlotLeft, gy, PlotRight, gy, GridColor);
    painter.Text(gx - 12, 341, tickLabel(xs[j]), TextColor);
    painter.Text(14, gy + 3, tickLabel(ys[j]), TextColor);
  }

  // The report's dashes run on across gaps, nothing is cut, and dotted
  // lines are drawn solid.
  const CurveRules rules{.clip = false, .gapsReset = false, .dotted = false};
  for (std::size_t i = 0; i < plot.Series.size(); ++i) {
    const Series& s = plot.Series[i];
    const RGBA color = seriesColor(plot, i);
    // A lone point has no segment for walkCurve to draw, so it is marked with a 10-pixel cross
    // instead.
    if (const std::optional<XY> p = singlePoint(s)) {
      const double x = m.x(p->X), y = m.y(p->Y);
      painter.Line(x - 5, y, x + 5, y, color);
      painter.Line(x, y - 5, x, y + 5, color);
    }
    // The lift callback is empty because each piece is drawn as its own line and there is no pen
    // to lift.
    walkCurve(
        s, m, rules, [&](const Segment& g) { painter.Line(g.x0, g.y0, g.x1, g.y1, color); }, [] {});
    // Only the first eight series get legend slots: i % 2 picks the column and i / 2 the row, so
    // series 3 sits on the right of the second row.
    if (i < 8 && !plot.HideLegend) {
      const double x = PlotLeft + 390.0 * double(i % 2);
      const double y = 374 + 16.0 * double(i / 2);
      painter.Line(x, y - 4, x + 20, y - 4, color);
      painter.Text(x + 25, y, cutRunes(s.Name, legendLimit, ellipsis), TextColor);
    }
  }
}

}  // namespace kelmor::charts
