// What the benchmark tests share: car folders with library rows, jobs on
// them, a track on disk, and a stand-in for the straight-line run that
// counts its calls and can hold jobs until the test lets them go.
#pragma once

#include "base/context.h"
#include "benchmark/job.h"
#include "benchmark/simulate.h"
#include "simulation/run.h"
#include "support/game_tree_builder.h"
#include "vehicle/library/row.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace kelmor::benchmark::testing {

// The one library row of a loose file or archive entry (the first row of
// an archive); aborts the test program when the file has none.
library::Row rowOf(const std::string& path, const std::string& entry = "");

// A loose CARP car "cars/<name>/carp.txt" in the tree, as a library row.
library::Row looseCarp(testsupport::GameTree& tree, const std::string& name = "car");

// A job of an input on a test, "0-100" by default.
Job jobOf(const Input& input, std::string testID = "0-100");

// A gated test named `id`, 0 to 100 km/h.
simulation::Scenario testNamed(std::string id);

// A run with a value, as a real run of a gated test ends.
simulation::Run okRun(double value);

// A straight track of a few road points on material 1, written as
// "<folder>/TR0.FRD"; the folder's path.
std::string writeTrack(testsupport::GameTree& tree, const std::string& folder);

// Polls until the condition holds, for at most ten seconds.
bool eventually(const std::function<bool()>& condition);

// Holds jobs until opened; a cancelled job stops waiting.
class Gate {
 public:
  bool pass(const Context& ctx);  // waits until open (true) or ctx is cancelled (false)
  void open();
  int entered() const;            // jobs that reached the gate so far
  int waiting() const;            // jobs waiting at it now

 private:
  mutable std::mutex mu_;
  std::condition_variable_any cv_;
  bool open_ = false;
  int entered_ = 0;
  int waiting_ = 0;
};

// A stand-in for the straight-line run, handed to Run, Start or Restore
// through simulator(). The default answer is a run whose value is 4 plus a
// tenth per earlier call, so the run of every call can be told apart.
class StandIn {
 public:
  using Answer = std::function<simulation::RunResult(const Context& ctx, const simulation::Scenario& test,
                                                 const simulation::TrackCourse* course)>;
  explicit StandIn(Answer answer = {});
  int calls() const { return calls_.load(); }
  Simulator simulator();  // answers through this stand-in, which must outlive the runs

 private:
  std::atomic<int> calls_{0};
  Answer answer_;
};

}  // namespace kelmor::benchmark::testing
