// The human side of the ZRK computer driver: a launch RPM held on the grid
// that wanders and is sometimes misjudged, upshifts that come early or late,
// and gear changes that sometimes take longer. Every mistake is drawn from a
// hash of the run's seed, the car's number and a running count, so the same
// run makes the same mistakes.
//
// Plain binary64 arithmetic, with the binary32 stores and truncations named
// at each step (zrk_ai.h).
#pragma once

#include "sim/runtime.h"
#include "sim/tick_input.h"

#include <cstdint>

namespace kelmor::sim {

// The seeded hash behind every mistake; 32-bit arithmetic with wrap-around.
std::uint32_t zrkAIMix(std::uint32_t seed, std::uint32_t a, std::uint32_t b, std::uint32_t salt);

// The error of upshift n of a car: 0, or from 100 to spread + 99 RPM early
// (negative) or late (positive). The difficulty is clamped to 0..3.
std::int32_t ZRKAIUpshiftRPMOffset(std::uint32_t seed, std::int32_t car, std::uint32_t n, std::int32_t difficulty);

// The ticks a late upshift waits once its unshifted target is reached.
std::int32_t ZRKAILateShiftTicks(std::int32_t offset);

// Whether an upshift with target RPM t and error o is due at rpm; counts the
// late wait w down by the elapsed ticks.
bool ZRKAIUpshiftReady(std::int32_t target, std::int32_t offset, std::int32_t idle, std::int32_t redline, int ticks,
                       std::int32_t& lateWait, double rpm);

// The RPM at which gear g should be left so that gear g + 1 pulls harder.
std::int32_t ZRKManualUpshiftRPM(const Runtime& rt, int gear);

// The drive acceleration of gear g at rpm, capped (0 at or beyond the cut-off).
double zrkShiftPull(const Runtime& rt, int gear, std::int32_t rpm);

// An earlier shift RPM out of first gear when first gear would only spin
// its wheels; otherwise target unchanged.
std::int32_t zrkAIFirstShiftRPM(const Runtime& rt, std::int32_t target, const TickInput& in);

// The manual gear choice with seeded upshift errors.
int zrkAIManualGear(Runtime& rt, int gear, int ticks, double speed, double demand, const TickInput& in);

// The length in ticks of a gear change of base length D, with its drawn
// lengthening.
int zrkAIShiftTicks(Runtime& rt, std::int32_t skill, std::int32_t controlStyle, std::int32_t aggression,
                    std::int32_t baseTicks, bool automatic);

// The lowest RPM whose first-gear pull is within 2 % of the best.
std::int32_t ZRKAIOptimalLaunchRPM(const Runtime& rt);

// Holds the engine at a launch RPM before the start; true while it holds the
// car on the grid.
bool UpdateZRKAIGridLaunch(Runtime& rt, const TickInput& in);

}  // namespace kelmor::sim
