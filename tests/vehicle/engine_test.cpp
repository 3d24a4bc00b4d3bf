#include "vehicle/engine.h"

#include "base/json_reader.h"
#include "base/json_writer.h"
#include "vehicle/templates.h"

#include "cars.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace kelmor::vehicle {
namespace {

using testcars::errorOf;
using testcars::profile;
using testcars::txt;
using testsupport::CarpCar;

constexpr double kPi = std::numbers::pi;

Engine engineOf(const Document& doc) {
  Result<Engine> e = EngineOf(doc);
  EXPECT_TRUE(e) << e.error().message();
  return e ? std::move(*e) : Engine();
}

// A ZRK curve flat at 300 N·m from 3000 to 6000 RPM, redline 6500.
zrk::Profile flatTopProfile() {
  return profile(500, {100, 150, 200, 250, 280, 290, 300, 300, 300, 300, 300, 300, 300, 250, 200});
}

TEST(VehicleEngine, ReadsATXTDocumentThroughItsParameterImage) {
  // Record 10 holds 25 samples: the view keeps all of them, the physics 21.
  const Engine e = engineOf(txt(CarpCar().set(
      10, "100,150,200,240,270,290,300,305,300,290,280,260,240,220,200,180,160,140,120,100,80,70,60,50,40")));
  EXPECT_TRUE(e.IsLegacy());
  EXPECT_EQ(e.Idle, 900);
  EXPECT_EQ(e.Redline, 7200);
  EXPECT_EQ(e.Calibration, 70);
  EXPECT_EQ(e.SpeedCap, 80);
  EXPECT_EQ(e.Step, 500);
  EXPECT_EQ(e.DriveCap, 0);
  EXPECT_FALSE(e.CutoffRPM.has_value());
  EXPECT_TRUE(e.Overrides.empty());
  EXPECT_EQ(e.MassKg, 1450);
  EXPECT_EQ(e.FinalDrive, 3.7f);
  EXPECT_EQ(e.AutomaticFinalDrive, 3.5f);
  EXPECT_EQ(e.Torque.size(), 25u);
  EXPECT_EQ(e.Torque.back(), 40);
  ASSERT_EQ(e.StockTorque().size(), 21u);
  EXPECT_EQ(e.StockTorque().back(), 80);

  ASSERT_EQ(e.Manual.size(), 8u);
  EXPECT_EQ(e.Manual[2], (zrk::Gear{400, 0.95f, 275, 275}));
  EXPECT_EQ(e.Manual[7], (zrk::Gear{100, 0.95f, 0, 0}));
  EXPECT_EQ(e.LegacyRatios, (std::vector<double>{-3.2f, 0, 3.6f, 2.2f, 1.5f, 1.2f, 1, 0.8f}));
  ASSERT_EQ(e.Automatic.size(), 6u);  // the slot count of record 75, not the eight values of record 76
  EXPECT_EQ(e.Automatic[5], (zrk::Gear{130, 0.9f, 175, 175}));  // blips shared with the manual gearbox
  EXPECT_EQ(e.AutomaticLegacyRatios.size(), 6u);
}

TEST(VehicleEngine, OfAZRKDocumentIsItsProfileWithTheMassOverride) {
  zrk::Profile p = flatTopProfile();
  Engine plain = engineOf(Document(p));
  EXPECT_FALSE(plain.IsLegacy());
  EXPECT_EQ(static_cast<const zrk::Profile&>(plain), p);
  EXPECT_EQ(plain.MassKg, 0);
  EXPECT_EQ(plain.FinalDrive, 0);
  EXPECT_TRUE(plain.LegacyRatios.empty());

  ASSERT_TRUE(p.SetOverride(2, {1325.5}));
  EXPECT_EQ(engineOf(Document(p)).MassKg, 1325.5);
}

TEST(VehicleEngine, OfATXTDocumentFailsWithTheImageAndEngineCheckErrors) {
  for (const auto& [car, message] : std::vector<std::pair<CarpCar, std::string>>{
           {CarpCar().drop(37), "CARP record 37 has 0 values, expected 1"},
           {CarpCar().set(12, "7200"), "invalid legacy RPM range"},
           {CarpCar().set(3, "9"), "invalid gear count in record 3"},
           {CarpCar().set(7, "-250,0,400,260,260,150,120,100"), "invalid mode 0 gear slot 4"},
       }) {
    EXPECT_EQ(errorOf(EngineOf(txt(car))), message);
  }
  EXPECT_EQ(errorOf(EngineOf(Document())), "the paired Legacy CARP is required");
}

TEST(VehiclePhysicsAndEngine, IsPhysicsAndEngineOfInOneStep) {
  const Document legacy = txt(CarpCar().set(
      10, "100,150,200,240,270,290,300,305,300,290,280,260,240,220,200,180,160,140,120,100,80,70,60,50,40"));
  const carp::Document pair = *carp::Parse(CarpCar().text());
  zrk::Profile p = flatTopProfile();
  p.Overrides[2] = {1325.5};
  const Document extended(p);

  for (const auto& [doc, chassis] :
       std::vector<std::pair<const Document*, const carp::Document*>>{{&legacy, nullptr}, {&extended, &pair}}) {
    const Result<CarImage> both = PhysicsAndEngine(*doc, chassis);
    ASSERT_TRUE(both) << both.error().message();
    EXPECT_TRUE(both->Parameters.Equal(*doc->Physics(chassis)));
    const Engine alone = engineOf(*doc);
    const Engine& e = both->Engine;
    EXPECT_EQ(e.IsLegacy(), alone.IsLegacy());
    EXPECT_EQ(static_cast<const zrk::Profile&>(e), static_cast<const zrk::Profile&>(alone));
    EXPECT_EQ(e.StockTorque(), alone.StockTorque());
    EXPECT_EQ(e.MassKg, alone.MassKg);
    EXPECT_EQ(e.LegacyRatios, alone.LegacyRatios);
    EXPECT_EQ(e.Gears(false), alone.Gears(false));
  }

  // The errors of Physics come first, those of EngineOf after.
  EXPECT_EQ(errorOf(PhysicsAndEngine(legacy, &pair)), "Legacy uses its own chassis");
  EXPECT_EQ(errorOf(PhysicsAndEngine(txt(CarpCar().set(12, "7200")), nullptr)), "invalid legacy RPM range");
  EXPECT_EQ(errorOf(PhysicsAndEngine(Document(), nullptr)), "the paired Legacy CARP is required");
  EXPECT_EQ(errorOf(PhysicsAndEngine(extended, nullptr)), "the paired Legacy CARP is required");
}

TEST(VehicleTorqueAt, InterpolatesAndHoldsTheEnds) {
  // The TXT view reads the 21 samples of the image, even where the file
  // holds more.
  const Engine legacy = engineOf(txt(CarpCar().set(
      10, "100,150,200,240,270,290,300,305,300,290,280,260,240,220,200,180,160,140,120,100,80,70,60,50,40")));
  const Engine extended(profile(1000, {0, 100, 300}, 1500));
  struct Case {
    const Engine* e;
    double rpm;
    double torque;
  };
  for (const Case& c : {Case{&legacy, 250, 125}, {&legacy, 0, 100}, {&legacy, -100, 100}, {&legacy, 3500, 305},
                        {&legacy, 10000, 80}, {&legacy, 12000, 80}, {&extended, 1500, 200}, {&extended, 1750, 250},
                        {&extended, 2000, 300}, {&extended, 5000, 300}, {&extended, std::nan(""), 0}}) {
    EXPECT_EQ(c.e->TorqueAt(c.rpm), c.torque) << c.rpm;
  }
  EXPECT_EQ(Engine().TorqueAt(1000), 0);  // no samples
  Engine noStep(profile(0, {100, 200}));
  EXPECT_EQ(noStep.TorqueAt(1000), 0);
}

TEST(VehicleDyno, SpansZeroToTheRedline) {
  const Engine e = engineOf(txt(CarpCar().set(13, "6000")));
  const std::vector<DynoPoint> points = e.Dyno(5);
  ASSERT_EQ(points.size(), 5u);
  const double rpm[] = {0, 1500, 3000, 4500, 6000};
  const double torque[] = {100, 240, 300, 290, 240};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(points[i].RPM, rpm[i]);
    EXPECT_EQ(points[i].TorqueNm, torque[i]);
    EXPECT_DOUBLE_EQ(points[i].PowerKW, rpm[i] * torque[i] * kPi / 30000);
  }
  EXPECT_EQ(points[0].PowerKW, 0);

  EXPECT_TRUE(e.Dyno(1).empty());
  EXPECT_TRUE(e.Dyno(0).empty());
  EXPECT_TRUE(Engine(profile(500, {100, 100}, 0)).Dyno(5).empty());
}

TEST(VehicleSpecs, FindsPeaksBandAndGearCounts) {
  // Torque is flat at 300 from 3000 to 6000 RPM: the first of the equal
  // peaks counts, and the power peaks where the flat part ends. The band
  // (power of at least 0.9 × peak, r × T ≥ 1,620,000) runs from the first
  // 13-RPM dyno point at or above 5400 to the redline.
  const Specs s = Engine(flatTopProfile(), 1200).Specs();
  EXPECT_EQ(s.PeakNm, 300);
  EXPECT_EQ(s.PeakTorqueRPM, 3000);
  EXPECT_DOUBLE_EQ(s.PeakKW, 6000 * 300 * kPi / 30000);
  EXPECT_EQ(s.PeakPowerRPM, 6000);
  EXPECT_EQ(s.BandStartRPM, 5408);
  EXPECT_EQ(s.BandEndRPM, 6500);
  EXPECT_EQ(s.MassKg, 1200);
  EXPECT_DOUBLE_EQ(s.KWPerTonne, 1000 * s.PeakKW / 1200);
  EXPECT_EQ(s.Forward, 6);
  EXPECT_EQ(s.AutoForward, 4);
  EXPECT_EQ(s.Redline, 6500);
}

TEST(VehicleSpecs, FindsAPowerPeakBetweenTheSamples) {
  // Torque falls from 300 at 1000 RPM to 150 at 2000, T = 450 − 0.15 r:
  // r × T peaks at 1500 RPM, between the samples, where the 501-point
  // curve finds it.
  const Specs s = Engine(profile(1000, {100, 300, 150}, 2000)).Specs();
  EXPECT_EQ(s.PeakPowerRPM, 1500);
  EXPECT_DOUBLE_EQ(s.PeakKW, 1500 * 225 * kPi / 30000);
  EXPECT_EQ(s.PeakNm, 300);
  EXPECT_EQ(s.PeakTorqueRPM, 1000);
  EXPECT_EQ(s.KWPerTonne, 0);  // no mass
}

TEST(VehicleSpecs, OfTheBlankTXTCarAreZeroWithoutABand) {
  const Specs s = engineOf(*EmptyLegacy()).Specs();
  EXPECT_EQ(s.PeakKW, 0);
  EXPECT_EQ(s.PeakNm, 0);
  EXPECT_EQ(s.BandStartRPM, 0);
  EXPECT_EQ(s.BandEndRPM, 0);
  EXPECT_EQ(s.Forward, 6);
  EXPECT_EQ(s.AutoForward, 6);
}

TEST(VehicleSpecs, ReadsTheStockSamplesOfATXTCar) {
  // Past sample 10 the curve is 480 − 0.04 r on both sides of 6000 RPM, so
  // r × T peaks at the sample of 6000 RPM.
  const Specs s = engineOf(txt()).Specs();
  EXPECT_EQ(s.PeakNm, 305);
  EXPECT_EQ(s.PeakTorqueRPM, 3500);
  EXPECT_DOUBLE_EQ(s.PeakKW, 6000 * 240 * kPi / 30000);
  EXPECT_EQ(s.PeakPowerRPM, 6000);
  EXPECT_DOUBLE_EQ(s.KWPerTonne, 1000 * s.PeakKW / 1450);
  EXPECT_EQ(s.Forward, 6);
  EXPECT_EQ(s.AutoForward, 4);
  EXPECT_EQ(s.Redline, 7200);
}

// Torque 200 N·m up to 4000 RPM, then falling to 0 at 8000; redline 8000.
zrk::Profile fallingProfile() {
  std::vector<float> torque(9, 200);
  for (int k = 1; k <= 8; ++k) torque.push_back(200 - 25.0f * k);
  zrk::Profile p = profile(500, torque, 8000);
  p.Idle = 800;
  p.Manual = {{-40, 1, 0, 0}, {0, 0, 0, 0}, {20, 1, 0, 0}, {10, 1, 0, 0}};
  return p;
}

TEST(VehicleGears, ShiftsWhereTheNextGearPullsAtLeastAsHard) {
  // From 4400 RPM in steps of 10: the next gear (half the RPM per m/s)
  // pulls as hard once τ(o / 2) ≥ 2 τ(o), at 6000 RPM.
  const std::vector<GearAnalysis> gears = Engine(fallingProfile()).Gears(false);
  ASSERT_EQ(gears.size(), 2u);
  EXPECT_EQ(gears[0].Gear, 1);
  EXPECT_EQ(gears[0].RPMPerMPS, 20);
  EXPECT_EQ(gears[0].Efficiency, 1);
  EXPECT_EQ(gears[0].Ratio, 0);
  EXPECT_DOUBLE_EQ(gears[0].RedlineKMH, 8000 * 3.6 / 20);
  EXPECT_EQ(gears[0].ShiftRPM, 6000);
  EXPECT_EQ(gears[0].NextRPM, 3000);
  EXPECT_DOUBLE_EQ(gears[0].TractiveN, 100 * 20 * 0.1);
  EXPECT_EQ(gears[0].WheelTorqueNm, 0);  // a ZRK view has no final drive
  // The top gear always shows the redline.
  EXPECT_EQ(gears[1].Gear, 2);
  EXPECT_EQ(gears[1].ShiftRPM, 8000);
  EXPECT_EQ(gears[1].NextRPM, 0);
}

TEST(VehicleGears, ShiftsAtTheRedlineWhenTheNextGearNeverPullsHarder) {
  // Flat torque: a longer gear never pulls as hard as a shorter one.
  const std::vector<GearAnalysis> gears = Engine(profile(500, std::vector<float>(15, 200))).Gears(true);
  ASSERT_EQ(gears.size(), 4u);
  for (const GearAnalysis& g : gears) EXPECT_EQ(g.ShiftRPM, 6500) << g.Gear;
  EXPECT_DOUBLE_EQ(gears[0].NextRPM, 6500.0 * 80 / 160);
  EXPECT_EQ(gears[3].NextRPM, 0);

  zrk::Profile twoRows = flatTopProfile();
  twoRows.Manual.resize(2);
  EXPECT_TRUE(Engine(twoRows).Gears(false).empty());
}

TEST(VehicleGears, OfATXTCarCarryRatiosAndWheelTorque) {
  const std::vector<GearAnalysis> gears = engineOf(txt()).Gears(false);
  ASSERT_EQ(gears.size(), 6u);
  EXPECT_EQ(gears[0].Ratio, 3.6f);
  const GearAnalysis& top = gears[5];
  EXPECT_EQ(top.Ratio, 0.8f);
  EXPECT_EQ(top.ShiftRPM, 7200);
  // τ(7200) = 200 + 0.4 × (180 − 200) = 192 on the stock samples.
  EXPECT_DOUBLE_EQ(top.WheelTorqueNm, 3.7f * (0.8f * 192.0) * 0.95f);
  EXPECT_DOUBLE_EQ(top.TractiveN, 192.0 * 100 * static_cast<double>(0.95f) * 0.1);
  EXPECT_EQ(engineOf(txt()).Gears(true).size(), 4u);
}

TEST(VehicleRoadLoad, GivesTwoHundredAndOnePointsUpToTheSweepTop) {
  // No mass override: no traction estimate, no drive cap.
  const Engine e(profile(500, std::vector<float>(15, 200)));
  const std::vector<RoadPoint> road = e.RoadLoad(false, 0, 0.5);
  ASSERT_EQ(road.size(), 201u);
  EXPECT_EQ(road.front().KMH, 0);
  // vmax = min(250, max(1.1 × 30, 6500 / (160 / 6))), about 243.75 m/s.
  const double top = e.Manual.back().VelocityRPM;
  EXPECT_DOUBLE_EQ(road.back().KMH, 6500 / top * 3.6);
  for (const RoadPoint& p : road) EXPECT_EQ(p.TractionEstimateN, 0);
  // Standstill: every gear at idle; the first gear pulls hardest, uncapped.
  EXPECT_DOUBLE_EQ(road.front().DriveN, 200 * 160 * 1 * 0.1);
  EXPECT_EQ(road.front().DragN, 0);
  // At a quarter of the sweep the first gear is past the redline and the
  // second pulls hardest.
  EXPECT_DOUBLE_EQ(road[50].DriveN, 200 * 80 * 1 * 0.1);
  EXPECT_GT(road[50].DragN, 0);
}

TEST(VehicleRoadLoad, CapsTheDriveForceByMass) {
  zrk::Profile p = profile(500, std::vector<float>(15, 200));
  // Without a cap of its own: 10 × mass in first gear, 8 × mass above.
  EXPECT_EQ(Engine(p, 10).RoadLoad(false, 0, 0.5).front().DriveN, 100);
  p.DriveCap = 3;
  EXPECT_EQ(Engine(p, 10).RoadLoad(false, 0, 0.5).front().DriveN, 30);
}

TEST(VehicleRoadLoad, EstimatesTractionFromTheUsableGripShare) {
  const Engine e(profile(500, std::vector<float>(15, 200)), 1000);
  struct Case {
    double drive, grip, share;
  };
  for (const Case& c : {Case{0, 0.5, 0.5}, {0.5, 0.5, 1}, {1, 0.6, 0.6}, {0.5, 0.8, 0.4}, {0.3, 0, 0}, {0, 1, 0}}) {
    const std::vector<RoadPoint> road = e.RoadLoad(true, c.drive, c.grip);
    ASSERT_EQ(road.size(), 201u);
    EXPECT_DOUBLE_EQ(road[100].TractionEstimateN, 12.2625 * 1000 * c.share) << c.drive << " " << c.grip;
  }
}

TEST(VehicleRoadLoad, CalibratesZRKDragOnTheSampleBelowTheRoundedTopGearRPM) {
  // 77 m/s × 6.5 RPM per m/s = 500.5 RPM rounds to even, 500, which lies
  // below the second sample at 501 RPM: the drag uses the first sample.
  // Rounding half away from zero would reach 501 and the second sample.
  zrk::Profile p = profile(501, {100, 200, 200});
  p.Calibration = 77;
  p.Manual = {{-40, 1, 0, 0}, {0, 0, 0, 0}, {13, 1, 0, 0}, {6.5f, 1, 0, 0}};
  const std::vector<RoadPoint> road = Engine(p).RoadLoad(false, 0, 0.5);
  ASSERT_EQ(road.size(), 201u);
  const double v = road[200].KMH / 3.6;
  const double q = v / 77;
  EXPECT_NEAR(road[200].DragN / (6.5 * 0.098 * q * q * q), 100, 1e-9);
}

TEST(VehicleRoadLoad, CalibratesTXTDragOnTheSampleTheGameReads) {
  struct Case {
    CarpCar car;
    bool automatic;
    double speed, top, torque;
  };
  for (const Case& c : std::vector<Case>{
           {CarpCar(), false, 70, 100, 200},  // 7000 RPM: sample 14
           {CarpCar(), true, 70, 130, 120},   // 9100 RPM: sample 18
           // 85 × 150 = 12,750 RPM: index 25, past the torque samples, where
           // the game reads record 14 itself.
           {CarpCar().set(14, "85").set(7, "-250,0,400,260,190,170,160,150"), false, 85, 150, 85},
       }) {
    const std::vector<RoadPoint> road = engineOf(txt(c.car)).RoadLoad(c.automatic, 0, 0.5);
    ASSERT_EQ(road.size(), 201u);
    // At the calibration speed the cubic term is exactly T × b × 0.098.
    const double mass = 1450;
    const double vmax = road[200].KMH / 3.6;
    for (const RoadPoint& p : road) {
      const double v = p.KMH / 3.6;
      const double over = std::max(0.0, v - c.speed);
      const double q = v / c.speed;
      EXPECT_NEAR(p.DragN, c.torque * c.top * 0.098 * (q * q * q) + over * over * mass * 0.01, 1e-6 * (1 + p.DragN));
    }
    EXPECT_DOUBLE_EQ(vmax, std::min(250.0, std::max(1.1 * c.speed, 7200 / c.top)));
    EXPECT_DOUBLE_EQ(road[0].TractionEstimateN, 12.2625 * mass * 0.5);
  }
}

TEST(VehicleRoadLoad, GivesNothingWithoutACalibrationSpeedTopGearOrDragSample) {
  zrk::Profile noSpeed = flatTopProfile();
  noSpeed.Calibration = 0;
  EXPECT_TRUE(Engine(noSpeed).RoadLoad(false, 0, 0.5).empty());
  zrk::Profile noTop = flatTopProfile();
  noTop.Manual.back().VelocityRPM = 0;
  EXPECT_TRUE(Engine(noTop).RoadLoad(false, 0, 0.5).empty());
  zrk::Profile twoRows = flatTopProfile();
  twoRows.Automatic.resize(2);
  EXPECT_TRUE(Engine(twoRows).RoadLoad(true, 0, 0.5).empty());
  // 250 × 450 = 112,500 RPM lies beyond the parameter image.
  EXPECT_TRUE(engineOf(txt(CarpCar().set(14, "250").set(7, "-250,0,900,700,600,500,480,450")))
                  .RoadLoad(false, 0, 0.5)
                  .empty());
}

TEST(VehicleEngineJSON, WritesEveryFieldUnderItsName) {
  const Specs s{1450, 150.5, 305, 103.8, 6000, 3500, 4200, 7200, 6, 4, 7200};
  EXPECT_EQ(*encodeJson(s),
            R"({"MassKg":1450,"PeakKW":150.5,"PeakNm":305,"KWPerTonne":103.8,"PeakPowerRPM":6000,)"
            R"("PeakTorqueRPM":3500,"BandStartRPM":4200,"BandEndRPM":7200,"Forward":6,"AutoForward":4,"Redline":7200})");
  Specs back;
  ASSERT_TRUE(decodeJsonStrict(*encodeJson(s), back));
  EXPECT_EQ(back, s);

  EXPECT_EQ(*encodeJson(DynoPoint{1500, 240, 37.5}), R"({"RPM":1500,"TorqueNm":240,"PowerKW":37.5})");
  const GearAnalysis g{1, 400, 3.6, 0.95, 64.8, 6000, 3900, 1140, 1200};
  EXPECT_EQ(*encodeJson(g),
            R"({"Gear":1,"RPMPerMPS":400,"Ratio":3.6,"Efficiency":0.95,"RedlineKMH":64.8,"ShiftRPM":6000,)"
            R"("NextRPM":3900,"TractiveN":1140,"WheelTorqueNm":1200})");
  GearAnalysis gBack;
  ASSERT_TRUE(decodeJsonStrict(*encodeJson(g), gBack));
  EXPECT_EQ(gBack, g);
  EXPECT_EQ(*encodeJson(RoadPoint{36, 5000, 120, 8000}),
            R"({"KMH":36,"DriveN":5000,"DragN":120,"TractionEstimateN":8000})");
}

}  // namespace
}  // namespace kelmor::vehicle
