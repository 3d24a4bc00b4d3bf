// The analyzer's plain rules: variant identity, visible rows, the road-load
// curve's records, the AI drivers, rows and key, and the AI line's points.
#include "ui/analyzer/analysis.h"

#include "support/carp_car.h"
#include "support/zrk_twin.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>

namespace kelmor::ui {
namespace {

using testsupport::CarpCar;

// Only the edited ID followed by exactly "#saved" or "#snapshot" and a number counts as a variant:
// the bare ID, a longer suffix, another base ID, an empty edited ID and an ID with a prefix all
// fail.
TEST(AnalyzerRules, VariantIDsBelongToTheEditedConfigurationOnly) {
  struct {
    std::string edited, id;
    bool variant;
  } cases[] = {
      {"abc", "abc#saved", true},      {"abc", "abc#snapshot3", true}, {"abc", "abc", false},
      {"abc", "abc#savedx", false},    {"abc", "abd#saved", false},    {"", "#saved", false},
      {"abc", "xabc#snapshot1", false},
  };
  for (const auto& c : cases) EXPECT_EQ(analyzerVariantID(c.edited, c.id), c.variant) << c.edited << " " << c.id;
  // A chart key is "analyzer/", the row ID, "/" and the view number, so each view of each car gets
  // its own key.
  EXPECT_EQ(analyzerChartKey("abc", 1), "analyzer/abc/1");
}

TEST(AnalyzerRules, VisibleRowsAreAtLeastOne) {
  // (height − top − 149) / 47, rounded towards zero, at least 1.
  struct {
    int height, top;
    std::int64_t rows;
  } cases[] = {{790, 189, 9}, {790, 600, 1}, {400, 189, 1}, {189 + 149 + 94, 189, 2}, {189 + 149 + 93, 189, 1}};
  for (const auto& c : cases) EXPECT_EQ(analyzerVisibleRows(c.height, c.top), c.rows) << c.height;
}

// The road-load curve takes records 16 and 25 only when each holds one
// value, and 0.5 otherwise; the mass is record 2 under the same rule. A
// ZRK profile reads them from its paired text, its overrides first.
TEST(AnalyzerRules, RoadLoadRecordsFallBackToTheirDefaults) {
  // The reference curve comes straight from the engine model with the mass and both coefficients
  // forced, so the cases check which inputs analyzerRoadWithPair picks, not the curve formula.
  const auto expected = [](const vehicle::Document& doc, double mass, double a, double b) {
    Result<vehicle::Engine> e = vehicle::EngineOf(doc);
    EXPECT_TRUE(e) << (e ? "" : e.error().message());
    if (!e) return std::vector<vehicle::RoadPoint>{};
    e->MassKg = mass;
    return e->RoadLoad(false, a, b);
  };
  // An empty Row is passed. A failed Result is reported and becomes an empty curve, so the
  // comparison fails instead of dereferencing an error.
  const auto curve = [](const vehicle::Document& doc, const vehicle::Document* paired) {
    Result<std::vector<vehicle::RoadPoint>> r = analyzerRoadWithPair(doc, paired, library::Row{});
    EXPECT_TRUE(r) << (r ? "" : r.error().message());
    return r ? *r : std::vector<vehicle::RoadPoint>{};
  };
  const auto txt = [](const CarpCar& car) { return *vehicle::Parse(vehicle::Kind::TXT, car.text()); };

  CarpCar base;
  // Record 2 is the mass and records 16 and 25 are the coefficients, each with one value, so the
  // plain text case uses all three as set.
  base.set(2, "1400").set(16, "0.3").set(25, "0.6");
  const vehicle::Document own = txt(base);
  const std::vector<vehicle::RoadPoint> set = curve(own, nullptr);
  ASSERT_EQ(set.size(), 201u);
  EXPECT_EQ(set, expected(own, 1400, 0.3, 0.6));

  const vehicle::Document zrk = *vehicle::Parse(vehicle::Kind::ZRK, testsupport::CarpCarZrkTwin());
  struct {
    CarpCar paired;
    double mass, a, b;
  } cases[] = {
      {base, 1400, 0.3, 0.6},
      {CarpCar(base).drop(16).drop(25), 1400, 0.5, 0.5},
      {CarpCar(base).set(16, "0.3,0.4"), 1400, 0.5, 0.6},
      {CarpCar(base).set(2, "1400,1500"), 0, 0.3, 0.6},
      {CarpCar(base).drop(2), 0, 0.3, 0.6},
  };
  for (const auto& k : cases) {
    const vehicle::Document paired = txt(k.paired);
    EXPECT_EQ(curve(zrk, &paired), expected(zrk, k.mass, k.a, k.b)) << k.mass << " " << k.a << " " << k.b;
  }
  // Pairing the full text must move the curve away from the all-default one, which shows the
  // paired text is actually read.
  EXPECT_NE(curve(zrk, &own), expected(zrk, 1400, 0.5, 0.5));

  // A single-value override of record 2 is the mass, whatever the paired text says.
  vehicle::Document overridden = zrk;
  // The ZRK override wins for the mass (1650 over the paired 1400), while the coefficients still
  // come from the paired text.
  ASSERT_TRUE(overridden.ZRK()->SetOverride(2, {1650}));
  EXPECT_EQ(curve(overridden, &own), expected(overridden, 1650, 0.3, 0.6));
}

// No paired document is passed and the row's source lies in a folder that does not exist, so the
// call must return a failed Result.
TEST(AnalyzerRules, RoadLoadOfAZRKProfileWithoutAPairedTextFails) {
  vehicle::Document zrk = *vehicle::Parse(vehicle::Kind::ZRK, testsupport::CarpCarZrkTwin());
  library::Row row;
  row.Source.Path = "/nowhere/carp.zrk";
  EXPECT_FALSE(analyzerRoadWithPair(zrk, nullptr, row));
}

// With no pairs, the one driver comes from the comparison's strategy. A manual strategy yields AI
// at difficulty 2, and an AI-manual one keeps its difficulty.
TEST(AnalyzerRules, DriversDefaultToAIDifficulty2AndRunAsAI) {
  const simulation::Strategy manual{.Mode = std::string(simulation::ModeManualOptimized)};
  std::vector<simulation::Strategy> d = analyzerAIDrivers({}, manual);
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].Mode, simulation::ModeAI);
  EXPECT_EQ(d[0].Difficulty, 2);

  simulation::Strategy pair{.Mode = std::string(simulation::ModeAIManual), .Difficulty = 3};
  pair.AIProfile = 7;
  pair.AISeed = 11;
  // A given pair is kept field for field (difficulty 3, profile 7, seed 11); only its mode becomes
  // ModeAI.
  d = analyzerAIDrivers({pair}, manual);
  ASSERT_EQ(d.size(), 1u);
  simulation::Strategy want = pair;
  want.Mode = std::string(simulation::ModeAI);
  EXPECT_EQ(d[0], want);

  simulation::Strategy comparisonAI{.Mode = std::string(simulation::ModeAIManual), .Difficulty = 1};
  d = analyzerAIDrivers({}, comparisonAI);
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].Difficulty, 1);
  EXPECT_EQ(d[0].Mode, simulation::ModeAI);
}

// The limit is 16 divided by the driver count, rounded down, and at least 1: 3 drivers give 5 rows
// (15 runs), and 17 or 20 drivers still give 1 row.
TEST(AnalyzerRules, RowLimitKeepsASetAtSixteenRuns) {
  struct {
    std::size_t drivers, rows;
  } cases[] = {{1, 16}, {2, 8}, {3, 5}, {16, 1}, {17, 1}, {20, 1}};
  for (const auto& c : cases) EXPECT_EQ(analyzerAIRowLimit(c.drivers), c.rows) << c.drivers;
}

// The same inputs give the same key, and each change below must give a key unlike every other.
// Repeating a row or a driver counts as a change too.
TEST(AnalyzerRules, KeyChangesWithEveryInput) {
  library::Row row;
  row.ID = "car";
  row.Hash = "h1";
  const simulation::Strategy ai{.Mode = std::string(simulation::ModeAI), .Difficulty = 2};
  const simulation::Conditions conditions;
  const std::string base = analyzerAIKey("stamp", {row}, {ai}, conditions);
  EXPECT_EQ(base, analyzerAIKey("stamp", {row}, {ai}, conditions));

  std::vector<std::string> keys{base, analyzerAIKey("stamp2", {row}, {ai}, conditions)};
  library::Row other = row;
  other.Hash = "h2";
  keys.push_back(analyzerAIKey("stamp", {other}, {ai}, conditions));
  keys.push_back(analyzerAIKey("stamp", {row, row}, {ai}, conditions));
  const std::vector<std::function<void(simulation::Strategy&)>> driverChanges = {
      [](simulation::Strategy& s) { s.Difficulty = 3; }, [](simulation::Strategy& s) { s.AIProfile = 4; },
      [](simulation::Strategy& s) { s.AISeed = 9; },
  };
  for (const auto& change : driverChanges) {
    simulation::Strategy d = ai;
    change(d);
    keys.push_back(analyzerAIKey("stamp", {row}, {d}, conditions));
  }
  keys.push_back(analyzerAIKey("stamp", {row}, {ai, ai}, conditions));
  const std::vector<std::function<void(simulation::Conditions&)>> conditionChanges = {
      [](simulation::Conditions& c) { c.GradePercent = 2; }, [](simulation::Conditions& c) { c.LaunchRPM = 3000; },
      [](simulation::Conditions& c) { c.TrackFRD = "t.frd"; },  [](simulation::Conditions& c) { c.AILaunchOverride = true; },
  };
  for (const auto& change : conditionChanges) {
    simulation::Conditions c = conditions;
    change(c);
    keys.push_back(analyzerAIKey("stamp", {row}, {ai}, c));
  }
  // All 12 keys are compared pairwise, so no two changes may collide with each other either.
  for (std::size_t i = 0; i < keys.size(); ++i)
    for (std::size_t j = i + 1; j < keys.size(); ++j) EXPECT_NE(keys[i], keys[j]) << i << " " << j;
}

// The samples are time, km/h and acceleration. The first one, at time 0 and 0 km/h, is left out. A
// point is kept only when its speed is above the last kept one, so 5 → 5, 5 → 4 and the final 0
// are dropped, leaving 2, 5 and 6 km/h.
TEST(AnalyzerRules, AIPointsRiseStrictlyInSpeed) {
  benchmark::Record r;
  const std::vector<std::array<double, 3>> samples = {
      {0, 0, 5}, {0.5, 2, 4.5}, {1, 5, 4}, {1.5, 5, 3}, {2, 4, 2}, {2.5, 6, 1}, {3, 0, 0}};
  for (const auto& [t, kmh, a] : samples) r.Run.Series.push_back({.Time = t, .Meters = 0, .KMH = kmh, .Acceleration = a, .RPM = 0, .Gear = 0});
  const std::vector<charts::XY> want = {{2, 4.5}, {5, 4}, {6, 1}};
  EXPECT_EQ(analyzerAIPoints(r), want);
}

}  // namespace
}  // namespace kelmor::ui
