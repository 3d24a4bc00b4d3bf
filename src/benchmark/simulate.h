// The one step of a job that drives the car: by default the straight-line
// run of the simulation package (simulation::ExecuteOnCourse) on the job's
// documents and the shared course.
//
// Run, Start and History::Restore take it as a dependency, so tests of the
// batch machinery can pass a stand-in (jobs that wait for a signal, count
// their runs, or finish in a chosen order) and check pausing, cancelling
// and ordering without depending on how long a real run takes.
#pragma once

#include "base/context.h"
#include "formats/carp/document.h"
#include "simulation/conditions.h"
#include "simulation/execute.h"
#include "simulation/scenario.h"
#include "simulation/strategy.h"
#include "simulation/track_course.h"
#include "vehicle/document.h"

#include <functional>

namespace kelmor::benchmark {

// Runs a job's test; `course` is null on an ideal road. An empty Simulator
// stands for simulation::ExecuteOnCourse.
using Simulator = std::function<simulation::RunResult(
    const Context& ctx, const vehicle::Document& doc, const carp::Document* chassis, const simulation::Scenario& test,
    const simulation::Conditions& conditions, const simulation::Strategy& strategy,
    const simulation::TrackCourse* course)>;

}  // namespace kelmor::benchmark
