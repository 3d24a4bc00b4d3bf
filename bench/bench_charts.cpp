// Cost of one report chart file: the PNG (font parse, layout, rasteriser
// and encoder) and the SVG text. A report writes a dozen charts, so a PNG
// should stay under 30 ms and an SVG under 2 ms.
#include "charts/chart.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace kelmor::charts {
namespace {

// Four runs of 500 samples, one of them dashed: a typical comparison chart.
Plot comparison() {
  Plot p{"Speed vs time / 0-100 km/h", "Time [s]", "Speed [km/h]", {}};
  for (int s = 0; s < 4; ++s) {
    Series series;
    series.Name = "Car " + std::to_string(s) + " · carp.txt";
    series.Dashed = s == 3;
    for (int i = 0; i < 500; ++i) {
      const double t = i / 32.0;
      series.Points.push_back({t, 250 * (1 - std::exp(-t / (4.0 + s)))});
    }
    p.Series.push_back(std::move(series));
  }
  return p;
}

void BM_PNG(benchmark::State& state) {
  const Plot plot = comparison();
  std::size_t bytes = 0;
  for (auto _ : state) {
    Status s = PNG(
        [&](std::span<const std::uint8_t> b) -> Status {
          bytes = b.size();
          return {};
        },
        plot);
    if (!s) state.SkipWithError(s.error().message().c_str());
  }
  state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_PNG)->Unit(benchmark::kMillisecond);

void BM_SVG(benchmark::State& state) {
  const Plot plot = comparison();
  for (auto _ : state) benchmark::DoNotOptimize(SVGText(plot));
}
BENCHMARK(BM_SVG)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kelmor::charts

BENCHMARK_MAIN();
