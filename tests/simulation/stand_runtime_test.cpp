/*
 * Checks how a run is set up on the stand. standDriver gives fixed driver settings. standRuntime
 * places the car on a grade with its surface and weather. newLegacyStandRuntime builds the runtime
 * with a drag coefficient read from the parameter image. Cars come from the shared run-test cars,
 * and setupOf bundles their parameters with a fixed half size and a stand driver. Each legacy
 * runtime is compared with sim::NewRuntime. The error cases cover bad transmissions, non-finite
 * drag words and samples beyond the image, and check that standRuntime passes these errors on.
 */
#include "simulation/stand_runtime.h"

#include "run_cars.h"
#include "sim/parameter_layout.h"
#include "sim/state_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kelmor::simulation {
namespace {

namespace param = sim::param;
namespace state = sim::state;
using testsupport::CarpCar;

// The first two half-size components match those Resolve fills in; the half length is set to 2.0.
sim::RuntimeSetup setupOf(const sim::PhysicsParameters& p, bool preserveTopSpeed = false, bool automatic = false) {
  Conditions c;
  c.PreserveTopSpeedCap = preserveTopSpeed;
  return {p, {0.88f, 0.55f, 2.0f}, standDriver(automatic, c)};
}

// The serial and the top-speed cap come from the conditions; the other settings are the same for
// every stand run, with the mass scale left at 0.
TEST(SimulationStandRuntime, DriverSettings) {
  Conditions c;
  c.ModelSerial = 2;
  c.PreserveTopSpeedCap = true;
  const sim::DriverConfig d = standDriver(true, c);
  EXPECT_TRUE(d.SinglePlayer);
  EXPECT_TRUE(d.Automatic);
  EXPECT_EQ(d.TractionAdjustment, 1);
  EXPECT_EQ(d.SuspensionAdjustment, 1);
  EXPECT_EQ(d.ModelSerial, 2u);
  EXPECT_TRUE(d.PreserveTopSpeedCap);
  EXPECT_FALSE(d.UseTuning || d.ZRKOpenDrivetrain || d.ZRKAIGridLaunch || d.BrakeSmoothing || d.AutoReverse);
  EXPECT_EQ(d.MassScale, 0);
}

TEST(SimulationStandRuntime, GradeSurfaceAndWeather) {
  const sim::PhysicsParameters p = testcars::physicsOf(testcars::txtCar());
  // The grade is rise over run in percent, so 100 % is 45°, with sine and cosine both √½ as
  // floats; the sign of the grade goes to the sine.
  struct Case {
    double grade;
    float s, c;
  } cases[] = {
      {0, 0, 1},
      {100, 0.70710677f, 0.70710677f},  // 45°
      {-100, -0.70710677f, 0.70710677f},
  };
  for (const Case& k : cases) {
    Conditions c;
    c.GradePercent = k.grade;
    c.Material = 7;
    c.Weather = 2;
    auto stand = standRuntime(false, true, p, c);
    ASSERT_TRUE(stand) << stand.error().message();
    EXPECT_EQ(static_cast<float>(stand->sin), k.s) << k.grade;
    EXPECT_EQ(static_cast<float>(stand->cos), k.c) << k.grade;
    // A rotation about the first axis by the grade angle; all three orientation fields must hold
    // it.
    const sim::Matrix want{{1, 0, 0, 0, k.c, -k.s, 0, k.s, k.c}};
    for (auto field : {state::AiOrientation, state::StopOrientation, state::Orientation}) {
      EXPECT_EQ(stand->runtime.matrix(field), want) << k.grade;
    }
    const sim::Runtime& rt = stand->runtime;
    EXPECT_EQ(rt.i(state::SurfaceIndex), 7);
    EXPECT_EQ(rt.i(state::SurfaceIndexPrevious), 7);
    EXPECT_EQ(rt.i(state::Weather), 2);
    // Speed grip starts at 1 on each of the four wheels.
    for (int w = 0; w < 4; ++w) EXPECT_EQ(rt.f(state::SpeedGrip[w]), 1);
  }
  // A level road is the identity.
  auto level = standRuntime(false, true, p, {});
  ASSERT_TRUE(level);
  EXPECT_EQ(level->runtime.matrix(state::Orientation), sim::Matrix::Identity());
}

TEST(SimulationStandRuntime, MissingHalfSizeTakesTheDefaultBody) {
  const sim::PhysicsParameters p = testcars::physicsOf(testcars::txtCar());
  auto stand = standRuntime(false, true, p, {});
  ASSERT_TRUE(stand) << stand.error().message();
  // Conditions without a half size must give the same inverse inertia as a body of half length 2.5
  // with the usual two other components.
  auto built = sim::NewRuntime({p, {0.88f, 0.55f, 2.5f}, standDriver(false, {})});
  ASSERT_TRUE(built);
  EXPECT_EQ(stand->runtime.vec(state::InverseInertia), built->vec(state::InverseInertia));
}

TEST(SimulationStandRuntime, DragSampleInsideTheTorqueTable) {
  // 70 m/s in top gear (100 RPM per m/s) reads sample 14.
  for (bool automatic : {false, true}) {
    const sim::RuntimeSetup setup = setupOf(testcars::physicsOf(testcars::txtCar()), false, automatic);
    auto legacy = newLegacyStandRuntime(setup);
    auto plain = sim::NewRuntime(setup);
    ASSERT_TRUE(legacy && plain);
    // Where the drag sample lies inside the torque table, the legacy construction must match
    // NewRuntime byte for byte, parameters included.
    EXPECT_EQ(legacy->Data, plain->Data);
    EXPECT_TRUE(legacy->Parameters.Equal(plain->Parameters));
  }
}

TEST(SimulationStandRuntime, DragWordAtTheTopSpeedRecord) {
  // 131 m/s × 100 RPM per m/s = 13,100 RPM: sample 26, byte 384 (record 15).
  const sim::PhysicsParameters p = testcars::physicsOf(testcars::txtCar(CarpCar().set(14, "131")));
  // The text sets 131 through record 14, which DragCalibrationSpeed reads below, while TopSpeed
  // stays at 80; the cap setting decides which of the two becomes the drag word.
  ASSERT_EQ(p.Float(param::TopSpeed), 80);

  // The game's drag for the word w at calibration speed s in top gear.
  auto drag = [](const sim::Runtime& rt, double w, double s) {
    using sim::fdiv;
    using sim::fmul;
    double x = fdiv(fdiv(fmul(w, rt.gearValue(sim::GearTable::DriveAccelPerNm, 7)),
                         rt.Parameters.Float(param::ManualEfficiency[7])),
                    sim::fp(0.6666667f));
    const double k = fmul(fmul(fmul(sim::fp(0.3675716f), s), s), s);
    return static_cast<float>(fmul(fdiv(x, k), sim::fp(0.98f)));
  };

  // Without the top-speed cap the word is the calibration speed itself and
  // both records end up holding it.
  auto off = newLegacyStandRuntime(setupOf(p, false));
  ASSERT_TRUE(off) << off.error().message();
  // Both speed records hold 131 afterwards, and the coefficient uses 131 both as the word and as
  // the speed.
  EXPECT_EQ(off->Parameters.Float(param::DragCalibrationSpeed), 131);
  EXPECT_EQ(off->Parameters.Float(param::TopSpeed), 131);
  EXPECT_EQ(off->f(state::DragCoefficient), drag(*off, 131, 131));

  // With it the word is the top speed, which stays.
  auto on = newLegacyStandRuntime(setupOf(p, true));
  ASSERT_TRUE(on) << on.error().message();
  EXPECT_EQ(on->Parameters.Float(param::DragCalibrationSpeed), 131);
  EXPECT_EQ(on->Parameters.Float(param::TopSpeed), 80);
  EXPECT_EQ(on->f(state::DragCoefficient), drag(*on, 80, 131));
  // The two coefficients must differ, or the cap would have no effect the test could see.
  EXPECT_NE(on->f(state::DragCoefficient), off->f(state::DragCoefficient));

  // The physics' own construction reads the same word there.
  for (bool preserve : {false, true}) {
    auto legacy = newLegacyStandRuntime(setupOf(p, preserve));
    auto plain = sim::NewRuntime(setupOf(p, preserve));
    ASSERT_TRUE(legacy && plain);
    EXPECT_EQ(legacy->f(state::DragCoefficient), plain->f(state::DragCoefficient)) << preserve;
  }
}

TEST(SimulationStandRuntime, Errors) {
  const sim::PhysicsParameters base = testcars::physicsOf(testcars::txtCar());

  // Nine manual slots: top slot 8.
  sim::PhysicsParameters nine = base;
  // Nine manual gears put the top gear at slot 8, and newLegacyStandRuntime refuses that
  // transmission.
  nine.SetInt(param::ManualGearCount, 9);
  auto r = newLegacyStandRuntime(setupOf(nine));
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message(), "invalid CARP transmission");
  sim::PhysicsParameters two = base;
  // Two automatic gears are refused as well, when the driver is automatic.
  two.SetInt(param::AutomaticGearCount, 2);
  r = newLegacyStandRuntime(setupOf(two, false, true));
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message(), "invalid CARP transmission");

  // 146 m/s in top gear: 14,600 RPM, sample 29, byte 396 (record 18).
  sim::PhysicsParameters nan = base;
  nan.SetFloat(param::DragCalibrationSpeed, 146);
  // With the calibration speed at 146, the sample falls on the record read as
  // MaxBrakeDeceleration, so a NaN or an infinity there makes the drag word non-finite.
  nan.SetFloat(param::MaxBrakeDeceleration, std::numeric_limits<double>::quiet_NaN());
  r = newLegacyStandRuntime(setupOf(nan));
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message(), "stock drag calibration word is not finite");
  nan.SetFloat(param::MaxBrakeDeceleration, std::numeric_limits<double>::infinity());
  r = newLegacyStandRuntime(setupOf(nan));
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message(), "stock drag calibration word is not finite");

  // A sample past the image comes from the lookup.
  sim::PhysicsParameters far = base;
  // At 2000 m/s the sample lies beyond the image; only part of that message is fixed, so it is
  // matched as a substring.
  far.SetFloat(param::DragCalibrationSpeed, 2000);
  r = newLegacyStandRuntime(setupOf(far));
  ASSERT_FALSE(r);
  EXPECT_NE(r.error().message().find("outside this car's parameter image"), std::string::npos) << r.error().message();

  // standRuntime hands the errors on.
  auto stand = standRuntime(false, true, nine, {});
  ASSERT_FALSE(stand);
  EXPECT_EQ(stand.error().message(), "invalid CARP transmission");
}

}  // namespace
}  // namespace kelmor::simulation
