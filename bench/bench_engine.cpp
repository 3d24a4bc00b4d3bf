// Cost of one frame of the engine: the demo game's Update, Draw and final
// screen at the start-up window of 1240 by 790, the final screen alone at an
// interface zoom of 1.25 (a logical screen scaled up bilinearly to the
// device), and the largest logical screen the interface allows, 8192 by
// 8192. At 30 ticks per second a frame has 33 ms; the goal for both frame
// figures is under 8 ms.
#include "engine/canvas.h"
#include "engine/demo_game.h"
#include "engine/headless.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstring>
#include <vector>

namespace kelmor::engine {
namespace {

Face demoFace() {
  static Font font = *Font::Embedded();
  return *Face::Make(font, {15, 72, true});
}

// Update, Layout, Draw and DrawFinalScreen, plus the copy of the final
// screen that the SDL runner hands to its texture.
void BM_DemoFrame(benchmark::State& state) {
  HeadlessRunner r({int(state.range(0)), int(state.range(1))});
  DemoGame g(r, demoFace());
  std::vector<unsigned char> texture;
  r.Step(g);  // the first frame makes the screens
  texture.resize(std::size_t(r.finalFrame().width()) * r.finalFrame().height() * 4, 1);
  for (auto _ : state) {
    if (!r.Step(g)) state.SkipWithError("step failed");
    const Image& f = r.finalFrame();
    std::size_t bytes = std::size_t(f.width()) * f.height() * 4;
    std::memcpy(texture.data(), cairo_image_surface_get_data(f.surface()), bytes);
    benchmark::DoNotOptimize(texture.data());
  }
}
BENCHMARK(BM_DemoFrame)->Args({1240, 790})->Args({8192, 8192})->Unit(benchmark::kMillisecond);

// A logical screen shown at a zoom: the window's device pixels are filled
// from the logical image through bilinear filtering.
void BM_FinalScreen(benchmark::State& state) {
  const double zoom = double(state.range(2)) / 100;
  Size device{int(state.range(0)), int(state.range(1))};
  Size logical{int(device.w / zoom + 0.999), int(device.h / zoom + 0.999)};
  Image frame(logical.w, logical.h);
  {
    HeadlessRunner r(logical);
    DemoGame g(r, demoFace());
    r.Step(g);
    frame = r.frame().clone();
  }
  Image screen(device.w, device.h);
  screen.clear({0, 0, 0, 255});  // touches every page once
  for (auto _ : state) {
    Canvas c(screen);
    c.clear({13, 17, 23, 255});
    c.image(frame, Transform{zoom, zoom, 0, 0}, Filter::Bilinear);
  }
}
BENCHMARK(BM_FinalScreen)->Args({1240, 790, 125})->Args({8192, 8192, 100})->Args({8192, 8192, 125})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelmor::engine

BENCHMARK_MAIN();
