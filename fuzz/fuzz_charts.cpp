// Plots come from simulated runs and telemetry, where NaN, infinities and
// values near the ends of the double range do occur; every painter must lay
// any plot out without crashing or hanging.
#include "charts/chart.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {

using namespace kelmor::charts;

struct Bytes {
  const std::uint8_t* data;
  std::size_t size;
  std::uint8_t byte() {
    if (size == 0) return 0;
    --size;
    return *data++;
  }
  double number() {
    double v = 0;
    std::uint8_t raw[8] = {};
    for (auto& b : raw) b = byte();
    std::memcpy(&v, raw, sizeof v);
    return v;
  }
  std::string text() {
    std::string s;
    for (int n = byte() % 100; n > 0; --n) s += char(byte());
    return s;
  }
};

struct Null : Painter {
  void Line(double, double, double, double, RGBA) override {}
  void Text(double, double, std::string_view, RGBA) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Bytes in{data, size};
  Plot plot;
  plot.Title = in.text();
  plot.X = in.text();
  plot.HideLegend = in.byte() & 1;
  for (int s = in.byte() % 12; s > 0; --s) {
    Series series;
    series.Name = in.text();
    const std::uint8_t flags = in.byte();
    series.Dashed = flags & 1;
    if (flags & 2) series.Color = RGBA{in.byte(), in.byte(), in.byte(), in.byte()};
    for (int n = in.byte() % 40; n > 0; --n) series.Points.push_back({in.number(), in.number()});
    plot.Series.push_back(series);
  }
  Null null;
  Draw(null, plot);
  (void)SVGText(plot);
  // The raster painter is slower (font parse); a few inputs take it.
  if ((size % 16) == 0) {
    (void)PNG([](std::span<const std::uint8_t>) -> kelmor::Status { return {}; }, plot);
  }
  return 0;
}
