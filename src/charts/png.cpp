/*
 * Implements RasterPainter, which draws whole pixels into an Image, and PNG, which renders the
 * report chart through it onto a white canvas and encodes the result. Clip rectangles form a stack
 * in clips_: each push is intersected with the one beneath it, and every drawing call reads the
 * innermost through clip(). Line skips clipping only when that stack is empty and otherwise goes
 * through Rule; Text, Fill and Disc test each pixel or row against the clip.
 */
#include "charts/chart.h"
#include "charts/core.h"
#include "charts/raster.h"
#include "base/png.h"
#include "fonts/font.h"

#include <algorithm>
#include <cmath>

namespace kelmor::charts {

void RasterPainter::Line(double x1, double y1, double x2, double y2, RGBA color) {
  // With a clip active, Line goes through Rule, which cuts to the clip box; the path below does no
  // bounds test of its own.
  if (!clips_.empty()) return Rule({x1, y1, x2, y2}, color, 1);
  if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) return;
  // The limit is four times width plus height; a 100×50 image allows 600 steps before a line is
  // cut.
  const double limit = 4.0 * (im_.Width + im_.Height);
  double n = std::ceil(std::max(std::fabs(x1 - x2), std::fabs(y1 - y2)));
  // A line reaching far outside the picture (extreme values) is cut to a
  // margin around it first, so drawing it costs no more than a visible one.
  if (n > limit) {
    const std::optional<Segment> cut = clipLine(-2, -2, im_.Width + 2, im_.Height + 2, {x1, y1, x2, y2});
    if (!cut) return;
    x1 = cut->x0, y1 = cut->y0, x2 = cut->x1, y2 = cut->y1;
    n = std::ceil(std::max(std::fabs(x1 - x2), std::fabs(y1 - y2)));
  }
  // A zero-length line still sets the pixel at its start, since t 0 and 1 give the same point.
  if (n == 0) n = 1;
  const long steps = long(n);
  for (long i = 0; i <= steps; ++i) {
    const double t = double(i) / n;
    // From (0,0) to (3,1): n is 3, and t = 0, 1/3, 2/3, 1 gives pixels (0,0), (1,0), (2,1), (3,1).
    const double x = std::round(x1 + (x2 - x1) * t), y = std::round(y1 + (y2 - y1) * t);
    im_.Set(int(x), int(y), color);
  }
}

void RasterPainter::Text(double x, double y, std::string_view text, RGBA color) {
  if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > 1e6 || std::fabs(y) > 1e6) return;
  const Box c = clip();
  // The clip is read once, and every glyph pixel the face reports is blended by its coverage only
  // inside it.
  face_.Draw(std::trunc(x), std::trunc(y), text, [&](int px, int py, std::uint8_t coverage) {
    if (px >= c.x0 && px < c.x1 && py >= c.y0 && py < c.y1) im_.Blend(px, py, color, coverage);
  });
}

RasterPainter::Box RasterPainter::clip() const {
  if (clips_.empty()) return {0, 0, im_.Width, im_.Height};
  return clips_.back();
}

void RasterPainter::PushClip(double x0, double y0, double x1, double y1) {
  const Box c = clip();
  // Bounds are truncated and clamped to ±1e9 so they fit an int; a non-finite bound becomes 0.
  const auto whole = [](double v) { return std::isfinite(v) ? int(chartClamp(std::trunc(v), -1e9, 1e9)) : 0; };
  // The new box is the intersection with the current one, so nesting can only shrink it and may
  // leave it empty, which Rule checks before drawing.
  clips_.push_back({std::max(c.x0, whole(x0)), std::max(c.y0, whole(y0)), std::min(c.x1, whole(x1)),
                    std::min(c.y1, whole(y1))});
}

// Popping an empty stack is ignored, so the whole picture stays the clip.
void RasterPainter::PopClip() {
  if (!clips_.empty()) clips_.pop_back();
}

void RasterPainter::Rule(const Segment& s, RGBA color, double width) {
  const Box c = clip();
  if (c.x1 <= c.x0 || c.y1 <= c.y0) return;
  // A point that is not finite would survive the cut as one and give no
  // count of stamps.
  if (!std::isfinite(s.x0) || !std::isfinite(s.y0) || !std::isfinite(s.x1) || !std::isfinite(s.y1)) return;
  const std::optional<Segment> cut = clipLine(c.x0, c.y0, c.x1, c.y1, s);
  if (!cut) return;
  const double dx = cut->x1 - cut->x0, dy = cut->y1 - cut->y0;
  // At least one step, so a zero-length segment still stamps one square.
  const long steps = std::max(1L, long(std::ceil(std::max(std::fabs(dx), std::fabs(dy)))));
  // Width is clamped to 1..64 and rounded: width 3 covers px-1 to px+1, width 4 covers px-2 to
  // px+1.
  const int side = std::max(1, int(std::round(chartClamp(width, 1, 64))));
  const int half = side / 2;
  for (long i = 0; i <= steps; ++i) {
    const double t = double(i) / double(steps);
    const int px = int(std::round(cut->x0 + dx * t)), py = int(std::round(cut->y0 + dy * t));
    const int x0 = std::max(c.x0, px - half), x1 = std::min(c.x1, px - half + side);
    // Each square is cut to the clip before its rows are set.
    for (int y = std::max(c.y0, py - half); y < std::min(c.y1, py - half + side); ++y) im_.SetRow(x0, x1, y, color);
  }
}

// Each pair of consecutive points becomes its own Rule, so neighbouring pieces share their end
// squares.
void RasterPainter::Stroke(const Path& path, RGBA color, double width) {
  for (const std::vector<XY>& sub : path.subpaths)
    for (std::size_t k = 1; k < sub.size(); ++k) Rule({sub[k - 1].X, sub[k - 1].Y, sub[k].X, sub[k].Y}, color, width);
}

void RasterPainter::Fill(double x0, double y0, double x1, double y1, RGBA color) {
  const Box c = clip();
  // Edges are truncated and clamped into the clip, a non-finite one to the clip's low side; rows
  // run from y0 up to but not including y1.
  const auto whole = [](double v, int lo, int hi) { return std::isfinite(v) ? int(chartClamp(std::trunc(v), lo, hi)) : lo; };
  const int left = whole(x0, c.x0, c.x1), right = whole(x1, c.x0, c.x1);
  for (int y = whole(y0, c.y0, c.y1); y < whole(y1, c.y0, c.y1); ++y) im_.SetRow(left, right, y, color);
}

void RasterPainter::Disc(double cx, double cy, double radius, RGBA color) {
  // The radius limit and the clamped centre keep the loops and the long sums bounded.
  if (!std::isfinite(cx) || !std::isfinite(cy) || !(radius >= 0) || radius > 4096) return;
  const Box c = clip();
  const long x = long(chartClamp(std::trunc(cx), -1e9, 1e9)), y = long(chartClamp(std::trunc(cy), -1e9, 1e9));
  // The radius truncates to whole pixels: radius 1.9 covers the centre and its four neighbours.
  const long r = long(radius);
  for (long j = -r; j <= r; ++j)
    for (long i = -r; i <= r; ++i) {
      const long px = x + i, py = y + j;
      if (i * i + j * j <= r * r && px >= c.x0 && px < c.x1 && py >= c.y0 && py < c.y1) im_.Set(int(px), int(py), color);
    }
}

double RasterPainter::TextWidth(std::string_view text) { return face_.Measure(text); }

double RasterPainter::Ascent() { return face_.Ascent(); }

// A failure to open the font or to encode returns that error; otherwise the writer's own status is
// returned.
Status PNG(const Writer& writer, const Plot& plot) {
  auto face = fonts::Face::Open(13, fonts::Hinting::None);
  if (!face) return fail(face.error());
  // The canvas is filled opaque white first, because Draw sets only lines, text and marks.
  Image im(Width, Height, Alpha::Premultiplied);
  im.Fill({255, 255, 255, 255});
  RasterPainter painter(im, *face);
  Draw(painter, plot);
  auto bytes = EncodePNG(im);
  if (!bytes) return fail(bytes.error());
  return writer({reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()});
}

}  // namespace kelmor::charts
