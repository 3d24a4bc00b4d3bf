#include "base/png.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <vector>

namespace kelmor {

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
  // Charts and screens are flat colour with thin lines: the "up" filter
  // compresses them as well as trying all five per row, at a fraction of the time.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
  png_write_info(png, info);
  png_write_image(png, const_cast<png_bytepp>(rows.data()));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

Result<std::string> EncodePNG(const Image& im) {
  if (im.Width < 1 || im.Height < 1 || im.Pix.size() != std::size_t(im.Width) * std::size_t(im.Height) * 4)
    return fail("png: invalid picture {}x{}", im.Width, im.Height);
  const bool opaque = im.Opaque();
  const bool premultiplied = im.Mode == Alpha::Premultiplied;
  const int channels = opaque ? 3 : 4;
  std::vector<std::uint8_t> data(std::size_t(im.Width) * std::size_t(im.Height) * std::size_t(channels));
  std::vector<png_bytep> rows(std::size_t(im.Height));
  const std::uint8_t* src = im.Pix.data();
  for (int y = 0; y < im.Height; ++y) {
    std::uint8_t* row = &data[std::size_t(y) * std::size_t(im.Width) * std::size_t(channels)];
    rows[std::size_t(y)] = row;
    for (int x = 0; x < im.Width; ++x, src += 4, row += channels) {
      if (opaque) {
        row[0] = src[0], row[1] = src[1], row[2] = src[2];
        continue;
      }
      const std::uint32_t a = src[3];
      for (int c = 0; c < 3; ++c) {
        if (!premultiplied) row[c] = src[c];
        else row[c] = a == 0 ? 0 : std::uint8_t(std::min<std::uint32_t>(255, (src[c] * 255u + a / 2) / a));
      }
      row[3] = std::uint8_t(a);
    }
  }
  std::string out;
  out.reserve(64 * 1024);
  if (!encodeRows(&out, rows, im.Width, im.Height, opaque)) return fail("png: encoding failed");
  return out;
}

}  // namespace kelmor
