/*
 * Checks the AI driver profiles against a second, hand-written copy of the driver table and
 * against sim::GetAiDriverTraits, then checks their order and the per-difficulty speed factors.
 * AIProfiles() returns all 72 drivers sorted by skill, highest first, with ties in ascending ID
 * order, so each driver is looked up by ID rather than by position.
 */
#include "simulation/ai_profile.h"

#include "sim/ai_driver_traits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace kelmor::simulation {
namespace {

// The game-driver table written out a second time, apart from the copy in
// package sim: skill, control style and aggression of drivers 0 to 71.
constexpr std::int32_t driverTable[72][3] = {
    {2, 2, 2}, {2, 2, 2}, {2, 1, 5}, {1, 1, 5}, {1, 0, 1}, {0, 0, 4},  // 0-5
    {0, 0, 2}, {1, 2, 4}, {2, 2, 2}, {2, 2, 1}, {1, 2, 2}, {2, 2, 3},  // 6-11
    {1, 2, 4}, {1, 2, 2}, {1, 2, 3}, {2, 2, 2}, {2, 1, 3}, {2, 2, 5},  // 12-17
    {2, 0, 2}, {2, 2, 2}, {2, 2, 5}, {2, 1, 1}, {2, 1, 3}, {2, 1, 2},  // 18-23
    {2, 2, 2}, {2, 1, 2}, {2, 1, 2}, {2, 0, 5}, {2, 2, 2}, {2, 1, 5},  // 24-29
    {2, 0, 2}, {1, 1, 5}, {1, 2, 2}, {1, 0, 3}, {1, 2, 5}, {1, 0, 1},  // 30-35
    {1, 1, 2}, {1, 2, 5}, {1, 1, 2}, {1, 1, 2}, {1, 1, 3}, {1, 0, 2},  // 36-41
    {1, 2, 2}, {1, 0, 1}, {1, 1, 4}, {1, 0, 1}, {1, 1, 4}, {1, 0, 1},  // 42-47
    {1, 2, 2}, {1, 2, 1}, {1, 0, 1}, {1, 2, 2}, {0, 1, 2}, {0, 2, 2},  // 48-53
    {0, 0, 4}, {0, 1, 2}, {0, 0, 4}, {0, 0, 2}, {0, 1, 4}, {0, 0, 2},  // 54-59
    {0, 1, 4}, {0, 1, 0}, {0, 0, 5}, {0, 2, 2}, {0, 0, 1}, {0, 0, 4},  // 60-65
    {0, 2, 5}, {0, 1, 2}, {0, 0, 3}, {0, 2, 2}, {0, 2, 3}, {0, 0, 2},  // 66-71
};

// Every driver of the table, found in the sorted list under its own ID.
TEST(SimulationAIProfiles, MatchTheGameDriverTable) {
  const std::vector<AIProfile> profiles = AIProfiles();
  ASSERT_EQ(profiles.size(), std::size(driverTable));
  for (std::int32_t id = 0; id < 72; ++id) {
    // A linear search per ID, because the list is ordered by skill and an ID's position says
    // nothing about it.
    const auto found = std::find_if(profiles.begin(), profiles.end(), [&](const AIProfile& p) { return p.ID == id; });
    ASSERT_NE(found, profiles.end()) << id;
    EXPECT_EQ(*found, (AIProfile{id, driverTable[id][0], driverTable[id][1], driverTable[id][2]})) << id;
  }
}

TEST(SimulationAIProfiles, SortedBySkillHighestFirstKeepingIDOrder) {
  const std::vector<AIProfile> profiles = AIProfiles();
  ASSERT_EQ(profiles.size(), 72u);
  // The first skill-2 IDs of the table in ID order; at the other end the list closes with the
  // highest skill-0 IDs, 69, 70 and 71.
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
      // Strict order: each entry has a lower skill than the one before, or the same skill and a
      // higher ID, so drivers of equal skill keep their table order.
      EXPECT_TRUE(before.Skill > p.Skill || (before.Skill == p.Skill && before.ID < p.ID)) << i;
    }
  }
  // 72 distinct IDs over 72 entries shows every driver appears exactly once.
  EXPECT_EQ(ids.size(), 72u);
  EXPECT_EQ((AIProfile{2, 2, 1, 5}), profiles[2]);
  // ID 61 is the only row of the table with aggression 0.
  EXPECT_EQ((AIProfile{61, 0, 1, 0}), *std::find_if(profiles.begin(), profiles.end(),
                                                     [](const AIProfile& p) { return p.ID == 61; }));
}

TEST(SimulationAIProfiles, DifficultySpeedFactors) {
  // EXPECT_EQ on doubles, so the long decimal tails must match bit for bit; difficulty 3 gives
  // exactly 1 and any difficulty outside 0 to 3 gives 0.
  EXPECT_EQ(AIDifficultySpeedFactor(0), 0.8299999833106995);
  EXPECT_EQ(AIDifficultySpeedFactor(1), 0.8799999952316284);
  EXPECT_EQ(AIDifficultySpeedFactor(2), 0.949999988079071);
  EXPECT_EQ(AIDifficultySpeedFactor(3), 1.0);
  EXPECT_EQ(AIDifficultySpeedFactor(4), 0.0);
  EXPECT_EQ(AIDifficultySpeedFactor(-1), 0.0);
}

}  // namespace
}  // namespace kelmor::simulation
