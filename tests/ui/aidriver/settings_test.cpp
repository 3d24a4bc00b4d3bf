// The computer drivers' names, the driver form, the pair list and the AI
// car-data field list as plain values.
#include "ui/aidriver/settings.h"

#include "support/carp_car.h"
#include "vehicle/templates.h"

#include <gtest/gtest.h>

#include <set>

namespace kelmor::ui {
namespace {

using simulation::Strategy;

// Builds a Strategy from difficulty and profile, in AI mode with seed 0 unless given.
Strategy ai(std::int32_t difficulty, std::int32_t profile, std::string_view mode = simulation::ModeAI,
            std::uint32_t seed = 0) {
  return Strategy{.Mode = std::string(mode), .Difficulty = difficulty, .AIProfile = profile, .AISeed = seed};
}

TEST(AISettings, SummaryNamesDifficultyAndProfileID) {
  // Difficulty names are 3 Legend, 2 Champion, 1 Pro and 0 Amateur, and 7 or -1 fall back to AI;
  // manual mode changes only the prefix, and the number is the profile ID.
  const struct {
    Strategy driver;
    const char* want;
  } cases[] = {
      {ai(2, 0), "AI: Champion · driver 0"},
      {ai(2, 0, simulation::ModeAIManual), "AI (manual): Champion · driver 0"},
      {ai(0, 71), "AI: Amateur · driver 71"},
      {ai(3, 5), "AI: Legend · driver 5"},
      {ai(1, 9), "AI: Pro · driver 9"},
      {ai(7, 3), "AI: AI · driver 3"},
      {ai(-1, 3), "AI: AI · driver 3"},
  };
  for (const auto& c : cases) EXPECT_EQ(aiSummary(c.driver, uiLanguage::english), c.want);
}

TEST(AISettings, ProfileDetailShowsSkillFactor) {
  // The factor is ×0.98 at skill 0, ×0.99 at 1 and ×1.00 at 2 and 5; the first argument does not
  // show in the text.
  const struct {
    std::int32_t skill;
    const char* want;
  } cases[] = {{0, "Skill 0 (×0.98) · style 1 · aggression 4"},
               {1, "Skill 1 (×0.99) · style 1 · aggression 4"},
               {2, "Skill 2 (×1.00) · style 1 · aggression 4"},
               {5, "Skill 5 (×1.00) · style 1 · aggression 4"}};
  for (const auto& c : cases) EXPECT_EQ(aiProfileDetail(33, c.skill, 1, 4, uiLanguage::english), c.want);
}

TEST(AISettings, DriverFormPreselectsWithinTheList) {
  const std::vector<simulation::AIProfile> profiles = simulation::AIProfiles();
  const std::int32_t thirdID = profiles[2].ID;
  const struct {
    std::int32_t difficulty, profile;
    std::int64_t row, profileRow;
  } cases[] = {
      {0, thirdID, 3, 2},   // Amateur is the last row
      {3, thirdID, 0, 2},   // Legend the first
      {2, 99, 1, 0},        // an ID no profile has: row 0
      {7, thirdID, 0, 2},   // a stored difficulty past the list: its nearest row
      {-4, thirdID, 3, 2},  // and below it
  };
  // Every case must land within the four difficulty rows, even for stored difficulties outside
  // them.
  for (const auto& c : cases) {
    const aiDriverForm f = aiDriverFormOf(ai(c.difficulty, c.profile), uiLanguage::english);
    ASSERT_EQ(f.difficulties.size(), 4u);
    EXPECT_EQ(f.difficulties.front().title, "Legend");
    EXPECT_EQ(f.difficulties.back().title, "Amateur");
    ASSERT_EQ(f.profileRows.size(), 72u);
    EXPECT_EQ(f.difficultyRow, c.row) << c.difficulty;
    EXPECT_EQ(f.profileRow, c.profileRow) << c.profile;
    EXPECT_GE(f.difficultyRow, 0);
    EXPECT_LT(f.difficultyRow, std::int64_t(f.difficulties.size()));
  }
  // Profile rows are titled Driver # plus the profile ID and share aiProfileDetail's text.
  const aiDriverForm f = aiDriverFormOf(ai(1, 0), uiLanguage::english);
  EXPECT_EQ(f.profileRows[2].title, "Driver #" + std::to_string(thirdID));
  EXPECT_EQ(f.profileRows[2].detail, aiProfileDetail(profiles[2], uiLanguage::english));
}

TEST(AISettings, DriverFormApplyKeepsOnlyModeChoicesAndSeed) {
  const aiDriverForm f = aiDriverFormOf(ai(1, 0), uiLanguage::english);
  // Rows arrive as text: difficulty row 0 becomes 3 and profile row 2 the third profile's ID, in
  // AI mode with the seed passed in.
  Result<Strategy> s = aiDriverFromForm(f, "0", "2", 77);
  ASSERT_TRUE(s) << s.error().message();
  EXPECT_EQ(*s, ai(3, f.profiles[2].ID, simulation::ModeAI, 77));
  // Spaces around a row are accepted, and row 71 is the last profile.
  s = aiDriverFromForm(f, " 3 ", "71", 0);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->Difficulty, 0);
  EXPECT_EQ(s->AIProfile, f.profiles[71].ID);
  // Rows past either list, negative rows, non-numbers and fractions are all rejected.
  for (const auto& [d, p] : {std::pair{"4", "0"}, {"-1", "0"}, {"0", "72"}, {"x", "0"}, {"0", "1.5"}})
    EXPECT_FALSE(aiDriverFromForm(f, d, p, 0)) << d << " " << p;
}

TEST(AISettings, PairListHas288RowsInOrder) {
  const std::vector<simulation::AIProfile> profiles = simulation::AIProfiles();
  // Rows run difficulty 3 to 0, each across all 72 profiles, so row i has difficulty 3 minus i/72
  // and profile i%72; every row takes the first stored pair's seed, here 9.
  const aiPairList list = aiPairListOf({ai(1, 4, simulation::ModeAI, 9), ai(3, 7)}, ai(0, 0), uiLanguage::english);
  ASSERT_EQ(list.drivers.size(), 288u);
  ASSERT_EQ(list.rows.size(), 288u);
  for (std::size_t i = 0; i < list.drivers.size(); ++i) {
    const Strategy& s = list.drivers[i];
    EXPECT_EQ(s.Difficulty, 3 - std::int32_t(i / 72)) << i;
    EXPECT_EQ(s.AIProfile, profiles[i % 72].ID) << i;
    EXPECT_EQ(s.AISeed, 9u) << i;  // the first current pair's seed
    EXPECT_EQ(s.Mode, "ai");
    EXPECT_EQ(list.rows[i].title, aiSummary(s, uiLanguage::english));
  }
  // Details add a speed scale, ×1.00 at difficulty 3 and ×0.83 at difficulty 0 in row 216.
  EXPECT_EQ(list.rows[0].detail, aiProfileDetail(profiles[0], uiLanguage::english) + " · speed scale ×1.00");
  EXPECT_EQ(list.rows[72 * 3].detail, aiProfileDetail(profiles[0], uiLanguage::english) + " · speed scale ×0.83");
  std::set<std::pair<std::int32_t, std::int32_t>> ticked;
  // Ticks mark exactly the stored pairs, matched by difficulty and profile ID.
  for (const auto& [row, on] : list.ticks)
    if (on) ticked.emplace(list.drivers[std::size_t(row)].Difficulty, list.drivers[std::size_t(row)].AIProfile);
  EXPECT_EQ(ticked, (std::set<std::pair<std::int32_t, std::int32_t>>{{1, 4}, {3, 7}}));
}

TEST(AISettings, PairListWithoutStoredPairs) {
  // With no stored pairs, the comparison driver itself is ticked in AI or manual mode, while auto
  // mode ticks difficulty 2 with profile ID 0; the seed is always the comparison driver's.
  const struct {
    Strategy comparisonAI;
    std::int32_t difficulty, profile;
  } cases[] = {{ai(0, 12, simulation::ModeAI, 5), 0, 12},
               {ai(1, 3, simulation::ModeAIManual), 1, 3},
               {Strategy{.Mode = "auto", .Difficulty = 0, .AIProfile = 8}, 2, 0}};
  for (const auto& c : cases) {
    const aiPairList list = aiPairListOf({}, c.comparisonAI, uiLanguage::english);
    ASSERT_EQ(list.ticks.size(), 1u);
    const Strategy& s = list.drivers[std::size_t(list.ticks.begin()->first)];
    EXPECT_EQ(s.Difficulty, c.difficulty);
    EXPECT_EQ(s.AIProfile, c.profile);
    EXPECT_EQ(s.AISeed, c.comparisonAI.AISeed);
  }
}

TEST(AISettings, PairsFollowListOrderWhateverTheTickOrder) {
  const aiPairList list = aiPairListOf({}, ai(2, 0), uiLanguage::english);
  // Ticks arrive out of order with row 3 twice, and the result follows row order with each row
  // once.
  Result<std::vector<Strategy>> pairs = aiPairsOf(list, {250, 3, 80, 3});
  ASSERT_TRUE(pairs);
  ASSERT_EQ(pairs->size(), 3u);
  EXPECT_EQ((*pairs)[0], list.drivers[3]);
  EXPECT_EQ((*pairs)[1], list.drivers[80]);
  EXPECT_EQ((*pairs)[2], list.drivers[250]);
  // No ticks is an error carrying the message the dialog shows.
  Result<std::vector<Strategy>> none = aiPairsOf(list, {});
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error().message(), "Select at least one AI driver pair.");
}

TEST(AISettings, FieldListOfACarpText) {
  Result<vehicle::Document> doc = vehicle::Parse(vehicle::Kind::TXT, testsupport::CarpCar().text());
  ASSERT_TRUE(doc) << doc.error().message();
  // A TXT car's first row is the acceleration curve with 112 values; the numbered fields follow,
  // with keys 67 to 74 titled as table sections 1 to 8.
  const std::vector<aiFieldRow> rows = aiCARPFieldRows(*doc, nullptr, uiLanguage::english);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.front().field.Key, "ai.acceleration");
  EXPECT_EQ(rows.front().title, "AI acceleration curve (ACC0–ACC7)");
  EXPECT_EQ(rows.front().field.Values.size(), 112u);
  std::vector<std::string> keys;
  for (std::size_t i = 1; i < rows.size(); ++i) keys.push_back(rows[i].field.Key);
  EXPECT_EQ(keys, (std::vector<std::string>{"14", "15", "67", "68", "69", "70", "71", "72", "73", "74"}));
  EXPECT_EQ(rows[3].title, "AI acceleration table · section 1");
  EXPECT_EQ(rows.back().title, "AI acceleration table · section 8");
  EXPECT_FALSE(rows[1].detail.empty());
  EXPECT_EQ(aiCARPFieldsDetail(*doc), "TXT uses the AI acceleration table and the car's speed calibration.");
}

TEST(AISettings, FieldListOfAZRKWithAndWithoutItsPairedText) {
  const vehicle::Document zrk = vehicle::EmptyExtended(6, 4).document;
  Result<vehicle::Document> paired = vehicle::Parse(vehicle::Kind::TXT, testsupport::CarpCar().text());
  ASSERT_TRUE(paired);
  const vehicle::Document* pairedDoc = &*paired;
  // A ZRK lists torque, calibration, speedcap and drivecap; given its paired TXT, the TXT curve
  // comes first with a txt: key prefix and a TXT title.
  for (const vehicle::Document* p : {static_cast<const vehicle::Document*>(nullptr), pairedDoc}) {
    const std::vector<aiFieldRow> rows = aiCARPFieldRows(zrk, p, uiLanguage::english);
    std::vector<std::string> keys;
    for (const aiFieldRow& r : rows) keys.push_back(r.field.Key);
    std::vector<std::string> want{"torque", "calibration", "speedcap", "drivecap"};
    if (p) want.insert(want.begin(), "txt:ai.acceleration");
    EXPECT_EQ(keys, want);
    if (p) {
      EXPECT_EQ(rows.front().title, "TXT · AI acceleration curve (ACC0–ACC7)");
    }
  }
  // The note differs by kind, and for a ZRK warns that human runs change too.
  EXPECT_EQ(aiCARPFieldsDetail(zrk), "ZRK AI uses the engine and gearbox. These changes also affect human runs.");
}

}  // namespace
}  // namespace kelmor::ui
