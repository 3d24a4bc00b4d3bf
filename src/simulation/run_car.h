// A configuration as the straight-line run reads it, taken once so that a
// shift search can run it many times (package use).
#pragma once

#include "base/context.h"
#include "base/error.h"
#include "formats/carp/document.h"
#include "sim/params.h"
#include "simulation/execute.h"
#include "vehicle/document.h"
#include "vehicle/engine.h"

#include <span>

namespace kelmor::simulation {

struct RunCar {
  sim::PhysicsParameters params;  // the parameter image (with the engine image of a ZRK profile)
  vehicle::Engine engine;         // the engine view: redline, idle, gear rows, gear analysis
  bool zrk = false;               // the configuration is a ZRK profile
};

// The parameter image and the engine view of a configuration; their errors
// are returned as they are.
Result<RunCar> makeRunCar(const vehicle::Document& doc, const carp::Document* chassis);

// executeResolved on a configuration already taken apart, so that a search
// builds its image and engine view once. `strategy` is the driver that
// drives: the resolved one, or one a search derives from it that keeps its
// mode family and computer-driver profile.
RunResult executeCar(const Context& ctx, const RunCar& car, const ResolvedConditions& resolved,
                     const Strategy& strategy, std::span<const int> thresholds, bool detailed,
                     const TrackCourse* course);

}  // namespace kelmor::simulation
