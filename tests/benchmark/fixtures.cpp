/*
 * Provides the helpers shared by the benchmark tests: library rows read back from files written
 * into a GameTree, jobs on gated 0 to 100 km/h scenarios, canned runs, a track file, a polling
 * wait, a Gate that holds job threads and StandIn, whose Simulator counts its calls. Gate and
 * StandIn are used from the test thread and from job threads at once. Gate keeps its flag and
 * counters under one mutex, and StandIn counts calls atomically.
 */
#include "benchmark/fixtures.h"

#include "support/carp_car.h"
#include "support/frd_builder.h"
#include "vehicle/library/scan.h"

#include <cstdlib>
#include <iostream>
#include <thread>

namespace kelmor::benchmark::testing {

library::Row rowOf(const std::string& path, const std::string& entry) {
  auto rows = library::Inspect(path);
  // An Inspect failure and an empty result both abort, so a caller never gets a default Row.
  if (!rows || rows->empty()) {
    std::cerr << "no library row for " << path << "\n";
    std::abort();
  }
  for (const library::Row& row : *rows)
    if (entry.empty() || row.Source.Entry == entry) return row;
  std::cerr << "no library row for " << path << "::" << entry << "\n";
  std::abort();
}

library::Row looseCarp(testsupport::GameTree& tree, const std::string& name) {
  return rowOf(tree.file("cars/" + name + "/carp.txt", testsupport::CarpCar().text()));
}

simulation::Scenario testNamed(std::string id) {
  simulation::Scenario s;
  s.ID = std::move(id);
  s.ToKMH = 100;
  return s;
}

Job jobOf(const Input& input, std::string testID) {
  Job job;
  job.Input = input;
  job.Test = testNamed(std::move(testID));
  return job;
}

simulation::Run okRun(double value) {
  simulation::Run run;
  run.Status = simulation::StatusOK;
  run.Value = value;
  run.Unit = simulation::UnitSeconds;
  run.PeakKMH = 100;
  run.FinishKMH = 100;
  run.Series = {{0, 0, 0, 0, 900, 1}, {value, 60, 100, 6, 6500, 2}};
  return run;
}

std::string writeTrack(testsupport::GameTree& tree, const std::string& folder) {
  const std::vector<std::uint8_t> bytes = testsupport::FrdStraightTrack();
  tree.file(folder + "/TR0.FRD", std::string(bytes.begin(), bytes.end()));
  return tree.path(folder);
}

bool eventually(const std::function<bool()>& condition) {
  // The deadline is fixed once, so a condition that never holds returns false after about ten
  // seconds of 1 ms sleeps.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

bool Gate::pass(const Context& ctx) {
  std::unique_lock lock(mu_);
  ++entered_;
  ++waiting_;
  // The stop-token overload returns the predicate's value. A stop before open_ is set yields
  // false, and waiting_ drops again on both paths.
  const bool opened = cv_.wait(lock, ctx.stopToken(), [&] { return open_; });
  --waiting_;
  return opened;
}

void Gate::open() {
  std::lock_guard lock(mu_);
  open_ = true;
  cv_.notify_all();
}

int Gate::entered() const {
  std::lock_guard lock(mu_);
  return entered_;
}

int Gate::waiting() const {
  std::lock_guard lock(mu_);
  return waiting_;
}

StandIn::StandIn(Answer answer) : answer_(std::move(answer)) {}

Simulator StandIn::simulator() {
  return [this](const Context& ctx, const vehicle::Document&, const carp::Document*,
                const simulation::ResolvedConditions& resolved,
                const simulation::TrackCourse* course) -> simulation::RunResult {
    // fetch_add returns the count before the increment, so the first call answers 4.0 and the
    // third answers 4.2.
    const int call = calls_.fetch_add(1);
    if (answer_) return answer_(ctx, resolved.test(), course);
    return {okRun(4 + 0.1 * call), {}};
  };
}

}  // namespace kelmor::benchmark::testing
