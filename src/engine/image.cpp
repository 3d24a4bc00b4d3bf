/*
 * Wraps cairo ARGB32 surfaces in shared handles and converts them to and from straight-alpha RGBA
 * bytes, the program's raster and PNG. Pixels are read and written directly as native-endian
 * 32-bit words. Each direct access flushes the surface first, and each write marks it dirty
 * afterwards, so cairo's pending drawing and caches stay consistent. All reads unpremultiply
 * through one helper, so colorAt, rgba and CompareImages agree on channel values.
 */
#include "engine/image.h"

#include "base/png.h"

#include <cairo.h>

#include <algorithm>
#include <cstring>

namespace kelmor::engine {

namespace {

// The deleter drops the surface reference when the last Image copy goes.
std::shared_ptr<cairo_surface_t> adopt(cairo_surface_t* s) {
  return std::shared_ptr<cairo_surface_t>(s, cairo_surface_destroy);
}

// Rounding division recovers a channel, e.g. alpha 128 and stored 64 give (64*255 + 64) / 128 =
// 128.
Color unpremultiply(std::uint32_t p) {
  std::uint8_t a = p >> 24;
  // A fully transparent pixel keeps no colour, so it reads as all zero.
  if (a == 0) return {0, 0, 0, 0};
  auto un = [a](std::uint32_t c) { return std::uint8_t((c * 255 + a / 2) / a); };
  return {un((p >> 16) & 0xff), un((p >> 8) & 0xff), un(p & 0xff), a};
}

std::uint32_t premultiply(Color c) {
  // Rounds to nearest, e.g. red 200 at alpha 128 stores (200*128 + 127) / 255 = 100.
  auto pre = [&](std::uint32_t v) { return (v * c.a + 127) / 255; };
  return std::uint32_t(c.a) << 24 | pre(c.r) << 16 | pre(c.g) << 8 | pre(c.b);
}

struct ReadState {
  std::string_view bytes;
  std::size_t at = 0;
};

cairo_status_t readPNG(void* closure, unsigned char* data, unsigned int length) {
  auto* s = static_cast<ReadState*>(closure);
  // Fewer than length bytes left is reported as a read error rather than a short read, so a
  // truncated PNG fails.
  if (s->bytes.size() - s->at < length) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, s->bytes.data() + s->at, length);
  s->at += length;
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

// Sizes are raised to at least 1, so an Image built this way is never empty.
Image::Image(int width, int height)
    : surface_(adopt(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(width, 1), std::max(height, 1)))) {}

Image::Image(cairo_surface_t* adopted) : surface_(adopt(adopted)) {}

int Image::width() const { return surface_ ? cairo_image_surface_get_width(surface_.get()) : 0; }
int Image::height() const { return surface_ ? cairo_image_surface_get_height(surface_.get()) : 0; }

Result<Image> Image::FromRGBA(int width, int height, std::string_view rgba) {
  if (width < 1 || height < 1 || rgba.size() != std::size_t(width) * height * 4) {
    return fail("rgba image {}x{}: {} bytes", width, height, rgba.size());
  }
  Image img(width, height);
  // Flush before touching raw data and mark dirty afterwards, so cairo neither has pending drawing
  // nor keeps stale caches.
  cairo_surface_flush(img.surface());
  unsigned char* data = cairo_image_surface_get_data(img.surface());
  int stride = cairo_image_surface_get_stride(img.surface());
  for (int y = 0; y < height; ++y) {
    // Rows are stride bytes apart, which can exceed width*4 when cairo pads rows.
    auto* row = reinterpret_cast<std::uint32_t*>(data + std::size_t(y) * stride);
    const auto* src = reinterpret_cast<const std::uint8_t*>(rgba.data()) + std::size_t(y) * width * 4;
    for (int x = 0; x < width; ++x, src += 4) row[x] = premultiply({src[0], src[1], src[2], src[3]});
  }
  cairo_surface_mark_dirty(img.surface());
  return img;
}

Result<Image> Image::FromRaster(const kelmor::Image& raster) {
  const std::string_view bytes(reinterpret_cast<const char*>(raster.Pix.data()), raster.Pix.size());
  // Straight-alpha rasters are premultiplied by FromRGBA; premultiplied ones are only repacked,
  // values unchanged.
  if (raster.Mode == Alpha::Straight) return FromRGBA(raster.Width, raster.Height, bytes);
  if (raster.Width < 1 || raster.Height < 1 || bytes.size() != std::size_t(raster.Width) * raster.Height * 4) {
    return fail("rgba image {}x{}: {} bytes", raster.Width, raster.Height, bytes.size());
  }
  Image img(raster.Width, raster.Height);
  cairo_surface_flush(img.surface());
  unsigned char* data = cairo_image_surface_get_data(img.surface());
  int stride = cairo_image_surface_get_stride(img.surface());
  for (int y = 0; y < raster.Height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + std::size_t(y) * stride);
    const std::uint8_t* src = raster.Pix.data() + std::size_t(y) * raster.Width * 4;
    for (int x = 0; x < raster.Width; ++x, src += 4)
      row[x] = std::uint32_t(src[3]) << 24 | std::uint32_t(src[0]) << 16 | std::uint32_t(src[1]) << 8 | src[2];
  }
  cairo_surface_mark_dirty(img.surface());
  return img;
}

kelmor::Image Image::ToRaster() const {
  // Marked premultiplied because the stored words are copied without unpremultiplying, in byte
  // order R, G, B, A.
  kelmor::Image out(width(), height(), Alpha::Premultiplied);
  if (!surface_) return out;
  cairo_surface_flush(surface_.get());
  const unsigned char* data = cairo_image_surface_get_data(surface_.get());
  int stride = cairo_image_surface_get_stride(surface_.get());
  std::uint8_t* dst = out.Pix.data();
  for (int y = 0; y < out.Height; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * stride);
    for (int x = 0; x < out.Width; ++x, dst += 4) {
      const std::uint32_t p = row[x];
      dst[0] = std::uint8_t(p >> 16), dst[1] = std::uint8_t(p >> 8), dst[2] = std::uint8_t(p), dst[3] = std::uint8_t(p >> 24);
    }
  }
  return out;
}

Result<Image> Image::DecodePNG(std::string_view bytes) {
  ReadState state{bytes};
  // On failure cairo still returns a surface that carries the error status, and it must be
  // destroyed.
  cairo_surface_t* s = cairo_image_surface_create_from_png_stream(readPNG, &state);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    std::string why = cairo_status_to_string(cairo_surface_status(s));
    cairo_surface_destroy(s);
    return fail("png: {}", why);
  }
  // The ARGB32 result is adopted, so its reference passes to the Image.
  if (cairo_image_surface_get_format(s) == CAIRO_FORMAT_ARGB32) return Image(s);
  // Opaque and grey PNGs come in other formats; the engine draws ARGB32 only.
  Image img(cairo_image_surface_get_width(s), cairo_image_surface_get_height(s));
  cairo_t* cr = cairo_create(img.surface());
  cairo_set_source_surface(cr, s, 0, 0);
  // Painting onto the transparent new surface converts the other formats into ARGB32.
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
  return img;
}

Color Image::colorAt(int x, int y) const {
  // Out-of-range coordinates and empty images read as transparent black instead of failing.
  if (!surface_ || x < 0 || y < 0 || x >= width() || y >= height()) return {0, 0, 0, 0};
  cairo_surface_flush(surface_.get());
  const unsigned char* data = cairo_image_surface_get_data(surface_.get());
  int stride = cairo_image_surface_get_stride(surface_.get());
  return unpremultiply(reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * stride)[x]);
}

std::string Image::rgba() const {
  std::string out;
  if (!surface_) return out;
  cairo_surface_flush(surface_.get());
  int w = width(), h = height();
  // Output is exactly 4·w·h bytes, with no row padding.
  out.resize(std::size_t(w) * h * 4);
  const unsigned char* data = cairo_image_surface_get_data(surface_.get());
  int stride = cairo_image_surface_get_stride(surface_.get());
  char* dst = out.data();
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * stride);
    for (int x = 0; x < w; ++x) {
      Color c = unpremultiply(row[x]);
      *dst++ = char(c.r), *dst++ = char(c.g), *dst++ = char(c.b), *dst++ = char(c.a);
    }
  }
  return out;
}

Result<std::string> Image::EncodePNG() const {
  if (!surface_) return fail("png: empty image");
  return kelmor::EncodePNG(ToRaster());
}

Image Image::clone() const {
  if (!surface_) return {};
  Image copy(width(), height());
  cairo_t* cr = cairo_create(copy.surface());
  // SOURCE copies the pixels without blending.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, surface_.get(), 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  return copy;
}

void Image::clear(Color c) {
  if (!surface_) return;
  cairo_t* cr = cairo_create(surface_.get());
  // SOURCE lets a translucent colour replace the contents instead of blending over them.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  // Cairo takes straight-alpha channels in 0..1 and premultiplies them when storing.
  cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
  cairo_paint(cr);
  cairo_destroy(cr);
}

ImageDiff CompareImages(const Image& a, const Image& b, int tolerance) {
  ImageDiff d;
  // On a size mismatch every pixel of the larger image counts as differing, with delta 255.
  d.total = std::max<std::int64_t>(std::int64_t(a.width()) * a.height(), std::int64_t(b.width()) * b.height());
  if (a.size() != b.size()) {
    d.differing = d.total;
    d.maxDelta = 255;
    return d;
  }
  std::string pa = a.rgba(), pb = b.rgba();
  // A pixel's worst channel decides, e.g. deltas 3, 0, 9, 0 at tolerance 8 count as differing and
  // raise maxDelta to 9.
  for (std::size_t i = 0; i < pa.size(); i += 4) {
    int worst = 0;
    for (int k = 0; k < 4; ++k) {
      worst = std::max(worst, std::abs(int(std::uint8_t(pa[i + k])) - int(std::uint8_t(pb[i + k]))));
    }
    d.maxDelta = std::max(d.maxDelta, worst);
    if (worst > tolerance) ++d.differing;
  }
  return d;
}

}  // namespace kelmor::engine
