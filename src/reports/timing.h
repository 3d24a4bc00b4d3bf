// The timed part of a run. A rolling test (60–120 km/h) records samples from
// the car's start but is timed from its start gate; charts and replays show
// the timed window from time 0 and distance 0.
#pragma once

#include "charts/chart.h"
#include "simulation/run.h"

#include <cstddef>
#include <vector>

namespace kelmor::reports {

// The samples from where the speed first reaches `fromKMH`, rebased to time
// and distance 0 with an interpolated first point. Unchanged (not rebased)
// for a from-speed of 0 or less, an empty list or a first sample already at
// the from-speed; empty when the speed is never reached.
std::vector<simulation::Point> TimedWindow(const std::vector<simulation::Point>& series, double fromKMH);

// The window of a run: from its recorded timing start when there is one,
// else TimedWindow of its samples.
std::vector<simulation::Point> TimedRun(const simulation::Run& run, double fromKMH);

// The gear over time inside the run's window as a step line (X seconds in
// the window, Y gear); empty for a window of fewer than two points.
std::vector<charts::XY> GearSteps(const simulation::Run& run, double fromKMH);

// The window starting between samples i - 1 and i (1 <= i < size) at run
// time t0 and distance m0 and speed s0, f of the way from i - 1 to i.
std::vector<simulation::Point> windowAt(const std::vector<simulation::Point>& series, std::size_t i, double t0,
                                        double m0, double s0, double f);

}  // namespace kelmor::reports
