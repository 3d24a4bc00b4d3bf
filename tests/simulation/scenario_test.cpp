/*
 * Checks the standard list of acceleration scenarios: its content and order, and that each call
 * builds a new list. It also checks the JSON form of a scenario, which leaves out zero gates and
 * false flags, reads back through strict decoding and refuses unknown fields.
 */
#include "simulation/scenario.h"

#include <gtest/gtest.h>

namespace kelmor::simulation {
namespace {

TEST(SimulationScenario, StandardTestsInTheirOrder) {
  struct Row {
    const char* id;
    double from, to, meters;
    bool top, hill;
  };
  const Row want[] = {
      {"0-60mph", 0, 96.56064, 0, false, false}, {"0-100", 0, 100, 0, false, false},
      {"0-160", 0, 160, 0, false, false},        {"0-200", 0, 200, 0, false, false},
      {"100-200", 100, 200, 0, false, false},    {"60-120", 60, 120, 0, false, false},
      {"80-120", 80, 120, 0, false, false},      {"1/8mile", 0, 0, 201.168, false, false},
      {"1/4mile", 0, 0, 402.336, false, false},  {"1/2mile", 0, 0, 804.672, false, false},
      {"400m", 0, 0, 400, false, false},         {"1000m", 0, 0, 1000, false, false},
      {"top-speed", 0, 0, 0, true, false},       {"hill-400m", 0, 0, 400, false, true},
  };
  const std::vector<Scenario> tests = Standard();
  ASSERT_EQ(tests.size(), std::size(want));
  for (std::size_t i = 0; i < tests.size(); ++i) {
    // The fifth field, the start speed, is 0 in every standard scenario; only the id, gates,
    // distance and the two flags differ.
    const Scenario want_i{want[i].id, want[i].from, want[i].to, want[i].meters, 0, want[i].top, want[i].hill};
    EXPECT_EQ(tests[i], want_i) << i;
  }
}

TEST(SimulationScenario, StandardGivesAFreshListEachCall) {
  // Changing and shrinking the returned vector must not affect later calls, so each call returns
  // its own copy.
  std::vector<Scenario> first = Standard();
  first[0].ID = "changed";
  first.pop_back();
  EXPECT_EQ(Standard().size(), 14u);
  EXPECT_EQ(Standard()[0].ID, "0-60mph");
}

TEST(SimulationScenario, JsonLeavesOutZeroGatesAndFalseFlags) {
  const std::vector<Scenario> tests = Standard();
  EXPECT_EQ(*encodeJson(tests[0]), R"({"id":"0-60mph","to_kmh":96.56064})");
  EXPECT_EQ(*encodeJson(tests[4]), R"({"id":"100-200","from_kmh":100,"to_kmh":200})");
  // A flag appears only when true, and no speed or distance keys appear when they are 0.
  EXPECT_EQ(*encodeJson(tests[12]), R"({"id":"top-speed","top_speed":true})");
  EXPECT_EQ(*encodeJson(tests[13]), R"({"id":"hill-400m","meters":400,"hill":true})");
  // A default scenario keeps only its id, even when that id is empty.
  EXPECT_EQ(*encodeJson(Scenario{}), R"({"id":""})");
  const Scenario rolling{"x", 60, 120, 0, 50, false, false};
  // A non-zero start speed is written as start_kmh, after the two gates.
  EXPECT_EQ(*encodeJson(rolling), R"({"id":"x","from_kmh":60,"to_kmh":120,"start_kmh":50})");

  for (const Scenario& s : tests) {
    Scenario back;
    // Each standard scenario must come back equal after encoding and strict decoding.
    ASSERT_TRUE(decodeJsonStrict(*encodeJson(s), back)) << s.ID;
    EXPECT_EQ(back, s);
  }
  Scenario back;
  ASSERT_TRUE(decodeJsonStrict(*encodeJson(rolling), back));
  EXPECT_EQ(back, rolling);
  // Strict decoding fails on a key it does not know and names it: "to" is not "to_kmh".
  Status unknown = decodeJsonStrict(R"({"id":"x","to":5})", back);
  ASSERT_FALSE(unknown);
  EXPECT_EQ(unknown.error().message(), "json: unknown field \"to\"");
}

}  // namespace
}  // namespace kelmor::simulation
