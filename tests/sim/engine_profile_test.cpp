/*
 * Checks the engine profile code against hand-worked values: the byte layout engineLayout derives
 * from gear and torque counts, the torque-sample budget, the exact message Validate gives for each
 * field pushed onto or just past its limit, and readEngineSnapshot's refusal of images with a
 * wrong signature, length or counts. Each table case starts from its own copy, so edits never
 * stack.
 */
#include "sim/engine_profile.h"

#include "test_cars.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace kelmor::sim {
namespace {

using testcars::profileWithRows;
using testcars::smallProfile;

// Sizes grow by 16 bytes per gear row and 4 per torque sample after a 36-byte lead: three manual
// plus three automatic rows give 96, two samples give 8, and the samples start at 36 + 96 = 132.
// autoRow is the first automatic row, right after the three manual ones.
TEST(EngineProfile, LayoutFollowsTheCounts) {
  EngineImage small = engineLayout(3, 3, 2, 5000);
  EXPECT_EQ(small.size, 36u + 96 + 8);
  EXPECT_EQ(small.snapshotSize(), 140u);
  EXPECT_EQ(small.stride, 0u);
  EXPECT_EQ(small.autoRow, 3u);
  EXPECT_EQ(small.torque, 132u);

  // Sixteen rows put the samples at 36 + 256, and here the snapshot is 40 bytes longer than the
  // image.
  EngineImage wide = engineLayout(10, 6, 2, 250);
  EXPECT_EQ(wide.stride, 2u);
  EXPECT_EQ(wide.snapshotSize(), wide.size + 40);
  EXPECT_EQ(wide.torque, 36u + 16 * 16);
}

// Each gear row costs four samples of budget: (255, 255) has 504 more rows than (3, 3) and 2016
// fewer samples. Counts out of range leave no budget at all.
TEST(EngineProfile, TorqueSampleBudget) {
  EXPECT_EQ(MaxEngineTorqueSamples(3, 3), 4194271);
  EXPECT_EQ(MaxEngineTorqueSamples(255, 255), 4192255);
  EXPECT_EQ(MaxEngineTorqueSamples(2, 8), 0);
  EXPECT_EQ(MaxEngineTorqueSamples(3, 256), 0);
  EXPECT_TRUE(validEngineDimensions(3, 255));
  EXPECT_FALSE(validEngineDimensions(3, 2));
}

// Neighbouring cases such as redline 5000 and 5001, or reverse −0.0005 and −0.001, pin each limit
// exactly, and the expected text pins the message.
TEST(EngineProfile, ValidationMessages) {
  struct Case {
    const char* name;
    std::function<void(EngineProfile&)> edit;
    const char* want;  // empty: valid
  };
  const std::string counts = "invalid engine gear counts, torque count or sample interval";
  const std::string limits = "invalid engine RPM, sample count, speed or acceleration limit";
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {"small profile", [](EngineProfile&) {}, ""},
      {"two manual rows", [](EngineProfile& p) { p.Manual.pop_back(); }, counts.c_str()},
      {"two automatic rows", [](EngineProfile& p) { p.Automatic.pop_back(); }, counts.c_str()},
      {"step 0", [](EngineProfile& p) { p.TorqueStepRPM = 0; }, counts.c_str()},
      {"one sample", [](EngineProfile& p) { p.TorqueNM = {100}; }, counts.c_str()},
      {"redline at curve end", [](EngineProfile& p) { p.RedlineRPM = 5000; }, ""},
      {"redline past curve end", [](EngineProfile& p) { p.RedlineRPM = 5001; }, limits.c_str()},
      {"idle 99", [](EngineProfile& p) { p.IdleRPM = 99; }, limits.c_str()},
      {"redline at idle", [](EngineProfile& p) { p.IdleRPM = 5000; }, limits.c_str()},
      {"drag NaN", [=](EngineProfile& p) { p.DragCalibrationMPS = nan; }, limits.c_str()},
      {"speed cap 251", [](EngineProfile& p) { p.SpeedCapMPS = 251; }, limits.c_str()},
      {"drive cap 0", [](EngineProfile& p) { p.DriveCapMPS2 = 0; }, ""},
      {"drive cap negative", [](EngineProfile& p) { p.DriveCapMPS2 = -0.5f; }, limits.c_str()},
      {"cutoff at idle", [](EngineProfile& p) { p.CutoffRPM = 100; }, "fuel cutoff must be zero or above idle"},
      {"cutoff above idle", [](EngineProfile& p) { p.CutoffRPM = 101; }, ""},
      {"reverse -0.0005", [](EngineProfile& p) { p.Manual[0].VelocityRPM = -0.0005f; },
       "invalid engine gear 0 in mode 0"},
      {"reverse -0.001", [](EngineProfile& p) { p.Manual[0].VelocityRPM = -0.001f; }, ""},
      {"reverse -10001", [](EngineProfile& p) { p.Automatic[0].VelocityRPM = -10001; },
       "invalid engine gear 0 in mode 1"},
      {"neutral turning", [](EngineProfile& p) { p.Manual[1].VelocityRPM = 1; }, "invalid engine gear 1 in mode 0"},
      {"neutral efficiency 0", [](EngineProfile& p) { p.Manual[1].Efficiency = 0; }, ""},
      {"forward efficiency 0", [](EngineProfile& p) { p.Automatic[2].Efficiency = 0; },
       "invalid engine gear 2 in mode 1"},
      {"efficiency 10.5", [](EngineProfile& p) { p.Manual[0].Efficiency = 10.5f; }, "invalid engine gear 0 in mode 0"},
      {"first gear 10000", [](EngineProfile& p) { p.Manual[2].VelocityRPM = 10000; },
       "invalid engine gear 2 in mode 0"},
      {"shift blip 20001", [](EngineProfile& p) { p.Manual[2].ShiftBlip = 20001; }, "invalid engine gear 2 in mode 0"},
      {"brake blip -20000", [](EngineProfile& p) { p.Manual[2].BrakeBlip = -20000; }, ""},
      {"top gear outside the curve", [](EngineProfile& p) { p.Manual[2].VelocityRPM = 200; },
       "top gear calibration falls outside the torque curve"},
      {"automatic top gear outside", [](EngineProfile& p) { p.Automatic[2].VelocityRPM = 199.99f; },
       "top gear calibration falls outside the torque curve"},
      {"torque sample negative", [](EngineProfile& p) { p.TorqueNM[1] = -1; }, "invalid engine torque sample 1"},
      {"torque sample NaN", [=](EngineProfile& p) { p.TorqueNM[0] = nan; }, "invalid engine torque sample 0"},
      {"torque sample 50000", [](EngineProfile& p) { p.TorqueNM[0] = 50000; }, ""},
  };
  // A fresh profile per case keeps one edit from leaking into the next.
  for (const auto& c : cases) {
    EngineProfile p = smallProfile();
    c.edit(p);
    Status s = p.Validate();
    if (std::string(c.want).empty()) {
      // The streamed text is built only when the expectation fails, so error() is read only from a
      // failing status.
      EXPECT_TRUE(s) << c.name << ": " << s.error().message();
    } else {
      // ASSERT ends the test before error() is read from a status that unexpectedly passed.
      ASSERT_FALSE(s) << c.name;
      EXPECT_EQ(s.error().message(), c.want) << c.name;
    }
  }
}

// Forward rows must fall strictly: an equal neighbour is refused, and the message names row 3 in
// mode 0, the manual table.
TEST(EngineProfile, ForwardGearsMustFall) {
  EngineProfile p = profileWithRows(5, 3);
  EXPECT_TRUE(p.Validate());
  p.Manual[3].VelocityRPM = p.Manual[2].VelocityRPM;  // manual row 3 equals the gear before it
  Status s = p.Validate();
  ASSERT_FALSE(s);
  EXPECT_EQ(s.error().message(), "invalid engine gear 3 in mode 0");
}

// The image matches engineLayout(3, 3, 2, 5000): 140 bytes, sample count at byte 20, gear counts
// at 24 and 25, step as little-endian 0x1388 at 26.
TEST(EngineProfile, SnapshotReaderChecksSignatureCountsAndLength) {
  std::vector<std::uint8_t> image(140, 0);
  image[0] = 'Z', image[1] = 'R', image[2] = 'K', image[3] = '2';
  image[20] = 2;                       // T
  image[24] = 3, image[25] = 3;        // M, A
  image[26] = 0x88, image[27] = 0x13;  // step 5000
  auto ok = readEngineSnapshot(image);
  ASSERT_TRUE(ok) << ok.error().message();
  EXPECT_EQ(ok->size, 140u);
  EXPECT_EQ(ok->step, 5000);
  EXPECT_EQ(ok->data, image);

  const std::string bad = "invalid engine snapshot signature, size or counts";
  // Each edit works on a copy of the good image; an accepted copy yields "accepted", which never
  // matches the expected message.
  auto broken = [&](auto edit) {
    std::vector<std::uint8_t> b = image;
    edit(b);
    auto r = readEngineSnapshot(b);
    return r ? std::string("accepted") : r.error().message();
  };
  EXPECT_EQ(broken([](auto& b) { b[3] = '1'; }), bad);
  EXPECT_EQ(broken([](auto& b) { b.pop_back(); }), bad);
  EXPECT_EQ(broken([](auto& b) { b.push_back(0); }), bad);
  EXPECT_EQ(broken([](auto& b) { b[26] = 0, b[27] = 0; }), bad);
  EXPECT_EQ(broken([](auto& b) { b[20] = 1; }), bad);
  EXPECT_EQ(broken([](auto& b) { b[24] = 2; }), bad);
  // The largest 32-bit sample count is refused, as is a buffer cut to 20 bytes, too short to hold
  // the gear counts.
  EXPECT_EQ(broken([](auto& b) { b[20] = 0xFF, b[21] = 0xFF, b[22] = 0xFF, b[23] = 0xFF; }), bad);
  EXPECT_EQ(broken([](auto& b) { b.resize(20); }), bad);
}

}  // namespace
}  // namespace kelmor::sim
