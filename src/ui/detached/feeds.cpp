// The live feeds of pinned comparison and AI top-speed charts: seeded from
// results that already exist, rerun in the background (at most 2 workers)
// whenever the stamp of what they would run changes.
#include "ui/detached/pane.h"

#include "simulation/strategy.h"
#include "ui/analyzer/analysis.h"
#include "ui/ui.h"

#include <algorithm>

namespace kelmor::ui {

void pinnedFeed::cancel() {
  if (running) ctx.cancel();
  running = false;
  pending.reset();
}

void pinnedFeed::update(const Context& root, chartRunPlan plan, comparisonTasks& tasks,
                        const benchmark::Simulator& simulate) {
  if (std::string s = plan.stamp(); s != stamp) {
    cancel();  // a replaced run still sends into its own slot, which nobody reads
    stamp = std::move(s);
    plan.preset.Workers = int(std::clamp(plan.preset.Workers, 1, 2));
    runningComparison run = tasks.start(root, std::move(plan), simulate);
    pending = run.pending;
    ctx = run.ctx;
    running = true;
    ++starts;
  }
  if (!running || !pending) return;
  if (std::optional<comparisonResult> r = pending->tryReceive()) {
    result = std::move(*r);
    ctx.cancel();  // releases the run's context
    running = false;
    pending.reset();
  }
}

std::vector<comparisonLine> detachedCharts::pinnedComparisonLines(const UI& ui) const {
  std::vector<comparisonLine> out;
  for (comparisonLine& l : ui.comparison.comparisonLines(ui))
    if (ui.comparison.comparisonLineShown(l.key())) out.push_back(std::move(l));
  return out;
}

chartRunPlan detachedCharts::pinnedComparisonPlan(const UI& ui, const simulation::Scenario& test,
                                                  const editorState* shown) const {
  return newChartRunPlan(pinnedComparisonLines(ui), {test}, ui.comparison.comparisonRunSource(ui, shown), true, true);
}

chartRunPlan detachedCharts::pinnedAIPlan(const UI& ui, const editorState* shown) const {
  const std::vector<simulation::Strategy> drivers = analyzerAIDrivers(ui.comparison.aiPairs, ui.comparison.ai);
  const std::vector<library::Row> rows = ui.comparison.comparisonRows(ui);
  const std::size_t n = std::min(analyzerAIRowLimit(drivers.size()), rows.size());
  std::vector<comparisonLine> lines;
  for (std::size_t i = 0; i < n; ++i)
    for (const simulation::Strategy& d : drivers) lines.push_back(comparisonLine{rows[i], d, 0});
  chartRunPlan plan =
      newChartRunPlan(lines, {simulation::Scenario{.ID = "top-speed", .Top = true}}, ui.comparison.comparisonRunSource(ui, shown), true,
                      false);
  return plan;
}

void detachedCharts::seedPinnedFeed(UI& ui, const chartPin& pin) {
  const pinFeedKey key{pin.kind, pin.test};
  if (feeds.contains(key)) return;
  std::vector<benchmark::Record> runs;
  chartRunPlan plan;
  if (pin.kind == pinComparison) {
    for (const benchmark::Record& r : ui.comparison.results)
      if (r.Job.Test == pin.test) runs.push_back(r);
    plan = pinnedComparisonPlan(ui, pin.test);
  } else if (pin.kind == pinAITopSpeed) {
    // The analyzer's kept runs, while they still answer its current inputs.
    if (ui.analyzer.ai.key.empty() || ui.analyzer.ai.key != ui.analyzer.currentAnalyzerAI(ui).key) return;
    runs = ui.analyzer.ai.runs;
    plan = pinnedAIPlan(ui);
  } else {
    return;
  }
  if (runs.empty()) return;
  pinnedFeed& feed = feeds[key];
  feed.stamp = plan.stamp();
  feed.result.runs = std::move(runs);
}

}  // namespace kelmor::ui
