#include "charts/chart.h"
#include "charts/core.h"
#include "charts/raster.h"
#include "fonts/font.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>

namespace kelmor::charts {

Raster::Raster(int width, int height)
    : width_(width), height_(height), pixels_(std::size_t(width) * std::size_t(height) * 4, 0) {}

void Raster::Fill(RGBA color) {
  for (std::size_t i = 0; i < pixels_.size(); i += 4) {
    pixels_[i] = color.r, pixels_[i + 1] = color.g, pixels_[i + 2] = color.b, pixels_[i + 3] = color.a;
  }
}

RGBA Raster::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
  const std::uint8_t* p = &pixels_[(std::size_t(y) * std::size_t(width_) + std::size_t(x)) * 4];
  return {p[0], p[1], p[2], p[3]};
}

void Raster::Set(int x, int y, RGBA color) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  std::uint8_t* p = &pixels_[(std::size_t(y) * std::size_t(width_) + std::size_t(x)) * 4];
  p[0] = color.r, p[1] = color.g, p[2] = color.b, p[3] = color.a;
}

void Raster::Blend(int x, int y, RGBA color, std::uint8_t coverage) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  // Source over destination through a coverage mask, in 16-bit channels;
  // colours are stored premultiplied, so no division by alpha.
  constexpr std::uint32_t full = 0xffff;
  const std::uint32_t ma = std::uint32_t(coverage) * 0x101;
  const std::uint32_t sa = std::uint32_t(color.a) * 0x101;
  const std::uint32_t a = full - sa * ma / full;
  std::uint8_t* p = &pixels_[(std::size_t(y) * std::size_t(width_) + std::size_t(x)) * 4];
  const std::uint8_t src[4] = {color.r, color.g, color.b, color.a};
  for (int c = 0; c < 4; ++c) {
    const std::uint32_t d = std::uint32_t(p[c]) * 0x101;
    const std::uint32_t s = std::uint32_t(src[c]) * 0x101;
    p[c] = std::uint8_t(((d * a + s * ma) / full) >> 8);
  }
}

bool Raster::Opaque() const {
  for (std::size_t i = 3; i < pixels_.size(); i += 4)
    if (pixels_[i] != 255) return false;
  return true;
}

void RasterPainter::Line(double x1, double y1, double x2, double y2, RGBA color) {
  if (!clips_.empty()) return Rule({x1, y1, x2, y2}, color, 1);
  if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) return;
  const double limit = 4.0 * (im_.width() + im_.height());
  double n = std::ceil(std::max(std::fabs(x1 - x2), std::fabs(y1 - y2)));
  // A line reaching far outside the picture (extreme values) is cut to a
  // margin around it first, so drawing it costs no more than a visible one.
  if (n > limit) {
    const std::optional<Segment> cut = clipLine(-2, -2, im_.width() + 2, im_.height() + 2, {x1, y1, x2, y2});
    if (!cut) return;
    x1 = cut->x0, y1 = cut->y0, x2 = cut->x1, y2 = cut->y1;
    n = std::ceil(std::max(std::fabs(x1 - x2), std::fabs(y1 - y2)));
  }
  if (n == 0) n = 1;
  const long steps = long(n);
  for (long i = 0; i <= steps; ++i) {
    const double t = double(i) / n;
    const double x = std::round(x1 + (x2 - x1) * t), y = std::round(y1 + (y2 - y1) * t);
    im_.Set(int(x), int(y), color);
  }
}

void RasterPainter::Text(double x, double y, std::string_view text, RGBA color) {
  if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > 1e6 || std::fabs(y) > 1e6) return;
  const Box c = clip();
  face_.Draw(std::trunc(x), std::trunc(y), text, [&](int px, int py, std::uint8_t coverage) {
    if (px >= c.x0 && px < c.x1 && py >= c.y0 && py < c.y1) im_.Blend(px, py, color, coverage);
  });
}

RasterPainter::Box RasterPainter::clip() const {
  if (clips_.empty()) return {0, 0, im_.width(), im_.height()};
  return clips_.back();
}

void RasterPainter::PushClip(double x0, double y0, double x1, double y1) {
  const Box c = clip();
  const auto whole = [](double v) { return std::isfinite(v) ? int(chartClamp(std::trunc(v), -1e9, 1e9)) : 0; };
  clips_.push_back({std::max(c.x0, whole(x0)), std::max(c.y0, whole(y0)), std::min(c.x1, whole(x1)),
                    std::min(c.y1, whole(y1))});
}

void RasterPainter::PopClip() {
  if (!clips_.empty()) clips_.pop_back();
}

void RasterPainter::Rule(const Segment& s, RGBA color, double width) {
  const Box c = clip();
  if (c.x1 <= c.x0 || c.y1 <= c.y0) return;
  const std::optional<Segment> cut = clipLine(c.x0, c.y0, c.x1, c.y1, s);
  if (!cut) return;
  const double dx = cut->x1 - cut->x0, dy = cut->y1 - cut->y0;
  const long steps = std::max(1L, long(std::ceil(std::max(std::fabs(dx), std::fabs(dy)))));
  const int side = std::max(1, int(std::round(chartClamp(width, 1, 64))));
  const int half = side / 2;
  for (long i = 0; i <= steps; ++i) {
    const double t = double(i) / double(steps);
    const int px = int(std::round(cut->x0 + dx * t)), py = int(std::round(cut->y0 + dy * t));
    for (int y = std::max(c.y0, py - half); y < std::min(c.y1, py - half + side); ++y)
      for (int x = std::max(c.x0, px - half); x < std::min(c.x1, px - half + side); ++x) im_.Set(x, y, color);
  }
}

void RasterPainter::Stroke(const Path& path, RGBA color, double width) {
  for (const std::vector<XY>& sub : path.subpaths)
    for (std::size_t k = 1; k < sub.size(); ++k) Rule({sub[k - 1].X, sub[k - 1].Y, sub[k].X, sub[k].Y}, color, width);
}

void RasterPainter::Fill(double x0, double y0, double x1, double y1, RGBA color) {
  const Box c = clip();
  const auto whole = [](double v, int lo, int hi) { return std::isfinite(v) ? int(chartClamp(std::trunc(v), lo, hi)) : lo; };
  for (int y = whole(y0, c.y0, c.y1); y < whole(y1, c.y0, c.y1); ++y)
    for (int x = whole(x0, c.x0, c.x1); x < whole(x1, c.x0, c.x1); ++x) im_.Set(x, y, color);
}

void RasterPainter::Disc(double cx, double cy, double radius, RGBA color) {
  if (!std::isfinite(cx) || !std::isfinite(cy) || !(radius >= 0) || radius > 4096) return;
  const Box c = clip();
  const long x = long(chartClamp(std::trunc(cx), -1e9, 1e9)), y = long(chartClamp(std::trunc(cy), -1e9, 1e9));
  const long r = long(radius);
  for (long j = -r; j <= r; ++j)
    for (long i = -r; i <= r; ++i) {
      const long px = x + i, py = y + j;
      if (i * i + j * j <= r * r && px >= c.x0 && px < c.x1 && py >= c.y0 && py < c.y1) im_.Set(int(px), int(py), color);
    }
}

double RasterPainter::TextWidth(std::string_view text) { return face_.Measure(text); }

double RasterPainter::Ascent() { return face_.Ascent(); }

namespace {

void appendPng(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::string*>(png_get_io_ptr(png));
  out->append(reinterpret_cast<const char*>(data), length);
}
void flushPng(png_structp) {}

// libpng reports its failures by longjmp; nothing with a destructor lives
// in this frame after setjmp, so the jump skips no clean-up.
bool encodeRows(std::string* out, const std::vector<png_bytep>& rows, int width, int height, bool opaque) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, out, appendPng, flushPng);
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8,
               opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Chart pictures are flat colour with thin lines: the "up" filter compresses
  // them as well as trying all five per row, at a fraction of the time.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
  png_write_info(png, info);
  png_write_image(png, const_cast<png_bytepp>(rows.data()));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

Result<std::string> EncodePNG(const Raster& im) {
  // An opaque picture is stored without its alpha channel; otherwise the
  // premultiplied pixels are turned back into straight alpha.
  const bool opaque = im.Opaque();
  const int channels = opaque ? 3 : 4;
  std::vector<std::uint8_t> data(std::size_t(im.width()) * std::size_t(im.height()) * std::size_t(channels));
  std::vector<png_bytep> rows(std::size_t(im.height()));
  const std::uint8_t* src = im.pixels().data();
  for (int y = 0; y < im.height(); ++y) {
    std::uint8_t* row = &data[std::size_t(y) * std::size_t(im.width()) * std::size_t(channels)];
    rows[std::size_t(y)] = row;
    for (int x = 0; x < im.width(); ++x, src += 4, row += channels) {
      if (opaque) {
        row[0] = src[0], row[1] = src[1], row[2] = src[2];
        continue;
      }
      const std::uint32_t a = src[3];
      for (int c = 0; c < 3; ++c) row[c] = a == 0 ? 0 : std::uint8_t(std::min<std::uint32_t>(255, (src[c] * 255u + a / 2) / a));
      row[3] = std::uint8_t(a);
    }
  }
  std::string out;
  out.reserve(64 * 1024);
  if (!encodeRows(&out, rows, im.width(), im.height(), opaque)) return fail("png: encoding failed");
  return out;
}

Status PNG(const Writer& writer, const Plot& plot) {
  auto face = fonts::Face::Open(13, fonts::Hinting::None);
  if (!face) return fail(face.error());
  Raster im(Width, Height);
  im.Fill({255, 255, 255, 255});
  RasterPainter painter(im, *face);
  Draw(painter, plot);
  auto bytes = EncodePNG(im);
  if (!bytes) return fail(bytes.error());
  return writer({reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()});
}

}  // namespace kelmor::charts
