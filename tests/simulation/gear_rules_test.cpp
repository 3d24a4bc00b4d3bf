#include "simulation/gear_rules.h"

#include "run_cars.h"
#include "sim/parameter_layout.h"
#include "sim/state_layout.h"
#include "sim/zrk_ai_launch.h"
#include "simulation/stand_runtime.h"
#include "simulation/strategy.h"

#include <gtest/gtest.h>

namespace kelmor::simulation {
namespace {

namespace state = sim::state;
using testsupport::CarpCar;

// A stand of a configuration on a level road with the given gearbox.
sim::Runtime standOf(const vehicle::Document& doc, const carp::Document* chassis, bool automatic) {
  Conditions c;
  c.HalfSize = {0.88f, 0.55f, 2.0f};
  auto stand = standRuntime(automatic, doc.TXT() != nullptr, testcars::physicsOf(doc, chassis), c);
  EXPECT_TRUE(stand) << (stand ? "" : stand.error().message());
  return stand ? stand->runtime : sim::Runtime{};
}

// The rules of a player mode on the CARP test car's manual gearbox
// (redline 7,200, idle 900).
GearRules carpRules(std::string_view mode) {
  GearRules r;
  r.mode = mode;
  r.idle = 900;
  r.redline = 7200;
  r.rows = {-250, 0, 400, 260, 190, 150, 120, 100};
  return r;
}

void inGear(sim::Runtime& rt, int slot) {
  rt.sb(state::Gear, static_cast<std::uint8_t>(slot));
  rt.sb(state::GearRequest, static_cast<std::uint8_t>(slot));
}

// Whether the rules ask for the next gear at the engine speed rpm of the slot.
bool upshiftsAt(sim::Runtime& rt, const GearRules& rules, int slot, double rpm) {
  inGear(rt, slot);
  std::int32_t lateWait = 0;
  requestUpshift(rt, rules, rpm / rules.rows[static_cast<std::size_t>(slot)], 0, lateWait);
  return rt.b(state::GearRequest) == slot + 1;
}

TEST(SimulationGearRules, GearboxChoice) {
  struct Case {
    std::string_view mode;
    bool zrk;
    std::int32_t aggression;
    bool automatic;
  } cases[] = {
      {"", false, 0, true},          {"auto", true, 0, true},           {"fixed", false, 0, false},
      {"force", true, 0, false},     {"redline", false, 0, false},      {"manual-preset", true, 0, false},
      {"manual-optimized", false, 0, false}, {"ai", false, 5, true},    {"ai-manual", false, 5, true},
      {"ai", true, 2, true},         {"ai", true, 3, false},            {"ai-manual", true, 0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(automaticGearbox(c.mode, c.zrk, c.aggression), c.automatic)
        << "mode \"" << c.mode << "\" zrk " << c.zrk << " aggression " << c.aggression;
  }
}

TEST(SimulationGearRules, FixedGearMustBeOnTheCar) {
  const vehicle::Document car = testcars::txtCar();  // record 3 = 8 slots: six forward gears
  for (int gear = 1; gear <= 7; ++gear) {
    sim::Runtime rt = standOf(car, nullptr, false);
    GearRules rules = carpRules(ModeFixed);
    rules.fixedGear = gear;
    const double firstGearSpeedPerRPM = rt.gearValue(sim::GearTable::SpeedPerRPM, 2);
    ASSERT_NE(firstGearSpeedPerRPM, 0);
    const Result<int> slot = startGearSlot(rt, rules, 0);
    if (gear == 7) {
      ASSERT_FALSE(slot);
      EXPECT_EQ(slot.error().message(), "fixed gear 7 unavailable");
      continue;
    }
    ASSERT_TRUE(slot) << slot.error().message();
    EXPECT_EQ(*slot, gear + 1);
    EXPECT_EQ(rt.Gear(), gear + 1);
    EXPECT_EQ(rt.b(state::GearRequest), gear + 1);
    EXPECT_EQ(rt.b(state::PreviousGear), gear + 1);
    // From fourth gear up the first gear's SpeedPerRPM entry is cleared.
    EXPECT_EQ(rt.gearValue(sim::GearTable::SpeedPerRPM, 2), gear >= 4 ? 0 : firstGearSpeedPerRPM) << gear;

    // The hold after a tick puts it back whatever the physics did.
    rt.sb(state::Gear, 1);
    holdFixedGear(rt, rules);
    EXPECT_EQ(rt.Gear(), gear + 1);
  }
}

TEST(SimulationGearRules, RollingStartSlot) {
  const vehicle::Document txt = testcars::txtCar();
  const carp::Document chassis = testcars::carpText();
  const vehicle::Document zrk = testcars::zrkCar();
  const double at80 = 80 / 3.6;
  struct Case {
    const char* name;
    std::string_view mode;
    bool automatic;
    bool zrk;
    double startMPS;
    int slot;
  } cases[] = {
      // Automatic rows 380, 240, ...: 380 × 22.2 = 8,444 RPM is past 95 % of
      // 7,200; 240 × 22.2 = 5,333 is not.
      {"auto from 80", ModeAuto, true, false, at80, 3},
      {"auto from standstill", ModeAuto, true, false, 0, 2},
      // Manual rows 400, 260: 260 × 22.2 = 5,778.
      {"preset from 80", ModeManualPreset, false, false, at80, 3},
      {"redline on CARP keeps first", ModeRedline, false, false, at80, 2},
      {"force on CARP keeps first", ModeForce, false, false, at80, 2},
      {"redline on ZRK climbs", ModeRedline, false, true, at80, 3},
      // So fast that no gear is below 95 %: the top slot.
      {"auto at 200 m/s", ModeAuto, true, false, 200, 5},
  };
  for (const Case& c : cases) {
    sim::Runtime rt = c.zrk ? standOf(zrk, &chassis, c.automatic) : standOf(txt, nullptr, c.automatic);
    GearRules rules = carpRules(c.mode);
    rules.automatic = c.automatic;
    rules.zrkDocument = c.zrk;
    if (c.automatic) rules.rows = {-250, 0, 380, 240, 170, 130};
    const Result<int> slot = startGearSlot(rt, rules, c.startMPS);
    ASSERT_TRUE(slot) << c.name;
    EXPECT_EQ(*slot, c.slot) << c.name;
    EXPECT_EQ(rt.Gear(), c.slot) << c.name;
  }
}

TEST(SimulationGearRules, ThresholdsOfEachMode) {
  sim::Runtime rt = standOf(testcars::txtCar(), nullptr, false);
  // Five forward gears: slots 2 to 6, top slot 6.
  rt.Parameters.SetInt(sim::param::ManualGearCount, 7);

  // Redline: 98 % of 7,200 = 7,056 RPM, or the fraction.
  GearRules redline = carpRules(ModeRedline);
  EXPECT_FALSE(upshiftsAt(rt, redline, 2, 7055));
  EXPECT_TRUE(upshiftsAt(rt, redline, 2, 7056.5));
  redline.shiftFraction = 0.5;
  EXPECT_TRUE(upshiftsAt(rt, redline, 4, 3600.5));
  EXPECT_FALSE(upshiftsAt(rt, redline, 4, 3599));
  // Never from the top slot, neutral or reverse.
  EXPECT_FALSE(upshiftsAt(rt, redline, 6, 9000));
  EXPECT_FALSE(upshiftsAt(rt, redline, 1, 9000));

  // Preset with two thresholds: gears 1 and 2 use them, 3 and 4 use 98 %.
  GearRules preset = carpRules(ModeManualPreset);
  preset.thresholds = {6000, 6500};
  EXPECT_FALSE(upshiftsAt(rt, preset, 2, 5999));
  EXPECT_TRUE(upshiftsAt(rt, preset, 2, 6000.5));
  EXPECT_TRUE(upshiftsAt(rt, preset, 3, 6500.5));
  EXPECT_FALSE(upshiftsAt(rt, preset, 4, 7055));
  EXPECT_TRUE(upshiftsAt(rt, preset, 4, 7056.5));
  EXPECT_TRUE(upshiftsAt(rt, preset, 5, 7056.5));
  // Thresholds beyond the engine's range act as the redline and the idle.
  preset.thresholds = {9000, 100};
  EXPECT_FALSE(upshiftsAt(rt, preset, 2, 7199));
  EXPECT_TRUE(upshiftsAt(rt, preset, 2, 7200.5));
  EXPECT_FALSE(upshiftsAt(rt, preset, 3, 899));
  EXPECT_TRUE(upshiftsAt(rt, preset, 3, 900.5));
  // The preset waits for a running gear change to end.
  rt.sw(state::ShiftTimer, 3);
  EXPECT_FALSE(upshiftsAt(rt, preset, 3, 5000));
  rt.sw(state::ShiftTimer, 0);

  // Force on a CARP car: the engine analysis' shift point, never above the
  // fraction of the redline.
  GearRules force = carpRules(ModeForce);
  force.forceShiftRPM = {5200, 6000};
  EXPECT_FALSE(upshiftsAt(rt, force, 2, 5199));
  EXPECT_TRUE(upshiftsAt(rt, force, 2, 5200.5));
  force.shiftFraction = 0.7;  // 5,040
  EXPECT_TRUE(upshiftsAt(rt, force, 2, 5040.5));
  // A gear without an analysis entry uses the fraction rule.
  EXPECT_FALSE(upshiftsAt(rt, force, 4, 5039));
  EXPECT_TRUE(upshiftsAt(rt, force, 4, 5040.5));

  // A change under way (request ahead of the gear) gets no second request.
  inGear(rt, 3);
  rt.sb(state::GearRequest, 4);
  std::int32_t wait = 0;
  requestUpshift(rt, redline, 100, 0, wait);
  EXPECT_EQ(rt.b(state::GearRequest), 4);

  // No upshift requests for the automatic gearbox, a fixed gear or a
  // CARP-only computer driver; and never a lower gear.
  for (std::string_view mode : {ModeAuto, ModeFixed, ModeAI}) {
    GearRules none = carpRules(mode);
    none.automatic = mode != ModeFixed;
    none.carpAI = mode == ModeAI;
    EXPECT_FALSE(upshiftsAt(rt, none, 3, 9000)) << mode;
    EXPECT_EQ(rt.b(state::GearRequest), 3) << mode;
  }
  EXPECT_FALSE(upshiftsAt(rt, redline, 5, 1000));
  EXPECT_EQ(rt.b(state::GearRequest), 5);
}

TEST(SimulationGearRules, ZRKUpshiftTable) {
  const carp::Document chassis = testcars::carpText();
  sim::Runtime rt = standOf(testcars::zrkCar(), &chassis, false);
  GearRules force = carpRules(ModeForce);
  force.zrkDocument = true;
  ASSERT_TRUE(force.wantsZRKUpshiftTable());

  // Slots 2 to 6 get the car's own shift points unless the run gives
  // thresholds; reverse, neutral and the top slot hold 0.
  const std::vector<std::int32_t> own = zrkUpshiftTable(rt, {});
  ASSERT_EQ(own.size(), 8u);
  EXPECT_EQ(own[0], 0);
  EXPECT_EQ(own[1], 0);
  EXPECT_EQ(own[7], 0);
  for (int slot = 2; slot < 7; ++slot) EXPECT_EQ(own[static_cast<std::size_t>(slot)], sim::ZRKManualUpshiftRPM(rt, slot));
  const std::vector<std::int32_t> given = zrkUpshiftTable(rt, {5000, 5100});
  EXPECT_EQ(given[2], 5000);
  EXPECT_EQ(given[3], 5100);
  EXPECT_EQ(given[4], own[4]);

  // Force with a fraction of 0.9: the lower of 6,480 and the table's point.
  force.zrkUpshift = {0, 0, 6000, 7150, 6600, 0, 0, 0};
  force.shiftFraction = 0.9;
  EXPECT_FALSE(upshiftsAt(rt, force, 2, 5999));
  EXPECT_TRUE(upshiftsAt(rt, force, 2, 6000));
  EXPECT_FALSE(upshiftsAt(rt, force, 3, 6479));
  EXPECT_TRUE(upshiftsAt(rt, force, 3, 6480.5));
  // Without a fraction the table's point alone, even above 98 %.
  force.shiftFraction = 0;
  EXPECT_FALSE(upshiftsAt(rt, force, 3, 7100));
  EXPECT_TRUE(upshiftsAt(rt, force, 3, 7150.5));
  // With the table, the decision waits while a gear change runs.
  rt.sw(state::ShiftTimer, 2);
  EXPECT_FALSE(upshiftsAt(rt, force, 2, 6500));
  rt.sw(state::ShiftTimer, 0);

  // A ZRK computer driver upshifts at its table's point moved by its seeded
  // error, which only a detailed run makes.
  GearRules ai = carpRules(ModeAIManual);
  ai.zrkDocument = true;
  ai.zrkAI = true;
  ai.zrkUpshift = force.zrkUpshift;
  ai.detailed = false;
  EXPECT_FALSE(upshiftsAt(rt, ai, 2, 5999));
  EXPECT_TRUE(upshiftsAt(rt, ai, 2, 6000));
  rt.sw(state::ShiftTimer, 1);
  EXPECT_FALSE(upshiftsAt(rt, ai, 2, 6500));
  rt.sw(state::ShiftTimer, 0);
}

}  // namespace
}  // namespace kelmor::simulation
