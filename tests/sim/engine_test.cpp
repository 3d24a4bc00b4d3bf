/*
 * Runs the engine step tick by tick and checks RPM, acceleration and side effects against
 * hand-worked numbers: neutral revving, the ZRK curve-end and cut-off targets, the rev limiter,
 * torque interpolation and damage scaling, over-rev damage and what blocks it, drive caps,
 * wheelspin, the over-speed lock, gear-change blips, a stopped engine and extreme ratios. running
 * builds the shared tick input; longCurveCar and driving build cars. Every case uses a new Runtime
 * or a copy, so no state carries over.
 */
#include "sim/engine.h"

#include "sim/control_filter.h"
#include "test_cars.h"

#include <gtest/gtest.h>

#include <vector>

namespace kelmor::sim {
namespace {

using testcars::carpCar;
using testcars::newCar;

// Damage mode 1 is the default because, as the damage tests show, it keeps both over-rev damage
// and the torque penalty off.
TickInput running(std::int32_t damageMode = 1) {
  TickInput in;
  in.Tick = 400;
  in.StartTick = 0;
  in.ControlsLive = true;
  in.DamageMode = damageMode;
  return in;
}

// A ZRK engine whose torque curve runs to 10,000 RPM (41 samples, 250 apart).
PhysicsParameters longCurveCar(std::int32_t cutoff) {
  // Padding to 41 samples stretches the curve to 40 · 250 = 10,000 RPM, above the 7,000 redline.
  EngineProfile e = testcars::profileWithRows(6, 4);
  while (e.TorqueNM.size() < 41) e.TorqueNM.push_back(300);
  e.CutoffRPM = cutoff;
  PhysicsParameters p = carpCar();
  // A helper returning a value cannot use ASSERT, so a rejected profile is only reported.
  EXPECT_TRUE(p.SetEngineProfile(e));
  return p;
}

TEST(Engine, NeutralFullThrottleFromIdleToRedline) {
  // Worked out by hand: the throttle opens 16 per tick; the throttle target
  // is chop(7000 · Throttle/255) (never below idle); below it the RPM climbs
  // 250 per tick, capped at the target.
  Runtime rt = newCar(carpCar());
  rt.sb(state::ThrottleRequest, 255);
  // Tick 1: throttle 16 gives chop(7000 · 16/255) = 439, below idle, so 800. Tick 2: throttle 32
  // gives 878, within one 250 step. Then the RPM climbs 250 a tick until 6,878 + 250 is capped at
  // 7,000.
  const std::vector<int> want = {800,  878,  1128, 1378, 1628, 1878, 2128, 2378, 2628, 2878, 3128, 3378, 3628, 3878,
                                 4128, 4378, 4628, 4878, 5128, 5378, 5628, 5878, 6128, 6378, 6628, 6878, 7000, 7000};
  std::vector<int> seen;
  for (std::size_t t = 0; t < want.size(); ++t) {
    FilterControls(rt, running());
    EXPECT_EQ(EngineAcceleration(rt, running()), 0);  // neutral at rest: no drive, no drag
    seen.push_back(rt.RPM());
  }
  EXPECT_EQ(seen, want);

  // Closing the throttle: the target falls with it and the RPM falls 150 per tick.
  rt.sb(state::ThrottleRequest, 0);
  const std::vector<int> falling = {6850, 6700, 6550, 6400, 6250, 6100};
  seen.clear();
  for (std::size_t t = 0; t < falling.size(); ++t) {
    FilterControls(rt, running());
    EngineAcceleration(rt, running());
    seen.push_back(rt.RPM());
  }
  EXPECT_EQ(seen, falling);
  EXPECT_EQ(rt.i(state::Wheelspin), 0);
}

// Setting ThrottleFraction directly skips the control filter, so the target is redline at once; 30
// ticks of 250 cover 800 to 7,000.
TEST(Engine, NeutralRisesAndFallsToTheThrottleTargetNeverBelowIdle) {
  Runtime rt = newCar(carpCar());
  rt.sf(state::ThrottleFraction, 1);
  for (int t = 0; t < 30; ++t) EngineAcceleration(rt, running());
  EXPECT_EQ(rt.RPM(), 7000);
  rt.sf(state::ThrottleFraction, 0);
  EngineAcceleration(rt, running());
  EXPECT_EQ(rt.RPM(), 6850);
  for (int t = 0; t < 60; ++t) EngineAcceleration(rt, running());
  EXPECT_EQ(rt.RPM(), 800);
}

TEST(Engine, ZrkNeutralTargetIsTheCutoffOrTheCurveEnd) {
  struct Case {
    std::int32_t cutoff;
    float throttle;
    std::int32_t want;
  };
  const Case cases[] = {
      {0, 1, 10000},     // the curve end, above redline
      {0, 0.5f, 5000},   // scaled by the throttle
      {8000, 1, 8000},   // the fuel cut-off
      {6500, 1, 7000},   // a cut-off below redline is raised to it
  };
  for (const auto& c : cases) {
    Runtime rt = newCar(longCurveCar(c.cutoff));
    rt.sf(state::ThrottleFraction, c.throttle);
    // Sixty ticks of 250 reach even the 10,000 curve end from idle.
    for (int t = 0; t < 60; ++t) EngineAcceleration(rt, running());
    EXPECT_EQ(rt.RPM(), c.want) << c.cutoff << " " << c.throttle;
  }
}

TEST(Engine, RevLimiterWithoutAnEngineImage) {
  struct Case {
    std::int32_t rpm;
    int handbrake;
  };
  // Both start above redline and land on it in one tick; only 9,400, above R + R/3, also sets the
  // handbrake.
  for (const Case& c : {Case{9400, 1}, Case{9300, 0}}) {  // R + R/3 = 9,333
    Runtime rt = newCar(carpCar());
    rt.si(state::EngineRPM, c.rpm);
    rt.sf(state::ThrottleFraction, 1);  // the target is redline: nothing else moves the RPM
    EngineAcceleration(rt, running());
    EXPECT_EQ(rt.RPM(), 7000) << c.rpm;
    EXPECT_EQ(rt.b(state::Handbrake), c.handbrake) << c.rpm;
  }
}

TEST(Engine, TorqueCurveLookup) {
  Runtime rt = newCar(carpCar());  // samples 150, 170, 190, 210, ... every 500 RPM
  TickInput plain = running(1);
  // Below 0 RPM the first sample holds; past the last sample the last one holds.
  EXPECT_EQ(TorqueAtRPM(rt, 0, plain), 150);
  EXPECT_EQ(TorqueAtRPM(rt, -300, plain), 150);
  EXPECT_EQ(TorqueAtRPM(rt, 10000, plain), 240);  // sample 20 exactly
  EXPECT_EQ(TorqueAtRPM(rt, 20000, plain), 240);
  EXPECT_EQ(TorqueAtRPM(rt, 1250, plain), 200);   // 20 · 2.5 + (190 − 2 · 20)
  // The expected value repeats the engine's rounding order, fmul then store then fadd, so the
  // comparison can be exact.
  const double x = store(fmul(1337, fp(0.002f)));
  EXPECT_EQ(TorqueAtRPM(rt, 1337, plain), store(fadd(fmul(20, x), 150)));

  // Damage 0.5 cuts torque by 0.5/4 in modes 0 and 2: 200 · 0.875 = 175; mode 1 ignores it.
  rt.sf(state::EngineDamageLevel, 0.5);
  EXPECT_EQ(TorqueAtRPM(rt, 1250, running(0)), 175);  // × (1 − 0.5/4)
  EXPECT_EQ(TorqueAtRPM(rt, 1250, running(2)), 175);
  EXPECT_EQ(TorqueAtRPM(rt, 1250, running(1)), 200);

  Runtime zrk = newCar(longCurveCar(0));  // 200 + 5k N·m every 250 RPM
  // 625 is 2.5 steps of 250, halfway between 210 and 215.
  EXPECT_EQ(TorqueAtRPM(zrk, 625, plain), 212.5);  // between samples 2 and 3
  EXPECT_EQ(TorqueAtRPM(zrk, 500, plain), 210);
}

TEST(Engine, DamageAboveNinetyFivePercentOfRedline) {
  Runtime rt = newCar(carpCar());
  rt.sb(state::Gear, 3);
  TickInput in = running(0);
  in.Tick = 10;
  rt.si(state::EngineRPM, 6650);  // exactly 7000 · 95 / 100
  damageEngine(rt, 1, in);
  EXPECT_EQ(rt.EngineDamage(), 0);
  rt.si(state::EngineRPM, 6651);
  damageEngine(rt, 1, in);
  // One call just over the threshold adds the 24-bit-rounded ratio 6651/6650 times 0.03125,
  // slightly over 1/32.
  const double once = store(fmul(store(Round24(6651.0 / 6650)), 0.03125));
  EXPECT_EQ(rt.EngineDamage(), once);

  struct Case {
    const char* name;
    void (*edit)(Runtime&, TickInput&);
  };
  const Case blocked[] = {
      {"damage mode 1", [](Runtime&, TickInput& i) { i.DamageMode = 1; }},
      {"never-damaged flag", [](Runtime& r, TickInput&) { r.sb(state::CarFlags, 0x20); }},
      {"before the start", [](Runtime&, TickInput& i) { i.StartTick = i.Tick; }},
      {"neutral", [](Runtime& r, TickInput&) { r.sb(state::Gear, 1); }},
      {"race state 3", [](Runtime& r, TickInput&) {
         r.sb(state::CarFlags, 0x01);
         r.si(state::RaceState, 3);
       }},
  };
  for (const auto& c : blocked) {
    // Each case copies the car already holding one dose, so an unchanged level shows the call did
    // nothing.
    Runtime r = rt;
    TickInput i = in;
    c.edit(r, i);
    damageEngine(r, 1, i);
    EXPECT_EQ(r.EngineDamage(), once) << c.name;
  }
  Runtime raceOnly = rt;
  raceOnly.si(state::RaceState, 4);  // without flag 0x01 the race state does not protect
  damageEngine(raceOnly, 1, in);
  EXPECT_GT(raceOnly.EngineDamage(), once);
}

// A CARP car with a huge engine, driving in gear at speed v with the pedal
// down.
Runtime driving(int gear, float v, std::uint32_t serial = 0) {
  PhysicsParameters p = carpCar();
  // Torque 5000 at all 21 samples lets the drive caps, not the curve, set the acceleration.
  for (int k = 0; k < 21; ++k) p.SetFloat(param::EngineTorque[k], 5000);
  DriverConfig d;
  d.ModelSerial = serial;
  Runtime rt = newCar(p, d);
  rt.sb(state::Gear, static_cast<std::uint8_t>(gear));
  rt.sv(state::LocalVelocity, Vector{0, 0, v});
  rt.sf(state::SignedSpeed, v);
  rt.si(state::EngineRPM, wrapAbs(fist(fmul(v, rt.gearValue(GearTable::ManualRPMPerMPS, gear)))));
  rt.sb(state::ThrottleRequest, 255);
  rt.sb(state::Throttle, 255);
  rt.sf(state::ThrottleFraction, 1);
  return rt;
}

TEST(Engine, DriveCaps) {
  struct Case {
    int gear;
    float v;
    std::uint32_t serial;
    double drive;
  };
  const Case cases[] = {
      {2, 5, 0, 10}, {3, 8, 0, 8}, {2, 5, 2, 14}, {3, 8, 2, 10}, {0, -2, 0, -6},
  };
  for (const auto& c : cases) {
    Runtime rt = driving(c.gear, c.v, c.serial);
    const double drag = cubicEngineDrag(rt, c.v);
    // Forward, the capped drive loses the drag; in reverse, drive −6 gains twice the drag. Serial
    // 2 raises the caps from 10 to 14 in slot 2 and 8 to 10 in slot 3.
    const double want = c.v >= 0 ? store(fsub(c.drive, drag)) : store(fadd(c.drive, fmul(drag, 2)));
    EXPECT_EQ(EngineAcceleration(rt, running()), want) << c.gear << " serial " << c.serial;
    EXPECT_EQ(rt.i(state::Wheelspin), 0);
  }
}

TEST(Engine, WheelspinDropsTheRPM) {
  Runtime rt = driving(2, 5);  // road RPM 1,750
  rt.si(state::EngineRPM, 4000);  // 2,250 above it: more than R/6
  EngineAcceleration(rt, running());
  EXPECT_EQ(rt.i(state::Wheelspin), 1);
  EXPECT_EQ(rt.RPM(), 3990);  // the table's 10 for the first gear

  Runtime low = driving(2, 5);
  low.si(state::EngineRPM, 4000);
  low.sf(state::ThrottleFraction, 0.1f);  // target below 2,000: 125 per tick
  EngineAcceleration(low, running());
  EXPECT_EQ(low.RPM(), 3875);
}

TEST(Engine, OverSpeedLockAfterATooLowGear) {
  // From 380 the counter steps by weather; weather 2 lands exactly on the 384 ceiling.
  for (int weather : {0, 1, 2}) {
    Runtime rt = driving(2, 30);  // 30 m/s in first: far beyond 1.15 × its redline speed
    rt.sb(state::ThrottleRequest, 0);
    rt.sb(state::Throttle, 0);
    rt.sf(state::ThrottleFraction, 0);
    rt.si(state::EngineRPM, 7000);
    rt.si(state::Weather, weather);
    rt.si(state::LockCounter, 380);
    EngineAcceleration(rt, running());
    EXPECT_EQ(rt.i(state::Wheelspin), 1);
    EXPECT_EQ(rt.b(state::Handbrake), 1);
    EXPECT_EQ(rt.i(state::LockCounter), weather == 0 ? 381 : (weather == 1 ? 383 : 384)) << weather;  // steps 1, 3, 4, at most 384
  }
}

TEST(Engine, GearChangeRevsAndBlips) {
  struct Case {
    const char* name;
    int downshift;
    int brake;
    float throttle;
    std::int32_t spoilerMode;
    std::int32_t from;
    std::int32_t want;
  };
  // During a change into slot 3 (shift blip 250, brake blip 350).
  const Case cases[] = {
      {"free rev", 0, 0, 1, 0, 3000, 3050},  // delay 6 > 4: 50 per tick
      {"spoiler mode 8", 0, 0, 1, 8, 3000, 3025},
      {"limiter doubles the rev", 0, 0, 1, 0, 7500, 7100},  // clamped to redline first
      {"shift blip", 1, 0, 1, 0, 3000, 3250},
      {"brake blip", 1, 100, 1, 0, 3000, 3350},
      {"blip needs throttle", 1, 0, 0, 0, 3000, 3000},
      {"blip stops at redline", 1, 0, 1, 0, 6900, 7000},
  };
  // ShiftTimer 3 with Gear and GearRequest both 3 puts the engine mid-change. The 7,500 case is
  // clamped to 7,000 before the doubled rev of 100 is added.
  for (const auto& c : cases) {
    PhysicsParameters p = carpCar();
    p.SetInt(param::SpoilerMode, c.spoilerMode);
    Runtime rt = newCar(p);
    rt.sb(state::Gear, 3);
    rt.sb(state::GearRequest, 3);
    rt.sw(state::ShiftTimer, 3);
    // A downshift adds the 250 shift blip only with throttle; any brake value selects the 350
    // brake blip instead.
    rt.sb(state::DownshiftBlip, static_cast<std::uint8_t>(c.downshift));
    rt.sb(state::Brake, static_cast<std::uint8_t>(c.brake));
    rt.sf(state::ThrottleFraction, c.throttle);
    rt.si(state::EngineRPM, c.from);
    EngineAcceleration(rt, running());
    EXPECT_EQ(rt.RPM(), c.want) << c.name;
  }
}

TEST(Engine, EngineOffWindsDownToIdle) {
  Runtime rt = newCar(carpCar());
  // A stopped engine returns 0, clears wheelspin and falls 150 a tick but stops at idle: 1,000 to
  // 850, then 800 rather than 700.
  rt.sb(state::EngineOff, 1);
  rt.si(state::EngineRPM, 1000);
  rt.si(state::Wheelspin, 1);
  EXPECT_EQ(EngineAcceleration(rt, running()), 0);
  EXPECT_EQ(rt.RPM(), 850);
  EXPECT_EQ(rt.i(state::Wheelspin), 0);
  EngineAcceleration(rt, running());
  EXPECT_EQ(rt.RPM(), 800);
}

TEST(Engine, HostileGearRatiosStayDefined) {
  // Absurd ratios turn into saturated integers, not undefined behaviour.
  PhysicsParameters p = carpCar();
  // 1e38 RPM per m/s times 50 m/s lies far beyond any integer range.
  p.SetFloat(param::ManualRPMPerMPS[2], 1e38f);
  Runtime rt = newCar(p);
  rt.sb(state::Gear, 2);
  rt.sv(state::LocalVelocity, Vector{0, 0, 50});
  rt.sf(state::SignedSpeed, 50);
  rt.sf(state::ThrottleFraction, 1);
  for (int t = 0; t < 3; ++t) EngineAcceleration(rt, running());
  EXPECT_GE(rt.RPM(), 800);
}

// The road-speed RPM replaces the given value only when it is above both redline and that value;
// the CARP car gets 7,000 back.
TEST(Engine, ZrkRPMFollowsRoadSpeedAboveRedline) {
  Runtime rt = newCar(longCurveCar(0));
  rt.sb(state::Gear, 2);  // 190 RPM per m/s
  rt.sv(state::LocalVelocity, Vector{0, 0, 40});
  EXPECT_EQ(zrkPlayerRPMStore(rt, 7000), 7600);  // 40 · 190 above redline
  EXPECT_EQ(zrkPlayerRPMStore(rt, 7700), 7700);
  rt.sv(state::LocalVelocity, Vector{0, 0, 30});
  EXPECT_EQ(zrkPlayerRPMStore(rt, 7000), 7000);  // 5,700: below redline
  Runtime carp = newCar(carpCar());
  carp.sb(state::Gear, 2);
  carp.sv(state::LocalVelocity, Vector{0, 0, 40});
  EXPECT_EQ(zrkPlayerRPMStore(carp, 7000), 7000);
}

}  // namespace
}  // namespace kelmor::sim
