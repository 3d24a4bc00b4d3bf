/*
 * Tests the wheel physics on the text car at rest from tick_car.h, a rear-driven car with ABS. It
 * covers surface grip per material, grip from tilt, weather and boost, and the front and rear
 * split of speed grip. It also covers steering response and yaw bias, the per-wheel force routine
 * and traction limiting, and the weight-transfer, lateral-velocity and coast-damping corrections.
 * The fixture builds a fresh runtime for each test, so values set in one case of a test carry into
 * its later cases unless reset. Expected values are formed with fp, fmul and store so that their
 * rounding follows binary32.
 */
#include "sim/wheels.h"

#include "sim/parameter_layout.h"
#include "sim/precision.h"
#include "sim/state_layout.h"
#include "tick_car.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

namespace kelmor::sim {
namespace {

// The text car at rest (rear drive, records 30 = 3.4, 80 = 1, 27 = 16,
// 31 = 0.001, redline 7,200, ABS on), with one helper per state vector.
class SimWheels : public ::testing::Test {
 protected:
  // ASSERT here stops the test before any case runs on a half-built runtime.
  void SetUp() override {
    auto car = testcars::standTextCar();
    ASSERT_TRUE(car) << car.error().message();
    rt = std::move(*car);
  }
  // Writes only the sideways x and forward z components; y stays zero.
  void setLocalVelocity(float x, float z) { rt.sv(state::LocalVelocity, Vector{x, 0, z}); }

  Runtime rt;
  // A default input shared by the fixture's tests, which change only the fields they need.
  TickInput in;
};

// Material 32 reads as 0 and 63 as 31, and -1 also lands on 31.
TEST(SimSurfaceGrip, MaterialIndexWrapsAtThirtyTwo) {
  struct Case {
    std::int32_t material;
    float want;
  } cases[] = {{0, 1.0f}, {2, 0.75f}, {25, 0.87f}, {31, 0.6525f}, {32, 1.0f}, {63, 0.6525f}, {-1, 0.6525f}};
  for (const Case& c : cases) EXPECT_EQ(PlayerSurfaceGrip(c.material), c.want) << c.material;
  // Comparing with the double shows that 0.6525 is held as a binary32.
  EXPECT_EQ(PlayerSurfaceGrip(31), 0.6524999737739563);
}

TEST_F(SimWheels, GripFromSurfaceTiltWeatherAndBoost) {
  // Expected values worked out with exact rational arithmetic rounded to 24
  // bits at every step.
  struct Case {
    const char* name;
    std::uint8_t material;
    float up;  // middle element of StopOrientation
    std::int32_t weather;
    bool averaging, boost, assist;
    double want;
  } cases[] = {
      {"level dry asphalt", 0, 1, 0, false, false, false, 1.25},
      {"a 60 degree slope gives the floor 0.75", 0, 0.5f, 0, false, false, false, 0.9375},
      {"steeper still stays at 0.75", 0, 0.3f, 0, false, false, false, 0.9375},
      {"the tilt factor never exceeds 1", 0, 1.2f, 0, false, false, false, 1.25},
      {"weather 1", 0, 1, 1, false, false, false, 1.225000023841858},
      {"weather 2", 0, 1, 2, false, false, false, 1.2000000476837158},
      {"material 31", 31, 1, 0, false, false, false, 0.7589390277862549},
      {"averaged with 1", 2, 1, 0, true, false, false, 1.06640625},
      {"grip boost", 0, 1, 0, false, true, false, 1.7624999284744263},
      {"assist bit 0 boosts as well", 0, 1, 0, false, false, true, 1.7624999284744263},
      {"material 3 on a slope in weather 1", 3, 0.5f, 1, false, false, false, 0.7080000042915344},
  };
  for (const Case& c : cases) {
    Matrix m = Matrix::Identity();
    // Only the middle element changes; the rest stays identity.
    m.at(1, 1) = c.up;
    rt.sm(state::StopOrientation, m);
    rt.si(state::Weather, c.weather);
    rt.su(state::GripAveraging, c.averaging ? 1 : 0);
    TickInput input;
    input.GripBoost = c.boost;
    input.AssistFlags = c.assist ? 0x01 : 0;
    // All four wheels stand on one material, so all four must give the same grip.
    for (auto& s : input.WheelSurfaces) s = c.material;
    UpdateGrip(rt, input);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(rt.f(state::WheelGrip[i]), c.want) << c.name << " wheel " << i;
  }
}

TEST_F(SimWheels, EachWheelReadsItsOwnSurface) {
  in.WheelSurfaces[0] = 0;
  in.WheelSurfaces[1] = 31;
  // Wheel 2 must give exactly the material 0 value; wheel 3 on material 2, whose grip is 0.75,
  // stays below 1.
  in.WheelSurfaces[2] = 32;  // wraps to material 0
  in.WheelSurfaces[3] = 2;
  UpdateGrip(rt, in);
  EXPECT_EQ(rt.f(state::WheelGrip[0]), 1.25);
  EXPECT_EQ(rt.f(state::WheelGrip[1]), 0.7589390277862549);
  EXPECT_EQ(rt.f(state::WheelGrip[2]), 1.25);
  EXPECT_LT(rt.f(state::WheelGrip[3]), 1.0);
}

TEST_F(SimWheels, SpeedGripSplitsAboveTenMetresPerSecond) {
  const double gain = fp(0.001f);  // record 31
  setLocalVelocity(0, 10);
  // At 10 m/s all four wheels get 1 + 10 × 0.001 = 1.001; wheels 0 and 1 are the front pair.
  UpdateGrip(rt, in);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(rt.f(state::SpeedGrip[i]), fp(1.001f)) << i;

  setLocalVelocity(0, 20);
  UpdateGrip(rt, in);
  const double front = rt.f(state::SpeedGrip[0]);
  const double rear = rt.f(state::SpeedGrip[2]);
  EXPECT_EQ(rt.f(state::SpeedGrip[1]), front);
  EXPECT_EQ(rt.f(state::SpeedGrip[3]), rear);
  EXPECT_NEAR(front - 1, 20 * gain, 1e-7);
  // Rear wheels take 1.5 times the gain: 1 + 30 × 0.001 at 20 m/s.
  EXPECT_NEAR(rear - 1, 1.5 * 20 * gain, 1e-7);

  // Backwards the multiplier falls below 1 (vz keeps its sign).
  setLocalVelocity(0, -20);
  UpdateGrip(rt, in);
  EXPECT_NEAR(rt.f(state::SpeedGrip[0]), 1 - 20 * gain, 1e-7);

  // The air brake: rear gain 1.75 and the spoiler out at 0.25.
  rt.Parameters.SetInt(param::SpoilerMode, 1);
  rt.sf(state::BrakeFraction, 0.2);
  setLocalVelocity(0, 20);
  UpdateGrip(rt, in);
  EXPECT_NEAR(rt.f(state::SpeedGrip[2]) - 1, 1.75 * 20 * gain, 1e-7);
  EXPECT_EQ(rt.f(state::SpoilerPosition), 0.25);
}

TEST_F(SimWheels, SteeringResponse) {
  // Record 27 = 16: full lock 127 is 16·1.5/360 · 127/128 of a turn.
  const double fullLock = 0.06614583730697632;
  struct Case {
    const char* name;
    std::int32_t steer;
    float vz, slip;
    double want;  // NaN: compare with the response to wantSteer at rest
    std::int32_t wantSteer;
  } cases[] = {
      {"full lock at rest", 127, 0, 0, fullLock, 0},
      {"full lock at 50 m/s is not reduced", 127, 50, 0, fullLock, 0},
      {"full lock at 80 m/s is divided by 1.2", 127, 80, 0, 0.0551215298473835, 0},
      {"full lock at 100 m/s is divided by 1.5", 127, 100, 0, 0.04409722238779068, 0},
      {"the divisor stops at 1.5", 127, 300, 0, 0.04409722238779068, 0},
      {"slip relief above 26.7 m/s scales by twice the slip", 100, 30, 0.2f, NAN, 40},
      {"no relief against the slide", -100, 30, 0.2f, NAN, -100},
      {"no relief at 13.4 m/s", 100, 13.39f, 0.4f, NAN, 100},
      {"relief between 13.4 and 26.7 m/s from 0.15", 100, 20, 0.25f, NAN, 50},
      {"a slip of 0.5 or more keeps the lock", 100, 30, 0.6f, NAN, 100},
  };
  for (const Case& c : cases) {
    rt.si(state::Steer, c.steer);
    rt.sf(state::SlipRatio, c.slip);
    setLocalVelocity(0, c.vz);
    const double got = SteeringResponse(rt);
    // The reference is taken with no slip and at rest, so only the steer value differs.
    if (std::isnan(c.want)) {
      rt.si(state::Steer, c.wantSteer);
      rt.sf(state::SlipRatio, 0);
      setLocalVelocity(0, 0);
      EXPECT_EQ(got, SteeringResponse(rt)) << c.name;
    } else {
      EXPECT_EQ(got, c.want) << c.name;
    }
  }
}

TEST_F(SimWheels, SteeringStaysWithinOneTurnDamageAndAir) {
  // A huge minimum acceleration pushes any lock past one turn, and the result is clamped to ±1.
  rt.Parameters.SetFloat(param::MinSteeringAcceleration, 1e6);
  for (std::int32_t steer : {127, 255, 100000}) {
    rt.si(state::Steer, steer);
    EXPECT_EQ(SteeringResponse(rt), 1) << steer;
    rt.si(state::Steer, -steer);
    EXPECT_EQ(SteeringResponse(rt), -1) << steer;
  }

  rt.Parameters.SetFloat(param::MinSteeringAcceleration, 16);
  rt.si(state::Steer, 75);
  const double undamaged75 = SteeringResponse(rt);
  rt.si(state::Steer, -100);
  const double undamagedLeft = SteeringResponse(rt);
  // Damage 1 on wheels 1 and 3 takes a quarter off turns to the right only.
  rt.sf(state::SteeringDamage[1], 1);
  rt.sf(state::SteeringDamage[3], 1);
  // With steering damage on wheels 1 and 3, a right turn of 100 gives the undamaged response to
  // 75, which is 100 × 0.75.
  rt.si(state::Steer, 100);
  EXPECT_EQ(SteeringResponse(rt), undamaged75);
  rt.si(state::Steer, -100);
  EXPECT_EQ(SteeringResponse(rt), undamagedLeft);

  rt.sw(state::Airborne, 1);
  EXPECT_EQ(SteeringResponse(rt), 0);
}

TEST_F(SimWheels, HandbrakeCounterSteerFadesWithSpeed) {
  rt.sb(state::Handbrake, 1);
  rt.sf(state::SlipRatio, -0.3f);
  rt.si(state::Steer, 100);
  // 0.85 − 20·0.0056 = 0.738 of the lock at 20 m/s; never below 0.55.
  setLocalVelocity(0, 20);
  const double at20 = SteeringResponse(rt);
  setLocalVelocity(0, 60);
  const double at60 = SteeringResponse(rt);
  rt.sb(state::Handbrake, 0);
  setLocalVelocity(0, 0);
  rt.sf(state::SlipRatio, 0);
  // The reference is the same lock with the handbrake off, no slip and at rest.
  const double free = SteeringResponse(rt);
  EXPECT_NEAR(at20 / free, 0.738, 1e-3);
  EXPECT_NEAR(at60 / free, 0.55, 1e-3);  // the floor; the high-speed divisor is still 1 at 60 m/s
}

TEST_F(SimWheels, YawVelocityBias) {
  rt.sv(state::AngularVelocity, Vector{0, 0.5f, 0});
  rt.sf(state::SignedSpeed, 40);  // s = 40·0.0125 − 0.25 = 0.25
  const double massTimesInverse = store(fmul(rt.f(state::Mass), rt.vec(state::InverseInertia).y));
  // q is the yaw rate 0.5 times 32 times mass × inverse inertia y, rounded as a binary32 product.
  const double q = 0.5 * 32 * massTimesInverse;
  const double forward = YawVelocityBias(rt);
  EXPECT_GT(forward, 0);
  EXPECT_NEAR(forward, 0.25 * q, 1e-6 * q);

  rt.sv(state::AngularVelocity, Vector{0, -0.5f, 0});
  EXPECT_EQ(YawVelocityBias(rt), forward);  // by the size of the yaw rate only

  // 1 × 0.0125 − 0.25 is negative, so the 0.1 floor applies; 200 gives 2.25, which is capped at 1.
  rt.sf(state::SignedSpeed, 1);  // the factor never falls below 0.1
  EXPECT_NEAR(YawVelocityBias(rt), 0.1 * q, 1e-6 * q);
  rt.sf(state::SignedSpeed, 200);  // nor rises above 1
  EXPECT_NEAR(YawVelocityBias(rt), q, 1e-6 * q);

  // In reverse, gear 0, the bias is halved.
  rt.sb(state::Gear, 0);
  EXPECT_NEAR(YawVelocityBias(rt), 0.5 * q, 1e-6 * q);
  rt.sw(state::Airborne, 1);
  EXPECT_EQ(YawVelocityBias(rt), 0);
}

TEST_F(SimWheels, RotateWheelPlane) {
  // Angles are in turns: a zero angle is exact, a quarter turn takes (1, 0) to (0, 1), and a half
  // turn negates both.
  const WheelPlane same = rotateWheelPlane(3, -4, 0);
  EXPECT_EQ(same.x, 3);
  EXPECT_EQ(same.z, -4);
  const WheelPlane quarter = rotateWheelPlane(1, 0, 0.25f);
  EXPECT_NEAR(quarter.x, 0, 1e-6);
  EXPECT_NEAR(quarter.z, 1, 1e-6);
  const WheelPlane half = rotateWheelPlane(1, 2, 0.5f);
  EXPECT_NEAR(half.x, -1, 1e-6);
  EXPECT_NEAR(half.z, -2, 1e-6);
}

TEST_F(SimWheels, LockedWheelResponse) {
  struct Case {
    std::int32_t counter;
    double want;
  } cases[] = {
      {-5, 1},
      {0, 1},
      {1, 0.7488445043563843},
      // 0.75·(1 − 0.8/2) evaluated in single precision: one unit above the
      // binary32 nearest to 0.45.
      {192, 0.45000001788139343},
      {384, 0.15111833810806274},
  };
  for (const Case& c : cases) {
    rt.si(state::LockCounter, c.counter);
    EXPECT_EQ(lockedWheelResponse(rt), c.want) << c.counter;
  }
}

// A wheel record with a generous grip budget and no motion.
WheelRecord wheel(bool front, float drive, float load = 100) {
  WheelRecord w;
  // Load stands as the grip budget, and SpeedGrip 1 keeps speed grip from scaling it.
  w.Front = front ? 1 : 0;
  w.Drive = drive;
  w.Load = load;
  w.SpeedGrip = 1;
  return w;
}

TEST_F(SimWheels, LockCounterClimbsPerWheelWithTheHandbrake) {
  struct Case {
    std::int32_t weather;
    std::int32_t perTick;  // four wheels a tick
  } cases[] = {{0, 4}, {1, 12}, {2, 16}};
  for (const Case& c : cases) {
    rt.si(state::Weather, c.weather);
    rt.si(state::LockCounter, 0);
    rt.sb(state::Handbrake, 1);
    for (int tick = 1; tick <= 100; ++tick) {
      for (int j = 0; j < 4; ++j) {
        WheelRecord w = wheel(j < 2, 0);
        WheelForces(rt, w, in);
      }
      ASSERT_EQ(rt.i(state::LockCounter), std::min(384, tick * c.perTick)) << c.weather << " tick " << tick;
    }
    rt.sb(state::Handbrake, 0);
    WheelRecord w = wheel(true, 0);
    // One call with the handbrake off clears the counter, whatever it had reached.
    WheelForces(rt, w, in);
    EXPECT_EQ(rt.i(state::LockCounter), 0) << c.weather;
  }
}

TEST_F(SimWheels, AntiLockHoldsBrakingToTheLoad) {
  // A front wheel of a car rolling forward (demand −100) asked to brake at
  // 20 with a budget of 5; record 30 set to 1 so that Drive stays as given.
  rt.Parameters.SetFloat(param::LateralGripMultiplier, 1);
  for (bool abs : {true, false}) {
    // ABSEnabled is set as a raw byte at its offset in the native image.
    rt.Parameters.Native[param::ABSEnabled.offset] = abs ? 1 : 0;
    // Several ticks show that the ABS cap of 5 and the skid do not depend on the tick.
    for (std::uint32_t tick : {4u, 5u, 6u, 8u}) {
      WheelRecord w = wheel(true, -20, 5);
      w.DemandZ = -100;
      in.Tick = tick;
      WheelForces(rt, w, in);
      EXPECT_EQ(w.Drive, abs ? -5 : -20) << abs << " " << tick;
      EXPECT_EQ(w.ForceZ, w.Drive);
      // The anti-lock skid flicker is replaced by the traction limiter's
      // own skid, the same on every game tick: 0.7 of the 0.25 excess over
      // the budget less rolling loss (without ABS 0.7 of 15.25).
      EXPECT_FLOAT_EQ(w.Skid, abs ? 0.175f : 8.0f) << abs << " " << tick;  // the skid cap is 8
      EXPECT_EQ(rt.f(state::FrontSkid), w.Skid);
    }
  }
}

TEST_F(SimWheels, BrakingNeverAsksMoreThanStopsTheWheel) {
  rt.Parameters.SetFloat(param::LateralGripMultiplier, 1);
  struct Case {
    const char* name;
    float drive, demand;
    std::int32_t gear;
    float throttle;
    float want;
  } cases[] = {
      {"braking rolling forward", -20, -3, 2, 0, -3},
      {"braking rolling backward", 20, 3, 0, 0, 3},
      {"driving forward in a forward gear against a backward roll", 20, 3, 2, 0.5f, 20},
      {"driving backward in reverse against a forward roll", -20, -3, 0, 0.5f, -20},
      {"light throttle does not count", -20, -3, 0, 0.25f, -3},
      {"pulling away", 5, -3, 2, 1, 5},
  };
  for (const Case& c : cases) {
    WheelRecord w = wheel(false, c.drive);
    w.DemandZ = c.demand;
    rt.sb(state::Gear, static_cast<std::uint8_t>(c.gear));
    rt.sf(state::ThrottleFraction, c.throttle);
    WheelForces(rt, w, in);
    EXPECT_EQ(w.Drive, c.want) << c.name;
  }
}

TEST_F(SimWheels, LaunchLimitOfAnOverloadedRearWheel) {
  // Load 10, asked for 20: r = 9.5 after rolling loss 0.05, the excess 10.5
  // leaves 9.025 (J = 0.45125).
  struct Case {
    const char* name;
    bool front;
    std::int32_t gear, rpm;
    float throttle, surface;
    float want;
  } cases[] = {
      {"first gear, 85 % of redline, full throttle, dry", false, 2, 6120, 1, 1, 4.512499809265137f},
      {"below 85 % of redline", false, 2, 6119, 1, 1, 20},
      {"second gear", false, 3, 7000, 1, 1, 20},
      {"part throttle", false, 2, 7000, 0.8f, 1, 20},
      {"a road below 0.95", false, 2, 7000, 1, 0.9f, 20},
      {"a front wheel", true, 2, 7000, 1, 1, 20},
  };
  for (const Case& c : cases) {
    WheelRecord w = wheel(c.front, 0, 10);
    w.ForceZ = 20;
    rt.sb(state::Gear, static_cast<std::uint8_t>(c.gear));
    rt.si(state::EngineRPM, c.rpm);
    rt.sf(state::ThrottleFraction, c.throttle);
    rt.sf(state::SurfaceGrip, c.surface);
    LimitWheelTraction(rt, w, in);
    EXPECT_EQ(w.ForceZ, c.want) << c.name;
    EXPECT_EQ(w.Skid, 7.349999904632568f) << c.name;  // 0.7 of the excess
  }
}

TEST_F(SimWheels, TractionLimitOfBoostedRearWheels) {
  in.GripBoost = true;
  WheelRecord w = wheel(false, 0, 10);
  w.ForceX = 12;
  // The combined force is √(12² + 16²) = 20, above the budget r = 9.5.
  w.ForceZ = 16;  // o = 20 against r = 9.5
  LimitWheelTraction(rt, w, in);
  EXPECT_EQ(w.ForceZ, 16) << "no slip, no limit";
  EXPECT_EQ(w.Skid, 0);

  rt.sf(state::SlipRatio, 0.2f);
  in.Tick = 1;
  rt.sb(state::Gear, 2);
  w.ForceX = 12;
  w.ForceZ = 16;
  // In first gear only the forward force is scaled by 9.5 / 20.
  LimitWheelTraction(rt, w, in);
  EXPECT_EQ(w.ForceX, 12) << "first gear keeps the lateral force";
  EXPECT_FLOAT_EQ(w.ForceZ, 16 * 9.5f / 20);
  EXPECT_EQ(w.Skid, 8) << "2·r = 19, capped at 8";

  rt.sb(state::Gear, 3);
  in.Tick = 4;
  w.ForceX = 12;
  w.ForceZ = 16;
  LimitWheelTraction(rt, w, in);
  EXPECT_FLOAT_EQ(w.ForceX, 12 * 9.5f / 20);
  EXPECT_EQ(w.Skid, 0) << "no skid on every fourth game tick";
}

TEST_F(SimWheels, SteeredWheelTurnsItsForceBackIntoTheBody) {
  // At rest the wheel demands nothing; the drive of a front wheel steered
  // by 0.05 turns comes out along the wheel's heading.
  const float angle = 0.05f;
  WheelRecord w = wheel(true, 2);
  w.SteerAngle = angle;
  WheelForces(rt, w, in);
  // Record 30 scales the drive: 2 × 3.4. The force is then rotated by 0.05 of a turn.
  const double drive = 2 * 3.4f;  // record 30
  EXPECT_NEAR(w.ForceZ, drive * std::cos(angle * 2 * M_PI), 1e-5);
  EXPECT_NEAR(w.ForceX, -drive * std::sin(angle * 2 * M_PI), 1e-5);

  WheelRecord straight = wheel(true, 2);
  WheelForces(rt, straight, in);
  EXPECT_EQ(straight.ForceX, 0);
  EXPECT_FLOAT_EQ(straight.ForceZ, drive);
}

TEST_F(SimWheels, CorrectWeightTransfer) {
  struct Case {
    float w;
    std::int32_t weather, wheelspin;
    double want;
  } cases[] = {
      {-1, 0, 0, -0.75},
      {-1, 1, 0, store(fmul(-0.75, fp(1.1f)))},
      {-1, 2, 1, store(fmul(-0.75, fp(1.1f)))},
      {2, 0, 0, 2},
      {2, 0, 1, 1},
      {2, 2, 1, fp(0.9f)},
      {2, 1, 0, store(fmul(2, fp(0.9f)))},
      {0, 1, 1, 0},
  };
  for (const Case& c : cases) {
    rt.sf(state::WeightTransfer, c.w);
    rt.si(state::Weather, c.weather);
    rt.si(state::Wheelspin, c.wheelspin);
    CorrectWeightTransfer(rt);
    EXPECT_EQ(rt.f(state::WeightTransfer), c.want) << c.w << " " << c.weather << " " << c.wheelspin;
  }
}

TEST_F(SimWheels, CorrectLocalVelocity) {
  struct Case {
    float vx, vz;
    bool handbrake;
    std::int32_t weather, gear;
    float wantX, wantZ;
  } cases[] = {
      {0.5f, 10, false, 0, 2, 0.45f, 10},
      {1.5f, 10, false, 0, 2, 1.4175f, 10},  // b = 0.9 + 0.5·0.09
      {3, 10, false, 0, 2, 2.97f, 10},
      {-3, 10, false, 0, 2, -2.97f, 10},
      {0, 10, true, 0, 2, 0, 9.995f},
      {0, 10, true, 2, 2, 0, 9.985f},
      {0, 0.5f, true, 0, 1, 0, 0.25f},
      {0, 0.5f, true, 0, 2, 0, 0.5f},
  };
  for (const Case& c : cases) {
    setLocalVelocity(c.vx, c.vz);
    rt.sb(state::Handbrake, c.handbrake ? 1 : 0);
    rt.si(state::Weather, c.weather);
    rt.sb(state::Gear, static_cast<std::uint8_t>(c.gear));
    CorrectLocalVelocity(rt);
    EXPECT_FLOAT_EQ(rt.vec(state::LocalVelocity).x, c.wantX) << c.vx << " " << c.vz;
    EXPECT_FLOAT_EQ(rt.vec(state::LocalVelocity).z, c.wantZ) << c.vx << " " << c.vz;
  }
}

TEST_F(SimWheels, CoastDampingOfACrawlingCar) {
  struct Case {
    const char* name;
    std::int32_t gear;
    float vz;
    std::uint8_t throttle, brake;
    bool damped;
  } cases[] = {
      {"forward gear below 5 m/s", 2, 4.9f, 0, 0, true},
      {"forward gear at 5 m/s", 2, 5, 0, 0, false},
      {"reverse below 4 m/s", 0, -3, 0, 0, true},
      {"reverse at rest", 0, 0, 0, 0, false},
      {"neutral", 1, 1, 0, 0, false},
      {"throttle 32", 2, 3, 32, 0, false},
      {"brake 31", 2, 3, 0, 31, true},
  };
  for (const Case& c : cases) {
    rt.sb(state::Gear, static_cast<std::uint8_t>(c.gear));
    setLocalVelocity(0, c.vz);
    // World and local velocity get the same vz, so the case holds whichever one the condition
    // reads.
    rt.sv(state::Velocity, Vector{0, 0, c.vz});
    rt.sv(state::AngularVelocity, Vector{0, 1, 0});
    rt.sb(state::Throttle, c.throttle);
    rt.sb(state::Brake, c.brake);
    CoastDamping(rt);
    const double factor = c.damped ? fp(0.8f) : 1.0;
    EXPECT_EQ(rt.vec(state::Velocity).z, store(fmul(c.vz, factor))) << c.name;
    EXPECT_EQ(rt.vec(state::AngularVelocity).y, store(factor)) << c.name;
  }
}

}  // namespace
}  // namespace kelmor::sim
