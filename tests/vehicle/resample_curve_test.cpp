#include "vehicle/document.h"
#include "vehicle/templates.h"

#include "support/carp_car.h"
#include "support/zrk_builder.h"

#include <gtest/gtest.h>

namespace kelmor::vehicle {
namespace {

std::string errorOf(const Status& s) { return s ? "" : s.error().message(); }

Document profile(uint16_t step, std::vector<float> torque, int32_t redline) {
  zrk::Profile p = *EmptyExtended(6, 4).document.ZRK();
  p.Step = step;
  p.Torque = std::move(torque);
  p.Redline = redline;
  return Document(std::move(p));
}

TEST(VehicleResampleCurve, InterpolatesTheOldCurveOnTheNewStep) {
  Document doc = profile(1000, {0, 100, 300, 200, 200, 200, 200, 150}, 6500);
  ASSERT_TRUE(doc.Validate());
  const std::string before = *doc.Bytes();
  ValidatedDocument out = ResampleCurve(doc, 400);
  ASSERT_TRUE(out.status) << out.status.error().message();
  const zrk::Profile& p = *out.document.ZRK();
  EXPECT_EQ(p.Step, 400);
  // Range 7000 (the old curve's end, above the redline): ceil(7000 / 400) = 18.
  ASSERT_EQ(p.Torque.size(), 19u);
  EXPECT_EQ(p.Torque[0], 0);
  EXPECT_EQ(p.Torque[1], 40);    // 400 RPM
  EXPECT_EQ(p.Torque[3], 140);   // 1200 RPM: 100 + 0.2 * 200
  EXPECT_EQ(p.Torque[17], 160);  // 6800 RPM: 200 - 0.8 * 50
  EXPECT_EQ(p.Torque[18], 150);  // 7200 RPM: held at the last sample
  EXPECT_EQ(*doc.Bytes(), before);  // the input is not touched
}

TEST(VehicleResampleCurve, CoversTheTopGearsAtTheCalibrationSpeed) {
  Document doc = profile(500, std::vector<float>(14, 100), 6500);
  ASSERT_TRUE(doc.Apply("calibration", {250}));  // 250 m/s x 40 RPM per m/s (automatic top) = 10000 RPM
  ASSERT_TRUE(doc.Apply("torque", std::vector<double>(21, 100)));
  ASSERT_TRUE(doc.Validate()) << errorOf(doc.Validate());
  ValidatedDocument out = ResampleCurve(doc, 300);
  ASSERT_TRUE(out.status) << out.status.error().message();
  EXPECT_EQ(out.document.ZRK()->Torque.size(), 35u);  // ceil(10000 / 300) = 34
}

TEST(VehicleResampleCurve, RefusesWhatItCannotResample) {
  auto txt = Parse(vehicle::Kind::TXT, testsupport::CarpCar().text());
  ASSERT_TRUE(txt);
  for (const auto& [doc, step] : {std::pair{*txt, 250}, {profile(500, std::vector<float>(14, 1), 6500), 0},
                                  {Document(), 250}, {profile(500, std::vector<float>(14, 1), 6500), -5}}) {
    ValidatedDocument out = ResampleCurve(doc, step);
    EXPECT_EQ(errorOf(out.status), "resampling requires ZRK and a positive interval");
    EXPECT_TRUE(out.document.IsEmpty());
  }
  ValidatedDocument tooFine = ResampleCurve(profile(65535, std::vector<float>(100, 1), 6500), 1);
  EXPECT_EQ(errorOf(tooFine.status), "resampled curve exceeds the ZRK size limit");

  // A profile that cannot be written cannot be cloned.
  ValidatedDocument invalid = ResampleCurve(profile(500, std::vector<float>(14, 1), 9000), 250);
  EXPECT_EQ(errorOf(invalid.status), "invalid engine RPM, sample count, speed or acceleration limit");
}

TEST(VehicleResampleCurve, ReturnsTheCloneTogetherWithItsValidation) {
  // The automatic top gear at the calibration speed needs 30 x 220 = 6600
  // RPM, a whole number: on a step of 1 the new curve ends exactly there,
  // and the engine check wants it strictly inside.
  Document doc = profile(500, std::vector<float>(14, 100), 6500);
  const double rows[][4] = {{300, 1, 0, 0}, {280, 1, 0, 0}, {250, 1, 0, 0}, {220, 1, 0, 0}};
  for (int r = 0; r < 4; ++r)
    ASSERT_TRUE(doc.Apply("auto." + std::to_string(r + 2), std::vector<double>(rows[r], rows[r] + 4)));
  ASSERT_TRUE(doc.Validate()) << errorOf(doc.Validate());

  ValidatedDocument out = ResampleCurve(doc, 1);
  EXPECT_EQ(errorOf(out.status), "top gear calibration falls outside the torque curve");
  ASSERT_NE(out.document.ZRK(), nullptr);
  EXPECT_EQ(out.document.ZRK()->Step, 1);
  EXPECT_EQ(out.document.ZRK()->Torque.size(), 6601u);

  // Through Apply the same failure leaves the profile as it was.
  const std::string before = *doc.Bytes();
  EXPECT_EQ(errorOf(doc.Apply("step", {1})), "top gear calibration falls outside the torque curve");
  EXPECT_EQ(*doc.Bytes(), before);
}

}  // namespace
}  // namespace kelmor::vehicle
