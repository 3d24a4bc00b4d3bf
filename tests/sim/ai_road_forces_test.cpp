/*
 * Tests the AI driver's road-force step: gear and RPM choice, the grip table, brake and drive
 * acceleration, the lookahead lateral speed, the full road forces and the low-speed forces. Each
 * test builds a Runtime with aiCar, sets its speeds with drive and uses standRoad where a road is
 * needed. It then calls one function and reads back the state fields that function wrote. Cars
 * with an engine image are checked against a twin runtime stepped directly through the ZRK
 * functions. Errors come back as messages, and a failing call leaves the accelerations it would
 * have written unchanged.
 */
#include "sim/ai_road_forces.h"

#include "sim/ai_target_speed.h"
#include "sim/engine.h"
#include "sim/parameter_layout.h"
#include "sim/state_layout.h"
#include "sim/zrk_ai.h"
#include "test_cars.h"
#include "zrk_test_car.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace kelmor::sim {
namespace {

using testcars::carpCar;
using testcars::ExpectPerSurfaceAndWeather;
using testcars::SurfaceRun;
using testcars::newCar;
using testcars::zrkCar;
using testcars::zrkProfile;

// The same driver traits go to every gear update in this file.
const AiDriverTraits kTraits{1, 1, 2};
// Computed once and used as the reference speed in every gear update. The gear case comments quote
// it as 20.11635 m/s.
const float kReference = AiReferenceSpeed(-1, 0);

// The AI acceleration table of the test cars: entry j is 1 + j / 4 m/s².
float accEntry(int j) { return 1.0f + static_cast<float>(j) / 4.0f; }

// The CARP test car (top speed 65 m/s, brakes 10 m/s², gear-change delay 6)
// with the AI acceleration table above, on dry asphalt.
Runtime aiCar() {
  Runtime rt = newCar(carpCar());
  // Writes 112 four-byte floats from parameter offset 676, so entry j holds accEntry(j) and every
  // expected drive value can be named by its entry.
  for (int j = 0; j < 112; ++j) rt.Parameters.SetFloat(676 + 4 * j, accEntry(j));
  return rt;
}

// The driver's speeds: road speed and current speed v, target t, and the car
// moving straight ahead at v.
void drive(Runtime& rt, float v, float target) {
  // Road speed, AI speed and both velocities all get v along z, so the car moves straight ahead
  // with no sideways component.
  rt.sf(state::AiRoadSpeed, v);
  rt.sf(state::AiSpeed, v);
  rt.sf(state::AiTargetSpeed, target);
  rt.sv(state::Velocity, Vector{0, 0, v});
  rt.sv(state::LocalVelocity, Vector{0, 0, v});
}

// The stand's virtual road: three records whose right vectors are (1, 0, 0).
frd::Track standRoad() {
  // Three records are used because the lookahead reads the record two segments away and reports
  // the road unavailable with fewer records.
  frd::Track road;
  road.VRoad.resize(3);
  // With every right vector along x, the lateral speed read from the road is the world x velocity.
  for (auto& block : road.VRoad) block.Right = {1, 0, 0};
  return road;
}

// Damage mode 1 is the mode in which the damage tests below see no reduction of the drive or of
// the speed limit.
AiStepInput noDamage() {
  AiStepInput in;
  in.DamageMode = 1;
  in.Difficulty = 2;
  in.RaceMode = 1;
  in.ControlsLive = true;
  return in;
}

TEST(SimAiGear, ClosestForwardGearToTheBandAndTheLowerWinsATie) {
  Runtime rt = aiCar();
  const float rows[6] = {300, 400, 100, 80, 60, 50};
  // Fills slots 2 to 7 with RPM per m/s, so at 10 m/s slot 2 turns 3,000 and slot 3 turns 4,000.
  for (int k = 0; k < 6; ++k) rt.Parameters.SetFloat(param::ManualRPMPerMPS[k + 2], rows[k]);
  drive(rt, 10, 20);  // band 7,000 · 0.5 = 3,500: slots 2 and 3 turn 3,000 and 4,000
  UpdateAiGearAndRPMForDriver(rt, 1, kTraits, kReference, {});
  // Both gears lie 500 RPM from the 3,500 band, and the tie goes to the lower slot.
  EXPECT_EQ(rt.Gear(), 2);
  EXPECT_EQ(rt.b(state::GearRequest), 2);
  // A gear change restarts the countdown at the car's gear-change delay of 6.
  EXPECT_EQ(rt.i(state::AiShiftCountdown), 6);
  // RPM moves from the 800 it holds toward the 3,000 of the new gear by (3000 − 800) >> 3 = 275,
  // giving 1,075.
  EXPECT_EQ(rt.RPM(), 800 + (2200 >> 3));
}

TEST(SimAiGear, BandAndFloorFollowTheTarget) {
  struct Case {
    const char* name;
    float roadSpeed, target;
    std::int32_t countdown;
    int wantGear;
    std::int32_t wantRPM;
  };
  // Default rows 350, 240, 170, …; reference 20.11635 m/s.
  const Case cases[] = {
      {"high target, band 0.8 R", 22, 40, 0, 3, 800 + ((5280 - 800) >> 3)},
      {"high target far ahead, band R − 200", 19, 40, 0, 2, 800 + ((6650 - 800) >> 3)},
      {"high target, floor 0.4 R", 22, 40, 3, 1, 800 + ((2800 - 800) >> 3)},
      {"low target, floor 0.2 R", 10, 20, 3, 1, 800 + ((1400 - 800) >> 3)},
  };
  // With countdown 0 the gear nearest the band is picked, and RPM closes an eighth of the gap to
  // that gear's RPM at the road speed. During a countdown the gear stays and RPM closes toward the
  // floor instead: 0.4 · 7000 = 2800 or 0.2 · 7000 = 1400.
  for (const Case& c : cases) {
    Runtime rt = aiCar();
    drive(rt, c.roadSpeed, c.target);
    rt.si(state::AiShiftCountdown, c.countdown);
    UpdateAiGearAndRPMForDriver(rt, 1, kTraits, kReference, {});
    EXPECT_EQ(rt.Gear(), c.wantGear) << c.name;
    EXPECT_EQ(rt.RPM(), c.wantRPM) << c.name;
    // The countdown goes down by the one elapsed tick, or restarts at 6 when it was 0.
    EXPECT_EQ(rt.i(state::AiShiftCountdown), c.countdown > 0 ? c.countdown - 1 : 6) << c.name;
  }
  // A negative target counts by its size.
  Runtime rt = aiCar();
  // The target −40 is treated like 40, so the result matches the first case's gear 3.
  drive(rt, 22, -40);
  UpdateAiGearAndRPMForDriver(rt, 1, kTraits, kReference, {});
  EXPECT_EQ(rt.Gear(), 3);
}

// With a countdown running, the target is the floor 0.2 · R, which is 1007, 1008, 993 and 992 for
// the four redlines, against an RPM of 1000. The step is the gap divided by 8, truncated toward
// zero: gaps of +7 and −7 leave 1000, +8 gives 1001 and −8 gives 999.
TEST(SimAiGear, RPMClosesAnEighthOfTheGapRoundedDown) {
  struct Case {
    std::int32_t redline;  // the floor 0.2 R is the RPM target during a countdown
    std::int32_t want;
  };
  const Case cases[] = {{5035, 1000}, {5040, 1001}, {4965, 1000}, {4960, 999}, {5000, 1000}};
  for (const Case& c : cases) {
    Runtime rt = aiCar();
    rt.Parameters.SetInt(param::RedlineRPM, c.redline);
    drive(rt, 10, 20);
    rt.si(state::EngineRPM, 1000);
    rt.si(state::AiShiftCountdown, 5);
    UpdateAiGearAndRPMForDriver(rt, 1, kTraits, kReference, {});
    EXPECT_EQ(rt.RPM(), c.want) << c.redline;
  }
}

TEST(SimAiGear, CountdownHoldsTheGear) {
  Runtime rt = aiCar();
  drive(rt, 22, 40);
  rt.sb(state::Gear, 5);
  rt.si(state::AiShiftCountdown, 3);
  // The second argument is the number of elapsed ticks and is taken off the countdown.
  UpdateAiGearAndRPMForDriver(rt, 1, kTraits, kReference, {});
  EXPECT_EQ(rt.i(state::AiShiftCountdown), 2);
  EXPECT_EQ(rt.Gear(), 5);
  rt.si(state::AiShiftCountdown, 2);
  UpdateAiGearAndRPMForDriver(rt, 4, kTraits, kReference, {});
  // The countdown can go below zero, and the gear still holds during this call.
  EXPECT_EQ(rt.i(state::AiShiftCountdown), -2);
  EXPECT_EQ(rt.Gear(), 5);
}

TEST(SimAiGear, ReverseAndSpeedsBeyondEveryGear) {
  Runtime rt = aiCar();
  drive(rt, 5, 5);
  // When reversing, slot 0 is chosen and RPM closes toward 1,500.
  rt.si(state::AiReversing, 1);
  UpdateAiGearAndRPMForDriver(rt, 1, kTraits, kReference, {});
  EXPECT_EQ(rt.Gear(), 0);
  EXPECT_EQ(rt.RPM(), 800 + ((1500 - 800) >> 3));

  // Without an engine image no gear lies within 100,000 RPM of the band at
  // an absurd speed: slot 0 and idle.
  Runtime fast = aiCar();
  drive(fast, 1e6f, 1e6f);
  fast.si(state::EngineRPM, 1800);
  UpdateAiGearAndRPMForDriver(fast, 1, kTraits, kReference, {});
  EXPECT_EQ(fast.Gear(), 0);
  // RPM falls toward idle 800 by (800 − 1800) / 8 = −125.
  EXPECT_EQ(fast.RPM(), 1800 - (1000 >> 3));
}

TEST(SimAiGear, EngineImageHandsTheGearToTheZrkTransmission) {
  Runtime rt = zrkCar(zrkProfile());
  drive(rt, 20, 30);
  // The twin is a full copy stepped through stepZRKAI. The gear update must leave exactly the same
  // state bytes.
  Runtime twin = rt;
  TickInput in;
  in.ControlsLive = true;
  UpdateAiGearAndRPMForDriver(rt, 1, kTraits, kReference, in);
  ASSERT_TRUE(stepZRKAI(twin, 1, kTraits, in));
  EXPECT_EQ(rt.Data, twin.Data);
  EXPECT_EQ(rt.zrkAI.gear, 3);
}

// The grip table is read by surface index and weather.
TEST(SimAiGrip, TableAveragingAndBounds) {
  Runtime rt = aiCar();
  struct Case {
    std::int32_t surface, weather;
    float want;
  };
  // Entries can be checked against the runs of TableEntryByEntry: surface 2 in weather 1 is 0.6525
  // and surface 23 in weather 2 is 0.6.
  const Case cases[] = {{0, 0, 1}, {2, 1, 0.6525f}, {4, 2, 0.735f}, {7, 1, 0.8265f}, {17, 0, 0.98f}, {23, 2, 0.6f}};
  for (const Case& c : cases) {
    rt.si(state::SurfaceIndex, c.surface);
    rt.si(state::Weather, c.weather);
    EXPECT_EQ(*AiGripCoefficient(rt), c.want) << c.surface << "/" << c.weather;
  }
  rt.si(state::SurfaceIndex, 2);
  rt.si(state::Weather, 2);
  // With averaging on, the table value is averaged with 1 in double and the result is stored as a
  // float.
  rt.su(state::GripAveraging, 1);
  EXPECT_EQ(*AiGripCoefficient(rt), static_cast<float>((static_cast<double>(0.5625f) + 1) * 0.5));
  // Surface 24, weather 3 and surface −1 lie outside the table and fail with a message naming both
  // indices.
  for (auto [surface, weather] : {std::pair{24, 0}, std::pair{1, 3}, std::pair{-1, 0}}) {
    rt.si(state::SurfaceIndex, surface);
    rt.si(state::Weather, weather);
    auto g = AiGripCoefficient(rt);
    ASSERT_FALSE(g);
    EXPECT_EQ(g.error().message(),
              "invalid AI material/weather " + std::to_string(surface) + "/" + std::to_string(weather));
  }
}

// The grip table as the game's data lists it: runs of materials sharing
// one row of three weathers.
TEST(SimAiGrip, TableEntryByEntry) {
  // Each run holds the first and last surface index it covers, then the values for weathers 0, 1
  // and 2.
  const SurfaceRun runs[] = {
      {0, 1, 1, 0.87f, 0.75f},          {2, 2, 0.75f, 0.6525f, 0.5625f},   {3, 3, 0.8f, 0.696f, 0.6f},
      {4, 4, 0.98f, 0.8526f, 0.735f},   {5, 5, 0.8f, 0.696f, 0.6f},        {6, 6, 0.75f, 0.6525f, 0.5625f},
      {7, 7, 0.95f, 0.8265f, 0.7125f},  {8, 9, 0.75f, 0.6525f, 0.5625f},   {10, 10, 0.98f, 0.8526f, 0.735f},
      {11, 12, 0.95f, 0.8265f, 0.7125f}, {13, 13, 0.8f, 0.696f, 0.6f},     {14, 14, 1, 0.87f, 0.75f},
      {15, 15, 0.75f, 0.6525f, 0.5625f}, {16, 17, 0.98f, 0.8526f, 0.735f}, {18, 23, 0.8f, 0.696f, 0.6f},
  };
  Runtime rt = aiCar();
  // The helper returns how many entries it checked. 24 · 3 shows that surfaces 0 to 23 are all
  // covered in all three weathers.
  EXPECT_EQ(ExpectPerSurfaceAndWeather(rt, runs, AiGripCoefficient), 24 * 3);
}

TEST(SimAiBrake, DecelerationAndBrakeLight) {
  struct Case {
    const char* name;
    std::uint8_t brake, flags, flags2;
    float target, roadSpeed, forward, error;
    double want;
    std::uint8_t wantBrake;
  };
  // Each case gives the brake state, the car flags, the target, road and forward speeds and the
  // error. The expected result is the deceleration returned and the brake byte left afterwards.
  const Case cases[] = {
      {"stands braked", 255, 0, 0, 0, 0, 0, 0.3f, 0, 255},
      {"standing, error too large", 255, 0, 0, 0, 0, 0, 0.6f, 10, 255},
      {"easing off", 0, 0, 0, 20, 25, 25, -2, 10, 0},
      {"braking hard", 0, 0, 0, 20, 25, 25, -6, 10, 255},
      {"flag 0x20", 0, 0x20, 0, 20, 25, 25, -6, 20, 255},
      {"rolling backwards", 0, 0x20, 0, 20, 25, -1, -6, 40, 255},
      {"second flag 0x02", 0, 0, 0x02, 20, 25, 25, -2, 30, 255},
  };
  for (const Case& c : cases) {
    Runtime rt = aiCar();
    rt.sb(state::Brake, c.brake);
    rt.sb(state::CarFlags, c.flags);
    rt.sb(state::CarFlags2, c.flags2);
    rt.sf(state::AiTargetSpeed, c.target);
    rt.sf(state::AiRoadSpeed, c.roadSpeed);
    rt.sv(state::LocalVelocity, Vector{0, 0, c.forward});
    // Read from the cases: the car's brakes give 10 m/s². Flag 0x20 doubles that to 20, rolling
    // backwards with that flag doubles it again to 40, and the second flag 0x02 gives 30. An error
    // of −2 brakes without the light, −6 turns it on, and 0x02 turns it on even at −2. Standing
    // still with an error of 0.3 returns 0 and keeps the brake at 255.
    EXPECT_EQ(AiBrakeAcceleration(rt, c.error), c.want) << c.name;
    EXPECT_EQ(rt.b(state::Brake), c.wantBrake) << c.name;
  }
}

TEST(SimAiDrive, SpeedBinsOfTheAccelerationTable) {
  struct Case {
    float v;
    int bin;
  };
  // Each case pairs a speed with the table entry it selects. 3.0 picks entry 2 and 3.6 entry 3, 0
  // and 0.4 both pick entry 0, and 111.6 and 200 both pick the last entry, 111.
  const Case cases[] = {{3.0f, 2}, {3.6f, 3}, {200, 111}, {0, 0}, {0.4f, 0}, {29, 28}, {29.5f, 29}, {111.6f, 111}};
  for (const Case& c : cases) {
    Runtime rt = aiCar();
    // A top speed of 300 keeps the speed limit out of every case.
    rt.Parameters.SetFloat(param::TopSpeed, 300);
    drive(rt, c.v, c.v + 1);
    rt.sb(state::Brake, 255);
    EXPECT_EQ(*AiDriveAcceleration(rt, noDamage()), accEntry(c.bin)) << c.v;
    // Driving releases the brake the case set to 255.
    EXPECT_EQ(rt.b(state::Brake), 0);
  }
}

TEST(SimAiDrive, SpeedLimitAndItsFlags) {
  struct Case {
    const char* name;
    std::uint8_t flags;
    float v, scale, limit, bodyDamage;
    std::int32_t damageMode;
    double want;
  };
  // Top speed 65 m/s; the limit of flag 0x20 is AiSpeedLimit.
  const Case cases[] = {
      {"above the top speed", 0, 70, 1, 0, 0, 1, static_cast<float>(70 * -0.01)},
      {"limited above the scaled top speed", 0x01, 60, 0.9f, 0, 0, 1, 0},
      {"limited below the scaled top speed", 0x01, 58, 0.9f, 0, 0, 1, accEntry(58)},
      {"own limit", 0x20, 40, 1, 35, 0, 1, static_cast<float>(40 * -0.01)},
      {"body damage lowers the limit", 0, 52, 1, 0, 0.5f, 0, static_cast<float>(52 * -0.01)},
      {"body damage without damage mode", 0, 52, 1, 0, 0.5f, 1, accEntry(52)},
  };
  // Above its limit the car gets −0.01 · v instead of a table value. At 70 m/s over the 65 m/s top
  // speed that is −0.7. With flag 0x01 and scale 0.9 the limit is 58.5: 60 gets exactly 0, while
  // 58 still gets its table entry. Flag 0x20 uses AiSpeedLimit (35) instead. In damage mode 0,
  // body damage 0.5 pulls the limit below 52, but in mode 1 it has no effect.
  for (const Case& c : cases) {
    Runtime rt = aiCar();
    drive(rt, c.v, c.v + 5);
    rt.sb(state::CarFlags, c.flags);
    rt.sf(state::AiSpeedScale, c.scale);
    rt.sf(state::AiSpeedLimit, c.limit);
    rt.sf(state::BodyDamage, c.bodyDamage);
    AiStepInput in = noDamage();
    in.DamageMode = c.damageMode;
    EXPECT_EQ(*AiDriveAcceleration(rt, in), c.want) << c.name;
  }
}

TEST(SimAiDrive, FactorsOfProgressGripBoostAndSkill) {
  struct Case {
    const char* name;
    void (*set)(Runtime&, AiStepInput&);
    float want;  // the table value 11 m/s² (bin 40) times the factors
  };
  // Every case drives at 40.5 m/s, which selects entry 40: 1 + 40 / 4 = 11 m/s².
  const float base = accEntry(40);
  // The difficulty and race-mode factors only apply once AiProgress is past the start. The "early"
  // case, with difficulty 0 and no progress, keeps the plain table value. Each lambda uses the
  // comma operator to make two settings in one expression.
  const Case cases[] = {
      {"early in the race", [](Runtime&, AiStepInput& i) { i.Difficulty = 0; }, base},
      {"difficulty 0", [](Runtime& r, AiStepInput& i) { r.si(state::AiProgress, 101), i.Difficulty = 0; }, base * 0.9f},
      {"difficulty 1", [](Runtime& r, AiStepInput& i) { r.si(state::AiProgress, 101), i.Difficulty = 1; },
       base * 0.95f},
      {"race mode 2", [](Runtime& r, AiStepInput& i) { r.si(state::AiProgress, 101), i.RaceMode = 2; }, base * 1.05f},
      {"wet grass", [](Runtime& r, AiStepInput&) { r.si(state::SurfaceIndex, 8), r.si(state::Weather, 2); },
       0.5625f * base},
      {"drive boost", [](Runtime& r, AiStepInput&) { r.sf(state::AiDriveBoost, 0.5); }, base * 1.3f},
      {"skill 0 with flag 0x08", [](Runtime& r, AiStepInput& i) { r.sb(state::CarFlags, 0x08), i.EffectiveSkill = 0; },
       static_cast<float>(base * 0.98)},
      {"skill 1 with flag 0x08", [](Runtime& r, AiStepInput& i) { r.sb(state::CarFlags, 0x08), i.EffectiveSkill = 1; },
       static_cast<float>(base * 0.99)},
      {"skill 2 with flag 0x08", [](Runtime& r, AiStepInput& i) { r.sb(state::CarFlags, 0x08), i.EffectiveSkill = 2; },
       base},
  };
  for (const Case& c : cases) {
    Runtime rt = aiCar();
    drive(rt, 40.5f, 50);
    AiStepInput in = noDamage();
    c.set(rt, in);
    EXPECT_EQ(*AiDriveAcceleration(rt, in), c.want) << c.name;
  }
}

TEST(SimAiDrive, LowSpeedCapDamageAndSlope) {
  {
    Runtime rt = aiCar();
    // Sets entry 0 to 20 so the cap is visible: with flag 0x10 a car at 0.5 m/s gets 12 instead.
    rt.Parameters.SetFloat(676, 20);  // bin 0
    drive(rt, 0.5f, 5);
    rt.sb(state::CarFlags, 0x10);
    EXPECT_EQ(*AiDriveAcceleration(rt, noDamage()), 12);
    drive(rt, 2.6f, 5);  // bin 2: no cap
    EXPECT_EQ(*AiDriveAcceleration(rt, noDamage()), accEntry(2));
  }
  {
    Runtime rt = aiCar();
    drive(rt, 20, 30);
    rt.sf(state::WheelDamage[2], 0.4f);
    rt.sf(state::WheelDamage[3], 0.4f);
    rt.sf(state::EngineDamageLevel, 0.2f);
    rt.sf(state::BodyDamage, 0.5f);
    AiStepInput in = noDamage();
    in.DamageMode = 2;
    // Damage mode 2 applies three factors: wheels 2 and 3 together (0.8 halved, times 0.25, gives
    // 0.9), engine (0.95) and body (0.95). They are multiplied in this order, and the order
    // matters for the exact float comparison.
    const float w = 0.4f + 0.4f;
    const float p1 = 1.0f - (w * 0.5f) * 0.25f;
    const float p2 = 1.0f - 0.2f * 0.25f;
    const float p3 = 1.0f - 0.5f * 0.1f;
    EXPECT_EQ(*AiDriveAcceleration(rt, in), p3 * (p2 * (p1 * accEntry(20))));
    // Mode 1 ignores the same damage.
    in.DamageMode = 1;
    EXPECT_EQ(*AiDriveAcceleration(rt, in), accEntry(20));
  }
  {
    // A limited car climbing: t = 0.2, the penalty 1 − 0.2 · 0.1 · 0.45.
    Runtime rt = aiCar();
    drive(rt, 20, 30);
    rt.sb(state::CarFlags, 0x01);
    rt.sf(state::AiSpeedScale, 1);
    Matrix m = Matrix::Identity();
    // A pitch of −0.1 in the orientation makes t = 0.2 and the factor 1 − 0.2 · 0.1 · 0.45 = 0.991
    // for a car with flag 0x01.
    m.at(2, 1) = -0.1f;
    rt.sm(state::AiOrientation, m);
    const float t = 0.1f * 2;
    const float factor = 1.0f - (t * 0.1f) * 0.45f;
    EXPECT_EQ(*AiDriveAcceleration(rt, noDamage()), accEntry(20) * factor);
    rt.sm(state::AiOrientation, Matrix::Identity());
    EXPECT_EQ(*AiDriveAcceleration(rt, noDamage()), accEntry(20));
  }
  {
    Runtime rt = aiCar();
    drive(rt, 20, 30);
    // A surface outside the table turns the whole drive call into the grip error.
    rt.si(state::SurfaceIndex, 30);
    auto a = AiDriveAcceleration(rt, noDamage());
    ASSERT_FALSE(a);
    EXPECT_EQ(a.error().message(), "invalid AI material/weather 30/0");
  }
}

TEST(SimAiDrive, SpecialModeFactors) {
  struct Case {
    const char* name;
    std::uint8_t flags;
    std::int32_t segment, target;
    std::int16_t boost;
    float factor;
  };
  const Case cases[] = {
      {"flag 0x80", 0x80, 0, 0, 0, 1.15f},    {"far from the target segment", 0, 100, 0, 0, 1.5f},
      {"just behind it", 0, 0, 7, 0, 1.2f},   {"far behind it", 0, 0, 8, 0, 1.5f},
      {"boost 11", 0, 5, 5, -11, 1.4f},       {"boost 10", 0, 5, 5, 10, 1.3f},
      {"boost 6", 0, 5, 5, 6, 1.3f},          {"boost 5", 0, 5, 5, 5, 1.2f},
  };
  for (const Case& c : cases) {
    Runtime rt = aiCar();
    drive(rt, 66, 80);  // above the top speed, below it times 1.05
    rt.sb(state::CarFlags, c.flags);
    rt.sb(state::CarFlags2, 0x02);
    rt.si(state::AiModeState, 1);
    rt.sw(state::AiBoostLevel, c.boost);
    // Full wheel damage with damage mode 0 would lower the drive outside special mode. Here the
    // expected value is the plain table value times the factor.
    rt.sf(state::WheelDamage[2], 1);  // damage does not act in special mode
    rt.Contact.SegmentIndex = c.segment;
    AiStepInput in = noDamage();
    in.DamageMode = 0;
    in.TargetSegment = c.target;
    EXPECT_EQ(*AiDriveAcceleration(rt, in), accEntry(66) * c.factor) << c.name;  // 65.5 rounds to 66
  }
}

TEST(SimAiDrive, EngineImageCarsUseTheZrkEstimateOrTheBestGear) {
  Runtime rt = zrkCar(zrkProfile());
  drive(rt, 20, 30);
  rt.zrkAI.gear = 3;
  rt.zrkAI.clutch = 1;
  Runtime twin = rt;
  // The twin receives the same call through zrkAIDrive, so the runtime under test is not changed
  // before its own call.
  const auto zrk = zrkAIDrive(twin, 20, noDamage().tickPart());
  ASSERT_TRUE(zrk);
  EXPECT_EQ(*AiDriveAcceleration(rt, noDamage()), *zrk);

  // With gear 0 there is no ZRK estimate, and the drive is profileAiDrive narrowed to float.
  rt.zrkAI.gear = 0;  // no estimate: the best gear's capped drive
  EXPECT_EQ(*AiDriveAcceleration(rt, noDamage()), static_cast<float>(profileAiDrive(rt, 20)));
  EXPECT_GT(profileAiDrive(rt, 20), 0);
}

TEST(SimAiDrive, ProfileDriveIsTheBestCappedGear) {
  Runtime rt = zrkCar(zrkProfile());
  TickInput plain;
  plain.DamageMode = 1;
  // At idle, every gear turns the 800 RPM floor, so the gear with the largest drive per Nm wins,
  // which is slot 2.
  const double idleTorque = TorqueAtRPM(rt, 800, plain);
  // Standing: every gear at idle; first gear multiplies most.
  EXPECT_EQ(profileAiDrive(rt, 0), fmul(idleTorque, rt.gearValue(GearTable::DriveAccelPerNm, 2)));
  // −0.0 must take the same path as 0.
  EXPECT_EQ(profileAiDrive(rt, -0.0), profileAiDrive(rt, 0));

  // A cut-off at 900 RPM leaves first gear out at 3 m/s (1,050 RPM).
  EngineProfile cut = zrkProfile();
  cut.CutoffRPM = 900;
  Runtime limited = zrkCar(cut);
  // With first gear past the cut-off, the best gear here is slot 3, still at idle torque.
  EXPECT_EQ(profileAiDrive(limited, 3), fmul(idleTorque, limited.gearValue(GearTable::DriveAccelPerNm, 3)));
  // When every gear is past the cut-off, no gear drives and the result is 0.
  EXPECT_EQ(profileAiDrive(limited, 100), 0);  // every gear past the cut-off

  EngineProfile strong = testcars::withTorque(zrkProfile(), [](int) { return 5000.0f; });
  Runtime capped = zrkCar(strong);
  // 5000 Nm at every RPM would exceed the cap, so the result is the cap of 10.
  EXPECT_EQ(profileAiDrive(capped, 0), 10);
}

// The lateral speed is the car's velocity (3, 5, 7) projected on the right vector of the record
// two segments away, modulo 3. Going with the track, segment 0 reads record 2 and gives 7, segment
// 1 reads record 0 and gives 3, and segment 5 reads record 1 and gives 5. Going against it,
// segment 0 reads record 1 and gives 5. The reverse argument and bit 1 of the direction flags
// cancel each other when both are set.
TEST(SimAiLookahead, TwoSegmentsAheadOrBehind) {
  frd::Track road;
  road.VRoad.resize(3);
  road.VRoad[0].Right = {1, 0, 0};
  road.VRoad[1].Right = {0, 1, 0};
  road.VRoad[2].Right = {0, 0, 1};
  Runtime rt = aiCar();
  rt.sv(state::Velocity, Vector{3, 5, 7});
  struct Case {
    std::int32_t segment;
    std::uint8_t directionFlags, reverse;
    double want;
  };
  const Case cases[] = {
      {0, 0, 0, 7},     // with the track: record 2
      {0, 0, 1, 5},     // against it: record 1
      {0, 0x02, 1, 7},  // reversed on a car turned round: with it again
      {0, 0xFD, 0, 7},  // only bit 1 is the direction
      {1, 0, 0, 3},     {5, 0, 0, 5},   {2, 0x02, 0, 3},
  };
  for (const Case& c : cases) {
    rt.Contact.SegmentIndex = c.segment;
    rt.sb(state::AiDirectionFlags, c.directionFlags);
    EXPECT_EQ(*AiLookaheadLateralSpeed(rt, &road, c.reverse), c.want) << c.segment;
  }
  rt.sb(state::AiDirectionFlags, 0);
  // A negative segment index is rejected instead of wrapping.
  rt.Contact.SegmentIndex = -10;
  auto bad = AiLookaheadLateralSpeed(rt, &road, 0);
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().message(), "invalid AI segment");

  frd::Track two;
  two.VRoad.resize(2);
  // A null road and a two-record road give the same error.
  for (const frd::Track* r : {static_cast<const frd::Track*>(nullptr), static_cast<const frd::Track*>(&two)}) {
    auto missing = AiLookaheadLateralSpeed(rt, r, 0);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message(), "AI virtual road unavailable");
  }
}

TEST(SimAiRoadForces, DriveAndBrakeAlongTheRoad) {
  const frd::Track road = standRoad();
  struct Case {
    const char* name;
    std::uint8_t direction;
    float v, target;
    float want;
    std::uint8_t wantBrake;
  };
  // Below the target the car drives with the table value. More than 3 m/s above it the car brakes
  // with −10 and the light on. 3 m/s above it the car brakes with −10 but without the light.
  // Against the track the drive is negated.
  const Case cases[] = {
      {"below the target", 0, 30, 40, accEntry(30), 0},
      {"above the target", 0, 30, 20, -10, 255},
      {"easing off", 0, 30, 27, -10, 0},
      {"against the track", 0x02, 30, -40, -accEntry(30), 0},
  };
  for (const Case& c : cases) {
    Runtime rt = aiCar();
    drive(rt, 30, c.target);
    rt.sb(state::AiDirectionFlags, c.direction);
    // FrontSkid and the local acceleration are preset to non-zero values, so the checks below show
    // that every case clears them.
    rt.sf(state::FrontSkid, 3);
    rt.sv(state::LocalAcceleration, Vector{1, 2, 3});
    auto forces = GenerateAiRoadForces(rt, &road, 0, noDamage());
    ASSERT_TRUE(forces) << c.name << ": " << forces.error().message();
    EXPECT_EQ(forces->Longitudinal, c.want) << c.name;
    EXPECT_EQ(forces->Lateral, 0) << c.name;
    EXPECT_EQ(forces->Heading, (std::array<float, 2>{0, 0}));
    EXPECT_EQ(rt.b(state::Brake), c.wantBrake) << c.name;
    EXPECT_EQ(rt.vec(state::LocalAcceleration), Vector{});
    EXPECT_EQ(rt.vec(state::AngularAcceleration), Vector{});
    EXPECT_EQ(rt.f(state::FrontSkid), 0);
  }
}

TEST(SimAiRoadForces, SidewaysSpeedSteersBackAndSkids) {
  const frd::Track road = standRoad();
  for (float scale : {1.0f, 1.2f}) {
    Runtime rt = aiCar();
    drive(rt, 30, 20);
    // 8 m/s along x is 8 m/s sideways on this road.
    rt.sv(state::Velocity, Vector{8, 0, 30});
    rt.sf(state::AiSpeedScale, scale);
    auto forces = GenerateAiRoadForces(rt, &road, 0, noDamage());
    ASSERT_TRUE(forces);
    // The gain grows with speed: 1 + 30 · 0.0015 = 1.045. The steering factor is 4 · g and the
    // bound is 38 · g.
    float g = 30.0f * 0.0015f + 1.0f;
    float k = 4.0f * g;
    float bound = 38.0f * g;
    // A speed scale above 1 widens both the bound and the steering factor. A scale of 1 leaves
    // them unchanged.
    if (scale > 1) {
      bound = bound * scale;
      k = scale * k;
    }
    EXPECT_EQ(forces->Lateral, std::max(-bound, std::min(bound, -8.0f * k))) << scale;
    // Only the sideways speed beyond 7 m/s makes the front skid.
    EXPECT_EQ(rt.f(state::FrontSkid), 0.15f);  // (8 − 7) · 0.15
    EXPECT_EQ(rt.f(state::RearSkid), 0.5f);    // while braking
  }
  // Off the lateral target; slow, so the offset is limited by the speed.
  for (float v : {30.0f, 10.0f}) {
    Runtime rt = aiCar();
    drive(rt, v, v);
    rt.sf(state::AiLateralPosition, 2);
    // The gate limits the lateral offset to half its value, here 5, and below 22.3515 m/s the
    // offset is limited to 0.129 · v: 10 m/s gives 1.29.
    rt.sf(state::LockedWheelGate, 10);
    auto forces = GenerateAiRoadForces(rt, &road, 0, noDamage());
    ASSERT_TRUE(forces);
    const float g = v * 0.0015f + 1.0f;
    const float offset = v > 22.3515f ? -5.0f : -(v * 0.129f);  // −10, limited by gate / 2 and speed
    // The lateral force steers toward that offset with the same 4 · g factor.
    EXPECT_EQ(forces->Lateral, -(0.0f - offset) * (4.0f * g)) << v;
    EXPECT_EQ(rt.f(state::RearSkid), 0);
  }
}

TEST(SimAiRoadForces, HeadingOffsetTurnsAndCostsDriveInCorners) {
  const frd::Track road = standRoad();
  // Each call starts from a fresh car with the grip multiplier 1.2 and the transfer factor 0.5. It
  // returns the longitudinal force and the yaw acceleration.
  auto run = [&](float heading, float v, std::int32_t damageMode, float wheelDamage) {
    Runtime rt = aiCar();
    rt.Parameters.SetFloat(param::LateralGripMultiplier, 1.2f);
    rt.Parameters.SetFloat(param::GTransferFactor, 0.5f);
    drive(rt, v, v + 10);
    rt.sf(state::WheelDamage[0], wheelDamage);
    AiStepInput in = noDamage();
    in.DamageMode = damageMode;
    auto forces = GenerateAiRoadForces(rt, &road, heading, in);
    EXPECT_TRUE(forces);
    // The heading offset passed in comes back unchanged as the second heading value.
    EXPECT_EQ(forces->Heading, (std::array<float, 2>{0, heading}));
    return std::pair{forces->Longitudinal, rt.vec(state::AngularAcceleration).y};
  };
  const auto [straight, noYaw] = run(0, 30, 1, 0);
  EXPECT_EQ(straight, accEntry(30));
  EXPECT_EQ(noYaw, 0);
  const auto [corner, yaw] = run(0.1f, 30, 1, 0);
  // A corner costs drive, but less than 1 m/s² at this speed.
  EXPECT_LT(corner, straight);
  EXPECT_GT(corner, straight - 1);
  EXPECT_EQ(yaw, -0.8f);  // −(0 + 0.25) · 5, clamped
  // In damage mode 0, wheel damage lowers the cornering drive further.
  const auto [damaged, yaw2] = run(0.1f, 30, 0, 0.4f);
  EXPECT_LT(damaged, corner);
  // The drive loss does not depend on the direction of the heading offset.
  EXPECT_EQ(run(-0.1f, 30, 1, 0).first, corner);
  // Slow: the yaw target is limited to 0.012 · v.
  const auto [slow, slowYaw] = run(0.1f, 10, 1, 0);
  EXPECT_EQ(slowYaw, -(0.0f - (-(10.0f * 0.012f))) * 5.0f);
  (void)slow;
  (void)yaw2;
}

TEST(SimAiRoadForces, FailuresLeaveTheAccelerationsUnwritten) {
  const frd::Track road = standRoad();
  Runtime rt = aiCar();
  drive(rt, 30, 40);
  // Both accelerations are preset so the checks below show that failed calls do not write them.
  rt.sv(state::LocalAcceleration, Vector{1, 2, 3});
  rt.sv(state::AngularAcceleration, Vector{4, 5, 6});
  // Without a road, the call fails before any grip lookup.
  auto noRoad = GenerateAiRoadForces(rt, nullptr, 0, noDamage());
  ASSERT_FALSE(noRoad);
  EXPECT_EQ(noRoad.error().message(), "AI virtual road unavailable");
  rt.si(state::SurfaceIndex, 30);
  auto badSurface = GenerateAiRoadForces(rt, &road, 0, noDamage());
  ASSERT_FALSE(badSurface);
  EXPECT_EQ(badSurface.error().message(), "invalid AI material/weather 30/0");
  EXPECT_EQ(rt.vec(state::LocalAcceleration), (Vector{1, 2, 3}));
  EXPECT_EQ(rt.vec(state::AngularAcceleration), (Vector{4, 5, 6}));
  // Zero forward speed sends the call through the low-speed path, which also checks the surface
  // before writing anything.
  rt.sv(state::LocalVelocity, Vector{});
  auto slow = GenerateAiLowSpeedForces(rt, 0, noDamage());
  ASSERT_FALSE(slow);
  EXPECT_EQ(slow.error().message(), "invalid AI material/weather 30/0");
  EXPECT_EQ(rt.vec(state::LocalAcceleration), (Vector{1, 2, 3}));
}

TEST(SimAiLowSpeed, DriveBrakeAndReverse) {
  struct Case {
    const char* name;
    float forward, target;
    std::int32_t reversing;
    float want;
  };
  // At low speed the result goes into LocalAcceleration.z, and both returned forces stay 0. The
  // expected values follow the cases: pulling away drives with entry 0, 4.5 m/s against a target
  // of 5 brakes with −10, and a target of 30 is capped at 16.4109, so 15.5 brakes while 15 still
  // drives. Reversing drives with −entry 0, and reversing at −6 m/s brakes with +20.
  const Case cases[] = {
      {"pulling away", 0, 5, 0, accEntry(0)},
      {"close to the target", 4.5f, 5, 0, -10},
      {"target capped at 16.4109", 15.5f, 30, 0, -10},
      {"below the cap", 15, 30, 0, accEntry(0)},
      {"reversing away", 0, 5, 1, -accEntry(0)},
      {"reversing fast enough", -6, 5, 1, 20},  // the brakes count double backwards
  };
  for (const Case& c : cases) {
    Runtime rt = aiCar();
    rt.sv(state::LocalVelocity, Vector{0, 0, c.forward});
    rt.sf(state::AiTargetSpeed, c.target);
    rt.si(state::AiReversing, c.reversing);
    // A road speed of 0.4 selects entry 0 in every case.
    rt.sf(state::AiRoadSpeed, 0.4f);  // bin 0
    auto forces = GenerateAiLowSpeedForces(rt, 0, noDamage());
    ASSERT_TRUE(forces) << c.name;
    EXPECT_EQ(forces->Lateral, 0);
    EXPECT_EQ(forces->Longitudinal, 0);
    EXPECT_EQ(rt.vec(state::LocalAcceleration).z, c.want) << c.name;
  }
}

TEST(SimAiLowSpeed, SteeringTowardsTheHeading) {
  Runtime rt = aiCar();
  rt.sv(state::LocalVelocity, Vector{2, 0, 4});
  rt.sf(state::AiTargetSpeed, 10);
  auto forces = GenerateAiLowSpeedForces(rt, 0, noDamage());
  ASSERT_TRUE(forces);
  // The 2 m/s of sideways speed is steered out with a factor of 3.
  EXPECT_EQ(rt.vec(state::LocalAcceleration).x, -6);  // −(2 − 0) · 3
  EXPECT_EQ(rt.vec(state::AngularAcceleration), Vector{});

  // A quarter turn with a wide gate: the sideways target is the forward
  // speed, the yaw command saturates.
  rt.sf(state::LockedWheelGate, 1000);
  // A heading of 0.25 turn with the gate at 1000 makes the sideways target sin(0.25 · 2π) · 4 = 4.
  // This gives −(2 − 4) · 3 = 6 and a saturated yaw of −0.8.
  forces = GenerateAiLowSpeedForces(rt, 0.25f, noDamage());
  ASSERT_TRUE(forces);
  EXPECT_EQ(forces->Heading, (std::array<float, 2>{0, 0.25f}));
  const float p = static_cast<float>(std::sin(0.25 * 6.2831853)) * 4.0f;
  EXPECT_EQ(rt.vec(state::LocalAcceleration).x, -(2.0f - p) * 3.0f);
  EXPECT_EQ(rt.vec(state::AngularAcceleration).y, -0.8f);
  // With the gate closed nothing turns.
  rt.sf(state::LockedWheelGate, 0);
  // A closed gate gives the same sideways force and no yaw, as if the heading were 0.
  forces = GenerateAiLowSpeedForces(rt, 0.25f, noDamage());
  EXPECT_EQ(rt.vec(state::LocalAcceleration).x, -6);
  EXPECT_EQ(rt.vec(state::AngularAcceleration).y, 0);
}

TEST(SimAiLowSpeed, YawLimitOnTheTurningCircle) {
  struct Case {
    const char* name;
    Vector local;
    float yawRate;
    float want;
  };
  // Turning circle 6 m: a yaw rate of 1 rad/s sweeps 1 · 2π · 6 / 2 = 18.85 m/s.
  const float t = (1.0f * 6.2831855f) * 6.0f * 0.5f;
  // A yaw rate is scaled by speed / t at low speed, while sliding or fast cases keep it. Fast
  // means over 8.9406 m/s, and sliding means more sideways than forward speed, as in (3, 0, 1).
  // Going backwards scales by the size of the speed, the same as forwards.
  const Case cases[] = {
      {"slow and straight", {0, 0, 2}, 1, 1.0f * (2.0f / t)},
      {"too fast for the arc", {0, 0, 2}, 0.1f, 0.1f},  // t = 1.885: 2 is not below it
      {"close to the arc speed", {0, 0, 1.88f}, 0.1f, 0.1f * 0.98f},
      {"above 8.9406 m/s", {0, 0, 9}, 1, 1},
      {"sliding sideways", {3, 0, 1}, 1, 1},
      {"sideways but slow", {1, 0, 0.5f}, 1, 1.0f * (0.5f / t)},
      {"backwards", {0, 0, -2}, 1, 1.0f * (2.0f / t)},
  };
  for (const Case& c : cases) {
    Runtime rt = aiCar();
    rt.sv(state::LocalVelocity, c.local);
    rt.sv(state::AngularVelocity, Vector{0, c.yawRate, 0});
    // LimitAiLowSpeedYaw writes the limited rate back into AngularVelocity.
    LimitAiLowSpeedYaw(rt);
    EXPECT_EQ(rt.vec(state::AngularVelocity).y, c.want) << c.name;
  }
  // The low-speed forces apply it for flag 0x08.
  Runtime rt = aiCar();
  rt.sv(state::LocalVelocity, Vector{0, 0, 2});
  rt.sf(state::AiTargetSpeed, 5);
  rt.sv(state::AngularVelocity, Vector{0, 1, 0});
  // Flag 0x08 makes the low-speed forces apply the same yaw limit, with the same result as the
  // first case.
  rt.sb(state::CarFlags, 0x08);
  ASSERT_TRUE(GenerateAiLowSpeedForces(rt, 0, noDamage()));
  EXPECT_EQ(rt.vec(state::AngularVelocity).y, 1.0f * (2.0f / t));
}

}  // namespace
}  // namespace kelmor::sim
