// The chart painter over the engine's canvas: a chart drawn in the window
// and the same chart written to a picture take this one path, through the
// chart core's layout arithmetic. Anti-aliased like everything on the canvas.
#pragma once

#include "charts/core.h"
#include "engine/canvas.h"
#include "engine/font.h"

namespace kelmor::engine {

class ChartPainter final : public charts::Surface {
 public:
  // Both must outlive the painter.
  ChartPainter(Canvas& canvas, const Face& face) : canvas_(canvas), face_(face) {}

  void Line(double x1, double y1, double x2, double y2, charts::RGBA color) override;  // 1 pixel wide
  void Text(double x, double y, std::string_view text, charts::RGBA color) override;   // baseline start at (x, y)
  void Rule(const charts::Segment& s, charts::RGBA color, double width) override;
  // One path, bevel joins and square caps.
  void Stroke(const charts::Path& path, charts::RGBA color, double width) override;
  void Fill(double x0, double y0, double x1, double y1, charts::RGBA color) override;
  void Disc(double cx, double cy, double radius, charts::RGBA color) override;
  void PushClip(double x0, double y0, double x1, double y1) override;
  void PopClip() override;
  double TextWidth(std::string_view text) override;  // in 1/64 pixel steps, not rounded
  double Ascent() override;                          // whole pixels, as the canvas places text

 private:
  Canvas& canvas_;
  const Face& face_;
};

}  // namespace kelmor::engine
