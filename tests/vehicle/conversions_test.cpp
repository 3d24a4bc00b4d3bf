/*
 * Tests the conversions between TXT documents of numbered CARP records and ZRK profiles, and the
 * curve and gearbox edits on both. Gear rows hold reverse at 0 and neutral at 1, then the forward
 * gears, each with RPM per m/s, efficiency and two blips. TXT cars come from the CarpCar defaults
 * through txt(), and ZRK cars from EmptyExtended profiles. Successful results are checked record
 * by record. Failures must give the expected status message and an empty output, or leave an
 * edited document byte-identical.
 */
#include "vehicle/conversions.h"

#include "vehicle/engine.h"

#include "cars.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace kelmor::vehicle {
namespace {

using testcars::errorOf;
using testcars::profile;
using testcars::record;
using testcars::txt;
using testsupport::CarpCar;

// Prepends a reverse row {-200, 0.9, 1, 2} and an all-zero neutral row to the given forward gears.
std::vector<zrk::Gear> gearbox(std::vector<zrk::Gear> forward) {
  std::vector<zrk::Gear> rows = {{-200, 0.9f, 1, 2}, {0, 0, 0, 0}};
  rows.insert(rows.end(), forward.begin(), forward.end());
  return rows;
}

// Forward gears only, from index 2 on.
std::vector<float> rpmPerMPS(const std::vector<zrk::Gear>& rows) {
  std::vector<float> out;
  for (std::size_t i = 2; i < rows.size(); ++i) out.push_back(rows[i].VelocityRPM);
  return out;
}

TEST(VehicleResizeGears, KeepsTheEndsAndTheLogarithmicSpacing) {
  const std::vector<zrk::Gear> rows = gearbox({{160, 0.9f, 0, 0}, {80, 0.8f, 0, 0}, {40, 0.7f, 0, 0}});
  // The geometric mean, so inserted gears keep a constant ratio between neighbours.
  const auto mean = [](double a, double b) { return static_cast<float>(std::sqrt(a * b)); };
  struct Case {
    int forward;
    std::vector<float> rpm;
  };
  // Five gears from three place the geometric mean between each pair; for example, sqrt(160 × 80)
  // ≈ 113.1. Two and one keep the first and, for two, the last.
  for (const Case& c : {Case{5, {160, mean(160, 80), 80, mean(80, 40), 40}}, Case{2, {160, 40}}, Case{1, {160}},
                        Case{3, {160, 80, 40}}}) {
    const std::vector<zrk::Gear> out = resizeGears(rows, c.forward);
    EXPECT_EQ(rpmPerMPS(out), c.rpm) << c.forward;
    ASSERT_GE(out.size(), 2u);
    EXPECT_EQ(out[0], rows[0]);  // reverse and neutral stay
    EXPECT_EQ(out[1], rows[1]);
  }
  // Efficiency follows linearly.
  const std::vector<zrk::Gear> five = resizeGears(rows, 5);
  // Index 3 is the new second forward gear, halfway between the first two old gears: efficiency
  // 0.9 + (0.8 − 0.9) × 0.5 = 0.85.
  EXPECT_EQ(five[3].Efficiency, static_cast<float>(0.9f + (0.8f - 0.9f) * 0.5));
  // Asking for the current count returns the rows unchanged.
  EXPECT_EQ(resizeGears(rows, 3), rows);
}

TEST(VehicleResizeGears, RepeatsASingleGearEachTwentyFivePercentLonger) {
  const std::vector<zrk::Gear> rows = gearbox({{100, 0.9f, 250, 150}});
  const std::vector<zrk::Gear> out = resizeGears(rows, 3);
  // Each added gear divides the previous one by 1.25: 100, then 80, then 64.
  EXPECT_EQ(rpmPerMPS(out), (std::vector<float>{100, 80, 64}));
  for (std::size_t i = 2; i < out.size(); ++i) {
    EXPECT_EQ(out[i].Efficiency, 0.9f);
    EXPECT_EQ(out[i].ShiftBlip, 250);
    EXPECT_EQ(out[i].BrakeBlip, 150);
  }
}

TEST(VehicleResizeGears, RoundsInterpolatedBlipsHalfAwayFromZero) {
  // Halfway between 2 and 3 is 2.5: away from zero gives 3 (ties to even
  // would give 2); between -2 and -3 it gives -3.
  const std::vector<zrk::Gear> rows = gearbox({{100, 1, 2, -2}, {50, 1, 3, -3}});
  // Going from two forward gears to three places the middle gear exactly halfway between them.
  const std::vector<zrk::Gear> out = resizeGears(rows, 3);
  ASSERT_EQ(out.size(), 5u);
  EXPECT_EQ(out[3].ShiftBlip, 3);
  EXPECT_EQ(out[3].BrakeBlip, -3);
}

TEST(VehicleToExtendedGears, CarriesTheEngineAndEveryTorqueSample) {
  const Document source = txt(CarpCar().set(
      10, "100,150,200,240,270,290,300,305,300,290,280,260,240,220,200,180,160,140,120,100,80,70,60,50,40,30"));
  // The source's bytes are kept so the end of the test can show that converting leaves them
  // unchanged.
  const std::string before = *source.Bytes();
  ValidatedDocument out = ToExtendedGears(source, 0, 0);
  ASSERT_TRUE(out.status) << errorOf(out.status);
  const zrk::Profile& p = *out.document.ZRK();
  // Idle, redline, calibration and speed cap come from the CarpCar defaults.
  EXPECT_EQ(p.Idle, 900);
  EXPECT_EQ(p.Redline, 7200);
  EXPECT_EQ(p.Calibration, 70);
  EXPECT_EQ(p.SpeedCap, 80);
  EXPECT_EQ(p.Step, 500);
  EXPECT_EQ(p.DriveCap, 0);
  EXPECT_TRUE(p.Overrides.empty());
  EXPECT_EQ(p.Torque.size(), 26u);  // more than the game's 21 survive
  EXPECT_EQ(p.Torque.back(), 30);
  EXPECT_EQ(p.CutoffRPM, 0);  // the curve ends above 0: no cutoff
  // Counts of 0 keep both gearboxes, blips included.
  const Engine e = *EngineOf(source);
  EXPECT_EQ(p.Manual, e.Manual);
  EXPECT_EQ(p.Automatic, e.Automatic);
  EXPECT_EQ(*source.Bytes(), before);
}

// A final sample of 0 marks a fuel cut, which lands at the redline, 7200.
TEST(VehicleToExtendedGears, CutsTheFuelAtTheRedlineWhenTheCurveEndsAtZero) {
  ValidatedDocument out = ToExtendedGears(
      txt(CarpCar().set(10, "100,150,200,240,270,290,300,305,300,290,280,260,240,220,200,180,160,140,120,100,0")), 0,
      0);
  ASSERT_TRUE(out.status) << errorOf(out.status);
  EXPECT_EQ(out.document.ZRK()->CutoffRPM, 7200);
}

TEST(VehicleToExtendedGears, TakesTheImageSamplesWithoutRecordTen) {
  ValidatedDocument out = ToExtendedGears(txt(CarpCar().drop(10)), 0, 0);
  ASSERT_NE(out.document.ZRK(), nullptr) << errorOf(out.status);
  // Without record 10, the torque is taken from the engine's stock samples.
  EXPECT_EQ(out.document.ZRK()->Torque, EngineOf(txt(CarpCar().drop(10)))->StockTorque());
}

TEST(VehicleToExtendedGears, ResizesGearboxesAndExtendsTheGridToTheTopGear) {
  // The automatic top gear reaches 100 m/s × 120 = 12,000 RPM at the
  // calibration speed: 25 samples from 0 to 12,000 RPM, the added ones
  // repeating the last.
  const CarpCar car = CarpCar().set(14, "100").set(76, "-250,0,380,240,170,120,0,0");
  // Asks for 8 manual and 2 automatic forward gears. Record 76 gives the automatic gears 380, 240,
  // 170 and 120 RPM per m/s, and record 14 sets the calibration to 100 m/s.
  ValidatedDocument out = ToExtendedGears(txt(car), 8, 2);
  ASSERT_TRUE(out.status) << errorOf(out.status);
  const zrk::Profile& p = *out.document.ZRK();
  ASSERT_EQ(p.Torque.size(), 25u);
  // The four samples past the 21st repeat the last one, 80.
  for (std::size_t i = 21; i < 25; ++i) EXPECT_EQ(p.Torque[i], 80);
  EXPECT_EQ(p.Manual.size(), 10u);
  // Ten rows for 8 gears, with the ends 400 and 100 kept in place.
  EXPECT_EQ(p.Manual[2].VelocityRPM, 400);
  EXPECT_EQ(p.Manual.back().VelocityRPM, 100);
  // Two automatic gears keep only the ends of the four.
  EXPECT_EQ(rpmPerMPS(p.Automatic), (std::vector<float>{380, 120}));
}

TEST(VehicleToExtendedGears, RefusesWhatItCannotConvert) {
  const Document extended(profile(500, std::vector<float>(14, 100)));
  EXPECT_EQ(errorOf(ToExtendedGears(extended, 0, 0).status), "conversion requires Legacy input");
  EXPECT_EQ(errorOf(ToExtendedGears(Document(), 0, 0).status), "conversion requires Legacy input");
  // Counts of 254, -1 and 300 each fall outside 1..253.
  for (auto [manual, automatic] : {std::pair{254, 0}, {0, -1}, {6, 300}}) {
    ValidatedDocument out = ToExtendedGears(txt(), manual, automatic);
    EXPECT_EQ(errorOf(out.status), "extended forward gear count must be 1..253");
    EXPECT_TRUE(out.document.IsEmpty());
  }
  // 3 × 10^7 m/s × 130 RPM per m/s needs 7.8 million samples.
  EXPECT_EQ(errorOf(ToExtendedGears(txt(CarpCar().set(14, "30000000")), 0, 0).status),
            "extended torque table too large");
  // A value of 9 in record 3 is refused as a gear count.
  EXPECT_EQ(errorOf(ToExtendedGears(txt(CarpCar().set(3, "9")), 0, 0).status), "invalid gear count in record 3");
}

// A ZRK profile with the given redline and idle, its automatic top gear
// (40 RPM per m/s) at 225 m/s reaching 9000 RPM, flat torque of 100 N·m
// up to the redline.
Document extendedCar(int32_t redline, int32_t idle = 1000, int manualForward = 6) {
  zrk::Profile p = *EmptyExtended(manualForward, 4).document.ZRK();
  p.Redline = redline;
  p.Idle = idle;
  p.Calibration = 225;
  // Torque samples number max(redline / 500 + 2, 20); for example, 8000 gives 18, which rises to
  // 20, and 12,500 gives 27.
  p.Torque.assign(static_cast<std::size_t>(std::max(redline / 500 + 2, 20)), 100);
  Document doc(std::move(p));
  // Profiles that fail validation are reported here, before any conversion runs.
  EXPECT_TRUE(doc.Validate()) << errorOf(doc.Validate());
  return doc;
}

TEST(VehicleToLegacyGears, WritesTheProfileUncompressedWhenItFits) {
  // Redline 8000, top gears at 6000 and 9000 RPM at the calibration speed:
  // g = 1.
  const Document source = extendedCar(8000);
  const Document pair = txt();
  const std::string pairBytes = *pair.Bytes();
  // The counts of 0 pick the gear counts automatically from the source.
  ValidatedDocument out = ToLegacyGears(source, pair, 0, 0);
  ASSERT_TRUE(out.status) << errorOf(out.status);
  EXPECT_EQ(record(out.document, 12), std::vector<double>{1000});
  EXPECT_EQ(record(out.document, 13), std::vector<double>{8000});
  EXPECT_EQ(record(out.document, 14), std::vector<double>{225});
  EXPECT_EQ(record(out.document, 15), std::vector<double>{65});
  EXPECT_EQ(record(out.document, 10), std::vector<double>(21, 100));
  // Records 3 and 75 hold slot counts, forward gears plus reverse and neutral: 8 for six manual
  // gears and 6 for four automatic ones.
  EXPECT_EQ(record(out.document, 3), std::vector<double>{8});
  EXPECT_EQ(record(out.document, 75), std::vector<double>{6});
  const zrk::Profile& p = *source.ZRK();
  const std::vector<double> manual = record(out.document, 7);
  ASSERT_EQ(manual.size(), 8u);
  for (std::size_t k = 0; k < 8; ++k) EXPECT_EQ(manual[k], p.Manual[k].VelocityRPM) << k;
  // Ratios follow the pair's top gear: 0.8 at 100 RPM per m/s.
  const std::vector<double> ratios = record(out.document, 8);
  EXPECT_DOUBLE_EQ(ratios[2], 0.8f / 100.0 * 160);
  EXPECT_DOUBLE_EQ(ratios[0], 0.8f / 100.0 * 180);  // the reverse ratio's magnitude
  const std::vector<double> automatic = record(out.document, 76);
  // Reverse, neutral and the four automatic forward gears, padded with zeros to 8 slots.
  EXPECT_EQ(automatic, (std::vector<double>{-180, 0, 160, 80, 160.0f / 3, 40, 0, 0}));
  // Record 78 pairs with record 9 in CopyGearbox; it reads 1 in the used forward and reverse slots
  // and 0 in neutral and the padding.
  EXPECT_EQ(record(out.document, 78), (std::vector<double>{1, 0, 1, 1, 1, 1, 0, 0}));
  EXPECT_EQ(*pair.Bytes(), pairBytes);  // the pair itself is untouched
}

TEST(VehicleToLegacyGears, CompressesAHighRevvingEngineKeepingThePower) {
  // Redline 12,500: g = 0.8. RPMs shrink by g, torques grow by 1 / g.
  ValidatedDocument out = ToLegacyGears(extendedCar(12500), txt(), 0, 0);
  ASSERT_TRUE(out.status) << errorOf(out.status);
  EXPECT_EQ(record(out.document, 13), std::vector<double>{10000});
  // g = 10,000 / 12,500 = 0.8, so idle 1000 becomes 800.
  EXPECT_EQ(record(out.document, 12), std::vector<double>{800});
  // Torque grows by 1 / 0.8 = 1.25, so 100 becomes 125 and power is kept.
  for (double t : record(out.document, 10)) EXPECT_DOUBLE_EQ(t, 100 / 0.8);
  // Index 5 is the fourth automatic forward gear: 40 × 0.8 = 32.
  EXPECT_DOUBLE_EQ(record(out.document, 76)[5], 40 * 0.8);
}

TEST(VehicleToLegacyGears, RoundsCompressedRPMValuesHalfAwayFromZero) {
  // Redline 16,000: g = 0.625. Idle 1012 gives 632.5, a blip of 4 gives
  // 2.5 and one of -4 gives -2.5; ties to even would give 632, 2 and -2.
  Document source = extendedCar(16000, 1012);
  // Sets the first manual forward gear to 160 RPM per m/s, efficiency 1 and blips 4 and -4.
  ASSERT_TRUE(source.Apply("manual.2", {160, 1, 4, -4}));
  ValidatedDocument out = ToLegacyGears(source, txt(), 0, 0);
  ASSERT_TRUE(out.status) << errorOf(out.status);
  EXPECT_EQ(record(out.document, 12), std::vector<double>{633});
  EXPECT_EQ(record(out.document, 13), std::vector<double>{10000});
  // Records 5 and 6 hold the blips per slot; slot 2 is the first forward gear.
  EXPECT_EQ(record(out.document, 5)[2], 3);
  EXPECT_EQ(record(out.document, 6)[2], -3);
}

TEST(VehicleToLegacyGears, CapsAutomaticCountsAtSixForwardGears) {
  ValidatedDocument out = ToLegacyGears(extendedCar(8000, 1000, 9), txt(), 0, 3);
  ASSERT_TRUE(out.status) << errorOf(out.status);
  EXPECT_EQ(record(out.document, 3), std::vector<double>{8});
  EXPECT_EQ(record(out.document, 7)[2], 160);
  // Nine manual gears shrink to six that keep both ends, 160 and 160 / 9.
  EXPECT_EQ(record(out.document, 7)[7], static_cast<float>(160.0f / 9));  // the last gear stays last
  // Three automatic forward gears give 5 slots.
  EXPECT_EQ(record(out.document, 75), std::vector<double>{5});
}

TEST(VehicleToLegacyGears, RefusesWhatItCannotConvert) {
  const Document source = extendedCar(8000);
  const Document pair = txt();
  struct Case {
    Document source, pair;
    int manual, automatic;
    std::string message;
  };
  // Record 3 holds an invalid count, so this pair cannot be read.
  Document badPair = txt(CarpCar().set(3, "9"));
  for (const Case& c : std::vector<Case>{
           {pair, pair, 0, 0, "ZRK source and its paired TXT are required"},
           {source, source, 0, 0, "ZRK source and its paired TXT are required"},
           {source, Document(), 0, 0, "ZRK source and its paired TXT are required"},
           {source, badPair, 0, 0, "invalid gear count in record 3"},
           {source, pair, 7, 0, "legacy forward gear count must be 1..6 (0 = auto)"},
           {source, pair, 0, -1, "legacy forward gear count must be 1..6 (0 = auto)"},
       }) {
    // Each refusal must also leave the output document empty.
    ValidatedDocument out = ToLegacyGears(c.source, c.pair, c.manual, c.automatic);
    EXPECT_EQ(errorOf(out.status), c.message);
    EXPECT_TRUE(out.document.IsEmpty());
  }
  // Redline 2,000,000 RPM squeezed to 10,000: idle 100 would become 0.5.
  zrk::Profile p = *EmptyExtended(6, 4).document.ZRK();
  // g would be 10,000 / 2,000,000 = 0.005, so idle 100 would shrink to 0.5.
  p.Redline = 2000000;
  p.Idle = 100;
  // 32 samples at step 65,535 reach 31 × 65,535 = 2,031,585 RPM, past the redline.
  p.Step = 65535;
  p.Torque.assign(32, 100);
  EXPECT_EQ(errorOf(ToLegacyGears(Document(p), pair, 0, 0).status), "RPM compression would reduce idle below 1 RPM");
  p.Idle = 50;  // below the engine check's 100
  EXPECT_EQ(errorOf(ToLegacyGears(Document(p), pair, 0, 0).status),
            "invalid engine RPM, sample count, speed or acceleration limit");
}

TEST(VehicleScaleCurve, MultipliesEverySample) {
  const Document car = txt(CarpCar().set(
      10, "100,150,200,240,270,290,300,305,300,290,280,260,240,220,200,180,160,140,120,100,80,70"));
  ValidatedDocument same = ScaleCurve(car, 1);
  ASSERT_TRUE(same.status) << errorOf(same.status);
  EXPECT_EQ(record(same.document, 10), record(car, 10));

  ValidatedDocument doubled = ScaleCurve(car, 2);
  ASSERT_TRUE(doubled.status) << errorOf(doubled.status);
  const std::vector<double> t = record(doubled.document, 10);
  ASSERT_EQ(t.size(), 22u);  // every sample of the record, not only the 21
  // 305 × 2 = 610 at index 7, and the 22nd sample, 70, becomes 140.
  EXPECT_EQ(t[7], 610);
  EXPECT_EQ(t[21], 140);

  ValidatedDocument extended = ScaleCurve(Document(profile(500, std::vector<float>(14, 100))), 1.5);
  ASSERT_TRUE(extended.status) << errorOf(extended.status);
  EXPECT_EQ(extended.document.ZRK()->Torque, std::vector<float>(14, 150));

  // Zero, negative, above 100 and NaN factors are refused.
  for (double factor : {0.0, -1.0, 100.5, std::nan("")}) {
    ValidatedDocument out = ScaleCurve(car, factor);
    EXPECT_EQ(errorOf(out.status), "invalid curve factor") << factor;
  }
  // A factor of exactly 100 is accepted.
  EXPECT_TRUE(ScaleCurve(car, 100).document.TXT());
}

TEST(VehicleBlendCurve, MovesTowardTheOtherCurveAtTheSameRPM) {
  const Document mine(profile(500, std::vector<float>(14, 100)));
  // The other curve rises 1 N·m per 10 RPM on a 1000-RPM grid.
  const Document other(profile(1000, {0, 100, 200, 300, 400, 500, 600, 700}));
  ValidatedDocument out = BlendCurve(mine, other, 0.25);
  ASSERT_TRUE(out.status) << errorOf(out.status);
  const std::vector<float>& t = out.document.ZRK()->Torque;
  ASSERT_EQ(t.size(), 14u);
  // At 0 RPM the other curve is 0, so 0.75 × 100 = 75. At 500 RPM it is interpolated to 50, and at
  // 6500 RPM it is 650.
  EXPECT_EQ(t[0], 75);
  EXPECT_EQ(t[1], 0.75f * 100 + 0.25f * 50);
  EXPECT_EQ(t[13], 0.75f * 100 + 0.25f * 650);

  // A fraction of 0 leaves the curve unchanged.
  ValidatedDocument none = BlendCurve(mine, other, 0);
  EXPECT_EQ(none.document.ZRK()->Torque, mine.ZRK()->Torque);

  // A TXT document blends all samples of its record 10.
  ValidatedDocument legacy = BlendCurve(txt(), mine, 1);
  ASSERT_TRUE(legacy.status) << errorOf(legacy.status);
  // Fraction 1 toward the flat 100 curve gives 100 at each of record 10's 21 samples.
  EXPECT_EQ(record(legacy.document, 10), std::vector<double>(21, 100));

  // Values below 0, above 1 and NaN are refused.
  for (double fraction : {-0.1, 1.1, std::nan("")})
    EXPECT_EQ(errorOf(BlendCurve(mine, other, fraction).status), "blend fraction must be between 0 and 1");
  // The other document must also be readable.
  EXPECT_EQ(errorOf(BlendCurve(mine, txt(CarpCar().set(3, "9")), 0.5).status), "invalid gear count in record 3");
}

TEST(VehicleCopyGearbox, CopiesOneTXTGearboxOntoTheOther) {
  const Document car = txt();
  const std::string before = *car.Bytes();
  Result<Document> manual = CopyGearbox(car, true);
  ASSERT_TRUE(manual) << manual.error().message();
  // Each pair lists a manual record and its automatic counterpart; copying onto the manual side
  // makes both match the automatic source.
  for (auto [m, a] : {std::pair{3, 75}, {7, 76}, {8, 77}, {9, 78}, {11, 79}}) {
    EXPECT_EQ(record(*manual, m), record(car, a)) << m;
    EXPECT_EQ(record(*manual, a), record(car, a)) << a;
  }
  // Record 5 has no automatic counterpart, so it is left as it was.
  EXPECT_EQ(record(*manual, 5), record(car, 5));  // blips serve both

  Result<Document> automatic = CopyGearbox(car, false);
  ASSERT_TRUE(automatic);
  // Copying the other way makes each automatic record match the manual source.
  for (auto [m, a] : {std::pair{3, 75}, {7, 76}, {8, 77}, {9, 78}, {11, 79}}) EXPECT_EQ(record(*automatic, a), record(car, m));
  EXPECT_EQ(*car.Bytes(), before);

  // A source record the text lacks gives an empty list, which a
  // single-value target refuses.
  EXPECT_EQ(errorOf(CopyGearbox(txt(CarpCar().drop(79)), true)), "expected at least one number");
}

TEST(VehicleCopyGearbox, CopiesOneZRKGearboxOntoTheOther) {
  const Document car(profile(500, std::vector<float>(14, 100)));
  Result<Document> manual = CopyGearbox(car, true);
  ASSERT_TRUE(manual);
  EXPECT_EQ(manual->ZRK()->Manual, car.ZRK()->Automatic);
  Result<Document> automatic = CopyGearbox(car, false);
  ASSERT_TRUE(automatic);
  EXPECT_EQ(automatic->ZRK()->Automatic, car.ZRK()->Manual);
  // An empty document has no gearbox to copy.
  EXPECT_EQ(errorOf(CopyGearbox(Document(), true)), "empty document");
}

TEST(VehicleResizeForwardGears, RewritesTheTXTGearboxRecords) {
  Document car = txt();
  ASSERT_TRUE(ResizeForwardGears(car, false, 4));
  // Four forward gears give 6 slots.
  EXPECT_EQ(record(car, 3), std::vector<double>{6});
  const std::vector<double> rpm = record(car, 7);
  ASSERT_EQ(rpm.size(), 8u);
  // The new gears span the old ends, 400 and 100 RPM per m/s.
  EXPECT_EQ(rpm[2], 400);
  EXPECT_EQ(rpm[5], 100);
  // Slots past the last gear are zero-padded up to 8.
  EXPECT_EQ(rpm[6], 0);
  EXPECT_EQ(rpm[7], 0);
  const std::vector<double> ratio = record(car, 8);
  ASSERT_EQ(ratio.size(), 8u);
  EXPECT_EQ(ratio[0], -3.2f);  // reverse and neutral keep theirs
  EXPECT_EQ(ratio[1], 0);
  // Each ratio is rpm × 0.8 / 100, scaled from the top gear's 0.8 at 100 RPM per m/s.
  EXPECT_DOUBLE_EQ(ratio[2], 400 * static_cast<double>(0.8f) / 100);
  EXPECT_DOUBLE_EQ(ratio[5], 0.8f);
  EXPECT_EQ(ratio[6], 0);
  // Forward efficiencies become 0.95; reverse keeps 0.9.
  EXPECT_EQ(record(car, 9), (std::vector<double>{0.9f, 0, 0.95f, 0.95f, 0.95f, 0.95f, 0, 0}));
  EXPECT_EQ(record(car, 5), record(txt(), 5));  // blips stay
  // The rewritten records must still pass validation.
  EXPECT_TRUE(car.Validate()) << errorOf(car.Validate());

  Document automatic = txt();
  ASSERT_TRUE(ResizeForwardGears(automatic, true, 6));
  // Six automatic forward gears give 8 slots; the last slot holds the top gear, 130.
  EXPECT_EQ(record(automatic, 75), std::vector<double>{8});
  EXPECT_EQ(record(automatic, 76)[7], 130);
}

TEST(VehicleResizeForwardGears, ResizesAZRKGearboxInPlace) {
  Document car(profile(500, std::vector<float>(14, 100)));
  ASSERT_TRUE(ResizeForwardGears(car, false, 2));
  // Two gears keep the ends of the six: 160 and 160 / 6.
  EXPECT_EQ(rpmPerMPS(car.ZRK()->Manual), (std::vector<float>{160, 160.0f / 6}));
  // 253 forward gears plus reverse and neutral make 255 rows.
  ASSERT_TRUE(ResizeForwardGears(car, true, 253));
  EXPECT_EQ(car.ZRK()->Automatic.size(), 255u);
}

TEST(VehicleResizeForwardGears, ChangesNothingOnFailure) {
  struct Case {
    Document doc;
    bool automatic;
    int forward;
    std::string message;
  };
  for (const Case& c : std::vector<Case>{
           {txt(), false, 7, "forward gear count must be 1–6"},
           {txt(), false, 0, "forward gear count must be 1–6"},
           {Document(profile(500, std::vector<float>(14, 100))), true, 254, "forward gear count must be 1–253"},
           // One gear of 400 RPM per m/s at 70 m/s: 28,000 RPM.
           {txt(), false, 1, "reduce drag calibration speed before shortening the gearbox"},
           {txt(CarpCar().set(3, "9")), false, 4, "invalid gear count in record 3"},
           // Without record 8 the ratios come from the stock defaults, the
           // slot count and RPM per m/s records are written, and the ratio
           // record cannot be: the document must not keep the first two.
           {txt(CarpCar().drop(8)), false, 4, "unknown record 8"},
       }) {
    // Edits a copy so the result can be compared against the untouched case document.
    Document doc = c.doc;
    const std::string before = *doc.Bytes();
    EXPECT_EQ(errorOf(ResizeForwardGears(doc, c.automatic, c.forward)), c.message);
    // On failure both the bytes and the fields must be exactly as before.
    EXPECT_EQ(*doc.Bytes(), before) << c.message;
    EXPECT_EQ(doc.Fields(), c.doc.Fields()) << c.message;
  }
}

TEST(VehicleResizeForwardGears, LeavesAGearboxOfTheWantedSizeAlone) {
  Document car = txt();
  const std::string before = *car.Bytes();
  ASSERT_TRUE(ResizeForwardGears(car, false, 6));
  ASSERT_TRUE(ResizeForwardGears(car, true, 4));
  // Asking for the current sizes (6 manual, 4 automatic) rewrites nothing.
  EXPECT_EQ(*car.Bytes(), before);
}

}  // namespace
}  // namespace kelmor::vehicle
