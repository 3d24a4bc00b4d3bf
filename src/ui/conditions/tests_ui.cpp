// Test names, the test picker and the custom-test dialogs as the screens
// open them; what they list and read is plain code (labels.h, summary.h).
#include "ui/conditions/tests_ui.h"

#include "simulation/validate.h"
#include "ui/conditions/labels.h"
#include "ui/conditions/summary.h"
#include "ui/ui.h"

#include <algorithm>

namespace kelmor::ui {

// The UI overloads only take the speed settings or language from the UI and hand on to the plain
// versions.
std::string testLabel(const UI& ui, const simulation::Scenario& test) { return testLabel(ui.speed(), test); }

std::string conditionsSummary(const UI& ui, const simulation::Conditions& c) {
  return conditionsSummary(ui.language(), c);
}

std::string testDescription(const UI& ui, const simulation::Scenario& test, const simulation::Conditions& c) {
  return testDescription(ui.speed(), test, c);
}

void pickTestList(UI& ui, std::string title, std::vector<simulation::Scenario> selection, bool allowEmpty,
                  std::function<Status(std::vector<simulation::Scenario>)> apply, simulation::Conditions conditions) {
  testPickerRows rows = testPickerRowsOf(selection);
  std::vector<option> items;
  items.reserve(rows.tests.size());
  for (const simulation::Scenario& t : rows.tests)
    items.push_back({testLabel(ui, t), testDescription(ui, t, conditions)});
  // The rows move into a shared vector held by the callback, so the ticked indices still refer to
  // them after this function returns.
  auto tests = std::make_shared<const std::vector<simulation::Scenario>>(std::move(rows.tests));
  ui.pickMany(std::move(title), "Tick the tests to run, then apply.", std::move(items), std::move(rows.ticks), 0,
              [tests, allowEmpty, apply = std::move(apply)](const std::vector<std::int64_t>& ticked) -> Status {
                Result<std::vector<simulation::Scenario>> chosen = pickedTests(*tests, ticked, allowEmpty);
                // The empty-selection error comes back to the picker as the callback's failure;
                // with no apply, the selection is simply accepted.
                if (!chosen) return fail(chosen.error());
                return apply ? apply(std::move(*chosen)) : Status{};
              });
  // Set after pickMany, on the prompt it has just opened.
  ui.prompt->pick()->bulkSelect = true;
}

void customTest(UI& ui, std::function<Status(simulation::Scenario)> add) {
  ui.pick("New custom test", "Choose the type of timing gate.", customGateChoices(),
          [&ui, add = std::move(add)](std::int64_t row) -> Status {
            // Row 1 picks a distance gate; any other row picks a speed gate.
            const customGate kind = row == 1 ? customGate::distance : customGate::speed;
            ui.askForm("Custom test", "Use a separate value for each setting.", customTestFields(kind, ui.language()),
                       [kind, add](const std::vector<std::string>& values) -> Status {
                         simulation::Scenario test = TRY(readCustomTest(kind, values));
                         return add ? add(std::move(test)) : Status{};
                       });
            // Choosing the kind succeeds at once; the new test reaches add only through the form's
            // callback.
            return {};
          });
}

void comparisonPage::chooseComparisonTests(UI& ui) {
  pickTestList(
      ui, "Comparison tests", tests, true,
      [this, &ui](std::vector<simulation::Scenario> chosen) -> Status {
        // The change is tracked before the tests are replaced and closed only after the
        // recalculation.
        std::function<void()> done = trackComparison(ui, "Change tests");
        tests = std::move(chosen);
        recalculateComparison(ui, true);
        done();
        return {};
      },
      conditions);
  ui.prompt->aux = "Custom test…";
  ui.prompt->auxAction = [this, &ui] {
    customTest(ui, [this, &ui](simulation::Scenario test) -> Status {
      // Names must be unique: a custom test is refused when any comparison test has the same ID,
      // whatever its other fields.
      const bool taken =
          std::any_of(tests.begin(), tests.end(), [&test](const simulation::Scenario& t) { return t.ID == test.ID; });
      if (taken) return fail("a test with this name already exists");
      // The new test is checked against the comparison's conditions with the automatic driver
      // before anything changes.
      TRY(simulation::Validate(test, conditions, simulation::Strategy{.Mode = std::string(simulation::ModeAuto)}));
      std::function<void()> done = trackComparison(ui, "Add test");
      tests.push_back(test);
      recalculateComparison(ui, true);
      done();
      return {};
    });
  };
}

}  // namespace kelmor::ui
