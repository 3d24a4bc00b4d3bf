// The raster painter of the charts: whole-pixel lines, fills and discs set
// without blending, text composited over them, into the program's raster
// (premultiplied). It draws the report's PNG charts and serves any chart
// drawn on the processor.
#pragma once

#include "base/image.h"
#include "charts/chart.h"
#include "charts/core.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kelmor::fonts {
class TextFace;
}

namespace kelmor::charts {

// Whole-pixel drawing: lines, fills and discs overwrite pixels without
// blending; only glyphs are anti-aliased. Clip rectangles are cut to whole
// pixels (truncated).
class RasterPainter final : public Surface {
 public:
  RasterPainter(Image& im, const fonts::TextFace& face) : im_(im), face_(face) {}
  // Pixels at n + 1 evenly spaced points, n the longer side rounded up,
  // each rounded half away from zero; inside a clip, Rule of width 1.
  void Line(double x1, double y1, double x2, double y2, RGBA color) override;
  // Baseline start truncated toward zero to a whole pixel.
  void Text(double x, double y, std::string_view text, RGBA color) override;
  // The segment cut to the clip, stamped as squares of the width rounded
  // (at least 1) at n + 1 points as Line does.
  void Rule(const Segment& s, RGBA color, double width) override;
  void Stroke(const Path& path, RGBA color, double width) override;  // Rule for every piece
  void Fill(double x0, double y0, double x1, double y1, RGBA color) override;
  // Pixels within the whole radius of the whole-pixel centre.
  void Disc(double cx, double cy, double radius, RGBA color) override;
  void PushClip(double x0, double y0, double x1, double y1) override;
  void PopClip() override;
  double TextWidth(std::string_view text) override;
  double Ascent() override;

 private:
  struct Box {
    int x0, y0, x1, y1;
  };
  Box clip() const;  // the innermost clip, the whole picture without one

  Image& im_;  // premultiplied
  const fonts::TextFace& face_;
  std::vector<Box> clips_;
};

}  // namespace kelmor::charts
