/*
 * Tests the prompts that pick and create test scenarios, run on a headless Harness. pickTestList
 * shows a bulk-select list whose row indexes key the ticked map. It hands the ticked scenarios, in
 * row order, to the caller's function. A failing Status from that function, or an empty apply when
 * the fourth argument is false, keeps the prompt open with its message in err. customTest chains a
 * two-row gate-type list into a three-field form and calls the add function only once the form
 * validates. chooseComparisonTests wraps the same picker, adds a "Custom test…" auxiliary action,
 * and records an action after each change to comparison.tests.
 */
#include "ui/conditions/tests_ui.h"
#include "ui/ui_harness.h"

#include <gtest/gtest.h>

namespace kelmor::ui {
namespace {

using simulation::Scenario;

// The standard test passed in is ticked at its own row, 2, while "Mine" is not a standard test and
// is appended as row 14, after 14 other rows. The false argument makes an apply with nothing
// ticked an error.
TEST(TestPickerPrompt, ListsTicksRefusesAnEmptyApplyAndHandsOverRowOrder) {
  Harness t;
  const Scenario mine{.ID = "Mine", .Meters = 250};
  std::vector<Scenario> got;
  int calls = 0;
  pickTestList(t.ui, "Tuning tests", {mine, simulation::Standard()[2]}, false,
               [&](std::vector<Scenario> tests) -> Status {
                 got = std::move(tests);
                 ++calls;
                 return {};
               },
               [] {
                 // These conditions feed every row's detail line: Seconds = 90 shows as "90 s" and
                 // Material = 1 as "Asphalt (1)".
                 simulation::Conditions c;
                 c.Seconds = 90;
                 c.Material = 1;
                 return c;
               }());
  const auto p = t.ui.prompt;
  ASSERT_TRUE(p);
  EXPECT_EQ(p->title, "Tuning tests");
  EXPECT_EQ(p->detail, "Tick the tests to run, then apply.");
  EXPECT_EQ(p->action, "Apply");
  EXPECT_TRUE(p->pick()->bulkSelect);
  EXPECT_EQ(p->pick()->max, 0);
  ASSERT_EQ(p->pick()->items.size(), 15u);
  EXPECT_EQ(p->pick()->items[2].title, "0\u2013160 km/h");
  EXPECT_EQ(p->pick()->items[14].title, "Mine");
  // Each part of the detail is traced to its source: Meters = 250 gives "250 m", and the
  // Timed-distance wording follows from a scenario that sets only Meters.
  EXPECT_EQ(p->pick()->items[14].detail, "Grade 0% · Asphalt (1) · Dry · 90 s · Timed distance · 250 m · Start: 0.0 km/h");
  EXPECT_EQ(*p->pick()->checked, (std::map<std::int64_t, bool>{{2, true}, {14, true}}));
  t.steps(1);  // drawn: the rows and the bulk buttons are there

  // Unticking every row and submitting checks the empty-apply refusal: the prompt stays, err is
  // set and the callback is never reached.
  p->setAll(false);
  t.ui.submit();
  EXPECT_EQ(t.ui.prompt, p);
  EXPECT_EQ(p->err, "Select at least one test.");
  EXPECT_EQ(calls, 0);

  // Clicks toggle ticks. Row 14 goes back on first, then row 0, yet the callback gets row 0
  // ("0-60mph") before Mine, so the order given is row order, not click order.
  t.ui.rowClick(p, 14);
  t.ui.rowClick(p, 0);
  t.ui.submit();
  EXPECT_FALSE(t.ui.prompt);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].ID, "0-60mph");
  EXPECT_EQ(got[1], mine);
}

TEST(TestPickerPrompt, CallerErrorsKeepThePickerOpen) {
  Harness t;
  // The true argument allows an empty apply, so the refusal seen here comes from the caller's
  // "busy" failure, not from the picker.
  pickTestList(t.ui, "AI fit tests", {}, true, [](std::vector<Scenario>) -> Status { return fail("busy"); }, {});
  const auto p = t.ui.prompt;
  t.ui.submit();  // nothing ticked, allowed: the caller is asked and refuses
  EXPECT_EQ(t.ui.prompt, p);
  EXPECT_EQ(p->err, "busy");
}

TEST(CustomTestPrompt, GateTypeThenFormThenTheCallersAdd) {
  engine::Script s;
  // Frame 1 is spent by t.steps(1) at the list. The four frames run by t.steps(4) take these taps:
  // two Tabs, the "0" and Enter. That submit fails with a non-positive distance.
  s.at(2).tap(engine::Key::Tab);
  s.at(3).tap(engine::Key::Tab);  // to "Distance (m)"
  s.at(4).type("0");              // replaces the selected "400"
  s.at(5).tap(engine::Key::Enter);
  // The next three frames, t.steps(3), delete the "0", type "300" and submit again. That stores a
  // scenario with ID "Custom distance" and Meters 300.
  s.at(6).tap(engine::Key::Backspace);
  s.at(7).type("300");
  s.at(8).tap(engine::Key::Enter);
  Harness t(s);
  std::vector<Scenario> added;
  customTest(t.ui, [&](Scenario test) -> Status {
    added.push_back(std::move(test));
    return {};
  });
  const auto list = t.ui.prompt;
  ASSERT_TRUE(list);
  EXPECT_EQ(list->title, "New custom test");
  EXPECT_EQ(list->detail, "Choose the type of timing gate.");
  ASSERT_EQ(list->pick()->items.size(), 2u);
  EXPECT_EQ(list->pick()->items[1].title, "Distance gate");
  t.steps(1);
  t.ui.rowClick(list, 1);
  const auto form = t.ui.prompt;
  ASSERT_TRUE(form && form->form());
  EXPECT_EQ(form->title, "Custom test");
  EXPECT_EQ(form->detail, "Use a separate value for each setting.");
  // The distance-gate form has three fields; the speed-gate form filled later by the comparison
  // test takes four.
  EXPECT_EQ(form->form()->spec->count, 3);
  t.steps(4);
  EXPECT_EQ(t.ui.prompt, form);
  EXPECT_EQ(form->err, "distance must be positive");
  EXPECT_TRUE(added.empty());
  t.steps(3);
  EXPECT_FALSE(t.ui.prompt);
  ASSERT_EQ(added.size(), 1u);
  EXPECT_EQ(added[0], (Scenario{.ID = "Custom distance", .Meters = 300}));
}

TEST(CustomTestPrompt, TheComparisonRefusesATakenNameAndAnInvalidGateThenAddsOne) {
  Harness t;
  // Starting the comparison with one standard test gives the later name "0-100" a clash, and the
  // new test is then expected at index 1.
  t.ui.comparison.tests = {simulation::Standard()[1]};
  t.ui.comparison.conditions.Seconds = 90;
  t.ui.comparison.chooseComparisonTests(t.ui);
  const auto picker = t.ui.prompt;
  ASSERT_TRUE(picker);
  EXPECT_EQ(picker->title, "Comparison tests");
  EXPECT_EQ(picker->aux, "Custom test…");
  ASSERT_TRUE(picker->auxAction);
  picker->auxAction();
  // Row 0 of the gate-type list opens the speed-gate form, whose four inputs are name, start, from
  // and to speed, as the stored Roll scenario shows.
  t.ui.rowClick(t.ui.prompt, 0);
  const auto form = t.ui.prompt;
  ASSERT_TRUE(form && form->form());
  const auto attempt = [&](std::vector<std::string> values) {
    // Inputs are replaced by index before each submit, so every attempt fully overwrites the
    // previous one in the same open form.
    for (std::size_t i = 0; i < values.size(); ++i) form->form()->inputs[std::int64_t(i)] = newEdit(values[i]);
    t.ui.submit();
  };
  attempt({"0-100", "0", "0", "100"});
  EXPECT_EQ(form->err, "a test with this name already exists");
  // From 120 to 80 km/h runs backwards and is refused as invalid speed gates while the form stays
  // open.
  attempt({"Backwards", "0", "120", "80"});
  EXPECT_EQ(form->err, "invalid speed gates");
  // Start 30, from 50, to 120 is accepted. The form closes, the scenario is appended after the
  // existing test, and an "Add test" action is recorded.
  attempt({"Roll", "30", "50", "120"});
  EXPECT_FALSE(t.ui.prompt);
  ASSERT_EQ(t.ui.comparison.tests.size(), 2u);
  EXPECT_EQ(t.ui.comparison.tests[1], (Scenario{.ID = "Roll", .FromKMH = 50, .ToKMH = 120, .StartKMH = 30}));
  ASSERT_FALSE(t.ui.actions.empty());
  EXPECT_EQ(t.ui.actions.back().title, "Add test");

  // The picker with nothing ticked empties the comparison's tests.
  t.ui.comparison.chooseComparisonTests(t.ui);
  // The comparison picker allows an empty apply, unlike the false case above; it clears the list
  // and records "Change tests".
  t.ui.prompt->setAll(false);
  t.ui.submit();
  EXPECT_TRUE(t.ui.comparison.tests.empty());
  EXPECT_EQ(t.ui.actions.back().title, "Change tests");
}

}  // namespace
}  // namespace kelmor::ui
