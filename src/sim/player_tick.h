// The player physics tick: advances one player-driven car by 1/32 s.
//
// The caller writes ThrottleRequest, BrakeRequest, GearRequest and
// SteerRequest into the state image before the call and reads EngineRPM,
// Gear, Velocity, LocalVelocity and the statistics (SpeedMarkTicks,
// DistanceMarkTicks, Distance) after it. A tick filters the controls, runs
// the engine, turns drive, brake and steering into wheel forces and
// integrates the body's velocity and yaw rate; it integrates no position.
// Nothing here allocates.
#pragma once

#include "base/error.h"
#include "sim/runtime.h"
#include "sim/tick_input.h"
#include "sim/vector.h"

namespace kelmor::sim {

// One player tick. A car marked as computer-driven (bit 0x02 of CarFlags)
// is refused with an error wrapping ErrPortIncomplete, its state image
// untouched.
Status UpdateHumanPhysics32Hz(Runtime& rt, TickInput in);

// SlipRatio and SignedSpeed from LocalVelocity.
void updateSlipAndSignedSpeed(Runtime& rt);

// Damps the body of a car in the stopped branch, in the frame of
// StopOrientation.
void dampStoppedBody(Runtime& rt);

// The timing statistics: run start, speed marks, distance and distance
// marks (only Tick of the input is read).
void updateHumanAccelerationStats(Runtime& rt, const TickInput& in);

// Controls, engine and forces of one driving tick; gravity is the world
// gravity in body axes.
void HumanForces(Runtime& rt, const TickInput& in, const Vector& gravity);

}  // namespace kelmor::sim
