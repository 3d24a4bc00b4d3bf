// The control filter and the gearbox: between the driver's requests
// (ThrottleRequest, BrakeRequest, GearRequest, SteerRequest, written by the
// caller before each tick) and the filtered values the engine and the
// wheels use (Throttle, Brake, Steer and their fractions).
#pragma once

#include "sim/runtime.h"
#include "sim/tick_input.h"

#include <cstdint>

namespace kelmor::sim {

// Once per player tick: auto-reverse, engine-off handling, pedal and
// steering filters, gear requests and the control fractions.
void FilterControls(Runtime& rt, const TickInput& in);

// Automatic gearbox: reverse on brake at standstill, and the pedal swap
// while reversing.
void AutoReverse(Runtime& rt, const TickInput& in);

// The automatic gearbox's up- and downshift rules.
void AutomaticShift(Runtime& rt);

// Starts a gear change: the new slot is engaged at once and ShiftTimer runs
// for GearChangeDelay ticks; blip marks a downshift into a forward gear.
void shift(Runtime& rt, std::uint8_t target, bool blip);

}  // namespace kelmor::sim
