// One frame of a detached chart window drawn on the processor, from the
// snapshot to the BGRA bytes, with the embedded 13-pixel face. Goals: 10
// curves of 2,000 points (3 dashed), 4 guides and 10 user points at 1000 by
// 600 under 15 ms; 16 curves of 2,000 points at the largest frame, 1600 by
// 1000, under 30 ms.
#include "ui/detached/plot_render.h"
#include "ui/detached/plot_states.h"
#include "ui/detached/plot_window.h"

#include <benchmark/benchmark.h>

namespace {

namespace ui = kelmor::ui;
namespace gb = ::benchmark;

void render(gb::State& state, const ui::plotRenderState& st, int w, int h) {
  const auto face = ui::plotFace(kelmor::fonts::Bytes());
  std::size_t bytes = 0;
  for (auto _ : state) {
    const ui::plotBitmap b = ui::renderPlotBitmap(w, h, *face, st);
    bytes = b.bgra.size();
    gb::DoNotOptimize(b.bgra.data());
  }
  state.counters["bytes"] = double(bytes);
}

void BM_Render10Curves1000x600(gb::State& state) {
  ui::plotRenderState st = ui::testing::speedChart(10, 2000, 3, 4, 10);
  st.cursor = {500, 250};  // the cross-hair and its read-outs too
  render(state, st, 1000, 600);
}
BENCHMARK(BM_Render10Curves1000x600)->Unit(gb::kMillisecond);

void BM_Render16Curves1600x1000(gb::State& state) {
  ui::plotRenderState st = ui::testing::speedChart(16, 2000, 0, 0, 0);
  st.cursor = {800, 400};
  render(state, st, 1600, 1000);
}
BENCHMARK(BM_Render16Curves1600x1000)->Unit(gb::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
