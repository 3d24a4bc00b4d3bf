/*
 * Tests the background recalculation of the comparison. recalculateModel starts a batch as a task
 * in comparisonTasks; pollModel, called once per tick, takes only the newest batch's result into
 * the model, reaps replaced tasks and reports errors and cancellation without waiting. The
 * simulators are stubs: answering replies at once, and Gate holds each job until it opens or the
 * job's context is cancelled. The same flow is then checked through the Comparison tab of the
 * harness, and a sample car's records are compared with the benchmark command's.
 */
#include "ui/comparison/runs.h"

#include "app/services.h"
#include "benchmark/queue.h"
#include "ui/comparison/fixtures.h"
#include "support/carp_car.h"
#include "support/library_cars.h"
#include "support/temp_dir.h"
#include "ui/ui_harness.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

namespace kelmor::ui {
namespace {

using namespace comparisontest;

// A successful run of value seconds with a two-point series.
simulation::Run okRun(double value) {
  simulation::Run run;
  run.Status = simulation::StatusOK;
  run.Value = value;
  run.Unit = simulation::UnitSeconds;
  run.Series = {{0, 0, 0, 0, 900, 1}, {value, 60, 100, 6, 6500, 2}};
  return run;
}

// Every job answers `value` at once.
benchmark::Simulator answering(double value) {
  return [value](const Context&, const vehicle::Document&, const carp::Document*,
                 const simulation::ResolvedConditions&, const simulation::TrackCourse*) {
    return simulation::RunResult{okRun(value), {}};
  };
}

// Jobs wait until the gate opens or their context is cancelled.
class Gate {
 public:
  // The job captures this, so the Gate must outlive every job built from it; the tests declare it
  // before the fixture, so it is destroyed after the tasks.
  benchmark::Simulator simulator() {
    return [this](const Context& ctx, const vehicle::Document&, const carp::Document*,
                  const simulation::ResolvedConditions&, const simulation::TrackCourse*) {
      std::unique_lock lock(mutex_);
      // The stop-token wait returns the predicate's value. False means a stop was requested before
      // the gate opened, so the job returns an empty run with the context's error.
      if (!changed_.wait(lock, ctx.stopToken(), [&] { return open_; }))
        return simulation::RunResult{simulation::Run{}, ctx.err()};
      return simulation::RunResult{okRun(1), {}};
    };
  }
  void open() {
    // Setting the flag under the waiters' mutex stops a job from checking it and then sleeping
    // past this notification.
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable_any changed_;
  bool open_ = false;
};

// Polls once a "tick" until a result is taken, for at most ten seconds.
comparisonPoll pollUntilTaken(comparisonModel& m, comparisonTasks& tasks) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (;;) {
    comparisonPoll p = pollModel(m, tasks);
    // After the deadline the last poll is returned untaken, so the caller's ASSERT on taken fails
    // instead of hanging.
    if (p.taken || std::chrono::steady_clock::now() > deadline) return p;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// Two configurations from memory, compared on two tests by two workers.
struct Fixture {
  comparisonModel model;
  chartRunSource source;
  comparisonTasks tasks;
  Context root;

  // Rows and editor variants share IDs, so each job reads its in-memory text and no file.
  Fixture() {
    for (const char* id : {"a#snapshot1", "b#snapshot2"}) {
      model.rows.push_back(rowOf(id));
      source.editorVariants.push_back({rowOf(id), testsupport::CarpCar().text(), "", ""});
    }
    model.tests = {test("t1"), test("t2")};
    model.workers = 2;
  }
  // Returns whether a batch was started; with nothing to run it returns false.
  bool recalculate(benchmark::Simulator s) {
    return recalculateModel(model, tasks, root, {}, "", source, std::move(s));
  }
};

TEST(ComparisonRun, OnlyTheNewestResultIsTaken) {
  Fixture f;
  Gate held;
  ASSERT_TRUE(f.recalculate(held.simulator()));
  // The second batch replaces the held one, which is then cancelled.
  ASSERT_TRUE(f.recalculate(answering(7)));
  const comparisonPoll p = pollUntilTaken(f.model, f.tasks);
  ASSERT_TRUE(p.taken);
  EXPECT_FALSE(p.err);
  // 2 rows × 2 tests = 4 runs, all from the second batch.
  EXPECT_EQ(p.runs, 4u);
  ASSERT_EQ(f.model.results.size(), 4u);
  for (const benchmark::Record& r : f.model.results) EXPECT_EQ(r.Run.Value, 7.0);
  EXPECT_FALSE(f.model.pending);
  EXPECT_FALSE(f.model.cancel);
  // The replaced task winds down and is reaped; its result is never taken.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // The held batch ends through its stop-token wait; polls reap it but never take its result.
  while (f.tasks.size() > 0 && std::chrono::steady_clock::now() < deadline) {
    EXPECT_FALSE(pollModel(f.model, f.tasks).taken);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(f.tasks.size(), 0u);
  EXPECT_EQ(f.model.results.size(), 4u);
}

TEST(ComparisonRun, PollNeverWaitsForARunningBatch) {
  Fixture f;
  Gate gate;
  f.model.results = {record(rowOf("kept"), automatic())};
  ASSERT_TRUE(f.recalculate(gate.simulator()));
  // Starting a batch clears the previous results at once.
  EXPECT_TRUE(f.model.results.empty());
  // While the gate is closed, each of these polls returns without taking anything.
  for (int i = 0; i < 100; ++i) EXPECT_FALSE(pollModel(f.model, f.tasks).taken);
  EXPECT_TRUE(f.model.pending);
  gate.open();
  const comparisonPoll p = pollUntilTaken(f.model, f.tasks);
  EXPECT_TRUE(p.taken);
  EXPECT_EQ(f.model.results.size(), 4u);
}

TEST(ComparisonRun, ErrorsComeThroughThePoll) {
  {
    Fixture f;
    // The preset check fails inside the task and reaches the model through the poll, which also
    // leaves the results empty.
    f.model.workers = 0;
    f.model.results = {record(rowOf("kept"), automatic())};
    ASSERT_TRUE(f.recalculate(answering(1)));
    const comparisonPoll p = pollUntilTaken(f.model, f.tasks);
    ASSERT_TRUE(p.taken);
    ASSERT_TRUE(p.err);
    EXPECT_EQ(p.err->message(), "preset requires tests, strategies and 1..64 workers");
    EXPECT_TRUE(f.model.results.empty());
  }
  {
    Fixture f;
    Gate held;
    ASSERT_TRUE(f.recalculate(held.simulator()));
    // Cancelling the root context releases the held jobs with "context canceled".
    f.root.cancel();
    const comparisonPoll p = pollUntilTaken(f.model, f.tasks);
    ASSERT_TRUE(p.taken);
    ASSERT_TRUE(p.err);
    EXPECT_EQ(p.err->message(), "context canceled");
  }
}

TEST(ComparisonRun, NothingRunsWithoutLinesOrTests) {
  Fixture f;
  f.model.tests.clear();
  f.model.results = {record(rowOf("kept"), automatic())};
  f.model.editorStamp = "old";
  // Without tests no batch starts: results and editorStamp are cleared and no task is added.
  EXPECT_FALSE(f.recalculate(answering(1)));
  EXPECT_TRUE(f.model.results.empty());
  EXPECT_TRUE(f.model.editorStamp.empty());
  EXPECT_FALSE(f.model.pending);
  EXPECT_EQ(f.tasks.size(), 0u);
  f.model.tests = {test("t")};
  f.model.drivers["a#snapshot1"] = {};
  f.model.drivers["b#snapshot2"] = {};
  // Empty driver strategies for both rows likewise leave nothing to run.
  EXPECT_FALSE(f.recalculate(answering(1)));
}

TEST(ComparisonRun, ManyOverlappingRecalculations) {
  Fixture f;
  for (int i = 1; i <= 200; ++i) {
    ASSERT_TRUE(f.recalculate(answering(i)));
    // Polls now and then reap replaced tasks while newer ones pile up; only the 200th batch's
    // values may be taken.
    if (i % 7 == 0) pollModel(f.model, f.tasks);
  }
  const comparisonPoll p = pollUntilTaken(f.model, f.tasks);
  ASSERT_TRUE(p.taken);
  ASSERT_FALSE(p.err);
  for (const benchmark::Record& r : f.model.results) EXPECT_EQ(r.Run.Value, 200.0);
}

TEST(ComparisonRun, TheTaskListStopsAndJoinsWhatStillRuns) {
  Gate held;
  comparisonModel m;
  {
    Fixture f;
    ASSERT_TRUE(f.recalculate(held.simulator()));
    // The fixture's task list is destroyed at the end of this block, stopping and joining the held
    // batch.
    m = f.model;  // the slot outlives the list
  }
  comparisonTasks none;
  // Polling the copy with an empty list still takes the cancelled result, which the copy shares
  // with the destroyed fixture.
  const comparisonPoll p = pollUntilTaken(m, none);
  ASSERT_TRUE(p.taken);
  ASSERT_TRUE(p.err);
  EXPECT_EQ(p.err->message(), "context canceled");
}

// Two cars of one test on the Comparison tab of a window on the headless
// runner, their CARP texts in a folder of the test's own.
struct TwoCarScreen {
  testsupport::TempDir home;
  Harness h;
  explicit TwoCarScreen(const char* tag) : home(tag) {
    for (const char* id : {"a", "b"}) {
      library::Row r = rowOf(id);
      // Each car's CARP text goes into a carp.txt file under the test's temporary folder.
      std::filesystem::create_directories(home.path(id));
      r.Source.Path = home.path(std::string(id) + "/carp.txt");
      std::ofstream(r.Source.Path) << library::carpText();
      h.ui.comparison.rows.push_back(r);
    }
    h.ui.comparison.tests = {test("t1")};
    h.ui.comparison.active = true;
    h.ui.comparison.workers = 2;
    h.ui.gotoTab(tabComparison);
  }
  // Steps the window until `done` holds or the deadline passes.
  template <typename Done>
  void stepUntil(Done done, std::chrono::steady_clock::time_point deadline) {
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      // One window step per loop; the sleep gives the workers time to finish.
      h.steps(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
};

// The same through the interface: two recalculations in one tick, the first
// held, show the second's runs and say so once.
TEST(ComparisonRunScreen, TwoRecalculationsInOneTickReportTheNewestOnce) {
  TwoCarScreen screen("ui-comparison-runs");
  Harness& h = screen.h;
  Gate held;
  h.ui.comparison.simulate = held.simulator();
  // Both recalculations happen before any step, so they fall within one tick.
  h.ui.comparison.recalculateComparison(h.ui, false);
  h.ui.comparison.simulate = answering(7);
  h.ui.comparison.recalculateComparison(h.ui, false);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  screen.stepUntil([&h] { return !h.ui.status.empty(); }, deadline);
  EXPECT_EQ(h.ui.status, "2 comparison runs ready");
  EXPECT_FALSE(h.ui.failed);
  // 2 cars × 1 test.
  ASSERT_EQ(h.ui.comparison.results.size(), 2u);
  for (const benchmark::Record& r : h.ui.comparison.results) EXPECT_EQ(r.Run.Value, 7.0);
  // The held batch ends cancelled and is never reported.
  h.ui.status.clear();
  screen.stepUntil([&h] { return h.ui.comparison.tasks.size() == 0; }, deadline);
  // Extra steps after reaping would show a late report of the cancelled batch if one were made.
  h.steps(2);
  EXPECT_EQ(h.ui.comparison.tasks.size(), 0u);
  EXPECT_TRUE(h.ui.status.empty()) << h.ui.status;
  for (const benchmark::Record& r : h.ui.comparison.results) EXPECT_EQ(r.Run.Value, 7.0);
}

// Runs that arrive while the replay is shown start it again on them: the
// view never says there are no traces when the new runs have them.
TEST(ComparisonRunScreen, NewRunsRestartAShownReplay) {
  TwoCarScreen screen("ui-comparison-replay");
  Harness& h = screen.h;
  h.ui.comparison.mode = 3;  // "Test replay"
  h.ui.comparison.simulate = answering(7);
  h.ui.comparison.recalculateComparison(h.ui, false);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  screen.stepUntil([&h] { return !h.ui.status.empty(); }, deadline);
  ASSERT_EQ(h.ui.status, "2 comparison runs ready");
  // The replay lanes are rebuilt from the new runs and left stopped at time 0.
  ASSERT_EQ(h.ui.replay.race.size(), 2u);
  for (const replayLane& l : h.ui.replay.race) EXPECT_EQ(l.record.Run.Value, 7.0);
  EXPECT_FALSE(h.ui.replay.play);
  EXPECT_EQ(h.ui.replay.playTime, 0);
}

// The comparison's records of a sample car are those of the benchmark
// command for the same jobs.
TEST(ComparisonRunSample, RecordsEqualTheBenchmarkBatch) {
  Result<std::vector<library::Row>> rows =
      app::Rows(std::string(KELMOR_SOURCE_DIR) + "/samples/DATA/CARS/hatch/CAR.VIV", "carp.txt");
  ASSERT_TRUE(rows) << rows.error().message();
  const std::vector<simulation::Scenario> tests{simulation::Standard()[0], simulation::Standard()[1]};
  comparisonModel m;
  m.rows = {rows->front()};
  m.tests = tests;
  m.workers = 2;
  // Strategy 2 with a redline manual driver matches the preset's pair of automatic and redline
  // below.
  m.strategy = 2;
  m.manual = driver("redline");
  comparisonTasks tasks;
  // No source is given, so the sample row is read from its file, as the command does.
  ASSERT_TRUE(recalculateModel(m, tasks, Context(), {}, "", {}));
  const comparisonPoll p = pollUntilTaken(m, tasks);
  ASSERT_TRUE(p.taken);
  ASSERT_FALSE(p.err) << p.err->message();

  workspace::Preset preset;
  preset.Tests = tests;
  preset.Strategies = {automatic(), driver("redline")};
  preset.Workers = 2;
  Result<std::vector<benchmark::Job>> jobs = app::Plan(Context(), *rows, preset);
  ASSERT_TRUE(jobs);
  std::vector<benchmark::Record> batch = benchmark::Start(Context(), std::move(*jobs), 2, "").Results();
  ASSERT_EQ(m.results.size(), batch.size());
  ASSERT_EQ(batch.size(), 4u);
  // The command runs test by test, the comparison line by line.
  for (const benchmark::Record& mine : m.results) {
    // Records are matched by test and strategy, since the two sides order them differently.
    const auto same = std::find_if(batch.begin(), batch.end(), [&](const benchmark::Record& r) {
      return r.Job.Test == mine.Job.Test && r.Job.Strategy == mine.Job.Strategy;
    });
    ASSERT_NE(same, batch.end());
    EXPECT_EQ(*encodeJson(mine.Run), *encodeJson(same->Run));
    EXPECT_EQ(*encodeJson(mine.Job.Input.Conditions), *encodeJson(same->Job.Input.Conditions));
    EXPECT_EQ(mine.Job.Input.Row.Hash, same->Job.Input.Row.Hash);
    EXPECT_EQ(mine.Run.Status, simulation::StatusOK);
  }
  EXPECT_EQ(m.results[0].Job.Strategy, automatic());
  // With one row, the comparison's order puts both tests of automatic before those of redline, so
  // record 2 is the first redline run.
  EXPECT_EQ(m.results[2].Job.Strategy, driver("redline"));
}

}  // namespace
}  // namespace kelmor::ui
