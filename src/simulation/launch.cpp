/*
 * Sets up the standing start of a straight-line run. The player launch steps the physics with the
 * car held still until the engine reaches its target. The computer launch replays the grid routine
 * for a fixed span. Both then request the start slot and return the release tick and engine speed.
 */
#include "simulation/launch.h"

#include "sim/parameter_layout.h"
#include "sim/player_tick.h"
#include "sim/state_layout.h"
#include "sim/zrk_ai_launch.h"

#include <algorithm>

namespace kelmor::simulation {
namespace {

namespace param = sim::param;
namespace state = sim::state;

constexpr std::uint32_t gridStartTick = 512;  // the grid launch's start: 256 physics ticks of holding

// Throttle byte that asks for rpm of an engine with the given redline,
// rounded up.
std::uint8_t throttleFor(std::int64_t rpm, std::int64_t redline) {
  // Computes ceil(rpm * 255 / redline) clamped to a byte: 4000 RPM on an 8000 redline gives 127.5,
  // so 128. A redline of zero or less asks for full throttle.
  if (redline <= 0) return 255;
  return static_cast<std::uint8_t>(std::clamp<std::int64_t>((rpm * 255 + redline - 1) / redline, 0, 255));
}

}  // namespace

Result<Release> preparePlayerLaunch(const Context& ctx, sim::Runtime& rt, std::uint8_t material, int startSlot,
                                    int launchRPM, const sim::TickInput& input) {
  const std::int32_t idle = rt.Parameters.Int(param::IdleRPM);
  const std::int32_t redline = rt.Parameters.Int(param::RedlineRPM);
  // A launch RPM below idle is raised to idle, so it takes the no-countdown return with tick 0 and
  // the idle speed.
  const std::int32_t target = std::max(idle, std::min(redline, launchRPM));
  if (idle >= target) return Release{0, idle};

  rt.sb(state::ThrottleRequest, throttleFor(target, redline));
  // Slot 1 is neutral, so the engine revs freely while the handbrake holds the car.
  rt.sb(state::Gear, 1);
  rt.sb(state::GearRequest, 1);
  rt.sb(state::PreviousGear, 1);
  rt.sb(state::Handbrake, 1);

  sim::TickInput in = input;
  // Ticks advance by two per physics step, so this allows target/200 + 32 steps: a target of 6000
  // gives 62 steps and a limit of 124.
  const std::uint32_t limit = 2 * (static_cast<std::uint32_t>(target) / 200 + 32);
  in.Tick = 0;
  in.StartTick = limit;
  in.ControlsLive = false;
  for (auto& surface : in.WheelSurfaces) surface = material;
  while (in.Tick < limit) {
    TRY(ctx.err());
    // Zeroing the motion before every step keeps the car standing whatever the throttle does.
    rt.sv(state::Velocity, {});
    rt.sv(state::AngularVelocity, {});
    TRY(sim::UpdateHumanPhysics32Hz(rt, in));
    if (rt.RPM() >= target) {
      // Pins the engine at the target so the last step's overshoot is dropped. The release falls
      // on the tick after this step.
      rt.si(state::EngineRPM, target);
      rt.sb(state::Handbrake, 0);
      rt.sb(state::GearRequest, static_cast<std::uint8_t>(startSlot));
      return Release{in.Tick + 2, target};
    }
    in.Tick += 2;
  }
  return fail("player could not reach {} RPM during the launch countdown", target);
}

Release prepareAILaunch(sim::Runtime& rt, const Strategy& strategy, int startSlot) {
  rt.Driver.ZRKAIGridLaunch = true;
  rt.Driver.ZRKAIDifficulty = strategy.Difficulty;
  rt.Driver.ZRKAISeed = strategy.AISeed;
  sim::TickInput in;
  in.StartTick = gridStartTick;
  // Runs ticks 0 to 510 in steps of two, which makes 256 calls.
  for (in.Tick = 0; in.Tick < gridStartTick; in.Tick += 2) sim::UpdateZRKAIGridLaunch(rt, in);
  const std::int32_t redline = rt.Parameters.Int(param::RedlineRPM);
  rt.sb(state::Throttle, throttleFor(rt.RPM(), redline));
  rt.sb(state::GearRequest, static_cast<std::uint8_t>(startSlot));
  return Release{gridStartTick, rt.RPM()};
}

}  // namespace kelmor::simulation
