/*
 * Tests Document::Apply, which edits a value by key. On a TXT document the key is a record number,
 * and the values are checked against that record's number kind. On a ZRK document the key names an
 * engine value, a gearbox count or a gear row. Each case starts from a fresh document, and a
 * refused edit must leave the serialized bytes equal to a copy taken before.
 */
#include "vehicle/document.h"
#include "vehicle/templates.h"

#include "support/carp_car.h"
#include "support/zrk_builder.h"

#include <gtest/gtest.h>

#include <limits>

namespace kelmor::vehicle {
namespace {

using testsupport::CarpCar;

// Maps success to an empty string, so a case table can hold the expected error, with "" meaning
// the edit must succeed.
std::string errorOf(const Status& s) { return s ? "" : s.error().message(); }

Document txt() { return *Parse(vehicle::Kind::TXT, CarpCar().text()); }
Document blankZRK() { return EmptyExtended(6, 4).document; }  // 8 manual and 6 automatic rows

TEST(VehicleApplyTXT, ChecksValuesAgainstTheRecordsNumberKind) {
  struct Case {
    const char* key;
    std::vector<double> values;
    std::string error;
  };
  // Record 41 takes 32-bit integers: -2147483648 is the lowest and is accepted, while 2147483648
  // is one past the highest and gets the same whole-number message as a fraction.
  const Case cases[] = {
      {"2", {1450.75}, ""},  // float32: a fraction is fine
      {"3", {6.5}, "value 1 must be a whole number"},
      {"3", {6}, ""},
      {"41", {2147483648.0}, "value 1 must be a whole number"},
      {"41", {-2147483648.0}, ""},
      {"35", {225, 45.5, 17}, "value 2 must be a whole number"},
      {"17", {1, 300}, "value 2 must be an integer from 0 to 255"},
      {"20", {16, 16, -1}, "value 3 must be an integer from 0 to 255"},
      {"20", {0, 255}, ""},  // the count is not checked
      {"2", {std::numeric_limits<double>::quiet_NaN()}, "invalid number at position 1"},
      {"11", {}, "expected at least one number"},
      {"x", {1}, "invalid integer \"x\""},
      {"99", {1.5}, "unknown record 99"},  // outside the layout: straight to the text
  };
  for (const Case& c : cases) {
    Document doc = txt();
    const std::string before = *doc.Bytes();
    EXPECT_EQ(errorOf(doc.Apply(c.key, c.values)), c.error) << c.key;
    if (c.error.empty()) {
      // The key is the record number, so stoll turns it back into the index to read; only the
      // succeeding keys reach here, and all of them are numeric.
      EXPECT_EQ(doc.TXT()->Get(std::stoll(c.key)), c.values) << c.key;
    } else {
      EXPECT_EQ(*doc.Bytes(), before) << c.key;
    }
  }
}

TEST(VehicleApplyTXT, LeavesRecordsOutsideTheLayoutUnchecked) {
  Document doc = *Parse(vehicle::Kind::TXT, CarpCar().set(200, "1").text());
  // Record 200 lies outside the layout, so a fraction, a negative value and a count of two all
  // pass unchecked.
  ASSERT_TRUE(doc.Apply("200", {0.5, -7.25}));
  EXPECT_EQ(doc.TXT()->Get(200), (std::vector<double>{0.5, -7.25}));
}

TEST(VehicleApplyZRK, SetsEngineAndLimitValues) {
  Document doc = blankZRK();
  ASSERT_TRUE(doc.Apply("idle", {900}));
  ASSERT_TRUE(doc.Apply("redline", {6000}));
  ASSERT_TRUE(doc.Apply("cutoff", {6200}));
  ASSERT_TRUE(doc.Apply("calibration", {30.1}));
  ASSERT_TRUE(doc.Apply("speedcap", {70}));
  ASSERT_TRUE(doc.Apply("drivecap", {12.5}));
  ASSERT_TRUE(doc.Apply("torque", {100.1, 200, 300}));  // any count
  const zrk::Profile& p = *doc.ZRK();
  EXPECT_EQ(p.Idle, 900);
  EXPECT_EQ(p.Redline, 6000);
  EXPECT_EQ(p.CutoffRPM, 6200);
  // Float fields store the value as float, so 30.1 is compared with 30.1f rather than the double
  // it was given.
  EXPECT_EQ(p.Calibration, 30.1f);
  EXPECT_EQ(p.SpeedCap, 70.0f);
  EXPECT_EQ(p.DriveCap, 12.5f);
  EXPECT_EQ(p.Torque, (std::vector<float>{100.1f, 200, 300}));

  // A cutoff of 0 switches it off and is listed as 0.
  ASSERT_TRUE(doc.Apply("cutoff", {0}));
  EXPECT_EQ(doc.ZRK()->CutoffRPM, 0);
  EXPECT_EQ(doc.Fields()[1].Values, std::vector<double>{0});
  EXPECT_EQ(doc.ZRK()->SimulationProfile().CutoffRPM, 0);
}

TEST(VehicleApplyZRK, ResizesAGearboxFromItsEnd) {
  Document doc = blankZRK();
  ASSERT_TRUE(doc.Apply("manual.count", {10}));
  const auto& rows = doc.ZRK()->Manual;
  ASSERT_EQ(rows.size(), 10u);
  // Growing from 8 to 10 rows keeps the old rows and appends rows at the previous velocity times
  // 0.85: 160/6 ≈ 26.67 gives about 22.67, then about 19.27, each with efficiency 1. Shrinking
  // later cuts rows from the end.
  EXPECT_EQ(rows[8].VelocityRPM, (160.0f / 6) * 0.85f);
  EXPECT_EQ(rows[9].VelocityRPM, rows[8].VelocityRPM * 0.85f);
  EXPECT_EQ(rows[9].Efficiency, 1.0f);
  EXPECT_TRUE(doc.Validate());

  ASSERT_TRUE(doc.Apply("manual.count", {5}));
  ASSERT_EQ(doc.ZRK()->Manual.size(), 5u);
  EXPECT_EQ(doc.ZRK()->Manual[4].VelocityRPM, 160.0f / 3);

  ASSERT_TRUE(doc.Apply("auto.count", {3}));
  EXPECT_EQ(doc.ZRK()->Automatic.size(), 3u);
}

TEST(VehicleApplyZRK, SetsOneGearRow) {
  Document doc = blankZRK();
  ASSERT_TRUE(doc.Apply("auto.2", {120, 0.95, 250, 250}));
  EXPECT_EQ(doc.ZRK()->Automatic[2], (zrk::Gear{120, 0.95f, 250, 250}));
  ASSERT_TRUE(doc.Apply("manual.7", {20, 1, -20000, 20000}));
  EXPECT_EQ(doc.ZRK()->Manual[7], (zrk::Gear{20, 1, -20000, 20000}));
}

TEST(VehicleApplyZRK, RefusesUnknownKeysAndValuesBreakingTheirKeysRule) {
  struct Case {
    const char* key;
    std::vector<double> values;
  };
  // The outcomes set the bounds. Counts must be whole, above 2 and below 256. A row index must lie
  // inside the gearbox (auto.6 is past six rows). Gear limits must be whole and within ±20000.
  // Step runs from 1 to 65535. Keys are case-sensitive, and each scalar takes exactly one value.
  const Case cases[] = {
      {"manual.count", {2}},   {"manual.count", {256}},      {"manual.count", {9.5}},
      {"auto.count", {5, 6}},  {"auto.2", {120, 0.95, 250.5, 250}}, {"auto.2", {120, 0.95, 20001, 250}},
      {"auto.2", {120, 0.95, 250}}, {"auto.6", {120, 0.95, 250, 250}}, {"auto.-1", {120, 0.95, 250, 250}},
      {"auto.x", {120, 0.95, 250, 250}}, {"gear.2", {120, 0.95, 250, 250}}, {"idle", {-1}},
      {"idle", {900.5}},       {"redline", {2147483648.0}},  {"idle", {900, 1000}},
      {"step", {0}},           {"step", {65536}},            {"cutoff", {-5}},
      {"calibration", {30, 31}}, {"Idle", {900}},            {"", {1}},
      {"2", {1500}},           // CARP overrides are not fields
  };
  for (const Case& c : cases) {
    Document doc = blankZRK();
    const std::string before = *doc.Bytes();
    EXPECT_EQ(errorOf(doc.Apply(c.key, c.values)), "invalid value count or range for \"" + std::string(c.key) + "\"")
        << c.key;
    EXPECT_EQ(*doc.Bytes(), before) << c.key;
  }
}

TEST(VehicleApplyZRK, ReadsTheValuesAsAValueLineFirst) {
  Document doc = blankZRK();
  // The values are read as a value line before the key is looked at, so infinity shows as "+Inf",
  // and 4e38, which is above the float range, is refused even for a known key.
  EXPECT_EQ(errorOf(doc.Apply("idle", {std::numeric_limits<double>::infinity()})), "invalid number \"+Inf\"");
  EXPECT_EQ(errorOf(doc.Apply("calibration", {4e38})), "invalid number \"4e+38\"");
  EXPECT_EQ(errorOf(doc.Apply("torque", {})), "expected at least one number");
  // The empty document fails only after the values were read.
  Document empty;
  EXPECT_EQ(errorOf(empty.Apply("idle", {900})), "empty document");
  EXPECT_EQ(errorOf(empty.Apply("idle", {std::numeric_limits<double>::quiet_NaN()})), "invalid number \"NaN\"");
}

TEST(VehicleApplyZRK, ResamplesTheTorqueCurveOnANewStep) {
  Document doc = blankZRK();
  ASSERT_TRUE(doc.Apply("torque", {0, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1100, 1200, 1300}));
  const std::string before = *doc.Bytes();
  ASSERT_TRUE(doc.Apply("step", {500}));  // the current step: nothing changes
  EXPECT_EQ(*doc.Bytes(), before);

  // The 14 samples at step 500 span 0 to 6500 RPM. At step 250 that is 6500/250 + 1 = 27 samples,
  // and sample 1, at 250 RPM, lands halfway between 0 and 100, giving 50.
  ASSERT_TRUE(doc.Apply("step", {250}));
  const zrk::Profile& p = *doc.ZRK();
  EXPECT_EQ(p.Step, 250);
  ASSERT_EQ(p.Torque.size(), 27u);  // 6500 RPM in steps of 250, and sample 0
  EXPECT_EQ(p.Torque[1], 50.0f);
  EXPECT_EQ(p.Torque[26], 1300.0f);
  EXPECT_TRUE(doc.Validate());
}

TEST(VehicleApplyZRK, AFailedResampleLeavesTheProfileUnchanged) {
  zrk::Profile p = *EmptyExtended(6, 4).document.ZRK();
  // With 100 samples at step 65535 the curve spans 99 × 65535 = 6,487,965 RPM, which at step 1
  // would need 6,487,966 samples.
  p.Step = 65535;
  p.Torque.assign(100, 0.0f);
  Document doc(p);
  ASSERT_TRUE(doc.Validate());
  const std::string before = *doc.Bytes();
  EXPECT_EQ(errorOf(doc.Apply("step", {1})), "resampled curve exceeds the ZRK size limit");
  EXPECT_EQ(*doc.Bytes(), before);
}

}  // namespace
}  // namespace kelmor::vehicle
