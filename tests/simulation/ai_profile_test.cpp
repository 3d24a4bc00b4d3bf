#include "simulation/ai_profile.h"

#include "sim/ai_driver_traits.h"

#include <gtest/gtest.h>

#include <set>

namespace kelmor::simulation {
namespace {

TEST(SimulationAIProfiles, SortedBySkillHighestFirstKeepingIDOrder) {
  const std::vector<AIProfile> profiles = AIProfiles();
  ASSERT_EQ(profiles.size(), 72u);
  const std::int32_t head[] = {0, 1, 2, 8, 9, 11};
  for (std::size_t i = 0; i < std::size(head); ++i) EXPECT_EQ(profiles[i].ID, head[i]) << i;
  EXPECT_EQ(profiles[69].ID, 69);
  EXPECT_EQ(profiles[70].ID, 70);
  EXPECT_EQ(profiles[71].ID, 71);

  std::set<std::int32_t> ids;
  for (std::size_t i = 0; i < profiles.size(); ++i) {
    const AIProfile& p = profiles[i];
    ids.insert(p.ID);
    const sim::AiDriverTraits t = *sim::GetAiDriverTraits(p.ID);
    EXPECT_EQ((AIProfile{p.ID, t.Skill, t.ControlStyle, t.Aggression}), p);
    if (i > 0) {
      const AIProfile& before = profiles[i - 1];
      EXPECT_TRUE(before.Skill > p.Skill || (before.Skill == p.Skill && before.ID < p.ID)) << i;
    }
  }
  EXPECT_EQ(ids.size(), 72u);
  EXPECT_EQ((AIProfile{2, 2, 1, 5}), profiles[2]);
  EXPECT_EQ((AIProfile{61, 0, 1, 0}), *std::find_if(profiles.begin(), profiles.end(),
                                                     [](const AIProfile& p) { return p.ID == 61; }));
}

TEST(SimulationAIProfiles, DifficultySpeedFactors) {
  EXPECT_EQ(AIDifficultySpeedFactor(0), 0.8299999833106995);
  EXPECT_EQ(AIDifficultySpeedFactor(1), 0.8799999952316284);
  EXPECT_EQ(AIDifficultySpeedFactor(2), 0.949999988079071);
  EXPECT_EQ(AIDifficultySpeedFactor(3), 1.0);
  EXPECT_EQ(AIDifficultySpeedFactor(4), 0.0);
  EXPECT_EQ(AIDifficultySpeedFactor(-1), 0.0);
}

}  // namespace
}  // namespace kelmor::simulation
