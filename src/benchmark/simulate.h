// The one step of a job that drives the car: by default the straight-line
// run of the simulation package (simulation::ExecuteOnCourse) on the job's
// documents, its resolved and checked conditions and the shared course.
//
// Run, Start and History::Restore take it as a dependency, so tests of the
// batch machinery can pass a stand-in (jobs that wait for a signal, count
// their runs, or finish in a chosen order) and check pausing, cancelling
// and ordering without depending on how long a real run takes.
#pragma once

#include "base/context.h"
#include "formats/carp/document.h"
#include "simulation/execute.h"
#include "simulation/resolve.h"
#include "simulation/track_course.h"
#include "vehicle/document.h"

#include <functional>

namespace kelmor::benchmark {

// Runs a job's test, which `resolved` carries with its conditions and
// driver; `course` is null on an ideal road. An empty Simulator stands for
// simulation::ExecuteOnCourse.
using Simulator = std::function<simulation::RunResult(const Context& ctx, const vehicle::Document& doc,
                                                      const carp::Document* chassis,
                                                      const simulation::ResolvedConditions& resolved,
                                                      const simulation::TrackCourse* course)>;

}  // namespace kelmor::benchmark
