#include "base/number.h"
#include "base/utf8.h"
#include "charts/chart.h"

#include <algorithm>
#include <cmath>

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

float Series::StrokeWidth() const { return Width >= 1 && Width <= 8 ? Width : 2; }

namespace {

// The layout, in canvas units.
constexpr double plotLeft = 76, plotRight = 850, plotTop = 46, plotBottom = 323;
constexpr double plotWidth = plotRight - plotLeft, plotHeight = plotBottom - plotTop;
constexpr std::size_t titleLimit = 86, legendLimit = 42;
constexpr double dashOn = 6, dashPeriod = 10;
constexpr std::string_view ellipsis = "…";

struct Extents {
  double minX = 0, maxX = 1, minY = 0, maxY = 1;

  double px(double x) const { return plotLeft + (x - minX) * plotWidth / (maxX - minX); }
  double py(double y) const { return plotBottom - (y - minY) * plotHeight / (maxY - minY); }
};

bool finite(const XY& p) { return std::isfinite(p.X) && std::isfinite(p.Y); }

Extents extents(const Plot& plot) {
  Extents e;
  bool any = false;
  for (const auto& s : plot.Series)
    for (const auto& p : s.Points) {
      if (!finite(p)) continue;
      if (!any) {
        e = {p.X, p.X, p.Y, p.Y};
        any = true;
        continue;
      }
      e.minX = std::min(e.minX, p.X), e.maxX = std::max(e.maxX, p.X);
      e.minY = std::min(e.minY, p.Y), e.maxY = std::max(e.maxY, p.Y);
    }
  if (!any) return Extents{};
  if (e.minX == e.maxX) e.maxX += 1;
  if (e.minY == e.maxY) e.maxY += 1;
  return e;
}

// Draws one segment as dashes, the pattern running on from `phase`;
// returns the phase at the segment's end.
double dash(Painter& p, double x1, double y1, double x2, double y2, double phase, RGBA color) {
  const double length = std::hypot(x2 - x1, y2 - y1);
  // A length that is not finite would never end the walk below.
  if (!std::isfinite(length)) return phase;
  double pos = 0;
  while (pos < length) {
    const double step = std::min(dashPeriod - phase, length - pos);
    if (phase < dashOn) {
      const double a = pos / length, b = (pos + std::min(step, dashOn - phase)) / length;
      p.Line(x1 + (x2 - x1) * a, y1 + (y2 - y1) * a, x1 + (x2 - x1) * b, y1 + (y2 - y1) * b, color);
    }
    phase = std::fmod(phase + step, dashPeriod);
    const double next = pos + step;
    // Past 2^53 units a step no longer moves the position.
    if (next == pos) break;
    pos = next;
  }
  return phase;
}

}  // namespace

void Draw(Painter& painter, const Plot& plot) {
  const Extents e = extents(plot);

  painter.Text(76, 24, cutRunes(plot.Title, titleLimit, ellipsis), TextColor);
  painter.Text(730, 24, plot.Y, TextColor);
  painter.Text(735, 362, plot.X, TextColor);

  for (int j = 0; j <= 5; ++j) {
    const double t = double(j) / 5;
    const double vx = e.minX + t * (e.maxX - e.minX);
    const double vy = e.minY + t * (e.maxY - e.minY);
    const double gx = e.px(vx), gy = e.py(vy);
    painter.Line(gx, plotTop, gx, plotBottom, GridColor);
    painter.Line(plotLeft, gy, plotRight, gy, GridColor);
    painter.Text(gx - 12, 341, formatGeneral(vx, 4), TextColor);
    painter.Text(14, gy + 3, formatGeneral(vy, 4), TextColor);
  }

  for (std::size_t i = 0; i < plot.Series.size(); ++i) {
    const Series& s = plot.Series[i];
    const RGBA color = s.Color ? *s.Color : Palette[i % Palette.size()];
    if (s.Points.size() == 1 && finite(s.Points[0])) {
      const double x = e.px(s.Points[0].X), y = e.py(s.Points[0].Y);
      painter.Line(x - 5, y, x + 5, y, color);
      painter.Line(x, y - 5, x, y + 5, color);
    }
    double phase = 0;
    for (std::size_t k = 1; k < s.Points.size(); ++k) {
      const XY& a = s.Points[k - 1];
      const XY& b = s.Points[k];
      if (!finite(a) || !finite(b)) continue;
      const double x1 = e.px(a.X), y1 = e.py(a.Y), x2 = e.px(b.X), y2 = e.py(b.Y);
      if (s.Dashed) phase = dash(painter, x1, y1, x2, y2, phase, color);
      else painter.Line(x1, y1, x2, y2, color);
    }
    if (i < 8 && !plot.HideLegend) {
      const double x = plotLeft + 390.0 * double(i % 2);
      const double y = 374 + 16.0 * double(i / 2);
      painter.Line(x, y - 4, x + 20, y - 4, color);
      painter.Text(x + 25, y, cutRunes(s.Name, legendLimit, ellipsis), TextColor);
    }
  }
}

}  // namespace kelmor::charts
