/*
 * Tests newChartRunPlan, which turns comparison lines, tests and a chartRunSource into a preset
 * and an ordered job list. It runs jobs line by line and then test by test, carries each line's
 * card number, and gives stored shift schedules to manual player drivers. It also applies each
 * line's launch, uses the live draft only when the fourth argument asks to follow it, and builds a
 * stamp that changes with anything that would alter the runs. The helpers supply configurations as
 * in-memory text, so only a row without text reaches for a file.
 */
#include "ui/comparison/plan.h"

#include "ui/comparison/fixtures.h"
#include "support/carp_car.h"

#include <gtest/gtest.h>

namespace kelmor::ui {
namespace {

using namespace comparisontest;

// A configuration that runs from memory, so the plan reads no file.
runVariant inMemory(const std::string& id, const std::string& mass = "1200") {
  // The CARP text of a test car with its second field set to the given value, so two variants with
  // different values have different raw text.
  return {rowOf(id), testsupport::CarpCar().set(2, mass).text(), "", ""};
}

// Two workers, with the given variants standing as the editor's in-memory configurations.
chartRunSource sourceWith(std::vector<runVariant> variants) {
  chartRunSource s;
  s.workers = 2;
  s.editorVariants = std::move(variants);
  return s;
}

// Names each job row:mode:test:card, so one vector comparison checks order, strategy and card
// together.
std::vector<std::string> jobNames(const std::vector<benchmark::Job>& jobs) {
  std::vector<std::string> out;
  for (const benchmark::Job& j : jobs)
    out.push_back(j.Input.Row.ID + ":" + j.Strategy.Mode + ":" + j.Test.ID + ":" + std::to_string(j.Card));
  return out;
}

TEST(ComparisonPlan, JobsRunLineByLineAndTestByTest) {
  const library::Row x = rowOf("x#snapshot1");
  // The last member of each line becomes the job's Card; the fourth line repeats automatic with
  // card 2.
  const std::vector<comparisonLine> lines{{x, automatic(), 0}, {x, manual(), 0}, {x, ai(1, 2, 3), 4}, {x, automatic(), 2}};
  const chartRunPlan plan =
      newChartRunPlan(lines, {test("t1"), test("t2"), test("t3")}, sourceWith({inMemory("x#snapshot1")}), true, true);
  // Strategies are collected once each in first-seen order, so the repeated automatic adds none,
  // though its line still gets its own three jobs.
  EXPECT_EQ(plan.preset.Strategies, (std::vector<simulation::Strategy>{automatic(), manual(), ai(1, 2, 3)}));
  EXPECT_TRUE(plan.preset.IDs.empty());
  EXPECT_EQ(plan.preset.Workers, 2);
  Result<std::vector<benchmark::Job>> jobs = plan.jobs(Context());
  ASSERT_TRUE(jobs);
  EXPECT_EQ(jobNames(*jobs),
            (std::vector<std::string>{"x#snapshot1:auto:t1:0", "x#snapshot1:auto:t2:0", "x#snapshot1:auto:t3:0",
                                      "x#snapshot1:manual-optimized:t1:0", "x#snapshot1:manual-optimized:t2:0",
                                      "x#snapshot1:manual-optimized:t3:0", "x#snapshot1:ai:t1:4",
                                      "x#snapshot1:ai:t2:4", "x#snapshot1:ai:t3:4", "x#snapshot1:auto:t1:2",
                                      "x#snapshot1:auto:t2:2", "x#snapshot1:auto:t3:2"}));
  for (const benchmark::Job& j : *jobs) {
    // Every job reads the in-memory text: inMemory("x") yields the same raw as the x#snapshot1
    // variant, since only the row differs.
    EXPECT_EQ(j.Input.Raw, inMemory("x").raw);
    EXPECT_TRUE(j.Input.Issue.empty()) << j.Input.Issue;
  }
}

TEST(ComparisonPlan, ManualDriversFollowTheStoredSchedules) {
  // Shared schedules are keyed by test ID; per-car ones by test and then row ID.
  const shiftSchedules shared{{"u", simulation::ShiftSchedule("5000 5100")}, {"v", simulation::ShiftSchedule("")}};
  const carShiftSchedules perCar{{"t", {{"x", simulation::ShiftSchedule("6500 6800")}}},
                                 {"u", {{"y", simulation::ShiftSchedule("7000")}}}};
  chartRunSource source;
  source.manualShifts = &shared;
  source.carShifts = &perCar;
  simulation::Strategy redline = driver("redline");
  redline.ShiftFraction = 0.9;
  const auto presetOf = [](const char* schedule) {
    simulation::Strategy s = driver("manual-preset");
    s.ShiftRPM = simulation::ShiftSchedule(schedule);
    return s;
  };
  struct Case {
    std::string id;
    simulation::Strategy d;
    std::string test;
    simulation::Strategy want;
  } cases[] = {
      {"x", manual(), "t", presetOf("6500 6800")},         // per car
      {"x", redline, "u", presetOf("5000 5100")},          // shared
      {"x", driver("force"), "v", driver("force")},        // an empty schedule applies nothing
      {"x", manual(), "w", manual()},                      // none
      {"x#saved", manual(), "t", presetOf("6500 6800")},   // the twin uses its draft's
      {"y#saved", manual(), "t", manual()},
      {"y#saved", manual(), "u", presetOf("7000")},
      {"x", automatic(), "t", automatic()},                // player drivers only
      {"x", ai(), "t", ai()},
      {"x", driver("fixed"), "t", driver("fixed")},
  };
  for (const Case& c : cases) {
    // The fourth argument false means the live draft is not followed; the fifth true lets
    // schedules be looked up.
    const chartRunPlan plan = newChartRunPlan({{rowOf(c.id), c.d, 0}}, {test(c.test)}, source, false, true);
    EXPECT_EQ(plan.driverFor(plan.lines[0], test(c.test)), c.want) << c.id << " " << c.d.Mode << " " << c.test;
  }
  // Without schedules nothing is looked up.
  const chartRunPlan bare = newChartRunPlan({{rowOf("x"), manual(), 0}}, {test("t")}, source, false, false);
  EXPECT_FALSE(bare.manual || bare.perCar || bare.launches);
  EXPECT_EQ(bare.driverFor(bare.lines[0], test("t")), manual());
}

TEST(ComparisonPlan, LaunchesSetTheRPMAndTheAIOverride) {
  const library::Row x = rowOf("x");
  comparisonLineStyles styles;
  const std::vector<comparisonLine> lines{{x, automatic(), 0}, {x, ai(), 0}, {x, manual(), 0}, {x, ai(1), 0}};
  // Launch styles are keyed by line; ai(1) gets none and falls back to the conditions.
  styles[lines[0].key()].launch = 1;
  styles[lines[1].key()].launch = 4001;
  styles[lines[2].key()].launch = 3001;
  chartRunSource source = sourceWith({});
  source.live = inMemory("x");
  source.conditions.LaunchRPM = 2500;
  source.conditions.AILaunchOverride = true;
  source.styles = &styles;
  const chartRunPlan plan = newChartRunPlan(lines, {test("t")}, source, true, true);
  // Three lines have a launch set.
  EXPECT_EQ(plan.launches->size(), 3u);
  Result<std::vector<benchmark::Job>> jobs = plan.jobs(Context());
  ASSERT_TRUE(jobs);
  ASSERT_EQ(jobs->size(), 4u);
  struct Want {
    int rpm;
    bool override;
  } want[] = {{0, false}, {4000, true}, {3000, false}, {2500, true}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ((*jobs)[i].Input.Conditions.LaunchRPM, want[i].rpm) << i;
    EXPECT_EQ((*jobs)[i].Input.Conditions.AILaunchOverride, want[i].override) << i;
  }
}

TEST(ComparisonPlan, TheLiveDraftRunsOnlyWhileFollowed) {
  const library::Row x = rowOf("x", "Mine");
  // x#saved has no text, so it must be read from a file, which does not exist here.
  chartRunSource source = sourceWith({{rowOf("x#saved"), "", "", ""}, inMemory("x#snapshot2", "1400")});
  source.live = inMemory("x", "1300");
  source.live->row.Car = "Mine";
  const std::vector<comparisonLine> lines{{x, automatic(), 0}, {rowOf("x#saved"), automatic(), 0}};

  const chartRunPlan followed = newChartRunPlan(lines, {test("t")}, source, true, true);
  // Following adds the live draft under "x", with its car relabelled as a draft.
  EXPECT_EQ(followed.variants.size(), 2u);  // the draft and the snapshot; the twin runs from its file
  EXPECT_EQ(followed.variants.at("x").row.Car, "Draft CARP* · Mine");
  EXPECT_TRUE(followed.variants.contains("x#snapshot2"));
  Result<std::vector<benchmark::Job>> jobs = followed.jobs(Context());
  ASSERT_TRUE(jobs);
  EXPECT_EQ((*jobs)[0].Input.Raw, source.live->raw);
  EXPECT_EQ((*jobs)[0].Input.Row.Car, "Draft CARP* · Mine");
  EXPECT_FALSE((*jobs)[1].Input.Issue.empty());  // "x#saved" has no file here

  // Not followed, "x" runs from its row's own source under its plain name, so its raw differs from
  // the draft's.
  const chartRunPlan clean = newChartRunPlan(lines, {test("t")}, source, false, true);
  EXPECT_FALSE(clean.variants.contains("x"));
  jobs = clean.jobs(Context());
  ASSERT_TRUE(jobs);
  EXPECT_EQ((*jobs)[0].Input.Row.Car, "Mine");
  EXPECT_NE((*jobs)[0].Input.Raw, source.live->raw);

  // A draft that could not be serialised fails its own jobs with its text.
  source.live = runVariant{rowOf("x"), "", "", "CARP exceeds size limit"};
  jobs = newChartRunPlan(lines, {test("t")}, source, true, true).jobs(Context());
  ASSERT_TRUE(jobs);
  EXPECT_EQ((*jobs)[0].Input.Issue, "CARP exceeds size limit");
}

TEST(ComparisonPlan, StampFollowsWhatRuns) {
  const std::vector<comparisonLine> lines{{rowOf("x"), manual(), 0}};
  comparisonLineStyles styles;
  shiftSchedules shared;
  chartRunSource source = sourceWith({});
  source.styles = &styles;
  source.manualShifts = &shared;
  // Each call builds a fresh plan from the current source, so equal inputs must give equal stamps.
  const auto stampOf = [&] { return newChartRunPlan(lines, {test("t")}, source, true, true).stamp(); };
  const std::string base = stampOf();
  EXPECT_EQ(stampOf(), base);
  shared["t"] = simulation::ShiftSchedule("6000");
  const std::string scheduled = stampOf();
  EXPECT_NE(scheduled, base);
  styles[lines[0].key()].launch = 5;
  const std::string launched = stampOf();
  EXPECT_NE(launched, scheduled);
  source.live = inMemory("x");
  const std::string drafted = stampOf();
  EXPECT_NE(drafted, launched);
  source.live = inMemory("x", "1300");
  // A changed draft text or changed conditions also change the stamp; both are checked against the
  // stamp taken before the mass change.
  EXPECT_NE(stampOf(), drafted);
  source.conditions.Weather = 1;
  EXPECT_NE(stampOf(), drafted);
}

TEST(ComparisonPlan, RunChecksThePresetFirst) {
  // No lines means nothing to run and no error.
  const comparisonResult none = newChartRunPlan({}, {test("t")}, sourceWith({}), true, true).run(Context());
  EXPECT_TRUE(none.runs.empty());
  EXPECT_FALSE(none.err);
  chartRunSource source = sourceWith({inMemory("x")});
  source.workers = 0;
  // Zero workers fails the preset check before any job starts.
  const comparisonResult bad =
      newChartRunPlan({{rowOf("x"), automatic(), 0}}, {test("t")}, source, true, true).run(Context());
  EXPECT_TRUE(bad.runs.empty());
  ASSERT_TRUE(bad.err);
  EXPECT_EQ(bad.err->message(), "preset requires tests, strategies and 1..64 workers");
  source.workers = 1;
  const comparisonResult twice =
      newChartRunPlan({{rowOf("x"), automatic(), 0}}, {test("t"), test("t")}, source, true, true).run(Context());
  ASSERT_TRUE(twice.err);
  EXPECT_EQ(twice.err->message(), "duplicate test ID \"t\"");
}

}  // namespace
}  // namespace kelmor::ui
