#include "formats/zrk/profile.h"

#include "support/zrk_builder.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

namespace kelmor::zrk {
namespace {

// A small valid profile without a cutoff, with overrides set out of order.
Profile smallProfile() {
  Profile p;
  p.Redline = 6000;
  p.Idle = 900;
  p.Calibration = 45.5f;
  p.SpeedCap = 80;
  p.DriveCap = 12.25f;
  p.Step = 1000;
  p.Manual = {{-100, 0.9f, 100, -50}, {0, 0, 0, 0}, {120.5f, 0.95f, 0, 0}};
  p.Automatic = {{-90.25f, 1, 0, 0}, {0, 0, 0, 0}, {110, 0.1f, 5, 5}};
  p.Torque = {100, 150.5f, 200, 250, 240, 230.25f, 0.1f};
  EXPECT_TRUE(p.SetOverride(40, {0.3}));
  EXPECT_TRUE(p.SetOverride(2, {1500}));
  EXPECT_TRUE(p.SetOverride(17, {3}));
  return p;
}

TEST(ZrkBytes, WritesTheWholeTextWithItsLabels) {
  auto text = smallProfile().Bytes();
  ASSERT_TRUE(text) << text.error().message();
  EXPECT_EQ(*text,
            "Format version (1000)\n1\n\n"
            "Idle RPM (12)\n900\n\n"
            "Redline RPM (13)\n6000\n\n"
            "Fuel cutoff RPM (1002)\n6000\n\n"
            "Drag calibration speed [m/s] (14)\n45.5\n\n"
            "Speed cap [m/s] (15)\n80\n\n"
            "Drive acceleration cap [m/s^2] (1003)\n12.25\n\n"
            "Torque sample interval [RPM] (1001)\n1000\n\n"
            "Torque samples [N*m] (10)\n100,150.5,200,250,240,230.25,0.1\n"
            "\nManual gearbox (1010)\n-100,0.9,100,-50\n0,0,0,0\n120.5,0.95,0,0\n"
            "\nAutomatic gearbox (1011)\n-90.25,1,0,0\n0,0,0,0\n110,0.1,5,5\n"
            "\nCARP override (2)\n1500\n"
            "\nCARP override (17)\n3\n"
            "\nCARP override (40)\n0.3\n");
}

TEST(ZrkBytes, ReadsBackAsTheSameProfile) {
  Profile p = smallProfile();
  auto back = Parse(*p.Bytes());
  ASSERT_TRUE(back) << back.error().message();
  // The missing cutoff reads back as the redline; everything else is equal.
  EXPECT_EQ(back->CutoffRPM, 6000);
  p.CutoffRPM = 6000;
  EXPECT_EQ(*back, p);

  auto valid = Parse(testsupport::ValidZrk().text());
  ASSERT_TRUE(valid);
  auto again = Parse(*valid->Bytes());
  ASSERT_TRUE(again);
  EXPECT_EQ(*again, *valid);
}

TEST(ZrkBytes, SinglePrecisionValuesSurviveTheRoundTrip) {
  // 7.038531e-26 read as a double and then rounded to single precision
  // lands one step off the float it was written from; the reader rounds
  // the text straight to single precision instead.
  const float awkward = std::bit_cast<float>(0x15ae43fdu);
  Profile p = smallProfile();
  p.CutoffRPM = 6000;
  p.DriveCap = awkward;
  p.Torque[0] = awkward;
  p.Manual[1].Efficiency = awkward;
  auto text = p.Bytes();
  ASSERT_TRUE(text) << text.error().message();
  EXPECT_NE(text->find("(1003)\n7.038531e-26\n"), std::string::npos);
  auto back = Parse(*text);
  ASSERT_TRUE(back) << back.error().message();
  EXPECT_EQ(std::bit_cast<uint32_t>(back->DriveCap), 0x15ae43fdu);
  EXPECT_EQ(*back, p);
}

TEST(ZrkBytes, SixteenSamplesToALine) {
  Profile p = smallProfile();
  p.Torque.assign(17, 50);
  p.Torque[16] = 60;
  auto text = p.Bytes();
  ASSERT_TRUE(text) << text.error().message();
  EXPECT_NE(text->find("(10)\n50,50,50,50,50,50,50,50,50,50,50,50,50,50,50,50\n60\n\nManual"), std::string::npos);
}

TEST(ZrkBytes, RefusesWhatCannotBeReadBack) {
  Profile noGears = smallProfile();
  noGears.Manual.pop_back();
  Profile badOverride = smallProfile();
  badOverride.Overrides[17] = {300};  // set behind SetOverride's back
  Profile notOverridable = smallProfile();
  notOverridable.Overrides[10] = {1};
  // Every sample the budget allows, each nine characters long: far beyond 16 MiB.
  Profile huge = smallProfile();
  huge.Torque.assign(static_cast<std::size_t>(huge.MaxTorqueSamples()), 12345.679f);
  const std::pair<Profile, const char*> cases[] = {
      {noGears, "invalid engine gear counts, torque count or sample interval"},
      {badOverride, "invalid number for CARP record 17"},
      {notOverridable, "CARP record 10 is not overridable or requires 0 values"},
      {huge, "ZRK text exceeds size limit"},
  };
  for (const auto& [profile, want] : cases) {
    auto text = profile.Bytes();
    ASSERT_FALSE(text) << want;
    EXPECT_EQ(text.error().message(), want);
  }
}

}  // namespace
}  // namespace kelmor::zrk
