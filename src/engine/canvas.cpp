/*
 * Draws onto an Image through one cairo context that the Canvas owns from construction to
 * destruction, so every drawing call, clip push and pixel copy shares that context's state. The
 * shape helpers each start a fresh path and end by filling or stroking it, while the path methods
 * leave the path open until fillPath or strokePath consumes it. The raw-pixel methods go around
 * cairo drawing: they flush the surface, find rows through rowsOf, copy or compare bytes, and mark
 * the surface dirty so cairo sees the change. Clip pushes and pops must be paired, since each pair
 * is one cairo save and restore.
 */
#include "engine/canvas.h"

#include "engine/font_internal.h"

#include <cairo.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kelmor::engine {

namespace {

// Channels of 0 to 255 are scaled to cairo's 0 to 1 range, so 128 becomes about 0.502.
void source(cairo_t* cr, Color c) { cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0); }

}  // namespace

Canvas::Canvas(Image target) : target_(std::move(target)) {
  // An empty target is replaced by a 1×1 image, so the context always has a surface to draw on.
  if (target_.empty()) target_ = Image(1, 1);
  cr_ = cairo_create(target_.surface());
}

Canvas::~Canvas() {
  // The context is destroyed first and the surface flushed after, so drawing cairo still holds
  // reaches the pixel memory.
  cairo_destroy(cr_);
  cairo_surface_flush(target_.surface());
}

void Canvas::clear(Color c) {
  // Save and restore put back the caller's clip and operator; SOURCE replaces pixels instead of
  // blending, so a transparent colour really clears.
  cairo_save(cr_);
  cairo_reset_clip(cr_);
  cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
  source(cr_, c);
  cairo_paint(cr_);
  cairo_restore(cr_);
}

void Canvas::fillRect(double x, double y, double w, double h, Color c) {
  // Written as !(w > 0) so that a NaN width or height also draws nothing.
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
  // The path is inset by half the line width so the stroke, centred on it, stays inside the
  // rectangle: x 10, w 20, width 2 gives a path from 11 to 29 and ink from 10 to 30.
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
  // A full turn, 0 to 2π radians.
  cairo_arc(cr_, cx, cy, r, 0, 6.283185307179586);
  fillPath(c);
}

// The path methods add to the context's current path; fill and stroke consume it, so a path begun
// after one of them starts empty.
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

// Cap and join are set on each stroke, so one call's style never carries over to the next.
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
  // The 26.6 advance is rounded up: 650 gives (650 + 63) >> 6 = 11 pixels.
  return int((adv + 63) >> 6);
}

void Canvas::image(const Image& img, double x, double y) {
  if (img.empty()) return;
  // Paint covers the whole clip, but the surface pattern's default extend leaves everything
  // outside the image untouched.
  cairo_set_source_surface(cr_, img.surface(), x, y);
  cairo_paint(cr_);
}

void Canvas::image(const Image& img, const Transform& t, Filter filter) {
  if (img.empty()) return;
  cairo_save(cr_);
  // Translate, then scale: image pixel (u, v) lands at (dx + u·scaleX, dy + v·scaleY).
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
  // The rectangle is added after translate and scale, so it is in image pixels.
  cairo_rectangle(cr_, 0, 0, img.width(), img.height());
  cairo_fill(cr_);
  // Restore also undoes the translate, scale and source, leaving the caller's matrix as it was.
  cairo_restore(cr_);
}

void Canvas::pushClipRect(double x, double y, double w, double h) {
  cairo_save(cr_);
  cairo_new_path(cr_);
  // Negative sizes clamp to 0, which clips everything away until the matching pop.
  cairo_rectangle(cr_, x, y, std::max(0.0, w), std::max(0.0, h));
  cairo_clip(cr_);
}

// Restores the save of the matching pushClipRect, which also undoes anything else set on the
// context since then.
void Canvas::popClipRect() { cairo_restore(cr_); }

namespace {

// Rows of a rectangle of an ARGB32 surface: its first byte and stride, or
// null when the rectangle does not lie on the surface.
unsigned char* rowsOf(cairo_surface_t* s, int x, int y, int w, int h, int& stride) {
  // Only ARGB32 is accepted, since every caller moves 4 bytes per pixel.
  if (!s || w < 1 || h < 1 || x < 0 || y < 0 || cairo_image_surface_get_format(s) != CAIRO_FORMAT_ARGB32) return nullptr;
  if (x + w > cairo_image_surface_get_width(s) || y + h > cairo_image_surface_get_height(s)) return nullptr;
  unsigned char* data = cairo_image_surface_get_data(s);
  if (!data) return nullptr;
  stride = cairo_image_surface_get_stride(s);
  // With x 3, y 2 and stride 400, the result is data + 800 + 12.
  return data + std::ptrdiff_t(y) * stride + std::ptrdiff_t(x) * 4;
}

}  // namespace

std::vector<double> Canvas::clipRects() const {
  std::vector<double> out;
  cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(cr_);
  // A clip that cannot be expressed as rectangles gives a non-success status and an empty result;
  // the list is destroyed either way.
  if (list->status == CAIRO_STATUS_SUCCESS) {
    for (int i = 0; i < list->num_rectangles; ++i) {
      const cairo_rectangle_t& r = list->rectangles[i];
      out.insert(out.end(), {r.x, r.y, r.width, r.height});
    }
  }
  cairo_rectangle_list_destroy(list);
  return out;
}

Image Canvas::snapshot(int x, int y, int w, int h) const {
  cairo_matrix_t m;
  cairo_get_matrix(cr_, &m);
  // Any matrix other than identity would make the rectangle differ from target pixels, so no
  // snapshot is taken.
  if (m.xx != 1 || m.yy != 1 || m.xy != 0 || m.yx != 0 || m.x0 != 0 || m.y0 != 0) return {};
  cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(cr_);
  const bool rectangles = list->status == CAIRO_STATUS_SUCCESS;
  cairo_rectangle_list_destroy(list);
  if (!rectangles) return {};
  cairo_surface_t* from = target_.surface();
  // Flushing first puts pending cairo drawing into memory before it is read.
  cairo_surface_flush(from);
  int stride = 0;
  const unsigned char* src = rowsOf(from, x, y, w, h, stride);
  if (!src) return {};
  Image snap(w, h);
  cairo_surface_t* to = snap.surface();
  cairo_surface_flush(to);
  int toStride = 0;
  unsigned char* dst = rowsOf(to, 0, 0, w, h, toStride);
  if (!dst) return {};
  // Only w·4 bytes of each row are copied, since the two strides can differ.
  for (int r = 0; r < h; ++r) std::memcpy(dst + std::ptrdiff_t(r) * toStride, src + std::ptrdiff_t(r) * stride, std::size_t(w) * 4);
  // Tells cairo the new image's memory was written behind its back.
  cairo_surface_mark_dirty(to);
  return snap;
}

bool Canvas::samePixels(const Image& snap, int x, int y) const {
  if (snap.empty()) return false;
  const int w = snap.width(), h = snap.height();
  cairo_surface_t* on = target_.surface();
  cairo_surface_flush(on);
  int stride = 0, snapStride = 0;
  const unsigned char* at = rowsOf(on, x, y, w, h, stride);
  const unsigned char* own = rowsOf(snap.surface(), 0, 0, w, h, snapStride);
  if (!at || !own) return false;
  // Rows are compared byte for byte over w·4 bytes only, leaving any stride padding out of the
  // comparison.
  for (int r = 0; r < h; ++r)
    if (std::memcmp(at + std::ptrdiff_t(r) * stride, own + std::ptrdiff_t(r) * snapStride, std::size_t(w) * 4) != 0)
      return false;
  return true;
}

void Canvas::putPixels(const Image& snap, int x, int y) {
  if (snap.empty()) return;
  const int w = snap.width(), h = snap.height();
  cairo_surface_t* on = target_.surface();
  cairo_surface_flush(on);
  int stride = 0, snapStride = 0;
  unsigned char* at = rowsOf(on, x, y, w, h, stride);
  const unsigned char* own = rowsOf(snap.surface(), 0, 0, w, h, snapStride);
  if (!at || !own) return;
  for (int r = 0; r < h; ++r)
    std::memcpy(at + std::ptrdiff_t(r) * stride, own + std::ptrdiff_t(r) * snapStride, std::size_t(w) * 4);
  // Only the written rectangle is marked dirty; the copy ignored clip and transform.
  cairo_surface_mark_dirty_rectangle(on, x, y, w, h);
}

void Canvas::putOverBlack(const Image& img) {
  const int w = width(), h = height();
  // A size mismatch leaves the canvas untouched.
  if (img.empty() || img.width() != w || img.height() != h) return;
  cairo_surface_t* on = target_.surface();
  cairo_surface_flush(on);
  cairo_surface_flush(img.surface());
  int stride = 0, imgStride = 0;
  unsigned char* at = rowsOf(on, 0, 0, w, h, stride);
  const unsigned char* own = rowsOf(img.surface(), 0, 0, w, h, imgStride);
  if (!at || !own) return;
  // Premultiplied, a pixel over opaque black keeps its colour channels and
  // turns opaque.
  for (int r = 0; r < h; ++r) {
    auto* d = reinterpret_cast<std::uint32_t*>(at + std::ptrdiff_t(r) * stride);
    const auto* src = reinterpret_cast<const std::uint32_t*>(own + std::ptrdiff_t(r) * imgStride);
    // Setting the alpha byte composites over black: half-transparent red 0x80800000 becomes
    // 0xff800000.
    for (int i = 0; i < w; ++i) d[i] = src[i] | 0xff000000u;
  }
  cairo_surface_mark_dirty(on);
}

}  // namespace kelmor::engine
