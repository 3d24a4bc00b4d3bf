// Cost of a track picture: unpacking a RefPack stream of the largest size
// its header can declare (goal: under 100 ms) and decoding a picture of the
// largest accepted size, 2048 by 2048, in each pixel format (goal: under
// 50 ms). The track picker loads one picture per listed track.
#include "tracklibrary/internal.h"

#include "support/qfs_builder.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

namespace kelmor::tracklibrary {
namespace {

using testsupport::RefPackCompress;
using testsupport::ShpiBytes;
using testsupport::ShpiEntry;

constexpr int side = 2048;

// A picture-like surface: smooth gradients with some noise, as 32-bit pixels.
std::vector<std::uint8_t> surface(std::size_t bytes) {
  std::mt19937 rng(11);
  std::vector<std::uint8_t> out(bytes);
  for (std::size_t i = 0; i < bytes; ++i) {
    const std::size_t pixel = i / 4, x = pixel % side, y = pixel / side;
    const unsigned base = static_cast<unsigned>((i % 4 == 0 ? x : i % 4 == 1 ? y : x + y) / 16);
    out[i] = static_cast<std::uint8_t>(i % 4 == 3 ? 255 : base + (rng() % 8 == 0 ? rng() % 4 : 0));
  }
  return out;
}

void BM_UnpackLargest(benchmark::State& state) {
  const std::vector<std::uint8_t> packed = RefPackCompress(surface((1u << 24) - 1));
  for (auto _ : state) {
    Result<std::vector<std::uint8_t>> out = unpackQFS(packed);
    if (!out) state.SkipWithError(out.error().message().c_str());
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(state.iterations() * ((1 << 24) - 1));
  state.counters["ratio"] = static_cast<double>(packed.size()) / ((1 << 24) - 1);
}
BENCHMARK(BM_UnpackLargest)->Unit(benchmark::kMillisecond);

void BM_DecodeLargest(benchmark::State& state) {
  const auto code = static_cast<std::uint8_t>(state.range(0));
  const std::size_t bpp = code == 0x7D ? 4 : 2;
  ShpiEntry entry{"shp1", std::nullopt, code, 0, side, side, surface(std::size_t{side} * side * bpp)};
  const std::vector<std::uint8_t> archive = ShpiBytes({entry});
  for (auto _ : state) {
    Result<Image> img = decodeVidwall(archive);
    if (!img) state.SkipWithError(img.error().message().c_str());
    benchmark::DoNotOptimize(img);
  }
  state.SetItemsProcessed(state.iterations() * side * side);
}
BENCHMARK(BM_DecodeLargest)->Arg(0x78)->Arg(0x7E)->Arg(0x7D)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelmor::tracklibrary

BENCHMARK_MAIN();
