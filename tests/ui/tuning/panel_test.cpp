// The tuning run and its panel: how a candidate stands to the draft, what
// the result view says and colours, its actions, the run in the background
// with its cancel, and the designer pane's buttons.
#include "ui/tuning/tuning_fixture.h"
#include "ui/tuning/tuning.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace kelmor::ui {
namespace {

using testing::TunedCar;

// A draft is identified by the hash of its serialised bytes, the same measure the run's state
// compares.
std::string hashOf(const vehicle::Document& d) { return vehicle::Hash(*d.Bytes()); }

// The draft with its highest manual gear (record 7, slot 7) at `rpm`.
vehicle::Document withTopGear(const vehicle::Document& d, double rpm) {
  // Clones the draft and replaces only the last value of field "7". The result differs from its
  // source in that one number and keeps the same configuration otherwise.
  vehicle::Document out = *d.Clone();
  for (const vehicle::Field& f : std::as_const(out).Fields()) {
    if (f.Key != "7") continue;
    std::vector<double> values = f.Values;
    values.back() = rpm;
    // A refused Apply fails the test but leaves the loop running, so the returned copy may then
    // equal the draft.
    EXPECT_TRUE(out.Apply("7", values));
  }
  return out;
}

// A finished run of the open configuration: its input is the draft as it
// is now and its candidate `candidate`.
void finish(UI& ui, const vehicle::Document& candidate, std::vector<optimization::GoalResult> goals = {},
            simulation::Strategy strategy = {}) {
  // The hashes are taken from the draft and the candidate at the moment of the call. A later edit
  // of the draft therefore no longer matches the input hash.
  auto r = std::make_shared<optimization::Result>();
  r->Candidate = candidate;
  r->Goals = std::move(goals);
  r->Strategy = std::move(strategy);
  ui.fitting.result = r;
  // slot ties the result to the open configuration's ID, so the same bytes in another
  // configuration do not count as this run's draft.
  ui.fitting.slot = ui.editor.row.ID;
  ui.fitting.inputHash = hashOf(ui.editor.doc);
  ui.fitting.hash = hashOf(candidate);
}

optimization::GoalResult goal(simulation::Scenario test, double target, std::optional<double> before,
                              std::optional<double> after) {
  // The goal's last member is 0 and its unit is "s"; the before and after values are what the cell
  // colour and the headline compare.
  return {optimization::Goal{std::move(test), target, 0}, "s", before, after};
}

// Entries 12 and 1 of the standard list serve as the top-speed and the 0–100 tests in the cases
// below.
simulation::Scenario topSpeed() { return simulation::Standard()[12]; }
simulation::Scenario zeroTo100() { return simulation::Standard()[1]; }

// Chooses a row of the open pick list; the list is held while it closes.
void choose(UI& ui, std::int64_t row) {
  // The local copy keeps the list alive during the click, since rowClick can replace ui.prompt
  // with another prompt.
  const std::shared_ptr<prompt> p = ui.prompt;
  ASSERT_TRUE(p);
  ui.rowClick(p, row);
}

// A click area of the last Draw holding the point, or null.
const hit* hitAt(const UI& ui, int x, int y) {
  // Returns the first area in draw order that holds the point, so overlapping areas resolve to the
  // earliest drawn.
  for (const hit& h : ui.hits)
    if (h.r.contains({x, y})) return &h;
  return nullptr;
}

TEST(FitDraftState, FromTheHashesOfDraftInputAndCandidate) {
  struct row {
    const char* name;
    bool result, sameSlot;
    std::optional<std::string> draft;
    std::string input, candidate;
    int want;
  };
  // The states are 0 stale, 1 ready, 2 applied and 3 no car change. Draft equal to input with a
  // different candidate gives 1; draft equal to candidate gives 2. Input equal to candidate gives
  // 3 while the draft still equals the input. Any other draft gives 0, as do a missing result,
  // another slot or a draft that cannot be serialised; so draft "c" with input and candidate "a"
  // is still 0.
  const std::vector<row> rows = {
      {"no result", false, true, "a", "a", "b", 0},
      {"other configuration", true, false, "a", "a", "b", 0},
      {"draft not serialisable", true, true, std::nullopt, "a", "b", 0},
      {"ready", true, true, "a", "a", "b", 1},
      {"applied", true, true, "b", "a", "b", 2},
      {"no car change", true, true, "a", "a", "a", 3},
      {"edited since", true, true, "c", "a", "b", 0},
      {"edited, no car change", true, true, "c", "a", "a", 0},
  };
  for (const row& r : rows)
    EXPECT_EQ(fitDraftStateOf(r.result, r.sameSlot, r.draft, r.input, r.candidate), r.want) << r.name;
}

TEST(FitDraftState, FollowsEditsAndUndoAndHashesEachRevisionOnce) {
  TunedCar car({{"carp.txt", testsupport::CarpCar().text()}, {"carp2.txt", testsupport::CarpCar().text()}});
  UI& ui = car.ui();
  const vehicle::Document input = ui.editor.doc;
  finish(ui, withTopGear(input, 90));
  // Fifty frames with the same draft hash it once: the cache keeps the hash of the last revision
  // seen.
  for (int frame = 0; frame < 50; ++frame) EXPECT_EQ(fitDraftState(ui), 1);
  EXPECT_EQ(ui.fitting.stateCache.hashed, 1);

  // An edit makes the candidate stale; undoing it brings the state back.
  ui.editor.replaceDraft(ui, "Edit", withTopGear(input, 95));
  EXPECT_EQ(fitDraftState(ui), 0);
  // historyAction(true) steps back over the edit, and the draft's hash matches the input again.
  ui.historyAction(true);
  EXPECT_EQ(fitDraftState(ui), 1);

  // Applying replaces the draft with the candidate, marks it unsaved and records an "Apply tuning"
  // step in the history.
  applyFitCandidate(ui);
  EXPECT_EQ(fitDraftState(ui), 2);
  EXPECT_TRUE(ui.editor.dirty);
  EXPECT_EQ(ui.status, "Applied to the draft · not saved to disk.");
  ASSERT_FALSE(ui.actions.empty());
  EXPECT_EQ(ui.actions.back().title, "Apply tuning");
  // Stepping back over the apply restores the input draft and, with it, the clean state.
  ui.historyAction(true);
  EXPECT_EQ(fitDraftState(ui), 1);
  EXPECT_FALSE(ui.editor.dirty);

  // The same bytes in another configuration are not the run's draft.
  car.open(car.rows[1]);
  ASSERT_NE(ui.editor.row.ID, ui.fitting.slot);
  EXPECT_EQ(hashOf(ui.editor.doc), ui.fitting.inputHash);
  EXPECT_EQ(fitDraftState(ui), 0);
}

TEST(TryInDraft, DirtyOnlyWhenTheCandidateDiffersFromTheSavedState) {
  TunedCar car;
  UI& ui = car.ui();
  const vehicle::Document saved = ui.editor.doc;
  // baseHash holds the hash of the saved file; dirty follows whether the draft's hash differs from
  // it.
  ui.editor.baseHash = hashOf(saved);
  // The run started from an edited draft and found the saved configuration again.
  ui.editor.replaceDraft(ui, "Edit", withTopGear(saved, 95));
  ASSERT_TRUE(ui.editor.dirty);
  // The run's input is the edited draft, and its candidate is the saved configuration.
  finish(ui, saved);
  ASSERT_EQ(fitDraftState(ui), 1);
  applyFitCandidate(ui);
  EXPECT_EQ(fitDraftState(ui), 2);
  // Applying brings the draft's hash back to baseHash, so the draft counts as clean again.
  EXPECT_FALSE(ui.editor.dirty);
  EXPECT_EQ(fitStateLine(2, ui.editor.dirty, ui.fitting.setup), "Applied and saved to this slot.");

  // Nothing to save: the action row starts with "Open test graph".
  engine::Image image(kWindowW, kWindowH);
  engine::Canvas canvas(image);
  ui.hits.clear();
  drawTuning(ui, canvas, 0, 0, 900);
  // No save button appears at x 227 when nothing needs saving.
  EXPECT_EQ(hitAt(ui, 227 + 10, 141 + 10), nullptr);
  // The first button of the action row sits at x 10.
  const hit* first = hitAt(ui, 10, 141 + 10);
  ASSERT_NE(first, nullptr);
  first->action();
  EXPECT_EQ(ui.status, "Opened the tuning tests in Comparison.");

  // A candidate of new settings marks the draft edited.
  TunedCar other;
  UI& u2 = other.ui();
  u2.editor.baseHash = hashOf(u2.editor.doc);
  finish(u2, withTopGear(u2.editor.doc, 90));
  // Saving applies the candidate first, which gives state 2 right away. settle then waits for the
  // write to the slot's file and reports any failure in failed and status.
  saveFitCandidate(u2);  // tries it first; the save itself goes to the slot's file
  EXPECT_EQ(fitDraftState(u2), 2);
  other.w.settle();
  EXPECT_FALSE(u2.failed) << u2.status;
}

TEST(FitStateLine, OneTextPerState) {
  fitSetup shiftOnly;
  shiftOnly.ShiftVariable = true;
  fitSetup gear;
  gear.ShiftVariable = true;
  gear.CARPVariable = true;
  // State 0 has one text, whatever the dirty flag and the setup.
  EXPECT_EQ(fitStateLine(0, false, gear), "Candidate belongs to a different or modified draft. Run tuning again.");
  EXPECT_EQ(fitStateLine(1, false, gear), "New CARP settings are ready to save.");
  EXPECT_EQ(fitStateLine(2, true, gear), "Applied to the draft · not saved to disk.");
  EXPECT_EQ(fitStateLine(2, false, gear), "Applied and saved to this slot.");
  // State 3 depends on the setup: when only the shift point varied, the text says the driver uses
  // it.
  EXPECT_EQ(fitStateLine(3, false, shiftOnly), "Shift RPM is used by the test driver. The CARP does not need saving.");
  EXPECT_EQ(fitStateLine(3, false, gear), "No car settings changed. There is no CARP file to save from this result.");
}

TEST(FitHeadline, ByGoalsReachedAndLoss) {
  struct row {
    const char* name;
    std::vector<std::optional<double>> after;
    double before, afterLoss;
    std::string_view text;
    Color colour;
  };
  // A goal with no after value makes the headline an error: "no test finished" when none finished,
  // "some tests did not finish" otherwise. With all finished, a loss that did not drop below the
  // before loss (1 to 1, or 1 to 1.5) is "no better". A drop from 2 to 1 is "better".
  const std::vector<row> rows = {
      {"none finished", {std::nullopt, std::nullopt}, 2, 1, "Tuning complete · no test finished", themeError},
      {"some finished", {5.0, std::nullopt}, 2, 1, "Tuning complete · some tests did not finish", themeError},
      {"no better", {5.0, 6.0}, 1, 1, "Tuning complete · no better settings found", themeMuted},
      {"worse", {5.0}, 1, 1.5, "Tuning complete · no better settings found", themeMuted},
      {"better", {5.0, 6.0}, 2, 1, "Found a better setting", themeGood},
  };
  for (const row& r : rows) {
    optimization::Result res;
    res.Before = r.before;
    res.After = r.afterLoss;
    // Each goal starts at 6.0 before; its after value comes from the row.
    for (const std::optional<double>& a : r.after) res.Goals.push_back(goal(zeroTo100(), 0, 6.0, a));
    const headline h = fitHeadline(res);
    EXPECT_EQ(h.text, r.text) << r.name;
    EXPECT_EQ(h.colour, r.colour) << r.name;
  }
}

TEST(AfterCell, ColouredByHowFarTheValueMovedTowardsTheGoal) {
  struct row {
    const char* name;
    simulation::Scenario test;
    double target;
    std::optional<double> before, after;
    Color want;
  };
  // A missing after value is an error, and an after value where none was before is good. With a
  // target, the distance to it decides: at target 10, going from 10.4 (0.4 off) to 9.8 (0.2 off)
  // is good. With a target of 0, the test sets the direction: a shorter 0–100 time is better, and
  // so is a higher top speed. A top-speed gain of 0.0004 is shown muted as no change, while 0.001
  // counts.
  const std::vector<row> rows = {
      {"not reached", zeroTo100(), 0, 6.0, std::nullopt, themeError},
      {"reached only after", zeroTo100(), 0, std::nullopt, 6.0, themeGood},
      {"closer to the target", zeroTo100(), 10, 10.4, 9.8, themeGood},
      {"further from the target", zeroTo100(), 10, 9.8, 10.4, themeError},
      {"faster", zeroTo100(), 0, 6.0, 5.9, themeGood},
      {"slower", zeroTo100(), 0, 5.9, 6.0, themeError},
      {"top speed up 0.001", topSpeed(), 0, 250.0, 250.001, themeGood},
      {"top speed up 0.0004", topSpeed(), 0, 250.0, 250.0004, themeMuted},
      {"top speed down", topSpeed(), 0, 250.0, 249.0, themeError},
  };
  for (const row& r : rows) EXPECT_EQ(afterCellColor(goal(r.test, r.target, r.before, r.after)), r.want) << r.name;
}

TEST(ShiftSummary, FractionsOfTheCandidatesRedline) {
  TunedCar car;
  UI& ui = car.ui();
  std::string text = testsupport::CarpCarZrkTwin();
  // Sets the candidate's field 13 from 7200 to 7000; the summary then reads it as the redline.
  text.replace(text.find("(13)\n7200"), 9, "(13)\n7000");
  const vehicle::Document candidate(*zrk::Parse(text));
  simulation::Strategy before{.Mode = "redline"};
  simulation::Strategy after{.Mode = "redline", .ShiftFraction = 0.9};
  // The strategy left without a fraction counts as 98%: 0.98 × 7000 = 6860, and 0.9 × 7000 = 6300.
  EXPECT_EQ(fitShiftSummary(ui, before, after, candidate), "Manual shift RPM: 6860 → 6300 RPM");
  after.Mode = "force";
  // In "force" mode the fraction is a cap, so the summary gives percentages of the redline rather
  // than RPM.
  EXPECT_EQ(fitShiftSummary(ui, before, after, candidate), "Manual shift RPM cap: 98.0% → 90.0% of redline.");
  after.Mode = "redline";
  // An empty CARP document gives no redline to multiply, so the summary falls back to the
  // fractions.
  EXPECT_EQ(fitShiftSummary(ui, before, after, vehicle::Document(carp::Document{})),
            "Manual shift RPM: 98.0% → 90.0% of redline");
}

TEST(UseFitStrategy, OpensTheTunedTestsAsOneUndoStep) {
  TunedCar car;
  UI& ui = car.ui();
  // setupComparison fills the comparison's tests, which are kept to check the undo at the end.
  ui.comparison.setupComparison(ui);
  const std::vector<simulation::Scenario> testsBefore = ui.comparison.tests;
  const simulation::Strategy tuned{.Mode = "redline", .ShiftFraction = 0.9};
  // The candidate is the draft itself, so with a setup the state is 3: no car change, only a
  // driver.
  finish(ui, ui.editor.doc, {goal(zeroTo100(), 0, 6.0, 5.9), goal(topSpeed(), 0, 250.0, 251.0)}, tuned);
  ui.fitting.setup.ShiftVariable = true;
  ui.fitting.setup.Conditions.Seconds = 90;
  // Seconds carries over to the comparison, while HalfSize and ModelSerial are reset to zero
  // there.
  ui.fitting.setup.Conditions.HalfSize = {1, 1, 2};
  ui.fitting.setup.Conditions.ModelSerial = 7;
  ASSERT_EQ(fitDraftState(ui), 3);

  useFitStrategy(ui);
  EXPECT_EQ(ui.status, "Opened the tuning tests in Comparison.");
  // The comparison's tests become the goals' tests, in the goals' order.
  EXPECT_EQ(ui.comparison.tests, (std::vector<simulation::Scenario>{zeroTo100(), topSpeed()}));
  // Strategy 1 with the tuned driver as the manual one. The same driver is also listed for the
  // open configuration's ID.
  EXPECT_EQ(ui.comparison.strategy, 1);
  EXPECT_EQ(ui.comparison.manual, tuned);
  EXPECT_EQ(ui.comparison.drivers[ui.editor.row.ID], std::vector<simulation::Strategy>{tuned});
  EXPECT_EQ(ui.comparison.conditions.Seconds, 90);
  EXPECT_EQ(ui.comparison.conditions.HalfSize, (std::array<float, 3>{0, 0, 0}));
  EXPECT_EQ(ui.comparison.conditions.ModelSerial, 0u);
  EXPECT_EQ(ui.tab, tabComparison);

  // One step back restores the tests and the strategy together, so the whole open forms one
  // history step.
  ui.historyAction(true);
  EXPECT_EQ(ui.comparison.tests, testsBefore);
  // The strategy and the driver are checked as a pair, because either one may have matched on its
  // own before.
  EXPECT_NE(ui.comparison.strategy == 1 && ui.comparison.manual == tuned, true);
}

TEST(UseFitStrategy, AnAutomaticDriverOpensTheAutomaticPlayer) {
  TunedCar car;
  UI& ui = car.ui();
  // A driver of mode "auto" selects strategy 0, and that same driver is listed for the
  // configuration.
  finish(ui, ui.editor.doc, {goal(zeroTo100(), 0, 6.0, 5.9)}, simulation::Strategy{.Mode = "auto"});
  useFitStrategy(ui);
  EXPECT_EQ(ui.comparison.strategy, 0);
  EXPECT_EQ(ui.comparison.drivers[ui.editor.row.ID],
            std::vector<simulation::Strategy>{simulation::Strategy{.Mode = "auto"}});
}

TEST(DesignerPane, ButtonsNeedAnOpenConfigurationAndNoOperation) {
  constexpr int X = 204, Y = 200, W = 900;
  struct button {
    const char* name;
    int x, y;
  };
  // The pane's four buttons, at fixed offsets from the pane's corner.
  const std::vector<button> buttons = {
      {"From current CARP…", X + 10, Y + 40}, {"Start from scratch…", X + 224, Y + 40},
      {"Quick test tuning", X + W - 150, Y + 40}, {"AI calibration…", X + W - 150, Y + 75}};
  struct row {
    const char* name;
    bool open, busy;
    std::vector<bool> enabled;
  };
  // "Start from scratch…" is the only button that needs no open configuration; a running operation
  // disables all four.
  const std::vector<row> rows = {
      {"nothing open", false, false, {false, true, false, false}},
      {"a configuration open", true, false, {true, true, true, true}},
      {"an operation running", true, true, {false, false, false, false}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    TunedCar car;
    UI& ui = car.ui();
    // setEditor with empty values leaves no configuration open.
    if (!r.open) ui.editor.setEditor(ui, {}, {}, "", false, {});
    // A present work value makes the UI busy; it is reset before the next case.
    if (r.busy) ui.work.emplace();
    engine::Image image(kWindowW, kWindowH);
    engine::Canvas canvas(image);
    ui.hits.clear();
    ui.editor.drawDesigner(ui, canvas, X, Y, W);
    for (std::size_t i = 0; i < buttons.size(); ++i)
      EXPECT_EQ(hitAt(ui, buttons[i].x, buttons[i].y) != nullptr, r.enabled[i]) << buttons[i].name;
    ui.work.reset();
  }
}

TEST(DesignerPane, QuickTuningListAndThePanelBelow) {
  constexpr int X = 204, Y = 200, W = 900;
  TunedCar car;
  UI& ui = car.ui();
  engine::Image image(kWindowW, kWindowH);
  engine::Canvas canvas(image);
  ui.hits.clear();
  ui.editor.drawDesigner(ui, canvas, X, Y, W);
  // Without a problem the panel below the designer has no Details button.
  EXPECT_EQ(hitAt(ui, X + W - 90, Y + 102 + 93 + 10), nullptr);  // no panel yet
  // Pressing "Quick test tuning" opens a pick list whose third item leads to the advanced tuning
  // prompt.
  hitAt(ui, X + W - 150, Y + 40)->action();
  ASSERT_TRUE(ui.prompt);
  EXPECT_EQ(ui.prompt->title, "Quick test tuning");
  ASSERT_EQ(ui.prompt->pick()->items.size(), 3u);
  EXPECT_EQ(ui.prompt->pick()->items[2].title, "Advanced tuning…");
  choose(ui, 2);
  ASSERT_TRUE(ui.prompt);
  EXPECT_EQ(ui.prompt->title, "Advanced tuning…");

  ui.prompt.reset();
  // A problem text gives the panel a Details button, which opens the text in a details prompt.
  ui.fitting.problem = "invalid fit goal";
  ui.hits.clear();
  ui.editor.drawDesigner(ui, canvas, X, Y, W);
  const hit* details = hitAt(ui, X + W - 90, Y + 102 + 93 + 10);
  ASSERT_NE(details, nullptr);
  details->action();
  ASSERT_TRUE(ui.prompt);
  EXPECT_EQ(ui.prompt->details()->message, "invalid fit goal");
}

// The background run from quick tuning's list to its result.
TEST(TuningRun, QuickShiftTuningEndsWithADriverOnlyResult) {
  TunedCar car;
  UI& ui = car.ui();
  // The counter starts at 99, so the drop below it shows that starting a run resets the count.
  ui.fitting.evaluations->store(99);
  quickTuning(ui, false);
  // Choosing the first item starts the run in the background with the shown status.
  choose(ui, 0);  // "0-100", recommended
  EXPECT_TRUE(ui.fitting.running);
  EXPECT_EQ(ui.status, "Evaluating candidate parameters…");
  EXPECT_LT(ui.fitting.evaluations->load(), 99);

  // While it runs the buttons that would start another wait.
  engine::Image image(kWindowW, kWindowH);
  engine::Canvas canvas(image);
  ui.hits.clear();
  drawTuning(ui, canvas, 0, 0, 900);
  // While the run goes on, the buttons at these two places take no clicks.
  EXPECT_EQ(hitAt(ui, 10, 32 + 10), nullptr);
  EXPECT_EQ(hitAt(ui, 900 - 150, 0), nullptr);

  // settle waits for the background run to end and its result to be handed to the UI.
  car.w.settle();
  ASSERT_TRUE(ui.fitting.result) << ui.fitting.problem;
  EXPECT_FALSE(ui.fitting.running);
  EXPECT_EQ(ui.status, "Tuning complete. Review the results before applying.");
  // After the run, the live counter equals the result's own count of evaluations.
  EXPECT_EQ(ui.fitting.evaluations->load(), ui.fitting.result->Evaluations);
  EXPECT_GT(ui.fitting.result->Evaluations, 0);
  EXPECT_TRUE(ui.fitting.setup.ShiftOnly());
  EXPECT_EQ(ui.fitting.setup.Conditions.Seconds, 90);
  EXPECT_EQ(fitDraftState(ui), 3);

  // Driver only: no save button, "Open test graph" at the left, highlighted.
  ui.hits.clear();
  drawTuning(ui, canvas, 0, 0, 900);
  // The shift summary adds 18 pixels, so the action row sits at y 159 instead of 141.
  const int L = 141 + 18;  // below the shift summary
  EXPECT_NE(hitAt(ui, 10, L + 10), nullptr);
  EXPECT_EQ(hitAt(ui, 227 + 10, L + 10), nullptr);
  // The highlighted button is filled with the accent colour, seen just inside its corner.
  EXPECT_EQ(image.colorAt(3, L + 3), themeAccent);
}

TEST(TuningRun, CancelJustBeforeSuccessKeepsNoResult) {
  TunedCar car;
  UI& ui = car.ui();
  // A result from before must not survive: starting a run clears it.
  ui.fitting.result = std::make_shared<optimization::Result>();
  quickTuning(ui, false);
  choose(ui, 0);
  EXPECT_FALSE(ui.fitting.result);
  // join waits until the job has finished with success, so the cancel below comes after a result
  // already exists.
  ui.workTask.join();  // the job has handed its successful result over

  engine::Image image(kWindowW, kWindowH);
  engine::Canvas canvas(image);
  ui.hits.clear();
  drawTuning(ui, canvas, 0, 0, 900);
  // Cancel sits at the panel's right, 90 pixels in from the edge and 98 down.
  const hit* cancel = hitAt(ui, 900 - 90, 98 + 10);
  ASSERT_NE(cancel, nullptr);
  cancel->action();
  EXPECT_TRUE(ui.fitting.cancelling);
  ui.hits.clear();
  drawTuning(ui, canvas, 0, 0, 900);
  EXPECT_EQ(hitAt(ui, 900 - 90, 98 + 10), nullptr);  // once cancelling, Cancel is gone

  car.w.settle();
  EXPECT_FALSE(ui.fitting.result);
  EXPECT_FALSE(ui.fitting.running);
  EXPECT_FALSE(ui.fitting.cancelling);
  // The cancel wins over the finished result: no result, the problem and status read "Tuning
  // cancelled", and it does not count as a failure.
  EXPECT_EQ(ui.fitting.problem, "Tuning cancelled");
  EXPECT_EQ(ui.status, "Tuning cancelled");
  EXPECT_FALSE(ui.failed);
}

// A plan of the tuning driver's shift point for one test.
optimization::Options shiftPlan(const simulation::Scenario& test, int iterations) {
  // One goal with target 0 on the given test, the shift point as the only variable, and the tuning
  // driver.
  optimization::Options plan;
  plan.Goals = {{test, 0, 0}};
  plan.Variables = {shiftVariable()};
  plan.Strategy = tuningDriver();
  plan.Iterations = iterations;
  return plan;
}

TEST(TuningRun, ACancelledContextCountsAsCancelled) {
  TunedCar car;
  UI& ui = car.ui();
  // A hundred iterations keep the run going long enough for the stop below to land during it.
  runFit(ui, false, shiftPlan(topSpeed(), 100));
  ASSERT_TRUE(ui.fitting.running);
  // Stopping the UI cancels the run's context, which is handled the same as the Cancel button.
  ui.stop();
  car.w.settle();
  EXPECT_EQ(ui.fitting.problem, "Tuning cancelled");
  EXPECT_FALSE(ui.fitting.result);
}

TEST(TuningRun, FailuresBeforeTheRunAndOfTheOptimizer) {
  TunedCar car;
  UI& ui = car.ui();
  optimization::Options plan = shiftPlan(zeroTo100(), 1);
  // With the second argument true the run fails before starting: the problem is set, the UI is
  // failed and nothing stays busy.
  runFit(ui, true, plan);
  EXPECT_EQ(ui.fitting.problem, "convert the draft before matching");
  EXPECT_TRUE(ui.failed);
  EXPECT_FALSE(ui.fitting.running);
  EXPECT_FALSE(ui.busy());

  // A zero iteration count starts the run, but the optimizer refuses it; after settle the problem
  // and the status carry the same text.
  plan.Iterations = 0;  // refused by the optimizer itself
  runFit(ui, false, plan);
  car.w.settle();
  EXPECT_FALSE(ui.fitting.running);
  EXPECT_EQ(ui.fitting.problem, ui.status);
  EXPECT_TRUE(ui.failed);
  engine::Image image(kWindowW, kWindowH);
  engine::Canvas canvas(image);
  ui.hits.clear();
  drawTuning(ui, canvas, 0, 0, 900);
  // A failed run shows Details at y 93, where a running one shows Cancel at 98.
  EXPECT_NE(hitAt(ui, 900 - 90, 93 + 10), nullptr);  // "Details"
}

// A frame of the Vehicle Editor's designer pane with a tuning result, kept
// as a picture when KELMOR_FRAMES names a folder.
TEST(TuningRun, ResultFrame) {
  TunedCar car;
  UI& ui = car.ui();
  // The goals cover a faster time, a negligible top-speed gain, a move closer to a target of 10
  // and a test that finished neither before nor after.
  finish(ui, withTopGear(ui.editor.doc, 90),
         {goal(zeroTo100(), 0, 6.12, 6.01), goal(topSpeed(), 0, 250.0, 250.0004),
          goal(simulation::Standard()[8], 10, 10.4, 9.8), goal(simulation::Standard()[3], 0, std::nullopt, std::nullopt)},
         simulation::Strategy{.Mode = "redline", .ShiftFraction = 0.93});
  // The loss drops from 2 to 1, so the headline reports a better setting.
  ui.fitting.result->Before = 2;
  ui.fitting.result->After = 1;
  fitSetup& setup = ui.fitting.setup;
  setup.ShiftVariable = setup.CARPVariable = setup.GearChanged = true;
  setup.BeforeGear = 100;
  setup.AfterGear = 90;
  // pane 2 is the designer pane, drawn on the editor tab by each step below.
  ui.editor.pane = 2;
  ui.gotoTab(tabEditor);
  // Each language draws its own frame, and the labels are checked at that language's length.
  for (const char* language : {"en", "de", "ja", "ru"}) {
    SCOPED_TRACE(language);
    ui.project.Language = language;
    ASSERT_TRUE(car.w.steps(1));
    EXPECT_GT(ui.hits.size(), 5u);
    // Every button of the pane and the panel shows its whole label at the start size.
    EXPECT_TRUE(ui.cutButtons.empty()) << ui.cutButtons.front();
    const char* folder = std::getenv("KELMOR_FRAMES");
    // The PNG is written only when the variable names a non-empty folder.
    if (folder != nullptr && *folder != 0) {
      auto png = car.w.runner.frame().EncodePNG();
      ASSERT_TRUE(png);
      // One file is written for each language, named after the language code.
      std::ofstream(std::string(folder) + "/tuning-" + language + ".png", std::ios::binary) << *png;
    }
  }
}

}  // namespace
}  // namespace kelmor::ui
