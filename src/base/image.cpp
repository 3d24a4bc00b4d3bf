/*
 * Reads, fills and paints the pixels of an Image whose Pix holds four bytes per pixel, r, g, b, a,
 * starting at offset(x, y). Writers clip to the raster and ignore coordinates outside it, and
 * Pixel returns transparent black there.
 */
#include "base/image.h"

#include <algorithm>
#include <cstring>

namespace kelmor {

Color Image::Pixel(int x, int y) const {
  if (!inside(x, y)) return {0, 0, 0, 0};
  const std::uint8_t* p = &Pix[offset(x, y)];
  return {p[0], p[1], p[2], p[3]};
}

void Image::Fill(Color c) {
  // One pixel written, then the written part doubled: a chart repaints its
  // whole raster every frame.
  const std::size_t n = Pix.size() / 4 * 4;
  if (n == 0) return;
  const std::uint8_t px[4] = {c.r, c.g, c.b, c.a};
  std::memcpy(Pix.data(), px, 4);
  for (std::size_t done = 4; done < n;) {
    // Each copy at most doubles the filled prefix, and the last one is cut to what remains; 16
    // bytes take copies of 4 and then 8.
    const std::size_t k = std::min(done, n - done);
    std::memcpy(Pix.data() + done, Pix.data(), k);
    done += k;
  }
}

void Image::SetRow(int x0, int x1, int y, Color c) {
  if (y < 0 || y >= Height) return;
  x0 = std::max(x0, 0);
  // x1 is exclusive: SetRow(-2, 3, y, c) paints columns 0 to 2.
  x1 = std::min(x1, Width);
  if (x1 <= x0) return;
  std::uint8_t* p = &Pix[offset(x0, y)];
  for (int x = x0; x < x1; ++x, p += 4) p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
}

void Image::Set(int x, int y, Color c) {
  if (!inside(x, y)) return;
  std::uint8_t* p = &Pix[offset(x, y)];
  p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
}

void Image::Blend(int x, int y, Color c, std::uint8_t coverage) {
  if (!inside(x, y)) return;
  constexpr std::uint32_t full = 0xffff;
  const std::uint32_t ma = std::uint32_t(coverage) * 0x101;
  const std::uint32_t sa = std::uint32_t(c.a) * 0x101;
  // Channels are widened to 16 bits by multiplying by 0x101, so 255 becomes 65535. a is the share
  // of the destination left after the source alpha scaled by coverage.
  const std::uint32_t a = full - sa * ma / full;
  std::uint8_t* p = &Pix[offset(x, y)];
  const std::uint8_t src[4] = {c.r, c.g, c.b, c.a};
  for (int k = 0; k < 4; ++k) {
    const std::uint32_t d = std::uint32_t(p[k]) * 0x101;
    const std::uint32_t s = std::uint32_t(src[k]) * 0x101;
    // With coverage and alpha both 255, a is 0 and the result is exactly the source byte, since (v
    // * 257) >> 8 is v.
    p[k] = std::uint8_t(((d * a + s * ma) / full) >> 8);
  }
}

bool Image::Opaque() const {
  // Starts at index 3, the first alpha byte; an empty raster counts as opaque.
  for (std::size_t i = 3; i < Pix.size(); i += 4)
    if (Pix[i] != 255) return false;
  return true;
}

}  // namespace kelmor
