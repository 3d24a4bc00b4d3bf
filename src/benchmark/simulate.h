// The one step of a job that drives the car: the straight-line run of the
// simulation package on the job's documents and the shared course.
//
// Tests of the batch machinery can put a stand-in in its place (jobs that
// wait for a signal, count their runs, or finish in a chosen order), so
// that pausing, cancelling and ordering are checked without depending on
// how long a real run takes.
#pragma once

#include "base/context.h"
#include "base/error.h"
#include "formats/carp/document.h"
#include "simulation/conditions.h"
#include "simulation/run.h"
#include "simulation/scenario.h"
#include "simulation/strategy.h"
#include "simulation/track_course.h"
#include "vehicle/document.h"

#include <functional>

namespace kelmor::benchmark::detail {

// A run and its error; the run is kept as far as it got when the error came
// from inside the tick loop.
struct Simulated {
  simulation::Run run;  // the result, possibly partial
  Status error;         // success, or why the run failed
};

using Simulator = std::function<Simulated(const Context& ctx, const vehicle::Document& doc, const carp::Document* chassis,
                                          const simulation::Scenario& test, const simulation::Conditions& conditions,
                                          const simulation::Strategy& strategy, const simulation::TrackCourse* course)>;

// Runs the test; `course` is null on an ideal road.
Simulated simulate(const Context& ctx, const vehicle::Document& doc, const carp::Document* chassis,
                   const simulation::Scenario& test, const simulation::Conditions& conditions,
                   const simulation::Strategy& strategy, const simulation::TrackCourse* course);

// Puts a stand-in in place of the straight-line run while it lives (tests
// only). Install it before starting a batch and drop it after the batch is
// over; stand-ins do not nest.
class SimulatorOverride {
 public:
  explicit SimulatorOverride(Simulator simulator);
  ~SimulatorOverride();
  SimulatorOverride(const SimulatorOverride&) = delete;
  SimulatorOverride& operator=(const SimulatorOverride&) = delete;
};

}  // namespace kelmor::benchmark::detail
