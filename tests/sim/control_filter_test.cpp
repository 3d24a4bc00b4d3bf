#include "sim/control_filter.h"

#include "test_cars.h"

#include <gtest/gtest.h>

#include <vector>

namespace kelmor::sim {
namespace {

using testcars::carpCar;
using testcars::newCar;

// Well after the start, controls live, no damage.
TickInput running() {
  TickInput in;
  in.Tick = 400;
  in.StartTick = 0;
  in.ControlsLive = true;
  in.DamageMode = 1;
  return in;
}

TEST(ControlFilter, ThrottleMovesSixteenPerTick) {
  Runtime rt = newCar(carpCar());
  rt.sb(state::ThrottleRequest, 255);
  std::vector<int> seen;
  for (int t = 0; t < 17; ++t) {
    FilterControls(rt, running());
    seen.push_back(rt.b(state::Throttle));
  }
  EXPECT_EQ(seen, (std::vector<int>{16, 32, 48, 64, 80, 96, 112, 128, 144, 160, 176, 192, 208, 224, 240, 255, 255}));
  EXPECT_EQ(rt.f(state::ThrottleFraction), 1);

  rt.sb(state::ThrottleRequest, 0);
  FilterControls(rt, running());
  EXPECT_EQ(rt.b(state::Throttle), 239);

  Runtime small = newCar(carpCar());
  small.sb(state::ThrottleRequest, 10);
  FilterControls(small, running());
  EXPECT_EQ(small.b(state::Throttle), 10);  // within 16: taken at once
  EXPECT_EQ(small.f(state::ThrottleFraction), store(fmul(10, fp(1.0f / 255.0f))));
}

TEST(ControlFilter, BrakeFollowsTheCurveOfItsCurrentSlot) {
  DriverConfig d;
  d.BrakeSmoothing = true;
  Runtime rt = newCar(carpCar(), d);  // rise curve 64, 32, 16, 8, 4, 2, 1, 1
  rt.sb(state::BrakeRequest, 255);
  std::vector<int> seen;
  for (int t = 0; t < 8; ++t) {
    FilterControls(rt, running());
    seen.push_back(rt.b(state::Brake));
  }
  EXPECT_EQ(seen, (std::vector<int>{64, 80, 96, 104, 112, 120, 128, 132}));

  rt.sb(state::BrakeRequest, 120);  // falling: the fall curve is 32 everywhere
  FilterControls(rt, running());
  EXPECT_EQ(rt.b(state::Brake), 120);  // within 32: taken at once
  rt.sb(state::BrakeRequest, 0);
  FilterControls(rt, running());
  EXPECT_EQ(rt.b(state::Brake), 88);

  Runtime direct = newCar(carpCar());
  direct.sb(state::BrakeRequest, 200);
  FilterControls(direct, running());
  EXPECT_EQ(direct.b(state::Brake), 200);
  EXPECT_EQ(direct.f(state::BrakeFraction), store(fmul(200, fp(1.0f / 255.0f))));
}

TEST(ControlFilter, SteeringReturnsThroughTheCentre) {
  DriverConfig d;
  d.SteerSmoothing = true;
  Runtime rt = newCar(carpCar(), d);  // in ramp 16, out ramp 32
  rt.si(state::Steer, 40);
  rt.si(state::SteerRequest, -100);
  std::vector<int> seen;
  for (int t = 0; t < 9; ++t) {
    FilterControls(rt, running());
    seen.push_back(rt.i(state::Steer));
  }
  EXPECT_EQ(seen, (std::vector<int>{8, 0, -16, -32, -48, -64, -80, -96, -100}));
  EXPECT_EQ(rt.f(state::SteerFraction), 99.0 / 128);

  Runtime direct = newCar(carpCar());
  direct.si(state::SteerRequest, -100);
  FilterControls(direct, running());
  EXPECT_EQ(direct.i(state::Steer), -100);
}

TEST(ControlFilter, ManualGearRequests) {
  Runtime rt = newCar(carpCar());
  rt.sb(state::Gear, 5);
  rt.sb(state::GearRequest, 3);
  FilterControls(rt, running());
  EXPECT_EQ(rt.Gear(), 3);
  EXPECT_EQ(rt.b(state::PreviousGear), 5);
  EXPECT_EQ(rt.b(state::DownshiftBlip), 1);  // a downshift into a forward gear
  EXPECT_EQ(rt.word(state::ShiftTimer), 6);  // GearChangeDelay
  FilterControls(rt, running());
  EXPECT_EQ(rt.word(state::ShiftTimer), 5);

  rt.sb(state::GearRequest, 1);
  FilterControls(rt, running());
  EXPECT_EQ(rt.Gear(), 1);
  EXPECT_EQ(rt.b(state::DownshiftBlip), 0);  // into neutral: no blip
  EXPECT_FALSE(rt.zrkStockUpshift);

  TickInput dead = running();
  dead.ControlsLive = false;
  rt.sb(state::GearRequest, 4);
  rt.sb(state::BrakeRequest, 0);
  FilterControls(rt, dead);
  EXPECT_EQ(rt.Gear(), 1);              // requests are not honoured
  EXPECT_EQ(rt.b(state::Brake), 255);  // and the brake is held
  EXPECT_EQ(rt.f(state::BrakeFraction), 1);
}

TEST(ControlFilter, ZrkUpshiftHoldsTheLimiter) {
  PhysicsParameters p = carpCar();
  ASSERT_TRUE(p.SetEngineProfile(testcars::profileWithRows(6, 4)));
  Runtime rt = newCar(p);
  rt.sb(state::Gear, 2);
  shift(rt, 3, false);
  EXPECT_TRUE(rt.zrkStockUpshift);
  shift(rt, 2, true);
  EXPECT_FALSE(rt.zrkStockUpshift);  // a downshift
  rt.si(state::EngineRPM, 7001);
  shift(rt, 3, false);
  EXPECT_FALSE(rt.zrkStockUpshift);  // above redline

  rt.sb(state::Gear, 2);
  rt.sb(state::GearRequest, 9);  // beyond the gearbox: kept in the engaged gear
  FilterControls(rt, running());
  EXPECT_EQ(rt.Gear(), 2);
  EXPECT_EQ(rt.b(state::GearRequest), 2);
}

TEST(ControlFilter, AutomaticHoldsFirstGearAfterTheStart) {
  DriverConfig d;
  d.Automatic = true;
  Runtime rt = newCar(carpCar(), d);
  TickInput in = running();
  in.StartTick = 1000;
  in.Tick = 1059;
  FilterControls(rt, in);
  EXPECT_EQ(rt.Gear(), 2);
  EXPECT_EQ(rt.b(state::GearRequest), 2);

  // From neutral at speed the automatic engages the highest gear whose
  // redline speed is still below the car's speed.
  Runtime rolling = newCar(carpCar(), d);
  rolling.sv(state::LocalVelocity, Vector{0, 0, 40});
  rolling.sb(state::GearRequest, 2);
  FilterControls(rolling, running());
  EXPECT_EQ(rolling.Gear(), 3);  // redline speeds 21.2 and 31.8 m/s lie below 40, 43.75 does not

  rolling.sb(state::GearRequest, 5);  // forward requests are the gearbox's business
  FilterControls(rolling, running());
  EXPECT_EQ(rolling.Gear(), 3);
}

TEST(ControlFilter, AutoReverseEngagesReverseAndSwapsThePedals) {
  DriverConfig d;
  d.Automatic = d.AutoReverse = true;
  Runtime rt = newCar(carpCar(), d);
  rt.sb(state::Gear, 2);
  rt.sb(state::GearRequest, 2);
  rt.sb(state::BrakeRequest, 200);
  FilterControls(rt, running());
  EXPECT_EQ(rt.Gear(), 0);  // reverse requested and engaged on that tick
  EXPECT_EQ(rt.b(state::ReverseLatch), 1);
  EXPECT_EQ(rt.b(state::BrakeRequest), 200);  // no swap yet
  EXPECT_EQ(rt.b(state::Throttle), 0);

  FilterControls(rt, running());  // the caller keeps its pedals
  EXPECT_EQ(rt.b(state::ThrottleRequest), 200);  // the brake pedal drives
  EXPECT_EQ(rt.b(state::BrakeRequest), 0);
  EXPECT_EQ(rt.b(state::Throttle), 16);
  EXPECT_EQ(rt.Gear(), 0);

  // Too soon after the start nothing happens but clearing the latch.
  Runtime early = newCar(carpCar(), d);
  TickInput in = running();
  in.Tick = 59;
  early.sb(state::ReverseLatch, 1);
  AutoReverse(early, in);
  EXPECT_EQ(early.b(state::ReverseLatch), 0);
}

TEST(ControlFilter, EngineOffAndThrottleCut) {
  Runtime rt = newCar(carpCar());
  rt.sb(state::EngineOff, 1);
  rt.sb(state::Gear, 4);
  rt.sb(state::ThrottleRequest, 255);
  rt.sb(state::Throttle, 100);
  rt.si(state::Steer, 30);
  rt.sv(state::Velocity, Vector{1, 2, 10});
  rt.sv(state::AngularVelocity, Vector{0, 0.5f, 0});
  FilterControls(rt, running());
  EXPECT_EQ(rt.Gear(), 1);
  EXPECT_EQ(rt.b(state::GearRequest), 1);
  EXPECT_EQ(rt.b(state::Handbrake), 1);
  EXPECT_EQ(rt.b(state::Brake), 255);
  EXPECT_EQ(rt.b(state::Throttle), 0);
  EXPECT_EQ(rt.b(state::ThrottleRequest), 0);
  EXPECT_EQ(rt.i(state::Steer), 0);
  EXPECT_EQ(rt.vec(state::Velocity), (Vector{0.98f, 1.96f, 9.8f}));
  EXPECT_EQ(rt.vec(state::AngularVelocity).y, static_cast<float>(fmul(0.5, fp(0.98f))));

  Runtime cut = newCar(carpCar());
  cut.si(state::ThrottleCut, 2);
  cut.sb(state::ThrottleRequest, 200);
  FilterControls(cut, running());
  EXPECT_EQ(cut.b(state::Throttle), 0);
  EXPECT_EQ(cut.f(state::ThrottleFraction), 0);
}

TEST(AutomaticShift, UpshiftsAboveSevenEighthsOfRedline) {
  struct Case {
    int gear;
    float signedSpeed;
    float throttle;
    float slip;
    int want;
  };
  // Manual ratios 350, 240, 170, 130, 105, 85 RPM per m/s; redline 7,000.
  const Case cases[] = {
      {3, 6126.0f / 240, 1, 0, 4},   // 6,126 > 7000 − 7000/8
      {3, 6125.0f / 240, 1, 0, 3},   // 6,125 is not above it
      {5, 60, 1, 0, 6},
      {6, 90, 1, 0, 6},              // slot 6 is the top: 7000/105 m/s exceeds the 65 m/s calibration
      {5, 10, 1, 0, 3},              // full throttle, slow: two down
      {5, 10, 1, 0.06f, 5},          // ... but not while slipping
      {4, 10, 0.5f, 0, 3},           // light load: one down
      {4, 10, 0.5f, 0.2f, 4},
      {3, 9, 0.5f, 0, 2},            // into first: below half the redline
      {3, 10, 0.5f, 0, 3},           // 3,500 is not below half
      {1, 90, 1, 0, 1},              // neutral is left alone
  };
  for (const auto& c : cases) {
    Runtime rt = newCar(carpCar());
    rt.sb(state::Gear, static_cast<std::uint8_t>(c.gear));
    rt.sf(state::SignedSpeed, c.signedSpeed);
    rt.sf(state::ThrottleFraction, c.throttle);
    rt.sf(state::SlipRatio, c.slip);
    AutomaticShift(rt);
    EXPECT_EQ(rt.Gear(), c.want) << "gear " << c.gear << " at " << c.signedSpeed;
    if (c.want < c.gear) {
      EXPECT_EQ(rt.b(state::DownshiftBlip), 1);
    }
  }
}

TEST(AutomaticShift, AnEngineImageUsesEveryRow) {
  PhysicsParameters p = carpCar();
  ASSERT_TRUE(p.SetEngineProfile(testcars::profileWithRows(10, 4)));
  Runtime rt = newCar(p);
  rt.sb(state::Gear, 8);
  rt.sf(state::ThrottleFraction, 1);
  rt.sf(state::SignedSpeed, 300);  // road RPM far above redline in gear slot 8
  AutomaticShift(rt);
  EXPECT_EQ(rt.Gear(), 9);
  AutomaticShift(rt);
  EXPECT_EQ(rt.Gear(), 9);  // the top slot
}

}  // namespace
}  // namespace kelmor::sim
