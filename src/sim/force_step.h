// The player force step: one tick's drive acceleration, brake pedal and
// steering become forces at the four wheels, limited by tyre grip
// (wheels.h), summed into body accelerations and integrated over 1/32 s,
// followed by the burnout, yaw and neutral corrections.
//
// The player tick (player_tick.h) runs prepareHumanWheels first and
// accumulateHumanForces after the control filter, the steering response,
// the coast damping and the engine step.
#pragma once

#include "sim/runtime.h"
#include "sim/tick_input.h"
#include "sim/vector.h"
#include "sim/wheels.h"

#include <array>

namespace kelmor::sim {

// Everything the force step works on: the tick's input, the world gravity
// in body axes and the four wheel records (0 and 1 front, 2 and 3 rear).
struct ForceStepRecord {
  TickInput Input;                   // the tick's input
  Vector Gravity;                    // (0, −9.81, 0) expressed in body axes
  std::array<WheelRecord, 4> Wheels;  // from prepareHumanWheels
};

// Clears LocalAcceleration, sets the active spoiler and returns the wheel
// records with their demands.
std::array<WheelRecord, 4> prepareHumanWheels(Runtime& rt);

// Wheel forces, body accelerations, integration and corrections of one tick
// (drive in m/s², steer in turns).
void accumulateHumanForces(Runtime& rt, double drive, double steer, ForceStepRecord& rec);

// Normalises the summed longitudinal acceleration and applies the driver's
// traction setting.
void correctDriveAcceleration(Runtime& rt, const TickInput& in);

// True while the driver holds a burnout at standstill.
bool burnoutStopped(const Runtime& rt);

// Zeroes Velocity during a burnout.
void correctBurnoutVelocity(Runtime& rt);

// Damps the body yaw rate.
void correctLocalYawVelocity(Runtime& rt);

// Coast-down damping in neutral on practically level ground.
void correctNeutralVelocity(Runtime& rt, const Vector& gravity);

}  // namespace kelmor::sim
