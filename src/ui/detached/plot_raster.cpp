/*
 * Wraps the chart library's raster painter in whole-pixel operations. Integer rectangles become
 * doubles for the painter, and each clipped draw pushes its clip through clipScope for that call
 * only. Text is first mapped to glyphs the face has, then cut to the given width.
 */
#include "ui/detached/plot_raster.h"

#include "charts/core.h"
#include "ui/text_fit.h"

#include <cmath>

namespace kelmor::ui {

namespace {

// Pushes a clip for one operation and pops it again.
class clipScope {
 public:
  // The clip is popped in the destructor, so the painter's clip stack stays balanced on every exit
  // from the draw.
  clipScope(charts::RasterPainter& p, const Rect& r) : p_(p) {
    p_.PushClip(double(r.x0), double(r.y0), double(r.x1), double(r.y1));
  }
  ~clipScope() { p_.PopClip(); }
  clipScope(const clipScope&) = delete;
  clipScope& operator=(const clipScope&) = delete;

 private:
  charts::RasterPainter& p_;
};

}  // namespace

plotRaster::plotRaster(Image& im, const fonts::TextFace& face) : face_(face), painter_(im, face) {}

void plotRaster::fill(const Rect& r, Color c) { painter_.Fill(double(r.x0), double(r.y0), double(r.x1), double(r.y1), c); }

std::int64_t plotRaster::measure(std::string_view text) const {
  const double w = std::ceil(face_.Measure(text));
  // Rounded up, then clamped, so the conversion to int64 stays in range.
  return std::int64_t(charts::chartClamp(w, 0, 1e15));
}

void plotRaster::text(std::int64_t x, std::int64_t y, std::int64_t width, std::string_view text, Color c) {
  // With fewer than 5 pixels of room nothing is drawn, not even the ellipsis.
  if (width < 5) return;
  const std::string shown = cutText(displayText(text, [this](char32_t r) { return face_.HasGlyph(r); }), width,
                                    [this](std::string_view s) { return measure(s); }, "…");
  // y is the top of the line but the painter draws on the baseline, so the ascent is added,
  // rounded up: 11.3 moves the text down 12.
  painter_.Text(double(x), double(y) + std::ceil(face_.Ascent()), shown, c);
}

void plotRaster::line(Color c, double x0, double y0, double x1, double y1, double thickness, const Rect& clip) {
  const clipScope scope(painter_, clip);
  painter_.Rule({x0, y0, x1, y1}, c, thickness);
}

void plotRaster::circle(std::int64_t cx, std::int64_t cy, std::int64_t radius, Color c, const Rect& clip) {
  const clipScope scope(painter_, clip);
  painter_.Disc(double(cx), double(cy), double(radius), c);
}

double plotRaster::segment(Color c, bool dashed, bool dotted, double x0, double y0, double x1, double y1,
                           double thickness, double phase, const Rect& clip) {
  const std::optional<charts::Segment> cut =
      charts::clipLine(double(clip.x0), double(clip.y0), double(clip.x1), double(clip.y1), {x0, y0, x1, y1});
  // A segment wholly outside the clip draws nothing and restarts the pattern at phase 0.
  if (!cut) return 0;
  const clipScope scope(painter_, clip);
  const std::optional<charts::DashPattern> pattern = charts::patternOf(dashed, dotted);
  if (!pattern) {
    painter_.Rule(*cut, c, thickness);
    return 0;
  }
  // walkDashes gives the phase where the pattern stopped, so the next segment of the line carries
  // the dashes on without a break.
  return charts::walkDashes(*cut, *pattern, phase, [&](const charts::Segment& piece) { painter_.Rule(piece, c, thickness); });
}

}  // namespace kelmor::ui
