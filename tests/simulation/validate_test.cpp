/*
 * Checks that Validate accepts or rejects a scenario, its conditions and a strategy with exactly
 * the expected first message. Each table row starts from a default Input that passes, applies one
 * change and compares the message, where an empty string means success. The second test starts
 * with almost everything wrong and repairs one fault per step. The message after each step shows
 * that the scenario is checked first, then the conditions, then the strategy, and also the order
 * within each group.
 */
#include "simulation/validate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace kelmor::simulation {
namespace {

// Non-finite values show that range checks reject NaN. An infinite offset is rejected even when a
// track is set.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// The baseline every row depends on must pass on its own, so that the row's single change is the
// only possible cause of a message; the "hill flag unchecked" row confirms the baseline passes.
struct Input {
  // The positional order used by the rows is ID, FromKMH, ToKMH, Meters, StartKMH, Top, so {"t",
  // 0, 0, 400, 0, true} is a top-speed test with a 400 m finish.
  Scenario test{"0-100", 0, 100};
  Conditions conditions;
  Strategy strategy;
  // A default Seconds of 0 fails "invalid test conditions", as the "seconds 0" row shows, so the
  // baseline needs a value inside 1–300.
  Input() { conditions.Seconds = 90; }
};

// A Status that converts to true means success and maps to "". This lets success and every failure
// be compared as plain strings.
std::string validate(const Input& in) {
  Status s = Validate(in.test, in.conditions, in.strategy);
  return s ? "" : s.error().message();
}

struct Case {
  const char* name;
  std::function<void(Input&)> change;
  // The expected message must match exactly, including non-ASCII dashes and arrows.
  const char* want;  // empty: valid
};

// One row per message at least, in the order the checks run.
const Case cases[] = {
    {"empty id", [](Input& in) { in.test.ID = ""; }, "invalid scenario"},
    {"negative from", [](Input& in) { in.test.FromKMH = -1; }, "invalid scenario"},
    {"to above 900", [](Input& in) { in.test.ToKMH = 900.5; }, "invalid scenario"},
    {"start NaN", [](Input& in) { in.test.StartKMH = nan; }, "invalid scenario"},
    {"meters above 100000", [](Input& in) { in.test.Meters = 100001; }, "invalid scenario"},
    {"top with meters", [](Input& in) { in.test = {"t", 0, 0, 400, 0, true}; }, "top-speed has no finish gate"},
    {"top with to", [](Input& in) { in.test = {"t", 0, 100, 0, 0, true}; }, "top-speed has no finish gate"},
    {"distance with to", [](Input& in) { in.test = {"d", 0, 100, 400}; }, "distance has no speed gate"},
    {"distance with from", [](Input& in) { in.test = {"d", 50, 0, 400}; }, "distance has no speed gate"},
    {"start above from", [](Input& in) { in.test = {"g", 60, 120, 0, 70}; }, "invalid speed gates"},
    {"no gate at all", [](Input& in) { in.test = {"g", 0, 0}; }, "invalid speed gates"},
    {"from not below to", [](Input& in) { in.test = {"g", 120, 120}; }, "invalid speed gates"},
    {"start not below to", [](Input& in) { in.test = {"g", 0, 100, 0, 100}; }, "invalid speed gates"},
    {"grade above 70", [](Input& in) { in.conditions.GradePercent = 70.01; }, "road grade must be between -70% and +70%"},
    {"grade NaN", [](Input& in) { in.conditions.GradePercent = nan; }, "road grade must be between -70% and +70%"},
    {"seconds 0", [](Input& in) { in.conditions.Seconds = 0; }, "invalid test conditions"},
    {"seconds 301", [](Input& in) { in.conditions.Seconds = 301; }, "invalid test conditions"},
    {"material 24", [](Input& in) { in.conditions.Material = 24; }, "invalid test conditions"},
    {"weather 3", [](Input& in) { in.conditions.Weather = 3; }, "invalid test conditions"},
    {"launch -1", [](Input& in) { in.conditions.LaunchRPM = -1; }, "player launch RPM must be 0–30000"},
    {"launch 30001", [](Input& in) { in.conditions.LaunchRPM = 30001; }, "player launch RPM must be 0–30000"},
    {"SPD -1", [](Input& in) { in.conditions.AIStraightSPD = -1; }, "straight AI SPD must be 0–255 m/s (0 = open straight)"},
    {"SPD 256", [](Input& in) { in.conditions.AIStraightSPD = 256; }, "straight AI SPD must be 0–255 m/s (0 = open straight)"},
    {"grid negative", [](Input& in) { in.conditions.GridCenterMeters = -0.5; }, "game grid center setback must be 0–100 m"},
    {"grid 100.5", [](Input& in) { in.conditions.GridCenterMeters = 100.5; }, "game grid center setback must be 0–100 m"},
    {"offset without track", [](Input& in) { in.conditions.SprintStartOffset = 5; },
     "invalid Sprint start offset: choose a Sprint track and enter a distance in metres"},
    {"offset infinite", [](Input& in) { in.conditions.TrackFRD = "/t/TR0.FRD"; in.conditions.SprintStartOffset = inf; },
     "invalid Sprint start offset: choose a Sprint track and enter a distance in metres"},
    {"offset NaN", [](Input& in) { in.conditions.TrackFRD = "/t/TR0.FRD"; in.conditions.SprintStartOffset = nan; },
     "invalid Sprint start offset: choose a Sprint track and enter a distance in metres"},
    {"half size partly 0", [](Input& in) { in.conditions.HalfSize = {0, 0, 1.2f}; }, "invalid body half size"},
    {"half size above 100", [](Input& in) { in.conditions.HalfSize = {1, 1, 100.5f}; }, "invalid body half size"},
    {"half size negative", [](Input& in) { in.conditions.HalfSize = {1, -1, 1}; }, "invalid body half size"},
    {"half size NaN", [](Input& in) { in.conditions.HalfSize = {1, std::nanf(""), 1}; }, "invalid body half size"},
    {"capitalised mode", [](Input& in) { in.strategy.Mode = "Auto"; }, "unknown strategy \"Auto\""},
    {"mode with a tab", [](Input& in) { in.strategy.Mode = "ai\t"; }, "unknown strategy \"ai\\t\""},
    {"preset without thresholds", [](Input& in) { in.strategy.Mode = "manual-preset"; }, "enter 1–252 upshift thresholds"},
    {"preset with commas", [](Input& in) { in.strategy = {"manual-preset"}; in.strategy.ShiftRPM = ShiftSchedule("6500,7000"); },
     "invalid RPM for shift 1 → 2 (expected 1–200000)"},
    {"thresholds in redline", [](Input& in) { in.strategy = {"redline"}; in.strategy.ShiftRPM = ShiftSchedule("6500"); },
     "per-gear RPM requires a manual preset"},
    {"thresholds in optimized", [](Input& in) { in.strategy = {"manual-optimized"}; in.strategy.ShiftRPM = ShiftSchedule("6500"); },
     "per-gear RPM requires a manual preset"},
    {"fraction 0.4", [](Input& in) { in.strategy.ShiftFraction = 0.4; }, "shift fraction must be .5..1"},
    {"fraction 1.01", [](Input& in) { in.strategy.ShiftFraction = 1.01; }, "shift fraction must be .5..1"},
    {"fraction NaN", [](Input& in) { in.strategy.ShiftFraction = nan; }, "shift fraction must be .5..1"},
    {"fixed without gear", [](Input& in) { in.strategy.Mode = "fixed"; }, "fixed mode requires a forward gear"},
    {"difficulty -1", [](Input& in) { in.strategy = {"ai", 0, 0, -1}; }, "AI difficulty must be 0..3"},
    {"difficulty 4", [](Input& in) { in.strategy = {"ai-manual", 0, 0, 4}; }, "AI difficulty must be 0..3"},
    {"driver 72", [](Input& in) { in.strategy = {"ai", 0, 0, 0, 72}; }, "invalid original AI driver index 72"},
    {"driver -1", [](Input& in) { in.strategy = {"ai-manual", 0, 0, 3, -1}; }, "invalid original AI driver index -1"},

    {"rolling start below the gate", [](Input& in) { in.test.StartKMH = 50; }, ""},
    {"rolling start on a distance", [](Input& in) { in.test = {"d", 0, 0, 400, 120}; }, ""},
    {"rolling start at the lower gate", [](Input& in) { in.test = {"g", 60, 120, 0, 60}; }, ""},
    {"top speed from a rolling start", [](Input& in) { in.test = {"t", 0, 0, 0, 100, true}; }, ""},
    {"bounds inclusive", [](Input& in) {
       // Every limit is set exactly on its edge at once: 100000 m, 900 km/h start, -70% grade, 300
       // s, material 23, weather 2, 30000 RPM, 255 m/s, 100 m setback and 100 half size. This
       // shows each bound is inclusive, while the rows above show one step past the edge fails.
       in.test = {"d", 0, 0, 100000, 900};
       in.conditions.GradePercent = -70;
       in.conditions.Seconds = 300;
       in.conditions.Material = 23;
       in.conditions.Weather = 2;
       in.conditions.LaunchRPM = 30000;
       in.conditions.AIStraightSPD = 255;
       in.conditions.GridCenterMeters = 100;
       in.conditions.HalfSize = {100, 100, 100};
       in.strategy.ShiftFraction = 1;
     }, ""},
    {"negative offset on a track", [](Input& in) { in.conditions.TrackFRD = "/t/TR0.FRD"; in.conditions.SprintStartOffset = -250; }, ""},
    {"empty mode", [](Input& in) { in.strategy.Mode = ""; }, ""},
    {"fixed first gear", [](Input& in) { in.strategy = {"fixed", 1}; }, ""},
    {"preset thresholds", [](Input& in) { in.strategy = {"manual-preset"}; in.strategy.ShiftRPM = ShiftSchedule("6500 7000"); }, ""},
    {"hardest last driver", [](Input& in) { in.strategy = {"ai", 0, 0.5, 3, 71}; }, ""},
    {"difficulty unchecked for a player", [](Input& in) { in.strategy = {"auto", 0, 0, 9, 99}; }, ""},
    {"hill flag unchecked", [](Input& in) { in.test.Hill = true; }, ""},
};

// Each row gets a fresh Input, so one row's change never leaks into the next. The row name is
// streamed so a failure identifies it.
TEST(SimulationValidate, EveryMessageInTable) {
  for (const Case& c : cases) {
    Input in;
    c.change(in);
    EXPECT_EQ(validate(in), c.want) << c.name;
  }
}

// With everything wrong at once, each fix uncovers the next check in order.
TEST(SimulationValidate, ChecksRunTestThenConditionsThenStrategy) {
  // Starts with a failing value in each check group, so each repair below should reveal the next
  // failing check.
  Input in;
  in.test = {"", 0, 0, 400, 0, true};
  // Resetting the conditions also sets Seconds back to 0, which keeps "invalid test conditions"
  // failing until Seconds is set back to 90 in a later step.
  in.conditions = {};
  in.conditions.GradePercent = 80;
  in.conditions.Weather = 5;
  in.conditions.LaunchRPM = -5;
  in.conditions.AIStraightSPD = 300;
  in.conditions.GridCenterMeters = 101;
  in.conditions.SprintStartOffset = 3;
  in.conditions.HalfSize = {0, 2, 0};
  // The strategy fields are Mode, gear, ShiftFraction, Difficulty and AIProfile. Here 0.1, 7 and
  // 80 each fail, and in "ai" mode the ShiftRPM below also fails.
  in.strategy = {"ai", 0, 0.1, 7, 80};
  in.strategy.ShiftRPM = ShiftSchedule("7000");

  // Each step is a repair applied to the accumulated Input, paired with the message expected after
  // it. The first step changes nothing so that the starting error is checked.
  const std::pair<std::function<void(Input&)>, const char*> steps[] = {
      {[](Input&) {}, "invalid scenario"},
      {[](Input& i) { i.test.ID = "t"; }, "top-speed has no finish gate"},
      {[](Input& i) { i.test.Top = false; i.test.ToKMH = 100; }, "distance has no speed gate"},
      {[](Input& i) { i.test.Meters = 0; i.test.FromKMH = 100; }, "invalid speed gates"},
      {[](Input& i) { i.test.FromKMH = 0; }, "road grade must be between -70% and +70%"},
      {[](Input& i) { i.conditions.GradePercent = 0; }, "invalid test conditions"},
      {[](Input& i) { i.conditions.Seconds = 90; i.conditions.Weather = 0; }, "player launch RPM must be 0–30000"},
      {[](Input& i) { i.conditions.LaunchRPM = 0; }, "straight AI SPD must be 0–255 m/s (0 = open straight)"},
      {[](Input& i) { i.conditions.AIStraightSPD = 0; }, "game grid center setback must be 0–100 m"},
      {[](Input& i) { i.conditions.GridCenterMeters = 0; },
       "invalid Sprint start offset: choose a Sprint track and enter a distance in metres"},
      {[](Input& i) { i.conditions.SprintStartOffset = 0; }, "invalid body half size"},
      {[](Input& i) { i.conditions.HalfSize = {}; }, "per-gear RPM requires a manual preset"},
      {[](Input& i) { i.strategy.ShiftRPM = {}; }, "shift fraction must be .5..1"},
      {[](Input& i) { i.strategy.ShiftFraction = 0; }, "AI difficulty must be 0..3"},
      {[](Input& i) { i.strategy.Difficulty = 2; }, "invalid original AI driver index 80"},
      {[](Input& i) { i.strategy.AIProfile = 5; }, ""},
  };
  // Steps must run in array order because each one builds on the previous repairs. The index k is
  // streamed to locate a failing step.
  for (std::size_t k = 0; k < std::size(steps); ++k) {
    steps[k].first(in);
    EXPECT_EQ(validate(in), steps[k].second) << "step " << k;
  }
  // The checks specific to a mode cannot appear in the "ai" chain, so they are probed here.
  // Because {"fixed"} leaves the gear at its default, the fixed-mode check fails.
  in.strategy = {"fixed"};
  EXPECT_EQ(validate(in), "fixed mode requires a forward gear");
  // ShiftFraction 0.1 alone would fail, but the expected message is the unknown mode, so the mode
  // is checked before the fraction.
  in.strategy = {"bogus", 0, 0.1};
  EXPECT_EQ(validate(in), "unknown strategy \"bogus\"");
}

}  // namespace
}  // namespace kelmor::simulation
