// The Analyzer pane drawn as a whole frame with 17 cars compared: the
// edited configuration analysed again (401 dyno points, both gearboxes), a
// saved state served from its file cache, the 16 other cars from the roster
// cache, the list and the chart. Power, Torque and Road load views.
// Goal: under 8 ms a frame.
#include "engine/canvas.h"
#include "bench_window.h"
#include "support/carp_car.h"
#include "support/temp_dir.h"
#include "vehicle/library/scan.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

using namespace kelmor::benchwindow::names;

void BM_AnalyzerFrame17Cars(gb::State& state) {
  kelmor::testsupport::TempDir cars("bench-analyzer-cars");
  kelmor::benchwindow::Window win(state, "bench-analyzer");
  if (!win.ui) return;
  ui::UI& u = *win.ui;
  std::vector<kelmor::library::Row> rows;
  for (int i = 0; i < 17; ++i) {
    const std::string name = "car" + std::to_string(i) + "/carp.txt";
    cars.Write(name, testsupport::CarpCar().set(2, std::to_string(1200 + 20 * i)).text());
    auto r = kelmor::library::Inspect(cars.path(name));
    if (!r || r->size() != 1u) {
      state.SkipWithError("car not listed");
      return;
    }
    rows.push_back(r->front());
  }
  u.library.insertRows(rows);
  kelmor::vehicle::Document doc = *u.editor.slotDocument(rows[0]);
  u.editor.setEditor(u, doc, doc, rows[0].Hash, false, rows[0]);
  (void)doc.Apply("0", {77});
  u.editor.replaceDraft(u, "Edit", std::move(doc));  // a draft beside its saved state
  u.comparison.setupComparison(u);
  for (std::size_t i = 1; i < rows.size(); ++i) u.comparison.rows.push_back(rows[i]);
  u.analyzer.loadAnalyzerRoster(u);
  for (int i = 0; i < 5000 && u.busy(); ++i) {
    (void)win.runner.Step(u);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (u.busy() || u.analyzer.saved.size() != 16) {
    state.SkipWithError("roster not loaded");
    return;
  }
  u.analyzer.plotKind = state.range(0);
  engine::Image image(ui::kWindowW, ui::kWindowH);
  engine::Canvas canvas(image);
  for (auto _ : state) {
    u.hits.clear();
    u.listScrollbars.clear();
    u.analyzer.drawAnalyzer(u, canvas, 204, 122, 1016);
    gb::DoNotOptimize(u.hits.size());
  }
  state.SetLabel(state.range(0) == 4 ? "Road load" : state.range(0) == 1 ? "Torque" : "Power");
}
BENCHMARK(BM_AnalyzerFrame17Cars)->Arg(0)->Arg(1)->Arg(4)->Unit(gb::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
