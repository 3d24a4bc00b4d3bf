// The start of a straight-line run: the player's handbrake launch and the
// seeded grid launch of a ZRK computer driver. Both leave the car standing
// with its engine at the launch speed and its start gear requested; the
// release tick they return becomes the start tick of the run.
#pragma once

#include "base/context.h"
#include "base/error.h"
#include "sim/runtime.h"
#include "sim/tick_input.h"
#include "simulation/strategy.h"

#include <cstdint>

namespace kelmor::simulation {

// When the car is let go and how fast its engine turns then.
struct Release {
  std::uint32_t tick = 0;  // game tick of the release (1/64 s); 0 without a countdown
  std::int32_t rpm = 0;    // engine speed at release; 0 without a launch
};

// Holds the standing car on the handbrake in neutral at the throttle that
// the launch RPM (clamped to idle..redline) asks for, one physics tick at a
// time with the controls dead, until the engine reaches it; then stops the
// engine there, lets the handbrake go and requests the start slot. A target
// at or below idle needs no countdown. Fails "player could not reach %d RPM
// during the launch countdown" after (target div 200 + 32) ticks; the
// context and the physics tick may fail too.
Result<Release> preparePlayerLaunch(const Context& ctx, sim::Runtime& rt, std::uint8_t material, int startSlot,
                                    int launchRPM, const sim::TickInput& input);

// The ZRK computer driver's grid launch: 256 ticks of holding the engine
// near its launch RPM before a start at tick 512, then the throttle of that
// engine speed and the start slot requested.
Release prepareAILaunch(sim::Runtime& rt, const Strategy& strategy, int startSlot);

}  // namespace kelmor::simulation
