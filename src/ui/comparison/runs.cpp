#include "ui/comparison/runs.h"

#include <algorithm>
#include <utility>

namespace kelmor::ui {

comparisonTasks::~comparisonTasks() {
  // Each task's context also ends with its thread's stop request, so the
  // joins below wait only for batches winding down.
  for (task& t : tasks_) t.thread.request_stop();
  for (task& t : tasks_) t.thread.join();
}

runningComparison comparisonTasks::start(const Context& root, chartRunPlan plan, benchmark::Simulator simulate) {
  reap();
  runningComparison run{Channel<comparisonResult>(), root.child()};
  auto ended = std::make_shared<std::atomic<bool>>(false);
  std::jthread thread([plan = std::move(plan), simulate = std::move(simulate), slot = run.pending, ctx = run.ctx,
                       ended](std::stop_token stop) mutable {
    const Context runCtx = ctx.child(stop);
    // The slot is fresh and takes this one value, so the send never waits,
    // whether or not anyone still reads it.
    slot.trySend(plan.run(runCtx, simulate));
    ended->store(true, std::memory_order_release);
  });
  tasks_.push_back({std::move(thread), std::move(ended)});
  return run;
}

void comparisonTasks::reap() {
  std::erase_if(tasks_, [](task& t) {
    if (!t.ended->load(std::memory_order_acquire)) return false;
    t.thread.join();  // past its last step: returns at once
    return true;
  });
}

void dropComparisonRun(comparisonModel& m) {
  if (m.cancel) m.cancel();
  m.pending.reset();
  m.cancel = nullptr;
}

bool recalculateModel(comparisonModel& m, comparisonTasks& tasks, const Context& root, const comparisonEditor& editor,
                      std::string editorStamp, const chartRunSource& source, benchmark::Simulator simulate) {
  dropComparisonRun(m);
  m.results.clear();
  m.editorStamp = std::move(editorStamp);
  std::vector<comparisonLine> lines = comparisonLines(m, editor);
  if (lines.empty() || m.tests.empty()) return false;
  chartRunSource src = source;
  src.conditions = m.conditions;
  src.workers = m.workers;
  src.styles = &m.lineStyles;
  chartRunPlan plan = newChartRunPlan(lines, m.tests, src, m.useEditor, true);
  runningComparison run = tasks.start(root, std::move(plan), std::move(simulate));
  m.pending = run.pending;
  m.cancel = [ctx = run.ctx] { ctx.cancel(); };
  return true;
}

comparisonPoll pollModel(comparisonModel& m, comparisonTasks& tasks) {
  tasks.reap();
  comparisonPoll out;
  if (!m.pending) return out;
  std::optional<comparisonResult> result = m.pending->tryReceive();
  if (!result) return out;
  dropComparisonRun(m);  // releases the finished run's context
  out.taken = true;
  if (result->err) {
    out.err = std::move(result->err);
    return out;
  }
  m.results = std::move(result->runs);
  out.runs = m.results.size();
  return out;
}

}  // namespace kelmor::ui
