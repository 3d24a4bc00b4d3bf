// The computer driver between its pace decisions (ai_target_speed.h): it
// does not run the player physics but picks its gear and RPM by rule and
// produces its accelerations directly from the target speed, the road and
// its limits. Once per tick: UpdateAiGearAndRPMForDriver, then
// GenerateAiLowSpeedForces below 13.4109 m/s or GenerateAiRoadForces above.
//
// Single precision throughout (precision.h). Cars with a ZRK engine image
// hand the gear choice and the drive estimate to their own transmission
// (zrk_ai.h).
#pragma once

#include "base/error.h"
#include "frd/track.h"
#include "sim/ai_driver_traits.h"
#include "sim/ai_input.h"
#include "sim/runtime.h"
#include "sim/tick_input.h"

#include <array>
#include <cstdint>

namespace kelmor::sim {

// The accelerations of one tick of the computer driver. The low-speed forces
// write theirs into the state image and leave Lateral and Longitudinal 0.
struct AiForces {
  float Lateral = 0;               // lateral acceleration, m/s²
  float Longitudinal = 0;          // longitudinal (drive or brake) acceleration, m/s²
  std::array<float, 2> Heading{};  // 0 and the heading offset, handed back as the game does
};

// Gear and engine RPM of the tick; the ZRK transmission takes over first
// when the car has an engine image. The straight-line model passes 1 tick
// and AiReferenceSpeed(-1, 0).
void UpdateAiGearAndRPMForDriver(Runtime& rt, int ticks, const AiDriverTraits& traits, float referenceSpeed,
                                 const TickInput& in);

// The road-material and weather grip of the computer driver.
Result<double> AiGripCoefficient(const Runtime& rt);

// The braking deceleration (positive) for the speed error e; sets Brake.
double AiBrakeAcceleration(Runtime& rt, float speedError);

// The drive acceleration of the tick, m/s².
Result<double> AiDriveAcceleration(Runtime& rt, const AiStepInput& input);

// The best capped drive over the forward gears at speed v (cars with an
// engine image).
double profileAiDrive(const Runtime& rt, double speed);

// The speed across the road two segments ahead (or behind, against the
// direction of travel).
Result<double> AiLookaheadLateralSpeed(const Runtime& rt, const frd::Track* road, std::uint8_t reverse);

// Normal driving along a virtual road; the heading offset is an angle in
// turns (the straight-line model passes 0).
Result<AiForces> GenerateAiRoadForces(Runtime& rt, const frd::Track* road, float headingOffset,
                                      const AiStepInput& input);

// Slow driving: writes LocalAcceleration and AngularAcceleration.
Result<AiForces> GenerateAiLowSpeedForces(Runtime& rt, float headingOffset, const AiStepInput& input);

// Keeps the yaw rate of a slow car within what its turning circle allows.
void LimitAiLowSpeedYaw(Runtime& rt);

// max(-b, min(b, x)).
double clampAi(double x, double b);

}  // namespace kelmor::sim
