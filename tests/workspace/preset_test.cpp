/*
 * Tests the default workspace preset and the rules of Preset::Validate; each case changes a fresh
 * default and checks the message that Validate returns.
 */
#include "workspace/preset.h"

#include "simulation/scenario.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelmor::workspace {
namespace {

// Pins the six standard test IDs in their order, the single automatic strategy, two workers, a
// 90-second limit, material 1 and an empty ID list, and checks that this default passes
// validation.
TEST(DefaultPreset, SixStandardTestsOneAutomaticDriverTwoWorkers) {
  const Preset p = DefaultPreset();
  std::vector<std::string> ids;
  for (const auto& t : p.Tests) ids.push_back(t.ID);
  EXPECT_EQ(ids, (std::vector<std::string>{"0-100", "0-200", "100-200", "1/4mile", "1000m", "top-speed"}));
  ASSERT_EQ(p.Strategies.size(), 1u);
  EXPECT_EQ(p.Strategies[0].Mode, "auto");
  EXPECT_EQ(p.Workers, 2);
  EXPECT_EQ(p.Conditions.Seconds, 90);
  EXPECT_EQ(p.Conditions.Material, 1);
  EXPECT_TRUE(p.IDs.empty());
  EXPECT_TRUE(p.Validate());
}

TEST(PresetValidate, Cases) {
  struct Case {
    const char* name;
    void (*change)(Preset&);
    std::string want;  // empty: valid
  } cases[] = {
      {"max seconds 0 stands for 90", [](Preset& p) { p.Conditions.Seconds = 0; }, ""},
      {"64 workers", [](Preset& p) { p.Workers = 64; }, ""},
      {"no workers", [](Preset& p) { p.Workers = 0; }, "preset requires tests, strategies and 1..64 workers"},
      {"65 workers", [](Preset& p) { p.Workers = 65; }, "preset requires tests, strategies and 1..64 workers"},
      {"no tests", [](Preset& p) { p.Tests.clear(); }, "preset requires tests, strategies and 1..64 workers"},
      {"no strategies", [](Preset& p) { p.Strategies.clear(); }, "preset requires tests, strategies and 1..64 workers"},
      {"duplicate test before its check",
       [](Preset& p) {
         // The copy keeps the ID of the first test, and the expected message is the duplicate one,
         // so duplicate IDs are checked before each test's own fields.
         auto copy = p.Tests[0];
         copy.ToKMH = -5;  // would fail its own check if it got that far
         p.Tests.push_back(copy);
       },
       "duplicate test ID \"0-100\""},
      {"bad strategy named by test", [](Preset& p) { p.Strategies.push_back({.Mode = "sideways"}); },
       "0-100: unknown strategy \"sideways\""},
  };
  for (const Case& c : cases) {
    Preset p = DefaultPreset();
    c.change(p);
    // Kept to prove that Validate leaves Conditions alone, so a Seconds of 0 is accepted as 90
    // without being rewritten.
    const Preset before = p;
    Status s = p.Validate();
    if (c.want.empty()) {
      EXPECT_TRUE(s) << c.name << ": " << s.error().message();
    } else {
      // The assertion stops the test before it reads the message of a status that unexpectedly
      // passed.
      ASSERT_FALSE(s) << c.name;
      EXPECT_EQ(s.error().message(), c.want) << c.name;
    }
    EXPECT_EQ(p.Conditions, before.Conditions) << c.name << ": validation changed the preset";
  }
}

}  // namespace
}  // namespace kelmor::workspace
