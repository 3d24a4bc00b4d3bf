/*
 * Keeps one process-wide optional simulator behind a mutex. Constructing a SimulatorOverride
 * installs it and destroying one removes it. simulate calls the installed simulator when there is
 * one, and otherwise the straight-line run of ExecuteOnCourse.
 */
#include "benchmark/simulate.h"

#include "simulation/execute.h"

#include <memory>
#include <mutex>

namespace kelmor::benchmark::detail {
namespace {

std::mutex overrideMutex;
std::shared_ptr<const Simulator> installed;  // the stand-in of a test, or null

// Copies the pointer under the lock so the call itself runs unlocked, and the simulator stays
// alive if the override is destroyed during it.
std::shared_ptr<const Simulator> standIn() {
  std::lock_guard lock(overrideMutex);
  return installed;
}

Simulated straightLineRun(const Context& ctx, const vehicle::Document& doc, const carp::Document* chassis,
                          const simulation::Scenario& test, const simulation::Conditions& conditions,
                          const simulation::Strategy& strategy, const simulation::TrackCourse* course) {
  simulation::RunResult r = simulation::ExecuteOnCourse(ctx, doc, chassis, test, conditions, strategy, course);
  return {std::move(r.run), std::move(r.error)};
}

}  // namespace

Simulated simulate(const Context& ctx, const vehicle::Document& doc, const carp::Document* chassis,
                   const simulation::Scenario& test, const simulation::Conditions& conditions,
                   const simulation::Strategy& strategy, const simulation::TrackCourse* course) {
  if (auto s = standIn()) return (*s)(ctx, doc, chassis, test, conditions, strategy, course);
  return straightLineRun(ctx, doc, chassis, test, conditions, strategy, course);
}

// A second override replaces the first. Destroying any override clears whatever is installed, even
// one installed later.
SimulatorOverride::SimulatorOverride(Simulator simulator) {
  std::lock_guard lock(overrideMutex);
  installed = std::make_shared<const Simulator>(std::move(simulator));
}

SimulatorOverride::~SimulatorOverride() {
  std::lock_guard lock(overrideMutex);
  installed.reset();
}

}  // namespace kelmor::benchmark::detail
