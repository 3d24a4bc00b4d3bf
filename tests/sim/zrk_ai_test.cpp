#include "sim/zrk_ai.h"

#include "sim/engine.h"
#include "sim/parameter_layout.h"
#include "sim/state_layout.h"
#include "sim/zrk_ai_launch.h"
#include "test_cars.h"
#include "zrk_test_car.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace kelmor::sim {
namespace {

using testcars::carpCar;
using testcars::newCar;
using testcars::zrkCar;
using testcars::zrkProfile;

const AiDriverTraits kTraits{1, 1, 2};  // the neutral driver: no term of the shift rule moves

TickInput live() {
  TickInput in;
  in.Tick = 400;
  in.ControlsLive = true;
  in.DamageMode = 1;
  return in;
}

// The car rolling straight ahead at v with the given target speed.
void roll(Runtime& rt, float v, float target) {
  rt.sv(state::Velocity, Vector{0, 0, v});
  rt.sv(state::LocalVelocity, Vector{0, 0, v});
  rt.sf(state::AiTargetSpeed, target);
}

TEST(SimZrkAi, CarsWithoutAnEngineImageAreLeftToTheGameRule) {
  Runtime rt = newCar(carpCar());
  roll(rt, 20, 30);
  const auto before = rt.Data;
  EXPECT_FALSE(stepZRKAI(rt, 1, kTraits, live()));
  EXPECT_EQ(rt.Data, before);
  EXPECT_EQ(rt.zrkAI.gear, 0);
}

TEST(SimZrkAi, GearSearchTakesTheLowestGearBelow98PercentOfRedline) {
  struct Case {
    int gear;
    float v;
    int want;
    double clutch;
  };
  // At 20 m/s slot 2 turns 7,000 > 6,860 and slot 3 4,800: slot 3, and the
  // clutch closes at once from 3 m/s.
  const Case cases[] = {{0, 20, 3, 1}, {9, 20, 3, 1}, {1, 2, 2, 0.125}, {0, 60, 6, 1}, {0, 200, 7, 1}};
  for (const Case& c : cases) {
    Runtime rt = zrkCar(zrkProfile());
    roll(rt, c.v, c.v + 1);
    rt.zrkAI.gear = c.gear;
    ASSERT_TRUE(stepZRKAI(rt, 1, kTraits, live()));
    EXPECT_EQ(rt.zrkAI.gear, c.want) << c.gear << " " << c.v;
    EXPECT_EQ(rt.Gear(), c.want);
    EXPECT_EQ(rt.b(state::GearRequest), c.want);
    EXPECT_EQ(rt.zrkAI.clutch, c.clutch) << c.gear << " " << c.v;
  }
}

TEST(SimZrkAi, ElapsedTicksOutsideOneToEightCountAsOne) {
  struct Case {
    int ticks;
    int shiftLeft;
  };
  const Case cases[] = {{2, 3}, {1, 4}, {0, 4}, {9, 4}, {-3, 4}, {4, 1}};
  for (const Case& c : cases) {
    Runtime rt = zrkCar(zrkProfile());
    roll(rt, 20, 21);
    rt.zrkAI.gear = 3;
    rt.zrkAI.shift = 5;
    rt.zrkAI.duration = 6;
    ASSERT_TRUE(stepZRKAI(rt, c.ticks, kTraits, live()));
    EXPECT_EQ(rt.zrkAI.shift, c.shiftLeft) << c.ticks;
    EXPECT_EQ(rt.i(state::AiShiftCountdown), c.shiftLeft) << c.ticks;
    EXPECT_EQ(rt.zrkAI.gear, 3);  // no new gear during a change
  }
}

TEST(SimZrkAi, GearChangeLengthFromTheDelayAndTheTraits) {
  struct Case {
    std::int32_t delay;
    AiDriverTraits traits;
    int want;
  };
  const Case cases[] = {
      {6, {1, 1, 2}, 6},
      {6, {1, 1, 5}, 5},      // 6 · (1 − 0.165) + 0.5 = 5.51
      {6, {2, 2, 2}, 6},      // 6 · 0.954 + 0.5 = 6.224
      {10, {0, 0, 0}, 12},    // 10 · 1.156 + 0.5
      {5000, {1, 1, 2}, 4096},
      {4095, {1, 1, 2}, 4095},
      {-3, {1, 1, 2}, 0},
  };
  for (const Case& c : cases) {
    Runtime rt = zrkCar(zrkProfile());
    rt.Parameters.SetInt(param::GearChangeDelay, c.delay);
    roll(rt, 29, 30);  // slot 2 turns 10,150: up to slot 3 whatever the traits
    rt.zrkAI.gear = 2;
    ASSERT_TRUE(stepZRKAI(rt, 1, c.traits, live()));
    EXPECT_EQ(rt.zrkAI.gear, 3);
    EXPECT_EQ(rt.zrkAI.shift, c.want) << c.delay;
    EXPECT_EQ(rt.zrkAI.duration, c.want) << c.delay;
    EXPECT_EQ(rt.i(state::AiShiftCountdown), c.want);
  }
}

TEST(SimZrkAi, GameShiftPointsMoveWithTheTraits) {
  // Without the shift policy: up from gear 3 (240 RPM per m/s) once it
  // turns U · 7,000, down from gear 4 once gear 3 would turn less than
  // (U − 0.18) · 7,000; U = 0.967 for the neutral driver.
  struct Case {
    const char* name;
    AiDriverTraits traits;
    int gear;
    float v;
    int want;
  };
  const Case cases[] = {
      {"neutral, 6,780 RPM", {1, 1, 2}, 3, 28.25f, 4},
      {"neutral, 6,756 RPM", {1, 1, 2}, 3, 28.15f, 3},
      {"aggressive waits for 6,853", {1, 1, 5}, 3, 28.25f, 3},
      {"aggressive, 6,864 RPM", {1, 1, 5}, 3, 28.6f, 4},
      {"calm leaves at 6,671", {0, 0, 0}, 3, 27.85f, 4},
      {"calm, 6,660 RPM", {0, 0, 0}, 3, 27.75f, 3},
      {"neutral, gear 3 would turn 5,472", {1, 1, 2}, 4, 22.8f, 3},
      {"neutral, gear 3 would turn 5,544", {1, 1, 2}, 4, 23.1f, 4},
  };
  for (const Case& c : cases) {
    Runtime rt = zrkCar(zrkProfile());
    roll(rt, c.v, c.v + 1);
    rt.zrkAI.gear = c.gear;
    ASSERT_TRUE(stepZRKAI(rt, 1, c.traits, live()));
    EXPECT_EQ(rt.zrkAI.gear, c.want) << c.name;
  }
}

TEST(SimZrkAi, ClutchClosesAnEighthPerTickWhileMoving) {
  Runtime rt = zrkCar(zrkProfile());
  rt.zrkAI.gear = 2;
  roll(rt, 1, 10);
  const double want[] = {0.25, 0.5, 0.75, 1, 1};
  for (double w : want) {
    ASSERT_TRUE(stepZRKAI(rt, 2, kTraits, live()));
    EXPECT_EQ(rt.zrkAI.clutch, w);
  }
  roll(rt, 0.4f, 0.3f);  // standing with nowhere to go
  ASSERT_TRUE(stepZRKAI(rt, 1, kTraits, live()));
  EXPECT_EQ(rt.zrkAI.clutch, 0);
  roll(rt, 5, 10);
  rt.zrkAI.clutch = 1;
  TickInput waiting = live();
  waiting.ControlsLive = false;
  ASSERT_TRUE(stepZRKAI(rt, 1, kTraits, waiting));
  EXPECT_EQ(rt.zrkAI.clutch, 0);
}

TEST(SimZrkAi, EngineRPMClosesAQuarterOfTheGapPerTick) {
  struct Case {
    int ticks;
    int shift;
    std::int32_t want;
  };
  // Slot 3 at 20 m/s turns 4,800; during a change the target is 78 % of it.
  const Case cases[] = {{1, 0, 800 + 1000}, {4, 0, 4800}, {8, 0, 4800}, {1, 5, 800 + 736}};
  for (const Case& c : cases) {
    Runtime rt = zrkCar(zrkProfile());
    roll(rt, 20, 21);
    rt.zrkAI.gear = 3;
    rt.zrkAI.shift = c.shift;
    rt.zrkAI.duration = c.shift;
    ASSERT_TRUE(stepZRKAI(rt, c.ticks, kTraits, live()));
    EXPECT_EQ(rt.RPM(), c.want) << c.ticks << " " << c.shift;
  }
}

TEST(SimZrkAi, ReversingResetsTheStateButKeepsTheCounts) {
  for (int variant = 0; variant < 2; ++variant) {
    Runtime rt = zrkCar(zrkProfile());
    roll(rt, 5, 10);
    if (variant == 0) rt.si(state::AiReversing, 1);
    if (variant == 1) rt.sv(state::LocalVelocity, Vector{0, 0, -0.6f});
    zrkAIState& z = rt.zrkAI;
    z.gear = 3;
    z.shift = 2;
    z.duration = 4;
    z.clutch = 0.5;
    z.ordinal = 7;
    z.upshifts = 4;
    z.launchTarget = 3000;
    z.lastUpshiftGear = 2;
    rt.zrkStockUpshift = true;
    EXPECT_FALSE(stepZRKAI(rt, 1, kTraits, live()));
    EXPECT_EQ(z.gear, 0);
    EXPECT_EQ(z.shift, 0);
    EXPECT_EQ(z.duration, 0);
    EXPECT_EQ(z.clutch, 0);
    EXPECT_EQ(z.launchTarget, 0);
    EXPECT_EQ(z.lastUpshiftGear, 0);
    EXPECT_EQ(z.ordinal, 7u);
    EXPECT_EQ(z.upshifts, 4u);
    EXPECT_FALSE(rt.zrkStockUpshift);
  }
  // Creeping back at 0.4 m/s is still driving.
  Runtime rt = zrkCar(zrkProfile());
  roll(rt, 5, 10);
  rt.sv(state::LocalVelocity, Vector{0, 0, -0.4f});
  EXPECT_TRUE(stepZRKAI(rt, 1, kTraits, live()));
}

TEST(SimZrkAi, WaitingControlsResetTheStateUnderTheShiftPolicy) {
  DriverConfig policy;
  policy.ZRKAIShiftPolicy = true;
  Runtime rt = zrkCar(zrkProfile(), policy);
  roll(rt, 29, 30);
  rt.zrkAI.gear = 2;
  rt.zrkAI.upshifts = 3;
  TickInput waiting = live();
  waiting.ControlsLive = false;
  ASSERT_TRUE(stepZRKAI(rt, 1, kTraits, waiting));
  EXPECT_EQ(rt.zrkAI.upshifts, 0u);
  EXPECT_EQ(rt.zrkAI.gear, 4);  // the search from scratch; no gear change while waiting
  EXPECT_EQ(rt.zrkAI.shift, 0);
}

TEST(SimZrkAi, OverRevUnderTheShiftPolicyDamagesTheEngine) {
  DriverConfig policy;
  policy.ZRKAIShiftPolicy = true;
  Runtime rt = zrkCar(zrkProfile(), policy);
  roll(rt, 100, 101);  // top slot 7 turns 8,500 > 1.15 · 7,000
  rt.zrkAI.gear = 7;
  rt.zrkAI.clutch = 1;
  TickInput in = live();
  in.DamageMode = 0;
  ASSERT_TRUE(stepZRKAI(rt, 1, kTraits, in));
  EXPECT_EQ(rt.zrkAI.gear, 7);
  EXPECT_EQ(rt.RPM(), 8500);
  EXPECT_GT(rt.EngineDamage(), 0);

  // Without the policy the over-rev is only counted by the drive estimate.
  Runtime plain = zrkCar(zrkProfile());
  roll(plain, 100, 101);
  plain.zrkAI.gear = 7;
  plain.zrkAI.clutch = 1;
  ASSERT_TRUE(stepZRKAI(plain, 1, kTraits, in));
  EXPECT_EQ(plain.EngineDamage(), 0);
  plain.si(state::EngineRPM, 8000);
  ASSERT_TRUE(zrkAIDrive(plain, 100, in));
  EXPECT_GT(plain.EngineDamage(), 0);
}

TEST(SimZrkAi, SelectByPullAndRPM) {
  Runtime rt = zrkCar(zrkProfile());
  struct Case {
    int gear;
    double v, demand;
    int want;
  };
  const Case cases[] = {
      {3, 30, 0.5, 4},            // past the redline
      {3, 20, 0.1, 4},            // light demand: the next gear turns 3,400 >= 2.2 · idle
      {3, 20, 0.5, 3},            // the next gear pulls less
      {4, 10, 0.5, 3},            // the lower gear pulls 1.5 times harder
      {4, 10, 0.4, 4},            // ... but the demand is too light to want it
      {3, 3, 0.1, 2},             // 720 RPM is below 1.35 · idle
      {3, 5, 0.5, 2},             // first gear pulls much harder
      {2, 5, 0.5, 2},             // no gear below the first
      {7, 300, 1, 7},             // no gear above the top
  };
  for (const Case& c : cases) EXPECT_EQ(zrkAISelect(rt, c.gear, false, c.v, c.demand), c.want) << c.gear << " " << c.v;
}

TEST(SimZrkAi, ManualGearWithErrorsUpshiftsAtItsTargetAndDownshiftsBelowWhereItLeft) {
  // Seed 0 makes no mistake on the first upshift at difficulty 3; rising
  // torque puts every upshift target at the redline, 7,000.
  DriverConfig d;
  d.ZRKAIShiftPolicy = true;
  d.ZRKAIManualErrors = true;
  d.ZRKAIDifficulty = 3;
  ASSERT_EQ(ZRKAIUpshiftRPMOffset(0, 0, 1, 3), 0);
  struct Case {
    const char* name;
    int gear;
    double v, demand;
    int lastGear;
    std::int32_t lastRPM;
    int want;
  };
  const Case cases[] = {
      {"below the target", 4, 30, 0.3, 0, 0, 4},                    // 5,100 RPM
      {"at the target", 4, 41.2, 0.3, 0, 0, 5},                     // 7,004 RPM
      {"light demand, next gear above 2.2 idle", 4, 14, 0.1, 0, 0, 5},  // 1,820 in gear 5
      {"light demand, next gear below it", 4, 13, 0.1, 0, 0, 4},     // 1,690 in gear 5
      {"lugging", 4, 6, 0.3, 0, 0, 3},                               // 1,020 < 1.35 · 800
      {"lugging, left gear 3 lower", 4, 6, 0.3, 3, 2000, 4},         // gear 3 would turn 2,040
      {"lugging, left gear 3 higher", 4, 6, 0.3, 3, 2100, 3},
      {"lugging, left another gear lower", 4, 6, 0.3, 2, 2000, 3},
      {"first gear has no gear below", 2, 2, 0.3, 0, 0, 2},
      {"top gear has none above", 7, 90, 0.3, 0, 0, 7},              // 7,650 RPM
  };
  for (const Case& c : cases) {
    Runtime rt = zrkCar(zrkProfile(), d);
    rt.zrkAI.lastUpshiftGear = c.lastGear;
    rt.zrkAI.lastUpshiftRPM = c.lastRPM;
    EXPECT_EQ(zrkAIManualGear(rt, c.gear, 1, c.v, c.demand, live()), c.want) << c.name;
    if (c.gear < 7) {
      EXPECT_EQ(rt.zrkAI.targetGear, c.gear) << c.name;
      EXPECT_EQ(rt.zrkAI.targetRPM, 7000) << c.name;
    }
  }

  // Full demand in first gear shifts at 5,950 RPM where first gear would
  // only spin its wheels; less demand waits for the target.
  Runtime first = zrkCar(zrkProfile(), d);
  EXPECT_EQ(zrkAIManualGear(first, 2, 1, 17.2, 0.85, live()), 3);  // 6,020 RPM
  EXPECT_EQ(zrkAIManualGear(first, 2, 1, 17.2, 0.8, live()), 2);

  // An early upshift lowers the RPM the driver would come back down at:
  // with idle at 3,000, gear 4 at 23 m/s lugs, and gear 3 would turn 6,120.
  std::uint32_t seed = 0;
  while (ZRKAIUpshiftRPMOffset(seed, 0, 1, 0) > -1000) ++seed;
  d.ZRKAISeed = seed;
  d.ZRKAIDifficulty = 0;
  Runtime lugging = zrkCar(zrkProfile(), d);
  lugging.Parameters.SetInt(param::IdleRPM, 3000);
  const std::int32_t target = ZRKManualUpshiftRPM(lugging, 3);
  ASSERT_GT(target, 6120);
  ASSERT_LT(target + ZRKAIUpshiftRPMOffset(seed, 0, 1, 0), 6120);
  EXPECT_EQ(zrkAIManualGear(lugging, 4, 1, 23, 0.3, live()), 3);  // no upshift made yet
  lugging.zrkAI.upshifts = 1;
  EXPECT_EQ(zrkAIManualGear(lugging, 4, 1, 23, 0.3, live()), 4);
}

TEST(SimZrkAi, AutomaticSelectionDecidesOnAScratchBasis) {
  EngineProfile e = testcars::profileWithRows(8, 8);
  DriverConfig automatic;
  automatic.Automatic = true;
  Runtime rt = zrkCar(e, automatic);
  rt.sb(state::PreviousGear, 5);
  rt.sb(state::DownshiftBlip, 1);
  rt.sw(state::ShiftTimer, 3);
  rt.sf(state::SignedSpeed, 12.5);
  rt.sf(state::ThrottleFraction, 0.25);
  rt.zrkStockUpshift = false;
  // Slot 2 turns 190 RPM per m/s: 7,600 at 40 m/s, above 7,000 − 875.
  EXPECT_EQ(zrkAISelect(rt, 2, true, 40, 1), 3);
  EXPECT_EQ(rt.b(state::PreviousGear), 5);
  EXPECT_EQ(rt.b(state::DownshiftBlip), 1);
  EXPECT_EQ(rt.word(state::ShiftTimer), 3);
  EXPECT_EQ(rt.f(state::SignedSpeed), 12.5);
  EXPECT_EQ(rt.f(state::ThrottleFraction), 0.25);
  EXPECT_FALSE(rt.zrkStockUpshift);
  EXPECT_EQ(zrkAISelect(rt, 3, true, 20, 1), 3);
}

TEST(SimZrkAi, DriveEstimateSlipsTheClutchThroughAGearChange) {
  Runtime rt = zrkCar(zrkProfile());
  const TickInput in = live();
  rt.zrkAI.gear = 3;
  rt.zrkAI.clutch = 1;
  const double v = 20;
  const double torque = TorqueAtRPM(rt, 4800, in);
  const double m = std::min(8.0, rt.gearValue(GearTable::DriveAccelPerNm, 3) * torque);
  const double drag = 0.24504773 * (v * ((rt.f(state::DragCoefficient) * v) * v));
  struct Case {
    int shift, duration;
    double factor;
  };
  const Case cases[] = {{0, 0, 1}, {4, 4, 0.12}, {1, 4, 0.4 - 0.28 / 4}, {2, 4, 0.26}};
  for (const Case& c : cases) {
    rt.zrkAI.shift = c.shift;
    rt.zrkAI.duration = c.duration;
    const auto drive = zrkAIDrive(rt, v, in);
    ASSERT_TRUE(drive);
    EXPECT_NEAR(*drive, m * c.factor - drag, 1e-5) << c.shift;
    EXPECT_EQ(*drive, static_cast<float>(*drive));
  }
  EXPECT_GT(drag, 0);

  // A cut-off at or below the road RPM leaves only the drag.
  EngineProfile cut = zrkProfile();
  cut.CutoffRPM = 4800;
  Runtime limited = zrkCar(cut);
  limited.zrkAI = rt.zrkAI;
  limited.zrkAI.shift = 0;
  const double limitedDrag = 0.24504773 * (v * ((limited.f(state::DragCoefficient) * v) * v));
  EXPECT_EQ(*zrkAIDrive(limited, v, in), static_cast<float>(-limitedDrag));
}

TEST(SimZrkAi, DriveEstimateNeedsAForwardGear) {
  DriverConfig coupled;
  coupled.ZRKAICoupling = true;
  Runtime rt = zrkCar(zrkProfile());
  Runtime c = zrkCar(zrkProfile(), coupled);
  c.zrkAI.drive = 3.25;
  const TickInput in = live();
  for (int gear : {0, 1, 8, -1}) {
    rt.zrkAI.gear = gear;
    EXPECT_FALSE(zrkAIDrive(rt, 10, in)) << gear;
  }
  c.zrkAI.gear = 1;
  EXPECT_EQ(zrkAIDrive(c, 10, in), 3.25);  // the coupled engine's drive
  c.zrkAI.gear = 0;
  EXPECT_FALSE(zrkAIDrive(c, 10, in));
  rt.zrkAI.gear = 3;
  rt.si(state::AiReversing, 2);
  EXPECT_FALSE(zrkAIDrive(rt, 10, in));
}

TEST(SimZrkAi, CoupledStartRunsThePlayerEngine) {
  DriverConfig coupled;
  coupled.ZRKAICoupling = true;
  Runtime rt = zrkCar(zrkProfile(), coupled);
  roll(rt, 0, 30);
  rt.zrkAI.gear = 1;  // as the grid launch leaves it
  rt.sb(state::ThrottleRequest, 7);
  rt.sb(state::Throttle, 9);
  rt.sf(state::SignedSpeed, 0.5);
  rt.sw(state::ShiftTimer, 2);

  ASSERT_TRUE(stepZRKAI(rt, 1, kTraits, live()));
  EXPECT_EQ(rt.zrkAI.gear, 2);
  EXPECT_EQ(rt.zrkAI.shift, 6);  // the whole gear-change delay, from the next pass on
  EXPECT_EQ(rt.i(state::AiShiftCountdown), 6);
  EXPECT_EQ(rt.zrkAI.throttle, 16);
  EXPECT_EQ(rt.zrkAI.clutch, 0.125);
  // The player's fields are the caller's again.
  EXPECT_EQ(rt.b(state::ThrottleRequest), 7);
  EXPECT_EQ(rt.b(state::Throttle), 9);
  EXPECT_EQ(rt.f(state::SignedSpeed), 0.5);
  EXPECT_EQ(rt.word(state::ShiftTimer), 2);
  EXPECT_EQ(rt.vec(state::LocalVelocity).z, 0);

  ASSERT_TRUE(stepZRKAI(rt, 3, kTraits, live()));
  EXPECT_EQ(rt.zrkAI.shift, 3);
  EXPECT_EQ(rt.zrkAI.throttle, 64);
  EXPECT_EQ(rt.i(state::AiShiftCountdown), 3);

  // Waiting controls: no drive, the engine idles.
  rt.si(state::EngineRPM, 3000);
  TickInput waiting = live();
  waiting.ControlsLive = false;
  ASSERT_TRUE(stepZRKAI(rt, 1, kTraits, waiting));
  EXPECT_EQ(rt.zrkAI.drive, 0);
  EXPECT_EQ(rt.RPM(), 800);
}

TEST(SimZrkAi, ManualErrorsCountUpshiftsAndRememberWhereTheyWereMade) {
  DriverConfig d;
  d.ZRKAIShiftPolicy = true;
  d.ZRKAIManualErrors = true;
  d.ZRKAIDifficulty = 3;
  Runtime rt = zrkCar(zrkProfile(), d);
  ASSERT_EQ(ZRKAIUpshiftRPMOffset(0, 0, 1, 3), 0);
  roll(rt, 30, 31);  // slot 3 turns 7,200, past its upshift RPM 7,000
  rt.zrkAI.gear = 3;
  rt.zrkAI.clutch = 1;
  ASSERT_TRUE(stepZRKAI(rt, 1, kTraits, live()));
  EXPECT_EQ(rt.zrkAI.gear, 4);
  EXPECT_EQ(rt.zrkAI.upshifts, 1u);
  EXPECT_EQ(rt.zrkAI.lastUpshiftGear, 3);
  EXPECT_EQ(rt.zrkAI.lastUpshiftRPM, 7200);
  EXPECT_EQ(rt.zrkAI.targetGear, 3);
  EXPECT_EQ(rt.zrkAI.targetRPM, 7000);
  EXPECT_EQ(rt.zrkAI.shift, 6);  // with manual errors the delay is not drawn
  EXPECT_EQ(rt.zrkAI.ordinal, 0u);
}

}  // namespace
}  // namespace kelmor::sim
