// The engine: once per tick the engine RPM and the drive acceleration the
// driven wheels are asked to deliver, with the rev limiter, the free-running
// engine in neutral and during gear changes, wheelspin, engine braking, the
// over-speed lock, fuel cut-off and engine damage.
#pragma once

#include "sim/runtime.h"
#include "sim/tick_input.h"

#include <cstdint>

namespace kelmor::sim {

// The engine step of the player tick (gear changes allowed); m/s² along
// the car's forward axis.
double EngineAcceleration(Runtime& rt, const TickInput& in);

// The engine step; allowShift lets the gear rules of the step change gear.
// The result is a stored (binary32) value.
double computeEngineAcceleration(Runtime& rt, bool allowShift, const TickInput& in);

// Engine torque in N·m at rpm, derated by engine damage when damage applies.
double TorqueAtRPM(const Runtime& rt, std::int32_t rpm, const TickInput& in);

// Aerodynamic drag deceleration at forward speed v (m/s).
double cubicEngineDrag(const Runtime& rt, double v);

// Adds engine damage for over-revving.
void damageEngine(Runtime& rt, double amount, const TickInput& in);

// The RPM to store: with an engine image the stored RPM follows road speed
// above redline instead of stopping at it.
std::int32_t zrkPlayerRPMStore(const Runtime& rt, std::int32_t rpm);

}  // namespace kelmor::sim
