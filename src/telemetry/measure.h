// A standard test measured on a recorded drive, reported the way a
// simulated run reports it, so the two can be set side by side.
#pragma once

#include "base/error.h"
#include "simulation/run.h"
#include "simulation/scenario.h"

#include <string_view>
#include <vector>

namespace kelmor::telemetry {

// The one diagnostic line of every measured run.
inline constexpr std::string_view MeasuredDiagnostic =
    "Recorded telemetry; validate track, start, driver and conditions before comparing.";

// A measured run and the error that stopped the measurement; on an error
// `run` holds what was measured up to it.
struct Measurement {
  simulation::Run run;  // status "ok" with a value once a gate was crossed, else "unreached"
  Status status;        // success, or why the recording does not fit the test
};

// Finds the test's result on the points: the crossing of a speed or
// distance gate interpolated between samples, or the peak speed of a
// top-speed test. The recording must begin within 1 km/h of the start
// speed (a standing test) or at most 1 km/h above the lower gate.
Measurement Measure(const std::vector<simulation::Point>& points, const simulation::Scenario& test);

}  // namespace kelmor::telemetry
