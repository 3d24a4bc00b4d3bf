/*
 * Checks how a standing car is brought to the start line. preparePlayerLaunch holds a manual car
 * on the handbrake while its engine winds up to a target speed, then releases it in neutral with
 * the start gear requested. prepareAILaunch does the same for a seeded ZRK computer driver. Each
 * case builds a new stand, so no state carries over between cases.
 */
#include "simulation/launch.h"

#include "run_cars.h"
#include "sim/parameter_layout.h"
#include "sim/state_layout.h"
#include "simulation/stand_runtime.h"

#include <gtest/gtest.h>

namespace kelmor::simulation {
namespace {

namespace state = sim::state;
using testsupport::CarpCar;

// The CARP test car with redline 7,000 (idle 900), standing on a level road.
sim::Runtime standingCar(const CarpCar& car = CarpCar().set(13, "7000")) {
  // Manual gearbox on the TXT-based test car, with default conditions.
  auto stand = standRuntime(false, true, testcars::physicsOf(testcars::txtCar(car)), {});
  EXPECT_TRUE(stand) << (stand ? "" : stand.error().message());
  return stand ? stand->runtime : sim::Runtime{};
}

sim::TickInput runInput() {
  sim::TickInput in;
  in.ControlsLive = true;
  in.DamageMode = 1;
  return in;
}

TEST(SimulationLaunch, HandbrakeLaunchHoldsTheCarUntilTheTarget) {
  struct Case {
    int launchRPM;
    std::int32_t released;  // engine speed at release
  } cases[] = {{6000, 6000}, {9000, 7000}, {7000, 7000}, {3000, 3000}};
  for (const Case& c : cases) {
    sim::Runtime rt = standingCar();
    const Result<Release> r = preparePlayerLaunch(Context(), rt, 0, 2, c.launchRPM, runInput());
    ASSERT_TRUE(r) << c.launchRPM << ": " << r.error().message();
    EXPECT_EQ(r->rpm, c.released) << c.launchRPM;
    EXPECT_EQ(rt.RPM(), c.released) << c.launchRPM;
    // At most target div 200 + 32 physics ticks of 2 game ticks.
    EXPECT_GT(r->tick, 0u);
    // For 6,000 RPM: 6000 / 200 + 32 = 62 physics ticks, so at most 124 game ticks.
    EXPECT_LE(r->tick, 2u * (static_cast<std::uint32_t>(c.released) / 200 + 32)) << c.launchRPM;
    EXPECT_EQ(r->tick % 2, 0u);
    // Released in neutral with the start gear asked for, still standing.
    EXPECT_EQ(rt.Gear(), 1);
    EXPECT_EQ(rt.b(state::GearRequest), 2);
    EXPECT_EQ(rt.b(state::Handbrake), 0);
    EXPECT_EQ(rt.vec(state::Velocity), sim::Vector{});
    // The throttle request is the released speed's share of the redline, rounded up: 6,000 gives
    // ceil(1,530,000 / 7,000) = 219, and the redline itself gives 255.
    EXPECT_EQ(rt.b(state::ThrottleRequest), (c.released * 255 + 6999) / 7000) << c.launchRPM;
  }
}

TEST(SimulationLaunch, NoCountdownAtOrBelowIdle) {
  // At idle or below there is nothing to wind up: tick 0, idle reported, and the runtime unchanged
  // byte for byte; 900 itself counts as idle.
  for (int launchRPM : {1, 899, 900}) {
    sim::Runtime rt = standingCar();
    const sim::Runtime before = rt;
    const Result<Release> r = preparePlayerLaunch(Context(), rt, 0, 2, launchRPM, runInput());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->tick, 0u);
    EXPECT_EQ(r->rpm, 900);
    EXPECT_EQ(rt.Data, before.Data) << launchRPM;
  }
}

TEST(SimulationLaunch, Failures) {
  // A switched-off engine never winds up.
  sim::Runtime rt = standingCar();
  rt.sb(state::EngineOff, 1);
  Result<Release> r = preparePlayerLaunch(Context(), rt, 0, 2, 6000, runInput());
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message(), "player could not reach 6000 RPM during the launch countdown");

  Context ctx;
  // The context is canceled before the call, so the countdown ends with a Cancelled error.
  ctx.cancel();
  rt = standingCar();
  r = preparePlayerLaunch(ctx, rt, 0, 2, 6000, runInput());
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message(), "context canceled");
  EXPECT_TRUE(r.error().is(ErrorKind::Cancelled));
}

TEST(SimulationLaunch, SeededGridLaunchOfAZRKDriver) {
  const carp::Document chassis = testcars::carpText();
  const sim::PhysicsParameters p = testcars::physicsOf(testcars::zrkCar(), &chassis);
  Strategy strategy;
  strategy.Mode = "ai-manual";
  strategy.Difficulty = 1;
  strategy.AISeed = 77;

  // Each call builds a fresh stand, so two calls start from identical state and differ only if the
  // seed is not honoured.
  auto launch = [&] {
    auto stand = standRuntime(false, false, p, {});
    EXPECT_TRUE(stand);
    sim::Runtime rt = stand->runtime;
    const Release r = prepareAILaunch(rt, strategy, 2);
    return std::pair{r, rt};
  };
  const auto [r, rt] = launch();
  EXPECT_EQ(r.tick, 512u);
  EXPECT_EQ(r.rpm, rt.RPM());
  EXPECT_GT(r.rpm, 900);
  EXPECT_LE(r.rpm, 7200);
  EXPECT_EQ(rt.b(state::Throttle), (r.rpm * 255 + 7199) / 7200);
  EXPECT_EQ(rt.b(state::GearRequest), 2);
  EXPECT_TRUE(rt.Driver.ZRKAIGridLaunch);
  EXPECT_EQ(rt.Driver.ZRKAIDifficulty, 1);
  EXPECT_EQ(rt.Driver.ZRKAISeed, 77u);
  // The same seed launches the same way.
  EXPECT_EQ(launch().second.Data, rt.Data);
}

}  // namespace
}  // namespace kelmor::simulation
