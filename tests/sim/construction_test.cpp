/*
 * Checks how a car body and a full simulation runtime are built. `InitializeMassProperties` turns
 * a mass and box half sizes into inertia, inverse inertia and stop damping, or into an error
 * message. `NewRuntime` takes a parameter image, a box and a `DriverConfig` and builds the
 * runtime's starting state, derived gear tables, drag and traction constants, and its own copy of
 * the parameters with any engine image, gearbox, scale and tuning edits applied. Expected values
 * are compared exactly, often by bit pattern, so any change in rounding order fails these tests.
 */
#include "sim/construction.h"

#include "test_cars.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace kelmor::sim {
namespace {

using testcars::carpCar;
using testcars::newCar;
using testcars::profileWithRows;

const Vector kBox{1, 0.7f, 2.3f};

// Compares floats through their bit patterns, so a one-ulp difference in the rounded inertia fails
// the test.
std::uint32_t bitsOf(float x) { return std::bit_cast<std::uint32_t>(x); }

TEST(MassProperties, SolidBox) {
  auto m = InitializeMassProperties(SolidBox, 1000, Vector{2, 0.5f, 1});
  ASSERT_TRUE(m) << m.error().message();
  // k = Round24(0.0833333 · 1000) = 83.3333, not 1000/12.
  EXPECT_EQ(bitsOf(m->Inertia.x), bitsOf(416.6665f));
  EXPECT_EQ(bitsOf(m->Inertia.y), bitsOf(1666.666f));
  EXPECT_EQ(bitsOf(m->Inertia.z), bitsOf(1416.666f));
  EXPECT_EQ(bitsOf(m->InverseInertia.x), bitsOf(0.002400001f));
  EXPECT_EQ(bitsOf(m->InverseInertia.y), bitsOf(0.00060000026f));
  EXPECT_EQ(bitsOf(m->InverseInertia.z), bitsOf(0.0007058827f));
  // The stop damping does not depend on mass or size.
  EXPECT_EQ(m->StopDamping, 0.98f);
  EXPECT_EQ(m->Mass, 1000);
}

TEST(MassProperties, ZeroMassMeansATonneAndBadInputIsRefused) {
  auto zero = InitializeMassProperties(SolidBox, 0, Vector{2, 0.5f, 1});
  auto tonne = InitializeMassProperties(SolidBox, 1000, Vector{2, 0.5f, 1});
  ASSERT_TRUE(zero && tonne);
  EXPECT_EQ(zero->Mass, 1000);
  EXPECT_EQ(zero->Inertia, tonne->Inertia);
  // Negative zero compares equal to zero, so it takes the one-tonne path rather than the
  // negative-mass refusal.
  EXPECT_TRUE(InitializeMassProperties(SolidBox, -0.0f, Vector{2, 0.5f, 1}));

  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float mass;
    Vector h;
    const char* want;
  };
  // Mass must be finite and not negative; every half size axis must be finite and above zero, so
  // zero, negative, infinite and NaN axes are each refused with the second message.
  const Case cases[] = {
      {-1, {2, 0.5f, 1}, "invalid body mass"},
      {nan, {2, 0.5f, 1}, "invalid body mass"},
      {inf, {2, 0.5f, 1}, "invalid body mass"},
      {1000, {2, 0, 1}, "invalid body half size"},
      {1000, {2, 0.5f, -1}, "invalid body half size"},
      {1000, {inf, 0.5f, 1}, "invalid body half size"},
      {1000, {nan, 0.5f, 1}, "invalid body half size"},
  };
  for (const auto& c : cases) {
    auto m = InitializeMassProperties(SolidBox, c.mass, c.h);
    ASSERT_FALSE(m) << c.want;
    EXPECT_EQ(m.error().message(), c.want);
  }
}

TEST(NewRuntime, StartingState) {
  Runtime rt = newCar(carpCar());
  auto body = InitializeMassProperties(SolidBox, 1500, kBox);
  ASSERT_TRUE(body);
  EXPECT_EQ(rt.f(state::Mass), 1500);
  EXPECT_EQ(rt.vec(state::InverseInertia), body->InverseInertia);
  EXPECT_EQ(rt.f(state::StopDamping), fp(0.98f));
  for (Field<Matrix> m : {state::AiOrientation, state::StopOrientation, state::Orientation}) {
    EXPECT_EQ(rt.matrix(m), Matrix::Identity());
  }
  EXPECT_EQ(rt.f(state::Uprightness), 1);
  EXPECT_EQ(rt.i(state::SurfaceIndex), 1);
  EXPECT_EQ(rt.i(state::SurfaceIndexPrevious), 1);
  EXPECT_EQ(rt.b(state::GearRequest), 1);
  EXPECT_EQ(rt.b(state::PreviousGear), 1);
  EXPECT_EQ(rt.Gear(), 1);
  EXPECT_EQ(rt.RPM(), 800);
  EXPECT_EQ(rt.f(state::EngineDamageLevel), 0);
  EXPECT_EQ(rt.b(state::Throttle), 0);
}

TEST(NewRuntime, DerivedTablesAndDragOfACarpCar) {
  // Expected values worked out independently with exact rational arithmetic.
  Runtime rt = newCar(carpCar());
  // Slot 0 belongs to reverse, hence its negative speed per RPM; slot 1 is neutral, hence its zero
  // drive term.
  const double speedPerRPM[8] = {-0.0033333334140479565, 0.009999999776482582, 0.0028571428265422583,
                                 0.004166666883975267,   0.0058823530562222,   0.007692307699471712,
                                 0.009523809887468815,   0.0117647061124444};
  const double drivePerNm[8] = {-0.020000001415610313, 0.0,
                                0.023333333432674408,  0.01600000075995922,
                                0.011333334259688854,  0.00866666715592146,
                                0.007000000216066837,  0.005553334020078182};
  for (int g = 0; g < 8; ++g) {
    EXPECT_EQ(rt.f(state::SpeedPerRPM[g]), speedPerRPM[g]) << g;
    EXPECT_EQ(rt.f(state::DriveAccelPerNm[g]), drivePerNm[g]) << g;
  }
  // A hexadecimal float literal pins the exact stored value rather than a decimal approximation.
  EXPECT_EQ(rt.f(state::DragCoefficient), 0x1.e49058p-16);
  // The traction constants without tuning.
  EXPECT_EQ(rt.f(state::RollingLoss[0]), fp(0.05f));
  EXPECT_EQ(rt.f(state::RollingLoss[1]), 0.3125);
  EXPECT_EQ(rt.f(state::RollingLoss[2]), fp(0.41666663f));
  EXPECT_EQ(rt.f(state::SkidCap), 8);
  EXPECT_EQ(rt.Parameters.Float(param::TopSpeed), 65);  // the top-speed cap becomes record 14
  EXPECT_EQ(rt.Parameters.Float(param::FrontBrakeShare), fp(0.55f));
}

TEST(NewRuntime, ConstructionErrors) {
  struct Case {
    const char* name;
    std::function<void(PhysicsParameters&, DriverConfig&)> edit;
    const char* want;  // empty: accepted
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Each case edits a fresh car and a default config. An empty `want` means the build must
  // succeed. Four gear slots (reverse, neutral and two forward gears) are accepted, while two and
  // nine slots are refused.
  const Case cases[] = {
      {"two forward gears", [](PhysicsParameters& p, DriverConfig&) { p.SetInt(param::ManualGearCount, 4); }, ""},
      {"two gear slots", [](PhysicsParameters& p, DriverConfig&) { p.SetInt(param::ManualGearCount, 2); },
       "invalid CARP transmission"},
      {"nine gear slots", [](PhysicsParameters& p, DriverConfig&) { p.SetInt(param::ManualGearCount, 9); },
       "invalid CARP transmission"},
      {"automatic with two slots",
       [](PhysicsParameters& p, DriverConfig& d) {
         p.SetInt(param::AutomaticGearCount, 2);
         d.Automatic = true;
       },
       "invalid CARP transmission"},
      {"redline 0", [](PhysicsParameters& p, DriverConfig&) { p.SetInt(param::RedlineRPM, 0); },
       "invalid CARP transmission"},
      {"tuning without single player", [](PhysicsParameters&, DriverConfig& d) { d.UseTuning = true; },
       "custom roster tuning requires single-player initialization"},
      {"tuning T1 -0.2",
       [](PhysicsParameters&, DriverConfig& d) {
         d.UseTuning = d.SinglePlayer = true;
         d.Tuning = {1, -0.2f, 1, 1, 1, 1, 1};
       },
       ""},
      {"tuning T3 0",
       [](PhysicsParameters&, DriverConfig& d) {
         d.UseTuning = d.SinglePlayer = true;
         d.Tuning = {1, 0, 1, 0, 1, 1, 1};
       },
       "invalid roster tuning"},
      {"tuning NaN",
       [=](PhysicsParameters&, DriverConfig& d) {
         d.UseTuning = d.SinglePlayer = true;
         d.Tuning = {1, nan, 1, 1, 1, 1, 1};
       },
       "invalid roster tuning"},
      {"all-zero tuning", [](PhysicsParameters&, DriverConfig& d) { d.UseTuning = d.SinglePlayer = true; },
       "invalid roster tuning"},
      {"degenerate torque tilt",
       [](PhysicsParameters& p, DriverConfig& d) {
         p.SetInt(param::IdleRPM, 1000);
         p.SetInt(param::RedlineRPM, 1400);  // lo = 1200 / 500 = 2 = hi = 1400 / 500
         d.UseTuning = d.SinglePlayer = true;
         // A torque tilt other than 1 needs lo below hi; with idle 1000 and redline 1400 both come
         // out as 2, so the range is refused.
         d.Tuning = {1.1f, 0, 1, 1, 1, 1, 1};
       },
       "degenerate torque tuning range"},
      {"drag torque index 211",
       [](PhysicsParameters& p, DriverConfig&) {
         p.SetFloat(param::DragCalibrationSpeed, 100);
         // The index is RPM / 500: 100 m/s × 1055 gives 105,500 RPM and index 211, which is
         // refused, while 1054.9 gives 105,490 and index 210, which is the last index accepted.
         p.SetFloat(param::ManualRPMPerMPS[7], 1055);  // 105,500 RPM at the calibration speed
       },
       "CARP drag torque index 211 out of range"},
      {"drag torque index 210",
       [](PhysicsParameters& p, DriverConfig&) {
         p.SetFloat(param::DragCalibrationSpeed, 100);
         p.SetFloat(param::ManualRPMPerMPS[7], 1054.9f);  // reads the image's last four bytes
       },
       ""},
      {"negative drag index",
       [](PhysicsParameters& p, DriverConfig&) { p.SetFloat(param::ManualRPMPerMPS[7], -85); },
       "CARP drag torque index -11 out of range"},
      {"mass 0 builds a tonne", [](PhysicsParameters& p, DriverConfig&) { p.SetFloat(param::Mass, 0); }, ""},
      {"negative mass", [](PhysicsParameters& p, DriverConfig&) { p.SetFloat(param::Mass, -5); }, "invalid body mass"},
      {"NaN mass scale", [=](PhysicsParameters&, DriverConfig& d) { d.MassScale = nan; }, "invalid body mass"},
      {"negative inertia scale", [](PhysicsParameters&, DriverConfig& d) { d.InertiaScale = -1; },
       "degenerate scaled body inertia"},
  };
  // Each case starts again from `carpCar()` and a default config, so one case's edit cannot leak
  // into the next.
  for (const auto& c : cases) {
    PhysicsParameters p = carpCar();
    DriverConfig d;
    c.edit(p, d);
    Result<Runtime> rt = NewRuntime(RuntimeSetup{p, kBox, d});
    if (std::string(c.want).empty()) {
      // The error message is streamed only when the build that should pass fails.
      EXPECT_TRUE(rt) << c.name << ": " << rt.error().message();
    } else {
      ASSERT_FALSE(rt) << c.name;
      EXPECT_EQ(rt.error().message(), c.want) << c.name;
    }
  }
}

TEST(NewRuntime, AnInertiaTooSmallForBinary32CannotBeScaled) {
  // The box's inertia is positive in the working range but stores as 0.
  const Vector speck{1e-25f, 1e-25f, 1e-25f};
  EXPECT_TRUE(NewRuntime(RuntimeSetup{carpCar(), speck, {}}));
  DriverConfig d;
  d.InertiaScale = 2;
  auto rt = NewRuntime(RuntimeSetup{carpCar(), speck, d});
  ASSERT_FALSE(rt);
  EXPECT_EQ(rt.error().message(), "degenerate body inertia");
}

TEST(NewRuntime, EngineImageErrorsComeFromItsValidation) {
  PhysicsParameters p = carpCar();
  ASSERT_TRUE(p.SetEngineProfile(profileWithRows(5, 4)));
  PhysicsParameters counts = p;
  // Raw offsets past `ImageSize` write single engine-image fields, so each build fails with the
  // image validation's own message rather than a construction message.
  counts.SetInt(param::ImageSize + 20, 30);  // T no longer matches the layout
  auto a = NewRuntime(RuntimeSetup{counts, kBox, {}});
  ASSERT_FALSE(a);
  EXPECT_EQ(a.error().message(), "engine profile counts do not match the parameter image");
  PhysicsParameters idle = p;
  idle.SetInt(param::ImageSize + 8, 50);
  auto b = NewRuntime(RuntimeSetup{idle, kBox, {}});
  ASSERT_FALSE(b);
  EXPECT_EQ(b.error().message(), "invalid engine RPM, sample count, speed or acceleration limit");
}

TEST(NewRuntime, EngineImageOverridesTheGameRecords) {
  PhysicsParameters p = carpCar();
  ASSERT_TRUE(p.SetEngineProfile(profileWithRows(12, 5)));
  // The build works on a copy. The caller's bytes stay identical, and the runtime holds an engine
  // image of its own.
  const std::vector<std::uint8_t> before = p.Bytes();
  Runtime rt = newCar(p);
  EXPECT_EQ(p.Bytes(), before);  // the caller's image, derived area included, is untouched
  EXPECT_NE(rt.Parameters.engineImage(), p.engineImage());

  const PhysicsParameters& q = rt.Parameters;
  EXPECT_EQ(q.Int(param::ManualGearCount), 12);
  EXPECT_EQ(q.Int(param::AutomaticGearCount), 5);
  EXPECT_EQ(q.Int(param::IdleRPM), 800);
  EXPECT_EQ(q.Int(param::RedlineRPM), 7000);
  EXPECT_EQ(q.Float(param::TopSpeed), 80);  // SpeedCapMPS
  EXPECT_EQ(rt.RPM(), 800);
  // Forward slot g of the test profile has 190 / (g − 1) RPM per m/s. Speed per RPM is its rounded
  // reciprocal, and drive per Nm is ratio / 1500 (the car's mass) × 0.1.
  for (int g = 2; g < 12; ++g) {
    const double ratio = static_cast<double>(190.0f / static_cast<float>(g - 1));
    EXPECT_EQ(rt.gearValue(GearTable::ManualRPMPerMPS, g), ratio) << g;
    EXPECT_EQ(rt.gearValue(GearTable::SpeedPerRPM, g), store(Round24(1 / ratio))) << g;
    EXPECT_EQ(rt.gearValue(GearTable::DriveAccelPerNm, g), store(fmul(1, store(fmul(fdiv(ratio, 1500), 0.1)))))
        << g;
  }
  // Gears 8 to 11 live in the runtime's own derived gear area, not in the
  // records after the eight-slot tables.
  const int derived = 1124 + static_cast<int>(q.engineImage()->size);
  EXPECT_EQ(q.Float(derived + 4 * 3), static_cast<double>(190.0f / 10.0f));  // table 152, gear 11
  EXPECT_EQ(q.Float(param::AutomaticRPMPerMPS[0]), -320);  // record 76 untouched
  EXPECT_EQ(rt.gearValue(GearTable::ManualRPMPerMPS, 1), 0);
  EXPECT_EQ(rt.gearValue(GearTable::SpeedPerRPM, 1), fp(0.01f));  // neutral: the fixed 0.01
  EXPECT_EQ(rt.gearValue(GearTable::DriveAccelPerNm, 1), 0);
}

TEST(NewRuntime, AutomaticGearboxReplacesTheManualRecords) {
  DriverConfig d;
  d.Automatic = true;
  Runtime rt = newCar(carpCar(), d);
  const PhysicsParameters& q = rt.Parameters;
  // With `Automatic` set, the manual records of the runtime's copy take the automatic gearbox's
  // values.
  EXPECT_EQ(q.Float(param::ManualFinalDrive), fp(3.2f));
  EXPECT_EQ(q.Float(param::ManualRPMPerMPS[2]), 330);
  EXPECT_EQ(q.Float(param::ManualGearRatios[2]), fp(3.2f));
  EXPECT_EQ(q.Float(param::ManualEfficiency[2]), fp(0.95f));

  PhysicsParameters p = carpCar();
  ASSERT_TRUE(p.SetEngineProfile(profileWithRows(6, 4)));
  Runtime zrk = newCar(p, d);
  // With an engine image, the automatic build's manual slot count becomes the image's four
  // automatic rows, and slot 3 reads 190 / 2 with the automatic efficiency.
  EXPECT_EQ(zrk.Parameters.Int(param::ManualGearCount), 4);
  EXPECT_EQ(zrk.gearValue(GearTable::ManualRPMPerMPS, 3), static_cast<double>(190.0f / 2.0f));
  EXPECT_EQ(zrk.gearValue(GearTable::ManualEfficiency, 3), fp(0.9f));  // the automatic rows
}

TEST(NewRuntime, ScalesAndTopSpeedCap) {
  DriverConfig scaled;
  scaled.MassScale = 1.2f;
  Runtime plain = newCar(carpCar());
  Runtime heavy = newCar(carpCar(), scaled);
  // The runtime's mass is scaled, but parameter record 2 and the drive table are not, so the drive
  // table is built from the unscaled record.
  EXPECT_EQ(heavy.f(state::Mass), store(fmul(1500, 1.2f)));
  EXPECT_LT(heavy.f(state::InverseInertia.offset), plain.f(state::InverseInertia.offset));
  EXPECT_EQ(heavy.Parameters.Float(param::Mass), 1500);  // record 2 stays
  EXPECT_EQ(heavy.f(state::DriveAccelPerNm[3]), plain.f(state::DriveAccelPerNm[3]));

  // An inertia scale of 0 acts like 1 and leaves the inverse inertia unchanged.
  for (float unit : {0.0f, 1.0f}) {
    DriverConfig d;
    d.InertiaScale = unit;
    EXPECT_EQ(newCar(carpCar(), d).vec(state::InverseInertia), plain.vec(state::InverseInertia)) << unit;
  }
  DriverConfig half;
  half.InertiaScale = 2;
  auto body = InitializeMassProperties(SolidBox, 1500, kBox);
  ASSERT_TRUE(body);
  // A scale of 2 doubles Inertia.x before the reciprocal is taken.
  EXPECT_EQ(newCar(carpCar(), half).f(state::InverseInertia.offset),
            store(Round24(1 / store(fmul(body->Inertia.x, 2)))));

  DriverConfig keep;
  keep.PreserveTopSpeedCap = true;
  EXPECT_EQ(newCar(carpCar(), keep).Parameters.Float(param::TopSpeed), 85);
}

TEST(NewRuntime, RosterTuning) {
  DriverConfig d;
  d.UseTuning = d.SinglePlayer = true;
  d.Tuning = {1, 0.1f, 1, 1, 1, 1, 1.2f};
  Runtime rt = newCar(carpCar(), d);
  // The seventh tuning entry becomes the traction adjustment, and the second is subtracted from
  // the front brake share: 0.55 − 0.1.
  EXPECT_EQ(rt.Driver.TractionAdjustment, 1.2f);
  EXPECT_EQ(rt.Driver.SuspensionAdjustment, 1.0f);
  EXPECT_EQ(rt.Parameters.Float(param::FrontBrakeShare), store(fsub(fp(0.55f), fp(0.1f))));
  // T6 1.2: a = 0.4, so 28 − 16 = 12 is raised to the floor 16.
  EXPECT_EQ(rt.f(state::RollingLoss[0]), 0.0625);
  // 12 − 1.2·4 = 7.2.
  EXPECT_EQ(rt.f(state::SkidCap), store(fsub(12, fmul(fp(1.2f), 4))));

  // A torque tilt above 1 lowers the samples below the middle of idle and
  // redline and raises those above it.
  DriverConfig tilt = d;
  tilt.Tuning = {1.1f, 0, 1, 1, 1, 1, 1};
  Runtime tilted = newCar(carpCar(), tilt);
  Runtime plain = newCar(carpCar());
  // lo = 3900 / 500 = 7, hi = 14: sample k changes by (1.1 − 1)·(−0.1)·t·(10 − k)/7.
  for (int k : {0, 9, 10, 11, 20}) {
    const double t = plain.Parameters.Float(param::EngineTorque[k]);
    const double d0 = fmul(fmul(fsub(fp(1.1f), 1), fp(-0.1f)), t);
    const double w = Round24((7.0 - k + 3) / 7.0);
    EXPECT_EQ(tilted.Parameters.Float(param::EngineTorque[k]), store(fadd(t, store(fmul(w, store(d0)))))) << k;
  }
  EXPECT_LT(tilted.Parameters.Float(param::EngineTorque[0]), 150);
  EXPECT_EQ(tilted.Parameters.Float(param::EngineTorque[10]), 350);
  EXPECT_GT(tilted.Parameters.Float(param::EngineTorque[20]), 240);
}

}  // namespace
}  // namespace kelmor::sim
