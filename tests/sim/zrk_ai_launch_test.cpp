#include "sim/zrk_ai_launch.h"

#include "sim/engine.h"
#include "sim/parameter_layout.h"
#include "sim/state_layout.h"
#include "sim/zrk_ai.h"
#include "test_cars.h"
#include "zrk_test_car.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <vector>

namespace kelmor::sim {
namespace {

using testcars::carpCar;
using testcars::newCar;
using testcars::withTorque;
using testcars::zrkCar;
using testcars::zrkProfile;

// A tick of the wait before a start.
TickInput beforeStart(std::uint32_t tick, std::uint32_t start) {
  TickInput in;
  in.Tick = tick;
  in.StartTick = start;
  return in;
}

TEST(SimZrkAiMix, KnownValuesAndWrapAround) {
  // Worked out with an independent implementation of the hash.
  EXPECT_EQ(zrkAIMix(0, 0, 0, 0), 0u);
  EXPECT_EQ(zrkAIMix(1, 0, 0, 0), 0x688990c0u);
  EXPECT_EQ(zrkAIMix(0, 0, 1, 0xA1B2C3D4u), 0x9a6673bdu);
  EXPECT_EQ(zrkAIMix(12345, 7, 3, 0), 0x27873f1eu);
  EXPECT_EQ(zrkAIMix(0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0x24BE37A1u), 0xc02b7d6au);
}

TEST(SimZrkAiErrors, UpshiftOffsetsAreRepeatableClampedAndBounded) {
  EXPECT_EQ(ZRKAIUpshiftRPMOffset(0, 0, 1, 2), ZRKAIUpshiftRPMOffset(0, 0, 1, 2));
  const std::int32_t spreads[4] = {1001, 701, 451, 251};
  const int chances[4] = {380, 210, 95, 5};
  for (std::int32_t difficulty = 0; difficulty < 4; ++difficulty) {
    int errors = 0;
    bool early = false, late = false;
    for (std::uint32_t seed = 0; seed < 20000; ++seed) {
      const std::int32_t o = ZRKAIUpshiftRPMOffset(seed, 3, seed % 7 + 1, difficulty);
      if (o == 0) continue;
      ++errors;
      early |= o < 0;
      late |= o > 0;
      ASSERT_GE(std::abs(o), 100) << seed;
      ASSERT_LE(std::abs(o), spreads[difficulty] + 99) << seed;
    }
    // The share of mistakes follows the chance per mille.
    EXPECT_NEAR(errors / 20.0, chances[difficulty], 15) << difficulty;
    EXPECT_TRUE(early && late) << difficulty;
  }
  for (std::uint32_t seed = 0; seed < 2000; ++seed) {
    EXPECT_EQ(ZRKAIUpshiftRPMOffset(seed, 1, 2, -1), ZRKAIUpshiftRPMOffset(seed, 1, 2, 0));
    EXPECT_EQ(ZRKAIUpshiftRPMOffset(seed, 1, 2, 5), ZRKAIUpshiftRPMOffset(seed, 1, 2, 3));
  }
}

// The error table row by row: for many seeds each mistake is drawn exactly
// as the row's chance, spread and band say.
TEST(SimZrkAiErrors, ErrorTableRowByRow) {
  struct Row {
    std::uint32_t upshiftChance, upshiftSpread, shiftTickChance, launchChance, launchSpread;
    std::int64_t launchBand;
  };
  const Row rows[4] = {
      {380, 1001, 260, 680, 1401, 260},
      {210, 701, 125, 460, 1001, 200},
      {95, 451, 85, 210, 701, 145},
      {5, 251, 5, 6, 301, 80},
  };
  for (std::int32_t difficulty = 0; difficulty < 4; ++difficulty) {
    const Row& row = rows[difficulty];
    for (std::uint32_t seed = 0; seed < 300; ++seed) {
      // Upshift n = 3 of car 2.
      const std::uint32_t u = zrkAIMix(seed, 2, 3, 0xA1B2C3D4u);
      std::int32_t offset = 0;
      if (u % 1000 < row.upshiftChance) {
        offset = static_cast<std::int32_t>((u >> 12) % row.upshiftSpread) + 100;
        if (u >> 31) offset = -offset;
      }
      ASSERT_EQ(ZRKAIUpshiftRPMOffset(seed, 2, 3, difficulty), offset) << difficulty << " " << seed;

      DriverConfig d;
      d.ZRKAISeed = seed;
      d.ZRKAIDifficulty = difficulty;
      d.ZRKAIGridLaunch = true;
      Runtime car = zrkCar(zrkProfile(), d);

      // The first drawn gear change of a neutral driver (skill 1, control
      // style 1, aggression 2) with a base of 10 ticks: 9, or 4 to 11 more.
      const std::uint32_t s = zrkAIMix(seed, 0, 1, 0);
      const int ticks = s % 1000 < 9 * row.shiftTickChance / 12 ? 9 + static_cast<int>((s >> 16) & 7) + 4 : 9;
      ASSERT_EQ(zrkAIShiftTicks(car, 1, 1, 2, 10, false), ticks) << difficulty << " " << seed;

      // The held launch RPM 100 ticks before the start around a target of
      // 4,000 (idle 800, ceiling 7,000): with the engine already there the
      // call leaves it, anywhere else it moves.
      const std::uint32_t h = zrkAIMix(seed, 0, 0, 0x24BE37A1u);
      std::int64_t m = 4000;
      if (h % 1000 < row.launchChance) {
        const std::int64_t e = (h >> 12) % row.launchSpread + 240;
        m = h >> 31 ? m - e : m + e;
      }
      m = std::min(std::max(800 + row.launchBand, m), 7000 - row.launchBand);
      const std::int64_t p = (((h >> 22) & 31) + 100) % 32;
      m += row.launchBand * ((p > 16 ? 32 - p : p) - 8) / 8;
      m = std::min<std::int64_t>(std::max<std::int64_t>(800, m), 7000);
      car.zrkAI.launchTarget = 4000;
      car.si(state::EngineRPM, static_cast<std::int32_t>(m));
      ASSERT_TRUE(UpdateZRKAIGridLaunch(car, beforeStart(412, 512)));
      ASSERT_EQ(car.RPM(), m) << difficulty << " " << seed;
    }
  }
}

TEST(SimZrkAiErrors, LateUpshiftWaitsFourTicksForAnOffsetOf150) {
  EXPECT_EQ(ZRKAILateShiftTicks(150), 4);
  EXPECT_EQ(ZRKAILateShiftTicks(1), 3);
  EXPECT_EQ(ZRKAILateShiftTicks(81), 4);
  struct Step {
    double rpm;
    bool ready;
    std::int32_t wait;
  };
  // Target 6,000 with +150: the shift comes when the wait has counted down
  // to 1 (the RPM never reaches 6,150 here).
  const std::vector<Step> slow = {{5990, false, 0}, {6000, false, 4}, {6040, false, 3}, {6080, false, 2},
                                  {6120, true, 1}};
  std::int32_t wait = 0;
  for (const Step& s : slow) {
    EXPECT_EQ(ZRKAIUpshiftReady(6000, 150, 800, 7000, 1, wait, s.rpm), s.ready) << s.rpm;
    EXPECT_EQ(wait, s.wait) << s.rpm;
  }
  // ... or at 6,150 RPM when that comes first.
  wait = 0;
  EXPECT_FALSE(ZRKAIUpshiftReady(6000, 150, 800, 7000, 1, wait, 6000));
  EXPECT_TRUE(ZRKAIUpshiftReady(6000, 150, 800, 7000, 1, wait, 6150));
  // Several ticks at once count down, but never below 1.
  wait = 4;
  EXPECT_TRUE(ZRKAIUpshiftReady(6000, 150, 800, 7000, 9, wait, 6010));
  EXPECT_EQ(wait, 1);
}

TEST(SimZrkAiErrors, OffsetMovesTheTargetWithinBounds) {
  struct Case {
    std::int32_t target, offset;
    double firstReady;  // the lowest RPM that is ready
  };
  const Case cases[] = {
      {6000, -200, 5800},   // early
      {6000, 0, 6000},      // no mistake
      {6000, -6000, 1080},  // at least 135 % of idle 800
      {7500, -100, 7400},
      {7600, 500, 7700},    // at most 110 % of redline 7,000
  };
  for (const Case& c : cases) {
    std::int32_t wait = 0;
    EXPECT_FALSE(ZRKAIUpshiftReady(c.target, c.offset, 800, 7000, 1, wait, c.firstReady - 1)) << c.target;
    if (c.offset > 0) wait = 0;  // the late wait started by the call above is not under test
    EXPECT_TRUE(ZRKAIUpshiftReady(c.target, c.offset, 800, 7000, 1, wait, c.firstReady)) << c.target;
  }
}

TEST(SimZrkAiErrors, ShiftPullIsTheCappedDriveAndZeroPastTheCutoff) {
  Runtime rt = zrkCar(zrkProfile());
  TickInput plain;
  plain.DamageMode = 1;
  const double perNm = rt.gearValue(GearTable::DriveAccelPerNm, 2);
  EXPECT_EQ(zrkShiftPull(rt, 2, 4000), static_cast<float>(TorqueAtRPM(rt, 4000, plain) * perNm));
  EXPECT_EQ(zrkShiftPull(rt, 2, 100), zrkShiftPull(rt, 2, 800));  // below idle counts as idle
  EXPECT_EQ(zrkDriveCap(rt, 2), 10);
  EXPECT_EQ(zrkDriveCap(rt, 3), 8);

  EngineProfile strong = withTorque(zrkProfile(), [](int) { return 900.0f; });
  strong.CutoffRPM = 6000;
  Runtime capped = zrkCar(strong);
  EXPECT_EQ(zrkShiftPull(capped, 2, 3000), 10);
  EXPECT_EQ(zrkShiftPull(capped, 3, 3000), 8);
  EXPECT_EQ(zrkShiftPull(capped, 2, 5999), 10);
  EXPECT_EQ(zrkShiftPull(capped, 2, 6000), 0);

  DriverConfig serial2;
  serial2.ModelSerial = 2;
  Runtime other = zrkCar(strong, serial2);
  EXPECT_EQ(zrkShiftPull(other, 2, 3000), 14);
  EXPECT_EQ(zrkShiftPull(other, 4, 3000), 10);

  strong.DriveCapMPS2 = 6.5f;
  Runtime own = zrkCar(strong);
  EXPECT_EQ(zrkShiftPull(own, 2, 3000), 6.5);
}

TEST(SimZrkAiErrors, ManualUpshiftRPMWhereTheNextGearPullsHarder) {
  // Torque peaks at 4,000 RPM (sample 16) and falls to 200 N·m at 7,000.
  EngineProfile peaked = withTorque(zrkProfile(), [](int k) {
    return k <= 16 ? 200.0f + 12.5f * static_cast<float>(k) : 400.0f - 16.0f * static_cast<float>(k - 16);
  });
  Runtime rt = zrkCar(peaked);
  const std::int32_t idle = 800;
  for (int g = 2; g <= 6; ++g) {
    const std::int32_t limit = 7000;
    const double q = static_cast<float>(rt.gearValue(GearTable::ManualRPMPerMPS, g + 1) /
                                        rt.gearValue(GearTable::ManualRPMPerMPS, g));
    auto pulls = [&](std::int32_t r) {
      const std::int32_t next = std::max(idle, static_cast<std::int32_t>(static_cast<float>(r * q)));
      return zrkShiftPull(rt, g + 1, next) > zrkShiftPull(rt, g, r);
    };
    // One RPM at a time from the top: the lowest RPM from which the next
    // gear keeps pulling harder.
    const std::int32_t floor = std::max(idle, limit * 55 / 100);
    std::int32_t want = limit;
    if (pulls(limit - 1)) {
      want = limit - 1;
      while (want - 1 >= floor && pulls(want - 1)) --want;
    }
    EXPECT_EQ(ZRKManualUpshiftRPM(rt, g), want) << "gear " << g;
  }
  EXPECT_LT(ZRKManualUpshiftRPM(rt, 2), 7000);

  // The limits: no upshift from the top gear, neutral or reverse.
  EXPECT_EQ(ZRKManualUpshiftRPM(rt, 7), 7000);
  EXPECT_EQ(ZRKManualUpshiftRPM(rt, 1), 7000);
  // Rising torque: the lower gear always pulls harder, so the limit.
  EXPECT_EQ(ZRKManualUpshiftRPM(zrkCar(zrkProfile()), 3), 7000);
  // Equal gear rows (q = 1): the limit, the cut-off when lower.
  EngineProfile cut = peaked;
  cut.CutoffRPM = 6500;
  Runtime equal = zrkCar(cut);
  equal.setGearValue(GearTable::ManualRPMPerMPS, 4, equal.gearValue(GearTable::ManualRPMPerMPS, 3));
  EXPECT_EQ(ZRKManualUpshiftRPM(equal, 3), 6500);
  // Without an engine image the redline.
  EXPECT_EQ(ZRKManualUpshiftRPM(newCar(carpCar()), 3), 7000);
}

TEST(SimZrkAiErrors, FirstGearIsLeftEarlyWhenItWouldOnlySpinItsWheels) {
  Runtime rt = zrkCar(zrkProfile());
  TickInput in;
  // r = (7000 · 85 + 99) / 100 = 5,950; first gear pulls 7.4 m/s², the rear
  // wheels hold about 6.
  EXPECT_EQ(zrkAIFirstShiftRPM(rt, 6500, in), 5950);
  EXPECT_EQ(zrkAIFirstShiftRPM(rt, 5950, in), 5950);
  EXPECT_EQ(zrkAIFirstShiftRPM(rt, 5000, in), 5000);  // already earlier

  struct Case {
    const char* name;
    void (*change)(Runtime&, TickInput&);
  };
  const Case keep[] = {
      {"grip boost", [](Runtime&, TickInput& i) { i.GripBoost = true; }},
      {"assist bit 0", [](Runtime&, TickInput& i) { i.AssistFlags = 0x01; }},
      {"airborne", [](Runtime& r, TickInput&) { r.sw(state::Airborne, 1); }},
      {"loose surface", [](Runtime& r, TickInput&) { r.si(state::SurfaceIndex, 2); }},
      {"tilted", [](Runtime& r, TickInput&) {
         Matrix m = Matrix::Identity();
         m.at(1, 1) = 0.7f;
         r.sm(state::StopOrientation, m);
       }},
      {"weather 3", [](Runtime& r, TickInput&) { r.si(state::Weather, 3); }},
      {"negative weather", [](Runtime& r, TickInput&) { r.si(state::Weather, -1); }},
      {"first gear not shorter", [](Runtime& r, TickInput&) { r.Parameters.SetFloat(param::ManualRPMPerMPS[3], 400); }},
      {"grippy tyres", [](Runtime& r, TickInput&) { r.Parameters.SetFloat(param::UndersteerGradient, 1); }},
      {"front drive", [](Runtime& r, TickInput&) { r.Parameters.SetFloat(param::FrontDriveShare, 1); }},
  };
  for (const Case& c : keep) {
    Runtime car = zrkCar(zrkProfile());
    TickInput i;
    c.change(car, i);
    EXPECT_EQ(zrkAIFirstShiftRPM(car, 6500, i), 6500) << c.name;
  }
  // Surface 25 is material 25 & 31: grip 0.87, too loose.
  Runtime loose = zrkCar(zrkProfile());
  loose.si(state::SurfaceIndex, 57);
  EXPECT_EQ(zrkAIFirstShiftRPM(loose, 6500, in), 6500);
  loose.si(state::SurfaceIndex, 33);  // material 1
  EXPECT_EQ(zrkAIFirstShiftRPM(loose, 6500, in), 5950);
}

TEST(SimZrkAiErrors, ShiftTicksAreBaseWithManualErrorsAndDrawnOtherwise) {
  DriverConfig manual;
  manual.ZRKAIManualErrors = true;
  Runtime rt = zrkCar(zrkProfile(), manual);
  EXPECT_EQ(zrkAIShiftTicks(rt, 2, 2, 5, 10, false), 10);
  EXPECT_EQ(rt.zrkAI.ordinal, 0u);

  // Skill 1, control style 1, aggression 2: 92 % of 10 ticks is 9 (rounded).
  int lengthened = 0;
  std::set<int> manualExtra, automaticExtra;
  for (std::uint32_t seed = 0; seed < 4000; ++seed) {
    DriverConfig d;
    d.ZRKAISeed = seed;
    d.ZRKAIDifficulty = 0;
    Runtime car = zrkCar(zrkProfile(), d);
    const int t = zrkAIShiftTicks(car, 1, 1, 2, 10, false);
    EXPECT_EQ(car.zrkAI.ordinal, 1u);
    if (t != 9) {
      ++lengthened;
      manualExtra.insert(t - 9);
    }
    const int a = zrkAIShiftTicks(car, 1, 1, 2, 10, true);
    EXPECT_EQ(car.zrkAI.ordinal, 2u);
    if (a != 9) automaticExtra.insert(a - 9);
    if (seed == 7) {  // the same seed and count give the same length
      Runtime again = zrkCar(zrkProfile(), d);
      EXPECT_EQ(zrkAIShiftTicks(again, 1, 1, 2, 10, false), t);
    }
  }
  // (12 − 2 − 1) · 260 / 12 = 195 per mille.
  EXPECT_NEAR(lengthened / 4.0, 195, 25);
  EXPECT_EQ(manualExtra, (std::set<int>{4, 5, 6, 7, 8, 9, 10, 11}));
  EXPECT_EQ(automaticExtra, (std::set<int>{2, 3, 4, 5}));
}

TEST(SimZrkAiLaunch, OptimalLaunchRPMIsTheFirstWithin2PercentOfTheBestPull) {
  // Torque 100 N·m up to 2,500 RPM, 150 at 2,750, 200 from 3,000 on; no cap.
  EngineProfile e = withTorque(zrkProfile(), [](int k) { return k <= 10 ? 100.0f : (k == 11 ? 150.0f : 200.0f); });
  e.DriveCapMPS2 = 100;
  EXPECT_EQ(ZRKAIOptimalLaunchRPM(zrkCar(e)), 3000);
  // The cut-off ends the walk at 2,930: 800, 850, …, 2,900, then 2,930.
  e.CutoffRPM = 2931;
  EXPECT_EQ(ZRKAIOptimalLaunchRPM(zrkCar(e)), 2930);
  // A cut-off just above idle leaves idle alone.
  e.CutoffRPM = 801;
  EXPECT_EQ(ZRKAIOptimalLaunchRPM(zrkCar(e)), 800);
}

TEST(SimZrkAiLaunch, GridLaunchOnlyHoldsAComputerDriverBeforeTheStart) {
  DriverConfig on;
  on.ZRKAIGridLaunch = true;
  Runtime rt = zrkCar(zrkProfile(), on);
  EXPECT_TRUE(UpdateZRKAIGridLaunch(rt, beforeStart(0, 10)));
  EXPECT_FALSE(UpdateZRKAIGridLaunch(rt, beforeStart(10, 10)));
  TickInput live = beforeStart(0, 10);
  live.ControlsLive = true;
  EXPECT_FALSE(UpdateZRKAIGridLaunch(rt, live));
  Runtime off = zrkCar(zrkProfile());
  EXPECT_FALSE(UpdateZRKAIGridLaunch(off, beforeStart(0, 10)));
  Runtime carp = newCar(carpCar(), on);
  EXPECT_FALSE(UpdateZRKAIGridLaunch(carp, beforeStart(0, 10)));
}

TEST(SimZrkAiLaunch, EngineIdlesUntilTheLastStretch) {
  EngineProfile e = zrkProfile();
  e.RedlineRPM = 5800;  // H − I = 5,000: the last stretch is 2 · 5,000 / 250 + 64 = 104 ticks
  DriverConfig on;
  on.ZRKAIGridLaunch = true;
  Runtime rt = zrkCar(e, on);
  rt.si(state::EngineRPM, 3000);
  rt.sb(state::Gear, 3);
  rt.zrkAI.upshifts = 5;
  rt.zrkStockUpshift = true;
  for (std::uint32_t remaining : {600u, 105u}) {
    ASSERT_TRUE(UpdateZRKAIGridLaunch(rt, beforeStart(1000 - remaining, 1000)));
    EXPECT_EQ(rt.RPM(), 800) << remaining;
    EXPECT_EQ(rt.Gear(), 1);
    EXPECT_EQ(rt.b(state::GearRequest), 1);
    EXPECT_EQ(rt.b(state::PreviousGear), 1);
    EXPECT_EQ(rt.zrkAI.gear, 1);
    EXPECT_EQ(rt.zrkAI.upshifts, 0u);
    EXPECT_EQ(rt.zrkAI.launchTarget, 0);
    EXPECT_FALSE(rt.zrkStockUpshift);
  }
  ASSERT_TRUE(UpdateZRKAIGridLaunch(rt, beforeStart(1000 - 104, 1000)));
  EXPECT_EQ(rt.zrkAI.launchTarget, ZRKAIOptimalLaunchRPM(rt));
  EXPECT_GT(rt.RPM(), 800);
  EXPECT_LE(rt.RPM(), 1050);
}

// The engine speeds of the grid launch over 256 physics ticks before a
// start at tick 512, as the launch preparation runs it.
std::vector<std::int32_t> gridLaunch(std::uint32_t seed, std::int32_t difficulty, std::int32_t car = 0) {
  DriverConfig d;
  d.ZRKAIGridLaunch = true;
  d.ZRKAISeed = seed;
  d.ZRKAIDifficulty = difficulty;
  Runtime rt = zrkCar(zrkProfile(), d);
  rt.si(state::CarNumber, car);
  std::vector<std::int32_t> rpm;
  for (std::uint32_t tick = 0; tick < 512; tick += 2) {
    EXPECT_TRUE(UpdateZRKAIGridLaunch(rt, beforeStart(tick, 512)));
    rpm.push_back(rt.RPM());
    // The throttle that holds the engine speed, once the driver revs it.
    const std::int32_t want = 512 - tick > 113 ? 0 : std::min(255, (rt.RPM() * 255 + 7000 - 1) / 7000);
    EXPECT_EQ(rt.zrkAI.throttle, want) << tick;
  }
  return rpm;
}

TEST(SimZrkAiLaunch, LaunchRPMMovesInBoundedStepsAndRepeatsPerSeed) {
  std::set<std::int32_t> finals;
  for (std::uint32_t seed = 0; seed < 40; ++seed) {
    const std::vector<std::int32_t> rpm = gridLaunch(seed, static_cast<std::int32_t>(seed % 4));
    std::int32_t previous = 800;
    for (std::size_t k = 0; k < rpm.size(); ++k) {
      ASSERT_GE(rpm[k], 800);
      ASSERT_LE(rpm[k], 7000);
      ASSERT_LE(rpm[k] - previous, 250) << seed << " " << k;
      ASSERT_GE(rpm[k] - previous, -150) << seed << " " << k;
      previous = rpm[k];
    }
    EXPECT_GT(rpm.back(), 800);
    finals.insert(rpm.back());
    EXPECT_EQ(gridLaunch(seed, static_cast<std::int32_t>(seed % 4)), rpm);
  }
  EXPECT_GT(finals.size(), 10u);  // the seed makes a difference
  // Difficulties outside 0..3 are clamped.
  for (std::uint32_t seed = 0; seed < 10; ++seed) {
    EXPECT_EQ(gridLaunch(seed, -1), gridLaunch(seed, 0));
    EXPECT_EQ(gridLaunch(seed, 5), gridLaunch(seed, 3));
  }
  // The car's number is part of the seed.
  bool differs = false;
  for (std::uint32_t seed = 0; seed < 10; ++seed) differs |= gridLaunch(seed, 0, 0) != gridLaunch(seed, 0, 1);
  EXPECT_TRUE(differs);
}

}  // namespace
}  // namespace kelmor::sim
