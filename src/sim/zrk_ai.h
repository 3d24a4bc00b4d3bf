// The transmission of the computer driver of a car with a ZRK engine image:
// it takes the place of the game's gear rule (ai_road_forces.h), choosing the
// gear from road speed and RPM, timing the gear changes, closing the clutch,
// moving the engine RPM, and either estimating the drive itself or running
// the player's engine model (coupling). The switches of DriverConfig select
// the refinements; the grid launch and the seeded mistakes are in
// zrk_ai_launch.h.
//
// Unlike the game's own model these rules compute in plain binary64; a value
// becomes binary32 only where it is stored (store) and an integer only where
// it is truncated (chop).
#pragma once

#include "sim/ai_driver_traits.h"
#include "sim/runtime.h"
#include "sim/tick_input.h"

#include <optional>

namespace kelmor::sim {

// One tick of the transmission; true when it handled the car (the game's
// gear rule is then skipped). A car without an engine image is never handled.
bool stepZRKAI(Runtime& rt, int ticks, const AiDriverTraits& traits, const TickInput& in);

// The gear after gear g at road speed v and pedal demand d: the automatic
// gearbox's rule when automatic, else the driver's pull comparison.
int zrkAISelect(Runtime& rt, int gear, bool automatic, double speed, double demand);

// The length of Velocity in binary64, the squares summed x, y, z.
double zrkRoadSpeed(const Runtime& rt);

// The engine RPM of gear g at road speed v, at least idle.
double zrkAIRPM(const Runtime& rt, int gear, double speed);

// Runs the player's engine model for the computer driver (coupling):
// throttle, gear change and drive of the elapsed ticks.
void stepZRKAIPlayerEngine(Runtime& rt, int previousGear, int ticks, double speed, double demand,
                           const TickInput& in);

// The drive acceleration of the current gear at speed v, m/s², with the
// clutch and the engine drag; nothing when the driver has no forward gear.
std::optional<double> zrkAIDrive(Runtime& rt, double speed, const TickInput& in);

// The drive cap of gear slot g: the engine image's DriveCapMPS2, or when it
// is 0, 14 / 10 (first gear / higher) for model serial 2 and 10 / 8 otherwise.
double zrkDriveCap(const Runtime& rt, int gear);

}  // namespace kelmor::sim
