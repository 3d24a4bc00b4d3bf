// One frame of a detached chart window drawn on the processor, from the
// snapshot to the BGRA bytes, with the embedded 13-pixel face. Goals: 10
// curves of 2,000 points (3 dashed), 4 guides and 10 user points at 1000 by
// 600 under 15 ms; 16 curves of 2,000 points at the largest frame, 1600 by
// 1000, under 30 ms. And a published state on the window's pixels, through
// the render task and the host pumping every 16 ms, at 760 by 460: the 95th
// percentile under 60 ms.
#include "engine/native_windows.h"
#include "ui/detached/plot_host.h"
#include "ui/detached/plot_render.h"
#include "ui/detached/plot_states.h"
#include "ui/detached/plot_window.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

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

void BM_PublishToPixels760x460(gb::State& state) {
  using Clock = std::chrono::steady_clock;
  kelmor::engine::FakeNativeWindows port;
  ui::plotHostThread host(port);
  const auto w = std::make_shared<ui::plotWindow>("bench", std::nullopt, [&port](std::uint64_t h) { port.postFrameReady(h); });
  w->startRender();
  ui::plotRenderState st = ui::testing::speedChart(4, 2000, 1, 2, 2);
  w->publish(std::make_shared<const ui::plotRenderState>(st));
  host.host().open.send(w);
  const auto presents = [&] {
    const auto win = port.window(w->hwnd.load());
    return win ? win->presents : 0;
  };
  while (presents() == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
  std::vector<double> ms;
  int k = 0;
  for (auto _ : state) {
    const int before = presents();
    st.cursor = {100 + (k++ % 400), 200};
    const auto t0 = Clock::now();
    w->publish(std::make_shared<const ui::plotRenderState>(st));
    while (presents() == before) std::this_thread::sleep_for(std::chrono::microseconds(100));
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  std::sort(ms.begin(), ms.end());
  if (!ms.empty()) state.counters["p95_ms"] = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
  host.stop();
  w->stopRender();
}
BENCHMARK(BM_PublishToPixels760x460)->Unit(gb::kMillisecond)->Iterations(200)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
