#include "vehicle/avatar/render.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kelmor::avatar {
namespace {

constexpr double support = 2;  // the Catmull-Rom kernel is zero from 2 on

double catmullRom(double t) {
  if (t < 1) return (1.5 * t - 2.5) * t * t + 1;
  return ((-0.5 * t + 2.5) * t - 4) * t + 2;
}

struct tap {
  int index;      // source row or column
  double weight;  // normalised: the taps of one destination sum to 1
};

// The source taps of each destination row or column. When shrinking, the
// kernel is stretched by the scale so that every source pixel counts.
std::vector<std::vector<tap>> taps(int dst, int src) {
  const double scale = static_cast<double>(src) / dst;
  const double stretch = std::max(1.0, scale);
  const double half = support * stretch;
  std::vector<std::vector<tap>> out(static_cast<std::size_t>(dst));
  for (int d = 0; d < dst; ++d) {
    const double centre = (d + 0.5) * scale - 0.5;
    const int lo = std::max(0, static_cast<int>(std::floor(centre - half)));
    const int hi = std::min(src, static_cast<int>(std::ceil(centre + half)));
    double total = 0;
    auto& list = out[static_cast<std::size_t>(d)];
    for (int i = lo; i < hi; ++i) {
      const double t = std::fabs(centre - i) / stretch;
      if (t >= support) continue;
      const double w = catmullRom(t);
      if (w == 0) continue;
      list.push_back({i, w});
      total += w;
    }
    for (tap& tp : list) tp.weight /= total;
  }
  return out;
}

std::uint8_t toByte(double v) { return static_cast<std::uint8_t>(std::clamp(v + 0.5, 0.0, 255.0)); }

}  // namespace

Image downscale(const Image& src, int width, int height) {
  Image dst(width, height, Alpha::Premultiplied);
  const auto across = taps(width, src.Width);
  const auto down = taps(height, src.Height);

  // Horizontal pass into a float buffer of src.Height rows, then vertical.
  std::vector<double> mid(static_cast<std::size_t>(src.Height) * width * 4);
  for (int y = 0; y < src.Height; ++y) {
    const std::uint8_t* row = &src.Pix[static_cast<std::size_t>(y) * src.Width * 4];
    for (int x = 0; x < width; ++x) {
      double acc[4] = {0, 0, 0, 0};
      for (const tap& tp : across[static_cast<std::size_t>(x)]) {
        const std::uint8_t* p = row + static_cast<std::size_t>(tp.index) * 4;
        for (int c = 0; c < 4; ++c) acc[c] += p[c] * tp.weight;
      }
      std::copy(acc, acc + 4, &mid[(static_cast<std::size_t>(y) * width + x) * 4]);
    }
  }
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      double acc[4] = {0, 0, 0, 0};
      for (const tap& tp : down[static_cast<std::size_t>(y)]) {
        const double* p = &mid[(static_cast<std::size_t>(tp.index) * width + x) * 4];
        for (int c = 0; c < 4; ++c) acc[c] += p[c] * tp.weight;
      }
      // The kernel's negative lobes can overshoot; a premultiplied colour
      // must stay within its alpha.
      std::uint8_t* out = &dst.Pix[(static_cast<std::size_t>(y) * width + x) * 4];
      out[3] = toByte(acc[3]);
      for (int c = 0; c < 3; ++c) out[c] = std::min(toByte(acc[c]), out[3]);
    }
  }
  return dst;
}

}  // namespace kelmor::avatar
