// The comparison's per-frame work and its run hand-over.
//   Lines, rows and colours of 30 lines, six calls a frame: goal under 0.5 ms.
//   The editor stamp of an unchanged unsaved draft: goal under 20 µs.
//   A poll while a run is still going: goal under 10 µs.
//   The run plan of 30 lines over the 14 standard tests: goal under 1 ms.
#include "support/carp_car.h"
#include "support/zrk_builder.h"
#include "ui/comparison/model.h"
#include "ui/comparison/runs.h"
#include "ui/comparison/stamp.h"

#include <benchmark/benchmark.h>

namespace {

namespace ui = kelmor::ui;
namespace simulation = kelmor::simulation;
namespace library = kelmor::library;
namespace gb = ::benchmark;

// Every field but the ID and the strings derived from it is fixed, so rows differ only by id; the
// hash is 64 'a' characters.
library::Row rowOf(const std::string& id) {
  library::Row r;
  r.ID = id;
  r.VehicleID = "vehicle-" + id;
  r.Car = "Sample car " + id;
  r.Kind = kelmor::vehicle::Kind::TXT;
  r.Source.Path = "/cars/" + id + "/CAR.VIV";
  r.Source.Entry = "carp.txt";
  r.Hash = std::string(64, 'a');
  return r;
}

// Fourteen configurations besides the editor's, in both transmission modes,
// and two extra cards: 30 lines, some styled.
ui::comparisonModel thirtyLines(ui::comparisonEditor& editor) {
  ui::comparisonModel m;
  m.active = true;
  m.useEditor = true;
  m.strategy = 2;
  editor.row = rowOf("editor");
  editor.unsaved = true;
  for (int i = 0; i < 13; ++i) m.rows.push_back(rowOf("car" + std::to_string(i)));
  simulation::Strategy ai;
  ai.Mode = "ai";
  ai.Difficulty = 2;
  m.extraCards = {{rowOf("car3"), ai, 1}, {rowOf("car7"), ai, 2}};
  m.nextCard = 2;
  m.tests = simulation::Standard();
  const std::vector<ui::comparisonLine> lines = ui::comparisonLines(m, editor);
  for (std::size_t i = 0; i < lines.size(); i += 5) m.lineStyles[lines[i].key()].color = {1, 2, 3, 255};
  for (std::size_t i = lines.size(); i-- > 2;) m.lineOrder.push_back(lines[i].key());
  return m;
}

void BM_ComparisonFrame30Lines(gb::State& state) {
  ui::comparisonEditor editor;
  ui::comparisonModel m = thirtyLines(editor);
  // The goals assume exactly 30 lines, so any other count from thirtyLines marks the run as
  // failed.
  if (ui::comparisonLines(m, editor).size() != 30) state.SkipWithError("not 30 lines");
  for (auto _ : state) {
    // One iteration repeats the row, line and colour queries six times, as one frame does.
    for (int call = 0; call < 6; ++call) {
      std::vector<library::Row> rows = ui::comparisonRows(m, editor);
      std::vector<ui::comparisonLine> lines = ui::comparisonLines(m, editor);
      auto colors = ui::comparisonLineColors(m, lines);
      gb::DoNotOptimize(rows.data());
      gb::DoNotOptimize(colors.size());
    }
  }
}
BENCHMARK(BM_ComparisonFrame30Lines)->Unit(gb::kMicrosecond);

void BM_EditorStampUnchangedDraft(gb::State& state) {
  const bool zrk = state.range(0) != 0;
  kelmor::vehicle::Document doc =
      zrk ? *kelmor::vehicle::Parse(kelmor::vehicle::Kind::ZRK, kelmor::testsupport::ValidZrk().text())
          : *kelmor::vehicle::Parse(kelmor::vehicle::Kind::TXT, kelmor::testsupport::CarpCar().text());
  const kelmor::vehicle::Document paired =
      *kelmor::vehicle::Parse(kelmor::vehicle::Kind::TXT, kelmor::testsupport::CarpCar().text());
  // Only the CARP draft gets an edit applied; the ZRK case instead carries the parsed CARP text as
  // its paired document.
  if (!zrk) (void)doc.Apply("2", {1234});
  ui::editorStampCache cache;
  const ui::editorStampInput in{"editor", true, zrk, "base", &doc, zrk ? &paired : nullptr};
  // This first call fills the cache, so the loop only times stamps of a draft that has not
  // changed.
  cache.stamp(in);
  for (auto _ : state) gb::DoNotOptimize(cache.stamp(in));
  state.SetLabel(zrk ? "ZRK with an unsaved paired CARP" : "CARP");
}
BENCHMARK(BM_EditorStampUnchangedDraft)->Arg(0)->Arg(1)->Unit(gb::kMicrosecond);

void BM_ComparisonPollWhileRunning(gb::State& state) {
  ui::comparisonEditor editor;
  ui::comparisonModel m = thirtyLines(editor);
  ui::comparisonTasks tasks;
  // A run whose result has not come: the slot stays empty.
  m.pending.emplace();
  for (auto _ : state) gb::DoNotOptimize(ui::pollModel(m, tasks).taken);
}
BENCHMARK(BM_ComparisonPollWhileRunning)->Unit(gb::kMicrosecond);

void BM_ChartRunPlan30LinesBy14Tests(gb::State& state) {
  ui::comparisonEditor editor;
  ui::comparisonModel m = thirtyLines(editor);
  const std::vector<ui::comparisonLine> lines = ui::comparisonLines(m, editor);
  ui::shiftSchedules shared;
  ui::carShiftSchedules perCar;
  for (const simulation::Scenario& t : m.tests) {
    // Every test gets a shared schedule, and the even-numbered cars 0 to 12 (7 of the 13) also get
    // their own schedule.
    shared[t.ID] = simulation::ShiftSchedule("6500 6700 6900 7000 7100");
    for (int i = 0; i < 13; i += 2) perCar[t.ID]["car" + std::to_string(i)] = simulation::ShiftSchedule("6000 6200");
  }
  ui::chartRunSource source;
  source.conditions = m.conditions;
  source.workers = 8;
  source.styles = &m.lineStyles;
  source.manualShifts = &shared;
  source.carShifts = &perCar;
  source.live = ui::runVariant{editor.row, kelmor::testsupport::CarpCar().text(), "", ""};
  source.editorVariants = {{rowOf("editor#snapshot1"), kelmor::testsupport::CarpCar().text(), "", ""}};
  for (auto _ : state) {
    // The plan is built anew from the same lines, tests and source on every iteration.
    ui::chartRunPlan plan = ui::newChartRunPlan(lines, m.tests, source, true, true);
    gb::DoNotOptimize(plan.lines.data());
  }
}
BENCHMARK(BM_ChartRunPlan30LinesBy14Tests)->Unit(gb::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
