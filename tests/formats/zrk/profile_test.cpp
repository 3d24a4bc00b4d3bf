/*
 * Checks two Profile methods: MaxTorqueSamples, the torque sample budget derived from the row
 * counts of the two gearboxes, and SimulationProfile, which copies every field into a
 * sim::EngineProfile that must then pass Validate.
 */
#include "formats/zrk/profile.h"

#include "support/zrk_builder.h"

#include <gtest/gtest.h>

namespace kelmor::zrk {
namespace {

std::vector<Gear> rows(std::size_t n) {
  std::vector<Gear> g(n);
  return g;
}

TEST(ZrkProfile, MaxTorqueSamplesFollowsTheGearboxes) {
  struct Case {
    std::size_t manual, automatic;
    int want;
  };
  // The budget is 0 when either gearbox has fewer than 3 or more than 255 rows. Otherwise each row
  // lowers it by 4: 3 and 3 rows give 4194271, while 10 and 6 rows (ten more) give 40 less.
  const Case cases[] = {
      {2, 3, 0}, {3, 2, 0}, {3, 3, 4194271}, {255, 255, 4192255}, {256, 3, 0}, {3, 100000, 0}, {10, 6, 4194231},
  };
  for (const auto& c : cases) {
    Profile p;
    p.Manual = rows(c.manual);
    p.Automatic = rows(c.automatic);
    EXPECT_EQ(p.MaxTorqueSamples(), c.want) << c.manual << "/" << c.automatic;
  }
}

TEST(ZrkProfile, SimulationProfileCopiesEveryField) {
  auto parsed = Parse(testsupport::ValidZrk().text());
  ASSERT_TRUE(parsed) << parsed.error().message();
  Profile p = *parsed;
  sim::EngineProfile e = p.SimulationProfile();
  EXPECT_EQ(e.RedlineRPM, 7000);
  EXPECT_EQ(e.IdleRPM, 800);
  EXPECT_EQ(e.CutoffRPM, 7200);
  EXPECT_EQ(e.DragCalibrationMPS, 40.0f);
  EXPECT_EQ(e.SpeedCapMPS, 90.0f);
  EXPECT_EQ(e.DriveCapMPS2, 15.0f);
  EXPECT_EQ(e.TorqueStepRPM, 500);
  EXPECT_EQ(e.TorqueNM, p.Torque);
  ASSERT_EQ(e.Manual.size(), 7u);
  ASSERT_EQ(e.Automatic.size(), 6u);
  EXPECT_EQ(e.Manual[0], (sim::EngineGear{-120, 0.9f, 300, 200}));
  EXPECT_EQ(e.Automatic[5], (sim::EngineGear{42, 0.88f, 0, 0}));
  EXPECT_TRUE(e.Validate());

  // Without a cutoff the redline stands in for it.
  p.CutoffRPM.reset();
  EXPECT_EQ(p.SimulationProfile().CutoffRPM, 7000);
}

}  // namespace
}  // namespace kelmor::zrk
