// The tuning panel's candidate state, which the result view asks for every
// frame (goal: under 0.2 ms a frame): the draft's hash served from the
// cache kept by document revision, next to the hash taken anew as a frame
// would without it. Then a whole frame of the designer pane with a result
// of four goals (goal: under 8 ms at 1240 by 790).
#include "bench_window.h"
#include "support/carp_car.h"
#include "ui/tuning/tuning.h"
#include "vehicle/document.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace kelmor::benchwindow::names;
namespace vehicle = kelmor::vehicle;

// A record with the test car open in the editor and a finished run whose
// candidate is the draft itself.
template <class Body>
void withResult(gb::State& state, Body body) {
  kelmor::benchwindow::Window win(state, "bench-tuning");
  if (!win.ui) return;
  ui::UI& u = *win.ui;
  vehicle::Document d = *vehicle::Parse(vehicle::Kind::TXT, kelmor::testsupport::CarpCar().text());
  kelmor::library::Row row;
  row.ID = "bench";
  row.Car = "Bench";
  u.editor.setEditor(u, d, d, "", false, row);
  auto r = std::make_shared<kelmor::optimization::Result>();
  r->Candidate = d;
  r->Before = 2;
  r->After = 1;
  for (int i : {1, 8, 10, 12}) {
    kelmor::optimization::GoalResult g;
    g.Goal.Test = kelmor::simulation::Standard()[static_cast<std::size_t>(i)];
    g.Unit = g.Goal.Test.Top ? "km/h" : "s";
    g.Before = 10.0 + i;
    g.After = 9.5 + i;
    r->Goals.push_back(g);
  }
  u.fitting.result = r;
  u.fitting.slot = row.ID;
  u.fitting.inputHash = u.fitting.hash = vehicle::Hash(*d.Bytes());
  u.fitting.setup.ShiftVariable = true;
  body(u);
}

void BM_FitDraftStateCached(gb::State& state) {
  withResult(state, [&state](ui::UI& u) {
    for (auto _ : state) gb::DoNotOptimize(ui::fitDraftState(u));
  });
}
BENCHMARK(BM_FitDraftStateCached)->Unit(gb::kMicrosecond);

void BM_FitDraftStateHashedAnew(gb::State& state) {
  withResult(state, [&state](ui::UI& u) {
    for (auto _ : state) {
      u.fitting.stateCache = {};
      gb::DoNotOptimize(ui::fitDraftState(u));
    }
  });
}
BENCHMARK(BM_FitDraftStateHashedAnew)->Unit(gb::kMicrosecond);

void BM_DesignerPaneWithResult(gb::State& state) {
  withResult(state, [&state](ui::UI& u) {
    u.editor.pane = 2;
    u.gotoTab(ui::tabEditor);
    kelmor::engine::Image image(ui::kWindowW, ui::kWindowH);
    kelmor::engine::Canvas canvas(image);
    for (auto _ : state) {
      u.hits.clear();
      u.Draw(canvas);
      gb::DoNotOptimize(u.hits.size());
    }
  });
}
BENCHMARK(BM_DesignerPaneWithResult)->Unit(gb::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
