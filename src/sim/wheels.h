// Wheels, grip, traction and steering: the tyre and chassis model of the
// player tick. Per tick each wheel gets its grip from the road material, the
// weather, the ground contact and a speed-dependent multiplier; the front
// wheels get a steering angle; each wheel turns its demand into the forces
// its grip budget allows, with the locked-wheel and anti-lock paths; small
// corrections damp load transfer and the body velocities.
//
// All arithmetic is the emulated single precision of precision.h, in the
// order the formulas are written. Angles of the wheel plane are in turns.
//
// Index:
//   WheelRecord, PlayerSurfaceGrip                     the per-wheel record, the grip table
//   UpdateGrip, SteeringResponse, YawVelocityBias      per-tick grip, steering and yaw bias
//   WheelForces, LockedWheelForces, LimitWheelTraction one wheel's forces
//   lockedWheelResponse, rotateWheelPlane              helpers of the wheel step
//   CorrectWeightTransfer, CorrectLocalVelocity,
//   CoastDamping, scaleVector                          corrections
#pragma once

#include "sim/runtime.h"
#include "sim/tick_input.h"

#include <cstdint>

namespace kelmor::sim {

// One wheel within one tick (48 bytes, the game's layout): built by
// prepareHumanWheels (force_step.h), filled and consumed by the force step.
// Every field is binary32, so each assignment is a store.
struct WheelRecord {
  float Drive = 0;       // longitudinal acceleration asked of the wheel (its share of drive and braking), m/s²
  float Load = 0;        // grip budget: static share, weight transfer and speed grip applied
  float SpeedGrip = 0;   // the wheel's speed-grip multiplier
  float SteerAngle = 0;  // steering response in turns (front wheels; 0 at the rear)
  float DemandX = 0;     // lateral acceleration that cancels the sideways velocity within a tick, with the yaw bias
  float DemandY = 0;     // the same for the vertical velocity
  float DemandZ = 0;     // the same for the forward velocity
  float ForceX = 0;      // resulting lateral acceleration
  float ForceY = 0;      // resulting vertical acceleration (always 0)
  float ForceZ = 0;      // resulting longitudinal acceleration
  std::int32_t Front = 0;  // 1 for wheels 0 and 1, else 0
  float Skid = 0;        // skid amount of the wheel
};
static_assert(sizeof(WheelRecord) == 48);

// The player grip factor of a road material (index & 31 of the 32-entry
// table), a binary32 value.
double PlayerSurfaceGrip(std::int32_t material);

// WheelGrip and SpeedGrip of the four wheels.
void UpdateGrip(Runtime& rt, const TickInput& in);

// Front-wheel steering angle in turns, −1..1 (0 in the air).
double SteeringResponse(const Runtime& rt);

// Lateral demand bias from the yaw rate: added at the front, subtracted at
// the rear; never negative for a body of positive mass and inertia.
double YawVelocityBias(const Runtime& rt);

// The forces one wheel puts down (ForceX, ForceZ, Skid) and its axle's skid.
void WheelForces(Runtime& rt, WheelRecord& w, const TickInput& in);

// The forces of a wheel locked by the handbrake.
void LockedWheelForces(Runtime& rt, WheelRecord& w, const TickInput& in);

// Lateral response of locked wheels: 1 without a lock count, then falling
// from about 0.75 to about 0.15 as LockCounter climbs to 384.
double lockedWheelResponse(const Runtime& rt);

// Limits a wheel's forces by its grip budget and records the skid amount.
void LimitWheelTraction(Runtime& rt, WheelRecord& w, const TickInput& in);

// A lateral/longitudinal pair rotated by t turns.
struct WheelPlane {
  float x = 0;  // lateral
  float z = 0;  // longitudinal
};
WheelPlane rotateWheelPlane(float x, float z, float t);

// Damps WeightTransfer by weather and wheelspin.
void CorrectWeightTransfer(Runtime& rt);

// Damps the lateral body velocity, and the forward one with the handbrake.
void CorrectLocalVelocity(Runtime& rt);

// Slows a crawling car whose driver touches neither pedal.
void CoastDamping(Runtime& rt);

// Multiplies the three components of the state vector at off by factor,
// each stored.
void scaleVector(Runtime& rt, Field<Vector> field, double factor);

}  // namespace kelmor::sim
