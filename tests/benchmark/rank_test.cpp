/*
 * Tests for Rankings, which splits records into groups that share a test and the settings that
 * change its result. Each group gets a readable name and a unit, and its record indexes are listed
 * best first; records with no usable value go under Unavailable. Indexes are positions in the
 * whole input vector, and groups come out in the order of their first record. The file also covers
 * StrategyLabel, which builds the strategy part of a name, and the JSON form of Rank. The helpers
 * record and ai build minimal records and strategies, so each test changes only the fields it
 * examines.
 */
#include "benchmark/rank.h"

#include "base/json_writer.h"

#include <gtest/gtest.h>

#include <functional>

namespace kelmor::benchmark {
namespace {

// A finished record of a car on "0-100" with the automatic gearbox, on an
// ideal road with the resolved defaults.
Record record(std::optional<double> value, const std::string& car = "a") {
  // A record with a value is "ok" and one without is "unreached"; Seconds is set to 90, so the
  // names end in "90s".
  Record r;
  r.Job.Input.Row.Car = car;
  r.Job.Test.ID = "0-100";
  r.Job.Test.ToKMH = 100;
  r.Job.Input.Conditions.Seconds = 90;
  r.Run.Status = value ? "ok" : "unreached";
  r.Run.Value = value;
  return r;
}

// The difficulty shows in names as a level word and the profile as "#profile".
simulation::Strategy ai(std::int32_t difficulty, std::int32_t profile, const char* mode = "ai") {
  simulation::Strategy s;
  s.Mode = mode;
  s.Difficulty = difficulty;
  s.AIProfile = profile;
  return s;
}

TEST(BenchmarkRank, CarsOnTheSameTestAndConditionsShareARank) {
  // Records 0 and 1 are on grade 0 and records 2 and 3 on grade 8, so two groups come out.
  std::vector<Record> records{record(4.3, "a"), record(4.1, "b")};
  records.push_back(record(5.0, "a"));
  records.back().Job.Input.Conditions.GradePercent = 8;
  records.push_back(record(4.9, "b"));
  records.back().Job.Input.Conditions.GradePercent = 8;

  const std::vector<Rank> ranks = Rankings(records);
  ASSERT_EQ(ranks.size(), 2u);
  // 4.1 (index 1) ranks before 4.3 (index 0); the unit reads "s" even though the records leave
  // Run.Unit unset.
  EXPECT_EQ(ranks[0], (Rank{"0-100 · Automatic · grade 0% · surface 0/0 · 90s", "s", {1, 0}, {}}));
  // Indexes stay positions in the full input: 4.9 at index 3 comes before 5.0 at index 2.
  EXPECT_EQ(ranks[1], (Rank{"0-100 · Automatic · grade 8% · surface 0/0 · 90s", "s", {3, 2}, {}}));
}

TEST(BenchmarkRank, BestFirstWithTiesInRecordOrder) {
  std::vector<Record> times{record(4.3), record(4.1), record(4.2), record(4.1), record(std::nullopt)};
  // Lower times rank first, and the tie at 4.1 keeps record order: 1, then 3, then 2 (4.2), then 0
  // (4.3); the record without a value is unavailable.
  EXPECT_EQ(Rankings(times)[0].Ordered, (std::vector<int>{1, 3, 2, 0}));
  EXPECT_EQ(Rankings(times)[0].Unavailable, (std::vector<int>{4}));

  std::vector<Record> top{record(240), record(250), record(245)};
  for (Record& r : top) {
    // On this test the highest value ranks first, 250 (1), then 245 (2), then 240 (0), and the
    // unit comes from the runs.
    r.Job.Test = {"top-speed", 0, 0, 0, 0, true, false};
    r.Run.Unit = "km/h";
  }
  const std::vector<Rank> ranks = Rankings(top);
  ASSERT_EQ(ranks.size(), 1u);
  EXPECT_EQ(ranks[0].Unit, "km/h");
  EXPECT_EQ(ranks[0].Ordered, (std::vector<int>{1, 2, 0}));
}

TEST(BenchmarkRank, RecordsWithoutAUsableValueAreUnavailable) {
  std::vector<Record> records{record(std::nullopt), record(4), record(4), record(4)};
  // A value alone is not enough: an "ok" record with no value and an "error" record that has a
  // value are both unavailable.
  records[2].Run.Value.reset();  // "ok" but no value
  records[3].Run.Status = "error";
  const std::vector<Rank> ranks = Rankings(records);
  ASSERT_EQ(ranks.size(), 1u);
  EXPECT_EQ(ranks[0].Ordered, (std::vector<int>{1}));
  EXPECT_EQ(ranks[0].Unavailable, (std::vector<int>{0, 2, 3}));
}

TEST(BenchmarkRank, JsonWritesAnEmptyOrderAsNull) {
  std::vector<Record> failed{record(std::nullopt), record(std::nullopt)};
  // An empty Ordered list is written as null.
  EXPECT_EQ(encodeJson(Rankings(failed), JsonStyle::Compact).value(),
            R"([{"name":"0-100 · Automatic · grade 0% · surface 0/0 · 90s","unit":"s",)"
            R"("ordered_result_indexes":null,"unavailable_result_indexes":[0,1]}])");
  std::vector<Record> fine{record(3)};
  // An empty Unavailable list is left out of the JSON entirely.
  EXPECT_EQ(encodeJson(Rankings(fine)[0], JsonStyle::Compact).value(),
            R"({"name":"0-100 · Automatic · grade 0% · surface 0/0 · 90s","unit":"s","ordered_result_indexes":[0]})");

  Rank back;
  // The lenient decoder reads the null back as an empty list, so the round trip compares equal.
  ASSERT_TRUE(decodeJsonLenient(encodeJson(Rankings(failed)[0], JsonStyle::Compact).value(), back));
  EXPECT_EQ(back, Rankings(failed)[0]);
}

TEST(BenchmarkRank, WhatSplitsAGroupAndWhatDoesNot) {
  struct Case {
    const char* name;
    std::function<void(Record&)> change;
    bool splits;
  } cases[] = {
      {"test", [](Record& r) { r.Job.Test.ToKMH = 120; }, true},
      {"grade", [](Record& r) { r.Job.Input.Conditions.GradePercent = 2; }, true},
      {"time limit", [](Record& r) { r.Job.Input.Conditions.Seconds = 60; }, true},
      {"grid setback", [](Record& r) { r.Job.Input.Conditions.GridCenterMeters = 4; }, true},
      {"material", [](Record& r) { r.Job.Input.Conditions.Material = 2; }, true},
      {"weather", [](Record& r) { r.Job.Input.Conditions.Weather = 1; }, true},
      {"player launch RPM", [](Record& r) { r.Job.Input.Conditions.LaunchRPM = 3000; }, true},
      {"strategy", [](Record& r) { r.Job.Strategy.Mode = "redline"; }, true},
      {"strategy seed", [](Record& r) { r.Job.Strategy.AISeed = 4; }, true},
      {"model", [](Record& r) { r.Model = "straight-stand/64"; }, true},
      {"engine damage", [](Record& r) { r.Job.Input.Conditions.EngineDamage = true; }, true},
      {"step rate", [](Record& r) { r.StepHz = 64; }, true},
      {"track", [](Record& r) { r.Job.Input.Conditions.TrackFRD = "/t/a/TR0.FRD"; }, true},
      {"track hash", [](Record& r) { r.Job.Input.Conditions.TrackHash = "ab"; }, true},
      {"reverse", [](Record& r) { r.Job.Input.Conditions.TrackReverse = true; }, true},
      {"Sprint offset", [](Record& r) { r.Job.Input.Conditions.SprintStartOffset = 5; }, true},
      {"car", [](Record& r) { r.Job.Input.Row.Car = "other"; }, false},
      {"half size", [](Record& r) { r.Job.Input.Conditions.HalfSize = {1, 1, 1}; }, false},
      {"model serial", [](Record& r) { r.Job.Input.Conditions.ModelSerial = 9; }, false},
      {"top-speed cap", [](Record& r) { r.Job.Input.Conditions.PreserveTopSpeedCap = true; }, false},
      {"AI SPD of a player", [](Record& r) { r.Job.Input.Conditions.AIStraightSPD = 80; }, false},
      {"AI launch override of a player", [](Record& r) { r.Job.Input.Conditions.AILaunchOverride = true; }, false},
      {"track SPD override on an ideal road", [](Record& r) { r.Job.Input.Conditions.TrackSPDOverride = true; }, false},
      {"comparison card", [](Record& r) { r.Job.Card = 2; }, false},
  };
  // Each case changes only the second of two otherwise equal records; "splits" means the changed
  // field is part of the group key.
  for (const Case& c : cases) {
    std::vector<Record> records{record(4), record(5)};
    c.change(records[1]);
    EXPECT_EQ(Rankings(records).size(), c.splits ? 2u : 1u) << c.name;
  }
}

TEST(BenchmarkRank, EffectiveLaunchAndPaceNameAndGroup) {
  // A player on a rolling start has no launch.
  std::vector<Record> rolling{record(4), record(5)};
  // A rolling start from 60 km/h has no launch, so the second record's launch RPM neither splits
  // the group nor shows in the name.
  for (Record& r : rolling) r.Job.Test = {"60-120", 60, 120, 0, 60, false, false};
  rolling[1].Job.Input.Conditions.LaunchRPM = 4000;
  std::vector<Rank> ranks = Rankings(rolling);
  ASSERT_EQ(ranks.size(), 1u);
  EXPECT_EQ(ranks[0].Name, "60-120 · Automatic · grade 0% · surface 0/0 · 90s");

  // A standing start shows the handbrake.
  std::vector<Record> standing{record(4)};
  standing[0].Job.Input.Conditions.LaunchRPM = 4000;
  // On a standing start the same RPM becomes part of the name.
  EXPECT_EQ(Rankings(standing)[0].Name, "0-100 · Automatic · grade 0% · surface 0/0 · 90s · handbrake 4000 RPM");

  // A computer driver on an ideal road with SPD 0 drives the open straight
  // of 255 m/s, the same as asking for 255; its launch RPM counts only
  // with the override.
  std::vector<Record> drivers{record(4), record(5), record(6)};
  for (Record& r : drivers) r.Job.Strategy = ai(1, 12);
  drivers[1].Job.Input.Conditions.AIStraightSPD = 255;
  // Without AILaunchOverride, a computer driver's launch RPM is ignored, so all three records
  // share one group.
  drivers[2].Job.Input.Conditions.LaunchRPM = 4000;
  ranks = Rankings(drivers);
  ASSERT_EQ(ranks.size(), 1u);
  EXPECT_EQ(ranks[0].Name, "0-100 · AI · Pro · #12 · grade 0% · surface 0/0 · 90s · SPD 255 m/s");

  // Paced by the track's own speed file: no SPD.
  std::vector<Record> onTrack{record(4)};
  onTrack[0].Job.Strategy = ai(0, 3);
  // A track shows as its folder and file name, and SPD 80 is left out because TrackSPDOverride is
  // not set.
  onTrack[0].Job.Input.Conditions.TrackFRD = "/g/tracks/alpine/TR0.FRD";
  onTrack[0].Job.Input.Conditions.AIStraightSPD = 80;
  EXPECT_EQ(Rankings(onTrack)[0].Name, "0-100 · AI · Amateur · #3 · grade 0% · surface 0/0 · 90s · alpine / TR0.FRD");
}

TEST(BenchmarkRank, NameWithEveryPart) {
  std::vector<Record> records{record(4)};
  Record& r = records[0];
  r.Job.Strategy = ai(1, 12, "ai-manual");
  simulation::Conditions& c = r.Job.Input.Conditions;
  c.GradePercent = 2.5;
  c.Seconds = 60;
  c.Material = 3;
  c.Weather = 1;
  c.TrackFRD = "/g/tracks/alpine/TR0.FRD";
  c.TrackReverse = true;
  c.TrackSPDOverride = true;
  c.AIStraightSPD = 80;
  c.EngineDamage = true;
  c.GridCenterMeters = 4.0625;
  c.AILaunchOverride = true;
  c.LaunchRPM = 3000;
  // Parts come in a fixed order; grid 4.0625 prints as 4.062, and SPD appears because the track's
  // speed file is overridden.
  EXPECT_EQ(Rankings(records)[0].Name,
            "0-100 · AI (manual) · Pro · #12 · grade 2.5% · surface 3/1 · 60s · alpine / TR0.FRD (reverse) · "
            "engine damage · Game Grid 4.062 m · handbrake 3000 RPM · SPD 80 m/s");
}

TEST(BenchmarkRank, GroupsInTheOrderOfTheirFirstRecord) {
  std::vector<Record> records{record(4), record(4), record(4), record(4)};
  // The material-2 group holds record 0, so it comes first, even though record 1 starts the other
  // group.
  records[0].Job.Input.Conditions.Material = 2;
  records[2].Job.Input.Conditions.Material = 2;
  const std::vector<Rank> ranks = Rankings(records);
  ASSERT_EQ(ranks.size(), 2u);
  EXPECT_EQ(ranks[0].Ordered, (std::vector<int>{0, 2}));
  EXPECT_EQ(ranks[1].Ordered, (std::vector<int>{1, 3}));
  // Empty input gives no groups at all.
  EXPECT_TRUE(Rankings({}).empty());
}

// An empty mode reads "Automatic", and a fraction shows as a whole percent with halves rounded to
// even (0.625 gives 62%). Difficulties 0 to 3 get level names, while 7 or -1 falls back to "AI",
// and an unknown mode is shown as it stands.
TEST(BenchmarkStrategyLabel, EveryMode) {
  struct Case {
    simulation::Strategy strategy;
    const char* want;
  } cases[] = {
      {{}, "Automatic"},
      {{"auto"}, "Automatic"},
      {{"fixed", 3}, "Fixed gear 3"},
      {{"force"}, "Manual force"},
      {{"redline"}, "Manual redline"},
      {{"redline", 0, 0.95}, "Manual redline · 95%"},
      {{"force", 0, 1}, "Manual force · 100%"},
      {{"redline", 0, 0.625}, "Manual redline · 62%"},  // an exact half rounds to even
      {{"manual-preset"}, "Manual (preset)"},
      {{"manual-optimized"}, "Manual (optimized)"},
      {ai(0, 0), "AI · Amateur · #0"},
      {ai(2, 71), "AI · Champion · #71"},
      {ai(3, 5, "ai-manual"), "AI (manual) · Legend · #5"},
      {ai(7, 12), "AI · AI · #12"},
      {ai(-1, 12, "ai-manual"), "AI (manual) · AI · #12"},
      {{"warp"}, "warp"},
  };
  for (const Case& c : cases) EXPECT_EQ(StrategyLabel(c.strategy), c.want) << c.strategy.Mode;
}

}  // namespace
}  // namespace kelmor::benchmark
