/*
 * Adapts the chart core's drawing calls to a Canvas and a Face, mostly by turning corner pairs
 * into a position and size and passing the rest through.
 */
#include "engine/chart_painter.h"

namespace kelmor::engine {

void ChartPainter::Line(double x1, double y1, double x2, double y2, charts::RGBA color) {
  canvas_.line(x1, y1, x2, y2, 1, color);
}

void ChartPainter::Text(double x, double y, std::string_view text, charts::RGBA color) {
  // The canvas takes the text's top and adds the ascent back, so subtracting it here keeps the
  // baseline at y.
  canvas_.text(face_, text, x, y - face_.ascentPixels(), color);
}

void ChartPainter::Rule(const charts::Segment& s, charts::RGBA color, double width) {
  canvas_.line(s.x0, s.y0, s.x1, s.y1, width, color);
}

void ChartPainter::Stroke(const charts::Path& path, charts::RGBA color, double width) {
  if (path.empty()) return;
  // Each subpath starts with moveTo, so subpaths stay unconnected, and one stroke draws them all.
  for (const std::vector<charts::XY>& sub : path.subpaths) {
    canvas_.moveTo(sub.front().X, sub.front().Y);
    for (std::size_t k = 1; k < sub.size(); ++k) canvas_.lineTo(sub[k].X, sub[k].Y);
  }
  canvas_.strokePath(width, color, {.squareCaps = true, .bevelJoins = true});
}

void ChartPainter::Fill(double x0, double y0, double x1, double y1, charts::RGBA color) {
  canvas_.fillRect(x0, y0, x1 - x0, y1 - y0, color);
}

void ChartPainter::Disc(double cx, double cy, double radius, charts::RGBA color) { canvas_.circle(cx, cy, radius, color); }

void ChartPainter::PushClip(double x0, double y0, double x1, double y1) {
  canvas_.pushClipRect(x0, y0, x1 - x0, y1 - y0);
}

void ChartPainter::PopClip() { canvas_.popClipRect(); }

// Divided, not rounded, so widths keep fractions: 650 becomes 10.15625.
double ChartPainter::TextWidth(std::string_view text) { return double(face_.advance64(text)) / 64.0; }

double ChartPainter::Ascent() { return face_.ascentPixels(); }

}  // namespace kelmor::engine
