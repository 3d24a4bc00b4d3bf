#include "engine/canvas.h"

#include "engine/font_internal.h"

#include <cairo.h>

#include <cmath>

namespace kelmor::engine {

namespace {

void source(cairo_t* cr, Color c) { cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0); }

}  // namespace

Canvas::Canvas(Image target) : target_(std::move(target)) {
  if (target_.empty()) target_ = Image(1, 1);
  cr_ = cairo_create(target_.surface());
}

Canvas::~Canvas() {
  cairo_destroy(cr_);
  cairo_surface_flush(target_.surface());
}

void Canvas::clear(Color c) {
  cairo_save(cr_);
  cairo_reset_clip(cr_);
  cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
  source(cr_, c);
  cairo_paint(cr_);
  cairo_restore(cr_);
}

void Canvas::fillRect(double x, double y, double w, double h, Color c) {
  if (!(w > 0) || !(h > 0)) return;
  cairo_new_path(cr_);
  cairo_rectangle(cr_, x, y, w, h);
  source(cr_, c);
  cairo_fill(cr_);
}

void Canvas::strokeRect(double x, double y, double w, double h, double lineWidth, Color c) {
  if (!(w > 0) || !(h > 0) || !(lineWidth > 0)) return;
  cairo_new_path(cr_);
  double half = lineWidth / 2;
  cairo_rectangle(cr_, x + half, y + half, w - lineWidth, h - lineWidth);
  strokePath(lineWidth, c);
}

void Canvas::line(double x0, double y0, double x1, double y1, double width, Color c) {
  cairo_new_path(cr_);
  cairo_move_to(cr_, x0, y0);
  cairo_line_to(cr_, x1, y1);
  strokePath(width, c);
}

void Canvas::circle(double cx, double cy, double r, Color c) {
  if (!(r > 0)) return;
  cairo_new_path(cr_);
  cairo_arc(cr_, cx, cy, r, 0, 6.283185307179586);
  fillPath(c);
}

void Canvas::moveTo(double x, double y) { cairo_move_to(cr_, x, y); }
void Canvas::lineTo(double x, double y) { cairo_line_to(cr_, x, y); }
void Canvas::curveTo(double x1, double y1, double x2, double y2, double x3, double y3) {
  cairo_curve_to(cr_, x1, y1, x2, y2, x3, y3);
}
void Canvas::closePath() { cairo_close_path(cr_); }

void Canvas::fillPath(Color c) {
  source(cr_, c);
  cairo_fill(cr_);
}

void Canvas::strokePath(double width, Color c, StrokeStyle style) {
  source(cr_, c);
  cairo_set_line_width(cr_, width);
  cairo_set_line_cap(cr_, style.squareCaps ? CAIRO_LINE_CAP_SQUARE : CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(cr_, style.bevelJoins ? CAIRO_LINE_JOIN_BEVEL : CAIRO_LINE_JOIN_MITER);
  cairo_stroke(cr_);
}

int Canvas::text(const Face& face, std::string_view utf8, double x, double y, Color c) {
  auto st = face.state();
  if (!st || utf8.empty()) return 0;
  std::int64_t adv = 0;
  std::vector<cairo_glyph_t> glyphs = layOutGlyphs(*st, utf8, x, y + face.ascentPixels(), &adv);
  cairo_set_scaled_font(cr_, st->scaled);
  source(cr_, c);
  cairo_show_glyphs(cr_, glyphs.data(), int(glyphs.size()));
  return int((adv + 63) >> 6);
}

void Canvas::image(const Image& img, double x, double y) {
  if (img.empty()) return;
  cairo_set_source_surface(cr_, img.surface(), x, y);
  cairo_paint(cr_);
}

void Canvas::image(const Image& img, const Transform& t, Filter filter) {
  if (img.empty()) return;
  cairo_save(cr_);
  cairo_translate(cr_, t.dx, t.dy);
  cairo_scale(cr_, t.scaleX, t.scaleY);
  cairo_set_source_surface(cr_, img.surface(), 0, 0);
  cairo_pattern_t* p = cairo_get_source(cr_);
  // At scale 1 on whole pixels both filters give the same pixels; the
  // nearest one is a plain copy, many times faster on large screens.
  bool plain = t.scaleX == 1 && t.scaleY == 1 && t.dx == std::floor(t.dx) && t.dy == std::floor(t.dy);
  cairo_pattern_set_filter(p, filter == Filter::Bilinear && !plain ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_NEAREST);
  // Padding keeps the edge pixels whole instead of fading them into the
  // border; the rectangle keeps the padding itself off the canvas.
  if (!plain) cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
  cairo_new_path(cr_);
  cairo_rectangle(cr_, 0, 0, img.width(), img.height());
  cairo_fill(cr_);
  cairo_restore(cr_);
}

void Canvas::pushClipRect(double x, double y, double w, double h) {
  cairo_save(cr_);
  cairo_new_path(cr_);
  cairo_rectangle(cr_, x, y, std::max(0.0, w), std::max(0.0, h));
  cairo_clip(cr_);
}

void Canvas::popClipRect() { cairo_restore(cr_); }

}  // namespace kelmor::engine
