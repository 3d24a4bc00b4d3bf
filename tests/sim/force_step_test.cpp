#include "sim/force_step.h"

#include "sim/parameter_layout.h"
#include "sim/precision.h"
#include "sim/state_layout.h"
#include "tick_car.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace kelmor::sim {
namespace {

const Vector kLevelGravity{0, -9.8100004196167f, 0};

// The text car (record 18 = 9.5, 19 = 0.6, 25 = 0.5, 30 = 3.4, 33 = 0.45,
// 34 = 5.5), in first gear on a level dry road.
class SimForceStep : public ::testing::Test {
 protected:
  void SetUp() override {
    auto car = testcars::standTextCar();
    ASSERT_TRUE(car) << car.error().message();
    rt = std::move(*car);
    rt.sb(state::Gear, 2);
    in.DamageMode = 1;
  }
  // The car moving straight ahead at vz (world and body frame agree).
  void moving(float vz) {
    rt.sv(state::Velocity, Vector{0, 0, vz});
    rt.sv(state::LocalVelocity, Vector{0, 0, vz});
  }
  // One force step with the given drive and steering, as the tick runs it.
  ForceStepRecord step(double drive, double steer = 0, const Vector& gravity = kLevelGravity) {
    ForceStepRecord rec{in, gravity, prepareHumanWheels(rt)};
    accumulateHumanForces(rt, drive, steer, rec);
    return rec;
  }

  Runtime rt;
  TickInput in;
};

TEST_F(SimForceStep, BrakingIsCappedAtWhatStopsTheCarWithinATick) {
  struct Case {
    float vz;
    double want;  // summed longitudinal acceleration of the tick
  } cases[] = {
      {10, -9.5},   // record 18; the cap 320 does not bite
      {-10, 9.5},   // rolling backwards the brake pushes forward
      // At 0.1 m/s the cap is 3.2 (front 1.92, rear 1.28); each wheel then
      // stops at its own demand of 1.6, so the front gives only 1.6.
      {0.1f, -2.88},
  };
  for (const Case& c : cases) {
    moving(c.vz);
    rt.sf(state::BrakeFraction, 1);
    step(0);
    EXPECT_NEAR(rt.vec(state::LocalAcceleration).z, c.want, 1e-5) << c.vz;
    EXPECT_NEAR(rt.vec(state::Velocity).z, c.vz + c.want / 32, 1e-5) << c.vz;
  }
}

TEST_F(SimForceStep, BrakeBoostAndAirBrake) {
  moving(20);
  rt.sf(state::BrakeFraction, 0.5f);
  step(0);
  EXPECT_NEAR(rt.vec(state::LocalAcceleration).z, -4.75, 1e-5);

  in.BrakeBoost = true;
  moving(20);
  step(0);
  EXPECT_NEAR(rt.vec(state::LocalAcceleration).z, -5.7, 1e-5);

  // The air brake adds |vz| times record 31 (0.001) and puts the spoiler out.
  in.BrakeBoost = false;
  rt.Parameters.SetInt(param::SpoilerMode, 1);
  moving(20);
  step(0);
  EXPECT_NEAR(rt.vec(state::LocalAcceleration).z, -4.77, 1e-5);
  EXPECT_EQ(rt.f(state::SpoilerPosition), 0.25);
}

TEST_F(SimForceStep, NoGripOrNoContactLeavesTheVelocityAlone) {
  struct Case {
    const char* name;
    void (*prepare)(Runtime&, TickInput&, Vector&);
    bool keepsAcceleration;  // the no-grip return keeps the last Acceleration; the no-force exit clears x and z
  } cases[] = {
      {"gravity pointing up", [](Runtime&, TickInput&, Vector& g) { g.y = 9.81f; }, true},
      {"every wheel fully damaged",
       [](Runtime& rt, TickInput& in, Vector&) {
         in.DamageMode = 0;
         for (int j = 0; j < 4; ++j) rt.sf(state::WheelDamage[j], 4);
       },
       true},
      {"tilted by more than 60 degrees",
       [](Runtime& rt, TickInput&, Vector&) {
         Matrix m = Matrix::Identity();
         m.at(1, 1) = 0.49f;
         rt.sm(state::StopOrientation, m);
       },
       false},
      {"forces disabled", [](Runtime& rt, TickInput&, Vector&) { rt.si(state::ForcesDisabled, 1); }, false},
      {"airborne", [](Runtime& rt, TickInput&, Vector&) { rt.sw(state::Airborne, 1); }, false},
  };
  for (const Case& c : cases) {
    SetUp();
    moving(15);
    rt.sv(state::Acceleration, Vector{1, 2, 3});
    rt.sf(state::FrontSkid, 5);
    Vector g = kLevelGravity;
    c.prepare(rt, in, g);
    step(8, 0, g);
    EXPECT_EQ(rt.vec(state::Velocity), (Vector{0, 0, 15})) << c.name;
    const Vector a = rt.vec(state::Acceleration);
    if (c.keepsAcceleration) {
      EXPECT_EQ(a, (Vector{1, 2, 3})) << c.name;
    } else {
      EXPECT_EQ(a, (Vector{0, 2, 0})) << c.name;
      EXPECT_EQ(rt.f(state::FrontSkid), 0) << c.name;
    }
  }
}

TEST_F(SimForceStep, AxleGripSharesAndWeightTransfer) {
  rt.Parameters.SetFloat(param::UndersteerGradient, 0);  // speed grip 1
  for (float share : {0.5f, 0.6f}) {
    rt.Parameters.SetFloat(param::FrontGripShare, share);
    rt.sf(state::WeightTransfer, 0.4f);
    const ForceStepRecord rec = step(0);
    const double budget = rt.f(state::WheelGrip[0]) * store(9.81f * 3.4f);
    // Both axles take the front share of the budget: the rear is the budget
    // less the complementary share.
    EXPECT_NEAR(rec.Wheels[0].Load, share * budget - 0.4, 1e-4) << share;
    EXPECT_NEAR(rec.Wheels[1].Load, share * budget - 0.4, 1e-4) << share;
    EXPECT_NEAR(rec.Wheels[2].Load, share * budget + 0.4, 1e-4) << share;
    EXPECT_NEAR(rec.Wheels[3].Load, share * budget + 0.4, 1e-4) << share;
    EXPECT_EQ(rec.Wheels[0].SpeedGrip, 1);
  }
}

TEST_F(SimForceStep, DriveSplitsByFrontShareAndSetsTheNextWeightTransfer) {
  moving(5);
  rt.sf(state::ThrottleFraction, 1);
  for (float frontShare : {0.0f, 1.0f}) {
    rt.Parameters.SetFloat(param::FrontDriveShare, frontShare);
    const ForceStepRecord rec = step(4);
    EXPECT_EQ(rec.Wheels[0].Drive, frontShare * 4 * 3.4f) << frontShare;
    EXPECT_EQ(rec.Wheels[2].Drive, (1 - frontShare) * 4 * 3.4f) << frontShare;
    EXPECT_NEAR(rt.vec(state::LocalAcceleration).z, 4, 1e-5) << frontShare;
    // Record 33 (0.45) of the acceleration; level ground adds nothing.
    EXPECT_NEAR(rt.f(state::WeightTransfer), 1.8, 1e-5) << frontShare;
  }
}

TEST_F(SimForceStep, CorrectDriveAcceleration) {
  struct Case {
    float traction;
    std::int32_t gear, weather, level, mode;
    float want;
  } cases[] = {
      {1, 2, 0, 0, 0, 1},
      {1.5f, 3, 0, 0, 0, 1.15f},
      {1.5f, 4, 0, 0, 0, 1},  // above the second forward gear the bonus stops
      {0.5f, 7, 0, 0, 0, 0.95f},
      {0.5f, 2, 1, 0, 0, 1},
      {0.5f, 2, 2, 0, 0, 1},
      {0.5f, 2, 0, 2, 0, 1},
      {0.5f, 2, 0, 1, 0, 0.95f},
      {0.5f, 2, 0, 0, 1, 1},
      {0.5f, 2, 0, 0, 2, 1},
      {0.5f, 2, 0, 0, 3, 0.95f},
  };
  for (const Case& c : cases) {
    rt.Driver.TractionAdjustment = c.traction;
    rt.sb(state::Gear, static_cast<std::uint8_t>(c.gear));
    rt.si(state::Weather, c.weather);
    TickInput input;
    input.HandlingLevel = c.level;
    input.HandlingMode = c.mode;
    rt.sv(state::LocalAcceleration, Vector{0.5f, 7, 3.4f});  // z is record 30 times 1
    correctDriveAcceleration(rt, input);
    const Vector a = rt.vec(state::LocalAcceleration);
    EXPECT_FLOAT_EQ(a.z, c.want) << c.traction << " gear " << c.gear << " weather " << c.weather;
    EXPECT_EQ(a.y, 0);
    EXPECT_EQ(a.x, 0.5f);
  }
}

TEST_F(SimForceStep, BurnoutAtStandstill) {
  struct Case {
    std::uint8_t throttle, brake;
    std::int32_t steer;
    float vz;
    bool want;
  } cases[] = {
      {128, 192, 65, 5.0f, true},  {128, 192, 64, 5.0f, false}, {128, 192, -65, -5.0f, true},
      {127, 192, 65, 0, false},    {128, 191, 65, 0, false},    {128, 192, 65, 5.01f, false},
  };
  for (const Case& c : cases) {
    rt.sf(state::ThrottleFraction, fmul(c.throttle, fp(0.003921568859368563f)));
    rt.sf(state::BrakeFraction, fmul(c.brake, fp(0.003921568859368563f)));
    rt.si(state::Steer, c.steer);
    moving(c.vz);
    EXPECT_EQ(burnoutStopped(rt), c.want) << int(c.throttle) << " " << int(c.brake) << " " << c.steer << " " << c.vz;
  }

  // A held burnout keeps the car where it is and stops the spin.
  rt.sf(state::ThrottleFraction, 1);
  rt.sf(state::BrakeFraction, 1);
  rt.si(state::Steer, 100);
  moving(3);
  rt.sv(state::AngularVelocity, Vector{0, 0.5f, 0});
  step(8, 0.02);
  EXPECT_EQ(rt.vec(state::Velocity), (Vector{}));
  EXPECT_EQ(rt.vec(state::AngularVelocity), (Vector{}));
}

TEST_F(SimForceStep, NeutralCoastDown) {
  struct Case {
    std::int32_t gear;
    float vz;
    std::int32_t steer;
    float slope;  // z of the gravity in body axes
    double factor;
  } cases[] = {
      {1, 25, 0, 0, fp(0.998f)},  {1, 15, 0, 0, fp(0.99f)},   {1, 25, 33, 0, fp(0.99f)},
      {1, 25, 32, 0, fp(0.998f)}, {1, 25, 0, 0.6f, 1},         {2, 25, 0, 0, 1},
  };
  for (const Case& c : cases) {
    rt.sb(state::Gear, static_cast<std::uint8_t>(c.gear));
    rt.si(state::Steer, c.steer);
    moving(c.vz);
    rt.sv(state::AngularVelocity, Vector{0, 2, 0});
    correctNeutralVelocity(rt, Vector{0, -9.81f, c.slope});
    EXPECT_EQ(rt.vec(state::Velocity).z, store(fmul(c.vz, c.factor))) << c.gear << " " << c.vz << " " << c.steer;
    EXPECT_EQ(rt.vec(state::AngularVelocity).y, store(fmul(2, c.factor)));
  }

  // Over a whole tick of the force step the coasting car loses 0.2 % at
  // 25 m/s, besides the tick's drag-free forces (none without brake or drive).
  rt.sb(state::Gear, 1);
  rt.si(state::Steer, 0);
  rt.sv(state::AngularVelocity, Vector{});
  moving(25);
  step(0);
  EXPECT_EQ(rt.vec(state::Velocity).z, store(fmul(25, fp(0.998f))));
}

TEST_F(SimForceStep, YawDamping) {
  struct Case {
    const char* name;
    float vx, vz, omega, slip;
    double want;
  } cases[] = {
      {"straight, slow turn, no slip", 0, 20, 0.1f, 0, fmul(0.1f, fp(0.95f))},
      {"straight, slow turn, sliding", 0, 20, 0.1f, 0.3f, fmul(0.1f, fp(0.99f))},
      // r = 10·2π·5.5/2 = 172.8 exceeds both speeds: ω·|vz / r|.
      {"spinning faster than the speed allows", 0, 20, 10, 0, 10 * 20 / (10 * 6.2831854820251465 * 5.5 * 0.5)},
      {"crawling sideways", 1, 0.5f, 0.1f, 0, 0.1 * 0.5 / (0.1 * 6.2831854820251465 * 5.5 * 0.5)},
      {"fast sideways", 10, 0.5f, 0.1f, 0, 0.1f},
  };
  for (const Case& c : cases) {
    rt.sv(state::LocalVelocity, Vector{c.vx, 0, c.vz});
    rt.sv(state::Velocity, Vector{c.vx, 0, c.vz});
    rt.sv(state::LocalAngularVelocity, Vector{0, c.omega, 0});
    rt.sf(state::SlipRatio, c.slip);
    correctLocalYawVelocity(rt);
    EXPECT_NEAR(rt.vec(state::LocalAngularVelocity).y, c.want, 1e-6) << c.name;
  }
  // The crawl also bleeds the body velocity: 0.7 below 5 m/s.
  EXPECT_EQ(rt.vec(state::Velocity).x, 10);
  rt.sv(state::LocalVelocity, Vector{1, 0, 0.5f});
  rt.sv(state::Velocity, Vector{1, 0, 0.5f});
  correctLocalYawVelocity(rt);
  EXPECT_EQ(rt.vec(state::Velocity).x, fp(0.7f));
}

TEST_F(SimForceStep, ActiveSpoilerFollowsSpeed) {
  rt.Parameters.SetInt(param::SpoilerMode, 1);
  rt.sf(state::SpoilerPosition, 0.9f);
  moving(11);
  prepareHumanWheels(rt);
  EXPECT_EQ(rt.f(state::SpoilerPosition), 0);
  moving(20);
  prepareHumanWheels(rt);
  EXPECT_NEAR(rt.f(state::SpoilerPosition), 0.0277777778 + 0.0694444448 / (20 - 11.17575), 1e-7);
}

TEST_F(SimForceStep, WheelDemandsCancelTheMotionWithinATick) {
  rt.sv(state::LocalVelocity, Vector{2, -1, 10});
  std::array<WheelRecord, 4> wheels = prepareHumanWheels(rt);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(wheels[i].Front, i < 2 ? 1 : 0);
    EXPECT_EQ(wheels[i].DemandX, -32) << i;  // no yaw: no bias
    EXPECT_EQ(wheels[i].DemandY, 16) << i;
    EXPECT_EQ(wheels[i].DemandZ, -160) << i;
  }
  rt.sw(state::Airborne, 1);
  wheels = prepareHumanWheels(rt);
  EXPECT_EQ(wheels[0].DemandZ, 0);
  EXPECT_EQ(wheels[3].Front, 0);
}

}  // namespace
}  // namespace kelmor::sim
