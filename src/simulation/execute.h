// The straight-line run: one test driven tick by tick at 32 Hz on a flat
// or graded straight, until its gate is crossed or its time runs out.
//
// Every test, benchmark, fit and designer measures through ExecuteOnCourse.
// A run is synchronous, owns its car runtime and shares nothing mutable; a
// course is only read, so any number of runs on any number of threads may
// share one. The context is checked once per tick and is the only way to
// stop a run early.
//
// Index:
//   RunResult                    a run and its error
//   Execute, ExecuteOnCourse     the entry points; ExecuteOnCourse also on resolved conditions
//   executeResolved              the run itself, quick or detailed (package use)
//   optimizeManual, ShiftSearch  the manual shift search of "manual-optimized"
#pragma once

#include "base/context.h"
#include "base/error.h"
#include "formats/carp/document.h"
#include "simulation/conditions.h"
#include "simulation/resolve.h"
#include "simulation/run.h"
#include "simulation/scenario.h"
#include "simulation/strategy.h"
#include "simulation/track_course.h"
#include "vehicle/document.h"

#include <span>
#include <vector>

namespace kelmor::simulation {

// A run and its error. A failure before the first tick leaves the run
// empty; a failure inside the tick loop (cancellation, physics, computer
// driver, speed out of range) keeps the run as far as it got, "unreached".
struct RunResult {
  Run run;        // the result
  Status status;  // success, or why the run failed

  bool ok() const { return status.has_value(); }  // no error
};

// Runs the test of `doc` (with `chassis`, the CARP document that travels
// with a ZRK profile, or null). With a track in the conditions the course
// is loaded first (its error is returned with an empty run).
RunResult Execute(const Context& ctx, const vehicle::Document& doc, const carp::Document* chassis, const Scenario& test,
                  const Conditions& conditions, const Strategy& strategy);

// The same on an already loaded course, or on the ideal road when course
// is null. The course must be the one the conditions name ("loaded road
// does not match the test conditions") and hold the conditions' material
// ("surface %d is not present on this track"), and the Sprint start offset
// must lie on it. Then the conditions are completed and checked by
// ResolveConditions, and run as the overload below runs them.
RunResult ExecuteOnCourse(const Context& ctx, const vehicle::Document& doc, const carp::Document* chassis,
                          const Scenario& test, const Conditions& conditions, const Strategy& strategy,
                          const TrackCourse* course);

// The same on conditions already resolved and checked: the course checks
// above, then the run. "manual-optimized", and a ZRK computer driver on a
// manual gearbox on an open straight, search their shift points
// (optimizeManual); every other run is one detailed run whose ShiftRPM is
// the strategy's.
RunResult ExecuteOnCourse(const Context& ctx, const vehicle::Document& doc, const carp::Document* chassis,
                          const ResolvedConditions& resolved, const TrackCourse* course);

// The run itself, with the test and driver of `resolved`. thresholds are
// the upshift points (entry k the shift from gear k + 1); detailed keeps
// every point and lets a ZRK computer driver make its seeded shift
// mistakes, a quick run keeps only its last point and makes none.
RunResult executeResolved(const Context& ctx, const vehicle::Document& doc, const carp::Document* chassis,
                          const ResolvedConditions& resolved, std::span<const int> thresholds, bool detailed,
                          const TrackCourse* course);

// What a shift search did, for callers that want to watch it.
struct ShiftSearch {
  std::vector<std::vector<int>> tried;  // every candidate run as a quick run, in order
  int quickRuns = 0;                    // the quick runs made (the size of tried)
};

// The upshift points that give the best result of the test: 14 uniform
// schedules, then three passes that move single gears by 9 %, 3.5 % and
// 1.5 % of the top shift point, at most 74 quick runs, never one schedule
// twice; the result is one detailed run with the best schedule as its
// ShiftRPM. The first error of the engine view or of any run ends the
// search and is returned with an empty run.
RunResult optimizeManual(const Context& ctx, const vehicle::Document& doc, const carp::Document* chassis,
                         const ResolvedConditions& resolved, const TrackCourse* course, ShiftSearch* search = nullptr);

}  // namespace kelmor::simulation
