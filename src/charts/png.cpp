#include "charts/chart.h"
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
    pixels_[i] = color.R, pixels_[i + 1] = color.G, pixels_[i + 2] = color.B, pixels_[i + 3] = color.A;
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
  p[0] = color.R, p[1] = color.G, p[2] = color.B, p[3] = color.A;
}

void Raster::Blend(int x, int y, RGBA color, std::uint8_t coverage) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  // Source over destination through a coverage mask, in 16-bit channels;
  // colours are stored premultiplied, so no division by alpha.
  constexpr std::uint32_t full = 0xffff;
  const std::uint32_t ma = std::uint32_t(coverage) * 0x101;
  const std::uint32_t sa = std::uint32_t(color.A) * 0x101;
  const std::uint32_t a = full - sa * ma / full;
  std::uint8_t* p = &pixels_[(std::size_t(y) * std::size_t(width_) + std::size_t(x)) * 4];
  const std::uint8_t src[4] = {color.R, color.G, color.B, color.A};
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

namespace {

// Cuts a segment to the rectangle; false when nothing of it is inside.
bool clip(double& x1, double& y1, double& x2, double& y2, double left, double top, double right, double bottom) {
  double t0 = 0, t1 = 1;
  const double dx = x2 - x1, dy = y2 - y1;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x1 - left, right - x1, y1 - top, bottom - y1};
  for (int k = 0; k < 4; ++k) {
    if (p[k] == 0) {
      if (q[k] < 0) return false;
      continue;
    }
    const double r = q[k] / p[k];
    if (p[k] < 0) t0 = std::max(t0, r);
    else t1 = std::min(t1, r);
    if (t0 > t1) return false;
  }
  const double ax = x1 + dx * t0, ay = y1 + dy * t0, bx = x1 + dx * t1, by = y1 + dy * t1;
  x1 = ax, y1 = ay, x2 = bx, y2 = by;
  return true;
}

}  // namespace

void RasterPainter::Line(double x1, double y1, double x2, double y2, RGBA color) {
  if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) return;
  const double limit = 4.0 * (im_.width() + im_.height());
  double n = std::ceil(std::max(std::fabs(x1 - x2), std::fabs(y1 - y2)));
  // A line reaching far outside the picture (extreme values) is cut to a
  // margin around it first, so drawing it costs no more than a visible one.
  if (n > limit) {
    if (!clip(x1, y1, x2, y2, -2, -2, im_.width() + 2, im_.height() + 2)) return;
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
  face_.Draw(std::trunc(x), std::trunc(y), text,
             [&](int px, int py, std::uint8_t coverage) { im_.Blend(px, py, color, coverage); });
}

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
