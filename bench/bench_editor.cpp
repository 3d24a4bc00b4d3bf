// The editor's field list, which the parameter list asks for every frame:
// a typical CARP draft (goal: under 0.2 ms built anew) and a draft whose
// torque record holds 1,000,000 values (goal: under 5 ms), both built anew
// and as the page gets them, through the cache kept by document revision.
// Then the Parameters pane drawn as a frame draws it (goals: under 5 ms for
// the typical draft, under 15 ms for the one with 1,000,000 torque values).
#include "bench_window.h"
#include "support/carp_car.h"
#include "ui/editor/field_model.h"
#include "vehicle/document.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace kelmor::benchwindow::names;
namespace vehicle = kelmor::vehicle;

vehicle::Document draft(std::size_t torqueValues) {
  kelmor::testsupport::CarpCar car;
  if (torqueValues > 0) {
    std::string line;
    line.reserve(torqueValues * 4);
    for (std::size_t i = 0; i < torqueValues; ++i) {
      if (i > 0) line += ',';
      line += std::to_string(100 + i % 300);
    }
    car.set(10, line);
  }
  return *vehicle::Parse(vehicle::Kind::TXT, car.text());
}

void BM_FieldListBuilt(gb::State& state) {
  const vehicle::Document doc = draft(static_cast<std::size_t>(state.range(0)));
  ui::fieldQuery query;
  for (auto _ : state) gb::DoNotOptimize(ui::visibleParameterFields(doc, nullptr, query));
}
BENCHMARK(BM_FieldListBuilt)->Arg(0)->Arg(1000000)->Unit(gb::kMicrosecond);

void BM_FieldListCached(gb::State& state) {
  const vehicle::Document doc = draft(static_cast<std::size_t>(state.range(0)));
  ui::fieldQuery query;
  ui::fieldListCache cache;
  for (auto _ : state) gb::DoNotOptimize(&cache.visible(doc, nullptr, query, ui::uiLanguage::english));
}
BENCHMARK(BM_FieldListCached)->Arg(0)->Arg(1000000)->Unit(gb::kMicrosecond);

void BM_FieldListFiltered(gb::State& state) {
  const vehicle::Document doc = draft(0);
  ui::fieldQuery query;
  query.words = "gear";
  for (auto _ : state) gb::DoNotOptimize(ui::visibleParameterFields(doc, nullptr, query));
}
BENCHMARK(BM_FieldListFiltered)->Unit(gb::kMicrosecond);

// The editor tab with its header and the Parameters pane, every group open
// and the torque record in view, drawn as the frame draws it.
void BM_ParametersPane(gb::State& state) {
  kelmor::benchwindow::Window win(state, "bench-editor");
  if (!win.ui) return;
  ui::UI& u = *win.ui;
  kelmor::library::Row row;
  row.ID = "bench";
  row.VehicleID = "bench-vehicle";
  row.Car = "Bench";
  row.Kind = vehicle::Kind::TXT;
  row.Source = {win.working.path("carp.txt"), ""};
  const vehicle::Document doc = draft(static_cast<std::size_t>(state.range(0)));
  u.editor.setEditor(u, doc, doc, "", false, row);
  for (const char* g : {"Identity / mass", "Engine", "Transmission", "Manual transmission", "Automatic transmission",
                        "Limits", "Drive / brakes", "Chassis / assists", "AI"})
    u.editor.openGroups.insert(g);
  kelmor::engine::Image image(ui::kWindowW, ui::kWindowH);
  kelmor::engine::Canvas canvas(image);
  // Scroll until the torque record is among the drawn rows.
  for (u.scroll = 0; u.scroll < 60; ++u.scroll) {
    u.editor.parameterValues.clear();
    u.editor.drawEditor(u, canvas, ui::kPageX, 80, ui::kWindowW - 224);
    bool torque = false;
    for (const ui::parameterValueHit& p : u.editor.parameterValues) torque = torque || p.values.size() >= 21;
    if (torque) break;
  }
  for (auto _ : state) {
    u.hits.clear();
    u.listScrollbars.clear();
    u.editor.parameterValues.clear();
    u.editor.drawEditor(u, canvas, ui::kPageX, 80, ui::kWindowW - 224);
    gb::DoNotOptimize(u.hits.size());
  }
}
BENCHMARK(BM_ParametersPane)->Arg(0)->Arg(1000000)->Unit(gb::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
