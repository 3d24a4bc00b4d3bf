// Plans for the optimizer: the highest-gear variable, quick tuning's test
// list, the advanced menu, the three prompts of a new plan, target fields
// and plan files.
#include "support/read_file.h"
#include "ui/tuning/tuning_fixture.h"
#include "ui/modal.h"
#include "ui/tuning/tuning.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kelmor::ui {
namespace {

using testing::TunedCar;

// An engine view with the given manual RPM per m/s for entries 2 on,
// 9 torque samples every 250 RPM and a drag calibration speed.
vehicle::Engine gearbox(std::vector<float> forward, float calibration) {
  // Manual entries 0 and 1 hold a negative and a zero value, so forward gears start at index 2:
  // four forward values make the top gear entry 5 ("manual.5"), and a single value makes it entry
  // 2.
  zrk::Profile p;
  p.Redline = 7000;
  p.Step = 250;
  p.Calibration = calibration;
  // Nine samples at a step of 250 put the last one at 8 × 250 = 2000 RPM, the figure the torque
  // reach in the table below starts from.
  p.Torque = std::vector<float>(9, 200);
  p.Manual = {{-250, 0.9f, 0, 0}, {0, 0, 0, 0}};
  for (float v : forward) p.Manual.push_back({v, 0.95f, 0, 0});
  return vehicle::Engine(p);
}

// In every row with a result, the minimum is 0.9 × the top gear (60 gives 54, 50 gives 45). The
// maximum is the smallest of 1.1 × the top gear, the midpoint to the next lower gear and the
// torque reach, but never below the gear itself. For {70, 60}, the midpoint 65 beats 66.
TEST(HighestGearVariable, BoundsFromGearsAndTorqueReach) {
  struct row {
    const char* name;
    vehicle::Kind kind;
    std::vector<float> forward;
    float calibration;
    std::optional<optimization::Variable> want;
  };
  // The CARP row expects key "7" with index 5, where the ZRK rows expect "manual.N" with index 0.
  // An empty forward list, or a top forward value of zero, yields no variable.
  const std::vector<row> rows = {
      // 1.1 × 60 = 66 lies below the midpoint 70 and the torque reach (8 × 250 + 125 − 1) / 18 = 118.
      {"ten percent", vehicle::Kind::ZRK, {200, 120, 80, 60}, 18, optimization::Variable{"manual.5", 0, 54, 66}},
      {"midpoint", vehicle::Kind::ZRK, {200, 120, 70, 60}, 18, optimization::Variable{"manual.5", 0, 54, 65}},
      // The torque reach 2124 / 36 = 59 is below the gear itself: the range keeps the current value.
      {"reach below", vehicle::Kind::ZRK, {200, 120, 80, 60}, 36, optimization::Variable{"manual.5", 0, 54, 60}},
      {"CARP record", vehicle::Kind::TXT, {200, 120, 80, 60}, 18, optimization::Variable{"7", 5, 54, 66}},
      // One forward gear: no neighbour to stay away from, only 1.1 × 50.
      {"one gear", vehicle::Kind::ZRK, {50}, 0, optimization::Variable{"manual.2", 0, 45, 55}},
      {"no gear", vehicle::Kind::ZRK, {}, 18, std::nullopt},
      {"top at zero", vehicle::Kind::ZRK, {120, 0}, 18, std::nullopt},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    std::optional<optimization::Variable> got = highestGearVariable(r.kind, gearbox(r.forward, r.calibration));
    // Presence must match before either optional is dereferenced; a mismatch stops this row, so
    // the loop never reads an empty want.
    ASSERT_EQ(got.has_value(), r.want.has_value());
    if (!got) continue;
    EXPECT_EQ(got->Key, r.want->Key);
    EXPECT_EQ(got->Index, r.want->Index);
    // The 1e-9 margin absorbs rounding in products such as 1.1 × 60 computed from float gear
    // values.
    EXPECT_NEAR(got->Min, r.want->Min, 1e-9);
    EXPECT_NEAR(got->Max, r.want->Max, 1e-9);
  }
}

// Blank or all-space text means no target and reads as 0, and surrounding spaces are trimmed.
// Zero, negatives, one million and above, words, nan and inf are refused with one message prefixed
// by the field name.
TEST(TuningTarget, PositiveBelowAMillionOrBlank) {
  struct row {
    std::string text;
    std::optional<double> want;  // none: refused
  };
  const std::vector<row> rows = {
      {"", 0},          {"   ", 0},        {"12.5", 12.5},  {" 12.5 ", 12.5}, {"999999.9", 999999.9},
      {"0", {}},        {"-3", {}},        {"1000000", {}}, {"1e6", {}},      {"fast", {}},
      {"nan", {}},      {"inf", {}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.text);
    // Without a language argument the refusal comes in English.
    Result<double> got = readTarget("0-100", r.text);
    ASSERT_EQ(got.has_value(), r.want.has_value());
    if (got) EXPECT_DOUBLE_EQ(*got, *r.want);
    else EXPECT_EQ(got.error().message(), "0-100: enter a positive target or leave it blank");
  }
  // The form shows the refusal in the interface language, the test filled in.
  const struct {
    uiLanguage language;
    const char* want;
  } languages[] = {{uiLanguage::russian, "0-100: введите положительную цель или оставьте пусто"},
                   {uiLanguage::german, "0-100: positives Ziel eingeben oder leer lassen"},
                   {uiLanguage::japanese, "0-100: 正の目標値を入力するか空欄にしてください"}};
  for (const auto& l : languages) {
    Result<double> got = readTarget("0-100", "-3", l.language);
    // The language code is streamed so a failure names which translation broke.
    ASSERT_FALSE(got) << uiLanguageCode(l.language);
    EXPECT_EQ(got.error().message(), l.want);
  }
}

// The prompt must hold a pick list, since pick() is dereferenced unchecked; returns its titles in
// display order.
std::vector<std::string> titles(const ui::prompt& p) {
  std::vector<std::string> out;
  for (const option& o : p.pick()->items) out.push_back(o.title);
  return out;
}

// Without the flag, 0-100 leads with " · Recommended" and the rest follow the standard order. With
// the flag, Top speed leads and the list keeps 14 entries, so the recommended test is moved, not
// repeated. Each item's detail names the search goal of its test.
TEST(QuickTuning, RecommendedTestFirstThenTheStandardOrder) {
  TunedCar car;
  UI& ui = car.ui();
  quickTuning(ui, false);
  ASSERT_TRUE(ui.prompt);
  EXPECT_EQ(ui.prompt->title, "Choose a test to start tuning");
  EXPECT_EQ(titles(*ui.prompt),
            (std::vector<std::string>{"0-100 · Recommended", "0-60mph", "0-160", "0-200", "100-200", "60-120",
                                      "80-120", "1/8mile", "1/4mile", "1/2mile", "400m", "1000m", "Top speed",
                                      "hill-400m"}));
  EXPECT_EQ(ui.prompt->pick()->items[0].detail, "Search for the shortest time.");
  EXPECT_EQ(ui.prompt->pick()->items[12].detail, "Search for the highest speed.");

  quickTuning(ui, true);
  ASSERT_TRUE(ui.prompt);
  std::vector<std::string> gear = titles(*ui.prompt);
  ASSERT_EQ(gear.size(), 14u);
  EXPECT_EQ(gear[0], "Top speed · Recommended");
  EXPECT_EQ(gear[1], "0-60mph");
  EXPECT_EQ(gear[13], "hill-400m");
  EXPECT_EQ(ui.prompt->pick()->items[0].detail, "Search for the highest speed.");
}

// Each draft that cannot be tuned gets a Details prompt instead of the test list.
TEST(QuickTuning, ADraftWithoutAnEngineOrAGearSaysWhy) {
  TunedCar car;
  UI& ui = car.ui();
  ui.editor.doc = vehicle::Document(*zrk::Parse(testsupport::CarpCarZrkTwin()));
  zrk::Profile bare = *std::as_const(ui.editor.doc).ZRK();
  // Keeping only the first two Manual entries leaves no usable highest manual gear.
  bare.Manual.resize(2);
  ui.editor.doc = vehicle::Document(bare);
  quickTuning(ui, true);
  ASSERT_TRUE(ui.prompt);
  EXPECT_EQ(ui.prompt->title, "Details");
  EXPECT_EQ(ui.prompt->details()->message, "No usable highest manual gear found.");

  ui.prompt.reset();
  // For the empty CARP document the fixed sentence is followed by further text, which is why the
  // message is checked only by prefix and by length.
  ui.editor.doc = vehicle::Document(carp::Document{});  // a CARP text without records
  quickTuning(ui, false);
  ASSERT_TRUE(ui.prompt);
  EXPECT_EQ(ui.prompt->title, "Details");
  EXPECT_TRUE(ui.prompt->details()->message.starts_with("Open a valid CARP before tuning.\n")) << ui.prompt->details()->message;
  EXPECT_GT(ui.prompt->details()->message.size(), std::string("Open a valid CARP before tuning.\n").size());
}

// The menu grows with state: create and load always appear, run and save need a plan, and matching
// appears once the editor holds the ZRK twin instead of the opened CARP file.
TEST(AdvancedTuning, PlanRowsNeedAPlanAndMatchingNeedsAConversion) {
  TunedCar car;
  UI& ui = car.ui();
  advancedTuning(ui);
  ASSERT_TRUE(ui.prompt);
  EXPECT_EQ(titles(*ui.prompt), (std::vector<std::string>{"Create plan…", "Load plan…"}));

  optimization::Options plan;
  plan.Goals.resize(3);
  plan.Variables.resize(2);
  ui.fitting.plan = std::make_shared<optimization::Options>(plan);
  advancedTuning(ui);
  EXPECT_EQ(titles(*ui.prompt), (std::vector<std::string>{"Create plan…", "Load plan…", "Run tuning", "Save plan…"}));
  // The plan summary counts Goals as tests and Variables as parameters.
  EXPECT_EQ(ui.prompt->pick()->items[2].detail, "Plan: 3 tests, 2 parameters.");

  // The draft converted to the other format: its results can be matched to the original's.
  ui.editor.doc = vehicle::Document(*zrk::Parse(testsupport::CarpCarZrkTwin()));
  advancedTuning(ui);
  EXPECT_EQ(titles(*ui.prompt), (std::vector<std::string>{"Create plan…", "Load plan…", "Run tuning", "Save plan…",
                                                          "Match conversion"}));
}

// The plan a created plan's file holds, keys, order and omissions as the
// plan file has them: written by hand, not by the program.
constexpr std::string_view kGolden = R"({
  "goals": [
    {
      "test": {
        "id": "0-100",
        "to_kmh": 100
      },
      "target": 0
    }
  ],
  "variables": [
    {
      "key": "shift_fraction",
      "index": 0,
      "min": 0.75,
      "max": 1
    }
  ],
  "conditions": {
    "grade_percent": 0,
    "max_seconds": 90,
    "material": 0,
    "weather": 0,
    "half_size_m": [
      0,
      0,
      0
    ],
    "model_serial": 0
  },
  "strategy": {
    "mode": "redline",
    "shift_fraction": 0.98
  },
  "iterations": 8
}
)";

TEST(CreateFitPlan, ThreePromptsInAChainGiveThePlan) {
  TunedCar car;
  UI& ui = car.ui();
  // An active comparison without a time limit: the plan runs for 90 s.
  ui.comparison.active = true;
  // Default conditions carry no time limit; the golden file's max_seconds of 90 is what the plan
  // falls back to.
  ui.comparison.conditions = simulation::Conditions{};
  // A leftover problem text must be cleared once the new plan is built.
  ui.fitting.problem = "old";
  createFitPlan(ui);
  ASSERT_TRUE(ui.prompt);
  EXPECT_EQ(ui.prompt->title, "Tuning tests");
  // Submitting the first prompt as shown accepts its default tick on 0-100 and moves on to
  // parameters.
  ui.submit();  // "0-100" is ticked
  ASSERT_TRUE(ui.prompt);
  EXPECT_EQ(ui.prompt->title, "Tuning parameters");
  EXPECT_EQ(titles(*ui.prompt), (std::vector<std::string>{"Manual shift RPM", "Highest manual gear"}));
  EXPECT_TRUE(ui.prompt->pick()->items[1].detail.starts_with("Search ")) << ui.prompt->pick()->items[1].detail;
  EXPECT_EQ(ui.prompt->action, "Apply");

  // With nothing ticked, the prompt stays open with an error instead of advancing.
  ui.prompt->setAll(false);
  ui.submit();
  ASSERT_TRUE(ui.prompt);
  EXPECT_EQ(ui.prompt->err, "choose at least one parameter");
  (*ui.prompt->pick()->checked)[0] = true;
  ui.submit();
  ASSERT_TRUE(ui.prompt);
  EXPECT_EQ(ui.prompt->title, "Tuning targets");
  // One target field per ticked test, labelled with the test and its unit.
  ASSERT_EQ(ui.prompt->form()->spec->count, 1);
  EXPECT_EQ(ui.prompt->form()->spec->field(0).first, "0-100 (s)");

  ui.prompt->input(0)->selectAll();
  ui.prompt->input(0)->replace(U"0");
  ui.submit();
  ASSERT_TRUE(ui.prompt);
  EXPECT_EQ(ui.prompt->err, "0-100: enter a positive target or leave it blank");
  // A refused target leaves the plan unset, so nothing half-built escapes.
  EXPECT_FALSE(ui.fitting.plan);

  ui.prompt->input(0)->selectAll();
  // Blank is accepted and becomes the golden file's target of 0.
  ui.prompt->input(0)->replace(U"");
  ui.submit();
  EXPECT_FALSE(ui.prompt);
  ASSERT_TRUE(ui.fitting.plan);
  EXPECT_TRUE(ui.fitting.problem.empty());
  EXPECT_EQ(ui.status, "Plan ready. Run it now or save it to reuse later.");
  EXPECT_FALSE(ui.failed);

  const std::string path = car.dir.path("plan.json");
  ASSERT_TRUE(writePlanFile(path, *ui.fitting.plan));
  // The comparison is byte for byte, including key order, omitted fields and the final newline.
  EXPECT_EQ(testsupport::readFile(path), kGolden);
}

// Only a reference figure for the same test whose grade, material and weather match the preset is
// used as a target's default.
TEST(CreateFitPlan, ReferenceFiguresOfTheSameTestPrefillTargets) {
  TunedCar car;
  UI& ui = car.ui();
  simulation::Scenario test = simulation::Standard()[1];  // "0-100"
  reference::Metric other;
  other.Name = "0-100";
  other.Value = 5.5;
  other.Unit = "s";
  other.Test = test;
  // At 2 % grade this metric differs from the preset's conditions and must be skipped, even though
  // it comes first.
  other.GradePercent = 2;  // measured uphill: not these conditions
  other.Material = ui.preset.Conditions.Material;
  other.Weather = ui.preset.Conditions.Weather;
  reference::Metric match = other;
  match.Value = 6.25;
  match.GradePercent = 0;
  // References are keyed by the vehicle ID of the fixture's first row.
  ui.project.References[car.rows.front().VehicleID].Metrics = {other, match};
  createFitPlan(ui);
  // Two submits accept the default test and the default parameters, reaching the targets form.
  ui.submit();
  ui.submit();
  ASSERT_TRUE(ui.prompt);
  ASSERT_EQ(ui.prompt->title, "Tuning targets");
  // The matching 6.25 is shown as text without padding zeros.
  EXPECT_EQ(ui.prompt->form()->spec->field(0).second, "6.25");
}

// ".json" is added only when the final name has no extension; "dir.v2/fit" shows that a dot in a
// folder name does not count.
TEST(PlanFile, SavedWithTheExtensionAddedOnlyToABareName) {
  struct row {
    std::string chosen, written;
  };
  const std::vector<row> rows = {{"fit", "fit.json"}, {"dir.v2/fit", "dir.v2/fit.json"}, {"plan.txt", "plan.txt"}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.chosen);
    TunedCar car;
    UI& ui = car.ui();
    // The folder must exist before the save, since the queued answer points into it.
    std::filesystem::create_directories(car.dir.path("dir.v2"));
    ui.fitting.plan = std::make_shared<optimization::Options>();
    ui.fitting.plan->Iterations = 8;
    // The fake dialog hands back queued answers in order.
    car.w.dialogs->answers.push_back(car.dir.path(r.chosen));
    saveFitPlan(ui);
    // The save finishes in the background, so the outcome is read only after settling.
    car.w.settle();
    EXPECT_TRUE(std::filesystem::exists(car.dir.path(r.written)));
    EXPECT_EQ(ui.status, "Saved " + car.dir.path(r.written));
    EXPECT_FALSE(ui.failed);
    ASSERT_FALSE(car.w.dialogs->requests.empty());
    EXPECT_EQ(car.w.dialogs->requests.back().suggestion, "fit.json");
  }
}

// In the browser, a bare save name gets the default extension before the
// question whether to replace it: the one question names the file that is
// written, and a file of the bare name is left alone. Back shows the
// browser without an error of an earlier path.
TEST(PlanFile, TheBrowserAsksOnceAboutTheFileItWrites) {
  TunedCar car;
  UI& ui = car.ui();
  // With native dialogs unavailable, saving opens the in-app browser prompt instead.
  car.w.dialogs->available = false;
  ui.fitting.plan = std::make_shared<optimization::Options>();
  ui.fitting.plan->Iterations = 8;
  // Both files exist, so only the .json name can trigger the replace question, and the bare file
  // must survive.
  car.dir.Write("plan2", "bare");
  car.dir.Write("plan2.json", "old");
  ui.fileFolder = car.dir.path();
  saveFitPlan(ui);
  const std::shared_ptr<ui::prompt> browser = ui.prompt;
  ASSERT_TRUE(browser && browser->browser());
  browser->browser()->path = newEdit(car.dir.path("nowhere/plan2"));
  ui.browserSubmit(browser, false);
  // A missing folder keeps the browser open with an error rather than asking anything.
  EXPECT_EQ(browser->err, "The destination folder does not exist.");

  browser->browser()->path = newEdit(car.dir.path("plan2"));
  ui.browserSubmit(browser, false);
  ASSERT_TRUE(ui.prompt);
  EXPECT_EQ(ui.prompt->title, "Replace existing file?");
  EXPECT_EQ(ui.prompt->detail, car.dir.path("plan2.json"));
  ui.prompt->auxAction();  // Back
  ASSERT_EQ(ui.prompt, browser);
  EXPECT_EQ(browser->err, "");
  // Resubmitting asks again. Replace then writes at once, with no second question about the bare
  // name.
  ui.browserSubmit(browser, false);
  ui.submit();  // Replace
  EXPECT_FALSE(ui.prompt);  // no second question
  EXPECT_FALSE(ui.failed) << ui.status;
  EXPECT_EQ(ui.status, "Saved " + car.dir.path("plan2.json"));
  EXPECT_EQ(testsupport::readFile(car.dir.path("plan2")), "bare");
  EXPECT_NE(testsupport::readFile(car.dir.path("plan2.json")).find("\"iterations\": 8"), std::string::npos);
}

TEST(PlanFile, AnUndeclaredKeyIsRefusedAndThePlanStays) {
  TunedCar car;
  UI& ui = car.ui();
  auto kept = std::make_shared<optimization::Options>();
  ui.fitting.plan = kept;
  // "speed" is not a declared plan key; the refusal names it, and the current plan pointer must
  // stay unchanged.
  const std::string bad = car.dir.Write("bad.json", R"({"goals": [], "iterations": 8, "speed": 1})").string();
  car.w.dialogs->answers.push_back(bad);
  loadFit(ui);
  car.w.settle();
  EXPECT_TRUE(ui.failed);
  EXPECT_NE(ui.status.find("speed"), std::string::npos) << ui.status;
  EXPECT_EQ(ui.fitting.plan, kept);

  const std::string good = car.dir.Write("good.json", kGolden).string();
  // A result is set beforehand so the load can be seen discarding results of the old plan.
  ui.fitting.result = std::make_shared<optimization::Result>();
  car.w.dialogs->answers.push_back(good);
  loadFit(ui);
  car.w.settle();
  EXPECT_FALSE(ui.failed);
  EXPECT_EQ(ui.status, "Plan loaded. Review the settings, then run it.");
  ASSERT_TRUE(ui.fitting.plan);
  EXPECT_NE(ui.fitting.plan, kept);
  EXPECT_FALSE(ui.fitting.result);
  // The loaded Seconds comes from the golden file's max_seconds of 90.
  EXPECT_EQ(ui.fitting.plan->Conditions.Seconds, 90);
  EXPECT_EQ(ui.fitting.plan->Variables.front().Key, "shift_fraction");
}

}  // namespace
}  // namespace kelmor::ui
