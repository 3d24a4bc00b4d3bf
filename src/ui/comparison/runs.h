// The comparison's background runs. Every recalculation cancels the run
// before it and starts one task that runs its plan and leaves the result in
// a slot of its own; the interface takes it without waiting, once a tick.
// A replaced task's slot stays with the task, which can still fill it
// after nobody reads it: the slot is shared, and its one send never waits.
//
// Tasks are never detached and the interface never waits for a cancelled
// one: ended tasks are joined when the list is reaped (once a tick), and
// the rest when the list goes, which first stops them.
#pragma once

#include "base/channel.h"
#include "base/context.h"
#include "benchmark/simulate.h"
#include "ui/comparison/model.h"
#include "ui/comparison/plan.h"

#include <atomic>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace kelmor::ui {

// The one-slot queue a run's task hands its result through, and the handle
// that cancels the run.
struct runningComparison {
  Channel<comparisonResult> pending;  // receives exactly one result
  Context ctx;                        // the run's context; cancel() stops it
};

class comparisonTasks {
 public:
  comparisonTasks() = default;
  comparisonTasks(const comparisonTasks&) = delete;
  comparisonTasks& operator=(const comparisonTasks&) = delete;
  ~comparisonTasks();  // stops every task still running and joins it

  // Runs the plan on a new task under a child of `root`.
  runningComparison start(const Context& root, chartRunPlan plan, benchmark::Simulator simulate = {});
  void reap();                  // joins the tasks that have ended; never waits for one that runs
  std::size_t size() const { return tasks_.size(); }  // tasks not yet joined

 private:
  struct task {
    std::jthread thread;
    std::shared_ptr<std::atomic<bool>> ended;
  };
  std::vector<task> tasks_;
};

// Cancels the running recalculation and forgets it; its result is never read.
void dropComparisonRun(comparisonModel& m);

// A recalculation of the model: cancels the one before it, clears the
// results, takes `editorStamp` (the caller's current stamp, or "" when the
// model does not follow the editor) and, when there are lines and tests,
// starts the run of their plan. True when a run started.
bool recalculateModel(comparisonModel& m, comparisonTasks& tasks, const Context& root, const comparisonEditor& editor,
                      std::string editorStamp, const chartRunSource& source, benchmark::Simulator simulate = {});

// What a poll found.
struct comparisonPoll {
  bool taken = false;           // a result arrived and was applied
  std::optional<Error> err;     // its error: results were left as they were
  std::size_t runs = 0;         // records taken into results
};
// Takes a finished result without waiting and applies it to the model;
// reaps ended tasks.
comparisonPoll pollModel(comparisonModel& m, comparisonTasks& tasks);

}  // namespace kelmor::ui
