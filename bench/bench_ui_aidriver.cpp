// A frame of the main window with the AI driver pair list open (288 rows,
// filtered by the search box every frame) and with the reference torque
// curve form of a 40-point curve. Goal: each under 8 ms at 1240 by 790.
#include "engine/canvas.h"
#include "bench_window.h"
#include "ui/aidriver/dialogs.h"
#include "ui/reference/forms.h"

#include <benchmark/benchmark.h>

namespace {

using namespace kelmor::benchwindow::names;

template <class Open>
void frameWithPrompt(gb::State& state, Open open) {
  kelmor::benchwindow::Window win(state, "bench-aidriver");
  if (!win.ui) return;
  ui::UI& u = *win.ui;
  open(u);
  engine::Image image(ui::kWindowW, ui::kWindowH);
  engine::Canvas canvas(image);
  for (auto _ : state) {
    u.hits.clear();
    u.listScrollbars.clear();
    u.Draw(canvas);
    gb::DoNotOptimize(u.hits.size());
  }
}

void BM_AIPairListFrame(gb::State& state) {
  frameWithPrompt(state, [](ui::UI& u) {
    ui::editAISettings(u, nullptr);
    u.prompt->pick()->search->replace(ui::toRunes("legend"));
  });
}
BENCHMARK(BM_AIPairListFrame)->Unit(gb::kMillisecond);

void BM_TorqueCurveFormFrame(gb::State& state) {
  frameWithPrompt(state, [](ui::UI& u) {
    kelmor::reference::Profile p;
    for (int i = 0; i < 40; ++i) p.TorqueCurve.push_back({1000.0 + 150 * i, 200.0 + i});
    u.project.References["v"] = p;
    kelmor::library::Row row;
    row.VehicleID = "v";
    row.Car = "Car";
    editReferenceCurve(u, row);
  });
}
BENCHMARK(BM_TorqueCurveFormFrame)->Unit(gb::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
