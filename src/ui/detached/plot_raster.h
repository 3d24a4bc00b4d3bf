// The painter of the detached chart windows: five whole-pixel operations on
// the window's RGBA raster. Fills and lines overwrite pixels (all four
// channels, no blending, no anti-aliasing); only glyphs are blended.
// Rectangles and clips contain their minimum corner and exclude their
// maximum corner.
#pragma once

#include "base/color.h"
#include "base/image.h"
#include "base/rect.h"
#include "charts/raster.h"
#include "fonts/font.h"

#include <string_view>

namespace kelmor::ui {

class plotRaster {
 public:
  // The raster is drawn in place; both must outlive the painter.
  plotRaster(Image& im, const fonts::TextFace& face);

  // The rectangle, cut to the raster, set to the colour.
  void fill(const Rect& r, Color c);
  // One line with its top left corner at (x, y), at most `width` pixels
  // wide: characters the face lacks become look-alikes, and a text that is
  // too wide is cut to end in "…"; nothing below 5 pixels of room.
  void text(std::int64_t x, std::int64_t y, std::int64_t width, std::string_view text, Color c);
  // A solid line cut to the clip and stamped as squares of the thickness
  // (rounded, at least 1) at every whole step along it.
  void line(Color c, double x0, double y0, double x1, double y1, double thickness, const Rect& clip);
  // Pixels within the radius of the centre, inside the clip.
  void circle(std::int64_t cx, std::int64_t cy, std::int64_t radius, Color c, const Rect& clip);
  // One segment of a polyline, dashed (10 with 6 on), dotted (5.5 with 1.5
  // on; wins over dashed) or solid, continuing the pattern from `phase`.
  // Gives the phase the next segment of the same line goes on with: 0 for a
  // solid line or a segment cut away entirely.
  double segment(Color c, bool dashed, bool dotted, double x0, double y0, double x1, double y1, double thickness,
                 double phase, const Rect& clip);

  std::int64_t measure(std::string_view text) const;  // advance rounded up to whole pixels
  const fonts::TextFace& face() const { return face_; }
  charts::RasterPainter& painter() { return painter_; }  // for a whole curve within one clip

 private:
  const fonts::TextFace& face_;
  charts::RasterPainter painter_;
};

}  // namespace kelmor::ui
