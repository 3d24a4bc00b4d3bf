// Cost of one frame of the workshop's shell at the start-up window of 1240
// by 790: Update and Draw of the interface record with the frame around an
// empty page, on the headless runner (the final screen included). The goal
// is under 8 ms of the 33 ms a frame has at 30 ticks per second.
#include "bench_window.h"
#include "ui/replay/lap_run.h"

#include <benchmark/benchmark.h>

namespace kelmor::ui {
namespace {

void BM_ShellFrame(::benchmark::State& state) {
  benchwindow::Window w(state, "bench-ui");
  if (!w.ui) return;
  w.runner.Step(*w.ui);  // the first frame makes the screens
  for (auto _ : state) {
    if (!w.runner.Step(*w.ui)) state.SkipWithError("step failed");
  }
}
BENCHMARK(BM_ShellFrame)->Unit(::benchmark::kMillisecond);

// The Reports tab with 400 current results of 40 cars and 400 baseline runs
// in the report: the vehicle roster is gathered every frame.
void BM_ReportsTabFrame(::benchmark::State& state) {
  benchwindow::Window w(state, "bench-ui");
  if (!w.ui) return;
  UI& ui = *w.ui;
  for (int i = 0; i < 400; ++i) ui.results.push_back(testing::lapRun("Car " + std::to_string(i % 40), 12 + i % 7));
  ui.baseline = ui.results;
  ui.reports.omit = 8;  // baseline in
  ui.gotoTab(tabReports);
  w.runner.Step(ui);
  for (auto _ : state) {
    if (!w.runner.Step(ui)) state.SkipWithError("step failed");
  }
}
BENCHMARK(BM_ReportsTabFrame)->Unit(::benchmark::kMillisecond);

// The Settings tab as it opens: every row of the project's settings, the
// language and the folders, drawn each frame.
void BM_SettingsTabFrame(::benchmark::State& state) {
  benchwindow::Window w(state, "bench-ui");
  if (!w.ui) return;
  UI& ui = *w.ui;
  ui.gotoTab(tabSettings);
  w.runner.Step(ui);
  if (ui.tab != tabSettings) state.SkipWithError("not on the Settings tab");
  for (auto _ : state) {
    if (!w.runner.Step(ui)) state.SkipWithError("step failed");
  }
}
BENCHMARK(BM_SettingsTabFrame)->Unit(::benchmark::kMillisecond);

}  // namespace
}  // namespace kelmor::ui

BENCHMARK_MAIN();
