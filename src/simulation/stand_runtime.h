// The stand: the car runtime of a straight-line run, a single player car on
// a straight road of the test's grade, surface and weather.
//
// A car described by CARP text alone gets its aerodynamic drag the way the
// game derives it, also when the game's calibration reads past the engine
// torque table into the records that follow it (the stock drag
// calibration).
#pragma once

#include "base/error.h"
#include "sim/construction.h"
#include "sim/params.h"
#include "sim/runtime.h"
#include "simulation/conditions.h"

namespace kelmor::simulation {

// Body half size (width, height, length, metres) of a car whose conditions
// give none: the car data had no usable wheelbase and no car model was read.
// The length is the half length the grid setback assumes for such a car.
inline constexpr float DefaultHalfSize[3] = {0.88f, 0.55f, 2.5f};

// A built stand and the grade it stands on.
struct Stand {
  sim::Runtime runtime;  // the car, at rest on the graded road
  double sin = 0;        // sine of the grade angle
  double cos = 1;        // cosine of the grade angle
};

// The driver settings of a stand: a single player with neutral traction and
// suspension, the given gearbox, and the model serial and top-speed switch
// of the conditions.
sim::DriverConfig standDriver(bool automatic, const Conditions& conditions);

// Builds the stand: by newLegacyStandRuntime for a CARP-only car, else by
// NewRuntime; then tilts the body to the grade and puts every wheel on the
// conditions' material and weather. Construction errors are returned as
// they are.
Result<Stand> standRuntime(bool automatic, bool carpOnly, const sim::PhysicsParameters& params,
                           const Conditions& conditions);

// Sets the three orientation matrices to the rotation about the x axis by
// the grade angle of sine s and cosine c.
void setStandGrade(sim::Runtime& rt, double s, double c);

// NewRuntime with the game's stock drag calibration of a CARP-only car:
// when the torque sample the calibration reads lies past the 21 samples of
// record 10, the drag comes from whatever word of the parameter image lies
// there. Fails "invalid CARP transmission" for a top slot outside 2..7 and
// "stock drag calibration word is not finite"; the errors of the sample
// lookup and of NewRuntime are returned as they are.
Result<sim::Runtime> newLegacyStandRuntime(const sim::RuntimeSetup& setup);

}  // namespace kelmor::simulation
