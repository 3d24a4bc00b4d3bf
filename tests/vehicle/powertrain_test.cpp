#include "vehicle/powertrain.h"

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

const Document& zrkKind() {
  static const Document kind(profile(500, std::vector<float>(14, 100)));
  return kind;
}

PowertrainRequest request(int redline, double kw, int manual = 6, int automatic = 4) {
  PowertrainRequest r;
  r.ManualForward = manual;
  r.AutomaticForward = automatic;
  r.Redline = redline;
  r.PeakKW = kw;
  return r;
}

std::vector<float> forwardRPM(const std::vector<zrk::Gear>& rows) {
  std::vector<float> out;
  for (std::size_t i = 2; i < rows.size(); ++i) out.push_back(rows[i].VelocityRPM);
  return out;
}

// A rising-then-falling curve on the blank ZRK car, redline 6500.
zrk::Profile curvedProfile() {
  return profile(500, {80, 100, 130, 160, 190, 220, 240, 250, 255, 250, 240, 225, 210, 190, 170});
}

TEST(VehicleBuildPowertrain, ShapesABellWhenTheBaseGivesNoPower) {
  // A base without torque, sampled every 50 RPM: the new redline 5000 puts
  // sample 57 at 57 % of it, where the bell is 1 before scaling. The top
  // automatic gear at 200 m/s reaches past 6000 RPM, where the bell is
  // below its floor of 0.16.
  zrk::Profile base = profile(50, std::vector<float>(141, 0));
  base.Calibration = 200;
  ValidatedDocument out = BuildPowertrain(Engine(base), request(5000, 120), zrkKind(), Document());
  ASSERT_TRUE(out.status) << errorOf(out.status);
  const zrk::Profile& p = *out.document.ZRK();
  // 40 RPM per m/s × 5000 / 6500 × 200 m/s ≈ 6154 RPM: 125 samples.
  EXPECT_EQ(p.Torque.size(), 125u);
  const float peak = p.Torque[57];
  EXPECT_EQ(*std::max_element(p.Torque.begin(), p.Torque.end()), peak);
  for (float t : p.Torque) EXPECT_GE(t / peak, 0.16f * (1 - 1e-6f));
  EXPECT_NEAR(p.Torque.back() / peak, 0.16, 1e-6);
  EXPECT_NEAR(p.Torque[0] / peak, 1 - 2.1 * 0.57 * 0.57, 1e-6);
  EXPECT_NEAR(Engine(p).Specs().PeakKW, 120, 120 * 1e-6);
  EXPECT_EQ(p.Idle, 769);  // 1000 × 5000 / 6500 = 769.2
}

TEST(VehicleBuildPowertrain, StretchesOrKeepsTheGearSpacing) {
  const Engine base(curvedProfile());
  struct Case {
    GearSpread spread;
    std::vector<float> manual;
  };
  const float first = base.Manual[2].VelocityRPM;
  for (const Case& c : {Case{{1, 1}, forwardRPM(base.Manual)},
                        Case{{1, 0}, std::vector<float>(6, first)},
                        Case{{2, 0}, std::vector<float>(6, 2 * first)}}) {
    PowertrainRequest r = request(6500, 150);
    r.Manual = c.spread;
    ValidatedDocument out = BuildPowertrain(base, r, zrkKind(), Document());
    ASSERT_NE(out.document.ZRK(), nullptr) << errorOf(out.status);
    EXPECT_EQ(forwardRPM(out.document.ZRK()->Manual), c.manual) << c.spread.Scale << " " << c.spread.Exponent;
    EXPECT_EQ(out.document.ZRK()->Automatic, base.Automatic);  // its own spread is 1, 1
  }

  // An explicit list replaces the spread; a higher redline stretches it.
  PowertrainRequest r = request(7800, 150, 3, 2);
  r.ManualRPMPerMPS = {120, 70, 45, 999};
  ValidatedDocument out = BuildPowertrain(base, r, zrkKind(), Document());
  ASSERT_TRUE(out.status) << errorOf(out.status);
  EXPECT_EQ(forwardRPM(out.document.ZRK()->Manual), (std::vector<float>{120, 70, 45}));
  EXPECT_EQ(forwardRPM(out.document.ZRK()->Automatic),
            (std::vector<float>{static_cast<float>(160.0 * 1 * 7800 / 6500),
                                static_cast<float>(40.0 * 1 * 7800 / 6500)}));
}

TEST(VehicleBuildPowertrain, ScalesTheCurveToTheRequestedPower) {
  // Twice the base's peak power at the same redline doubles every sample.
  const Engine base(curvedProfile());
  const double kw = base.Specs().PeakKW;
  ValidatedDocument out = BuildPowertrain(base, request(6500, 2 * kw), zrkKind(), Document());
  ASSERT_TRUE(out.status) << errorOf(out.status);
  const zrk::Profile& p = *out.document.ZRK();
  // The new grid ends at the redline, one sample before the base's.
  ASSERT_EQ(p.Torque.size(), 14u);
  for (std::size_t j = 0; j < p.Torque.size(); ++j) EXPECT_NEAR(p.Torque[j], 2 * base.Torque[j], 1e-4) << j;
  EXPECT_EQ(p.Idle, base.Idle);
  EXPECT_EQ(p.Calibration, base.Calibration);  // limits carry over
  EXPECT_EQ(p.SpeedCap, base.SpeedCap);
}

TEST(VehicleBuildPowertrain, RoundsTheNewIdleHalfAwayFromZero) {
  // 1001 × 1000 / 2000 = 500.5: 501, where ties to even would give 500.
  zrk::Profile p = profile(500, {100, 100, 100, 100, 100}, 2000);
  p.Idle = 1001;
  ValidatedDocument out = BuildPowertrain(Engine(p), request(1000, 20), zrkKind(), Document());
  ASSERT_NE(out.document.ZRK(), nullptr) << errorOf(out.status);
  EXPECT_EQ(out.document.ZRK()->Idle, 501);
  EXPECT_EQ(out.document.ZRK()->Redline, 1000);
}

TEST(VehicleBuildPowertrain, WritesATXTResultIntoAClonedTarget) {
  // The drag calibration speed of 120 m/s would put the new top gear past
  // the 21 samples: record 14 comes down to 10490 / top.
  const Document target = txt(CarpCar().set(14, "120"));
  const std::string before = *target.Bytes();
  const Engine base = *EngineOf(target);
  ValidatedDocument out = BuildPowertrain(base, request(7000, 200, 5, 4), target, target);
  ASSERT_TRUE(out.status) << errorOf(out.status);
  const Document& doc = out.document;
  EXPECT_EQ(*target.Bytes(), before);

  EXPECT_EQ(record(doc, 10).size(), 21u);
  EXPECT_EQ(record(doc, 12), std::vector<double>{875});  // 900 × 7000 / 7200
  EXPECT_EQ(record(doc, 13), std::vector<double>{7000});
  EXPECT_EQ(record(doc, 15), std::vector<double>{80});
  EXPECT_EQ(record(doc, 3), std::vector<double>{7});
  EXPECT_EQ(record(doc, 75), std::vector<double>{6});

  const std::vector<double> manual = record(doc, 7);
  const std::vector<double> ratio = record(doc, 8);
  ASSERT_EQ(manual.size(), 8u);
  EXPECT_EQ(manual[0], -250);  // reverse and neutral stay
  EXPECT_EQ(ratio[0], -3.2);  // as the target's text has it
  EXPECT_EQ(ratio[1], 0);
  const double top = manual[6];
  EXPECT_EQ(top, static_cast<float>(100.0 * 1 * 7000 / 7200));
  // Five forward gears instead of six: every ratio follows the old top gear.
  EXPECT_DOUBLE_EQ(ratio[6], top * (static_cast<double>(0.8f) / 100));
  EXPECT_DOUBLE_EQ(ratio[2], manual[2] * (static_cast<double>(0.8f) / 100));
  // The automatic gearbox keeps its slots: each ratio keeps its own
  // proportion.
  const std::vector<double> automatic = record(doc, 76);
  EXPECT_DOUBLE_EQ(record(doc, 77)[3], automatic[3] * (static_cast<double>(2.1f) / 240));
  const double autoTop = automatic[5];
  EXPECT_DOUBLE_EQ(record(doc, 14)[0], 10490 / std::max(top, autoTop));

  // The curve reaches the requested power through the game's own samples.
  EXPECT_NEAR(EngineOf(doc)->Specs().PeakKW, 200, 200 * 1e-6);
}

TEST(VehicleBuildPowertrain, RefusesWhatItCannotBuild) {
  const Engine base(curvedProfile());
  // The top manual gear at 250 m/s × 20,000 RPM per m/s needs millions of
  // one-RPM samples.
  zrk::Profile fine = curvedProfile();
  fine.Step = 1;
  fine.Calibration = 250;
  PowertrainRequest huge = request(6500, 100, 1, 4);
  huge.ManualRPMPerMPS = {20000};
  EXPECT_EQ(errorOf(BuildPowertrain(Engine(fine), huge, zrkKind(), Document()).status), "torque grid is too large");
  // No redline, or one below zero (whose gears and grid would reach below
  // 0 RPM): no sample and no dyno point gives power.
  for (int redline : {0, -100000})
    EXPECT_EQ(errorOf(BuildPowertrain(base, request(redline, 100), zrkKind(), Document()).status),
              "torque curve cannot produce the requested power")
        << redline;

  struct Case {
    PowertrainRequest request;
    const Document* kind;
    std::string message;
  };
  const Document legacy = txt();
  PowertrainRequest shortList = request(6500, 100);
  shortList.AutomaticRPMPerMPS = {100, 80};
  for (const Case& c : std::vector<Case>{
           {request(6500, 100, 7, 4), &legacy, "forward gear count must be 1–6"},
           {request(6500, 100, 0, 4), &zrkKind(), "forward gear count must be 1–253"},
           {request(6500, 100, 6, 254), &zrkKind(), "forward gear count must be 1–253"},
           {shortList, &zrkKind(), "automatic gear list holds 2 values for 4 forward gears"},
       }) {
    ValidatedDocument out = BuildPowertrain(base, c.request, *c.kind, legacy);
    EXPECT_EQ(errorOf(out.status), c.message);
    EXPECT_TRUE(out.document.IsEmpty());
  }
  EXPECT_EQ(errorOf(BuildPowertrain(base, request(6500, 100), legacy, zrkKind()).status),
            "a TXT powertrain needs a TXT target");
}

}  // namespace
}  // namespace kelmor::vehicle
