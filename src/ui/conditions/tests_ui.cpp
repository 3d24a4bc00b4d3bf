// Test names, the test picker and the custom-test dialogs as the record
// opens them; what they list and read is plain code (labels.h, summary.h).
#include "simulation/validate.h"
#include "ui/conditions/labels.h"
#include "ui/conditions/summary.h"
#include "ui/ui.h"

#include <algorithm>

namespace kelmor::ui {

std::string UI::testLabel(const simulation::Scenario& test) const { return ui::testLabel(speed(), test); }

std::string UI::conditionsSummary(const simulation::Conditions& c) const { return ui::conditionsSummary(language(), c); }

std::string UI::testDescription(const simulation::Scenario& test, const simulation::Conditions& c) const {
  return ui::testDescription(speed(), test, c);
}

void UI::pickTestList(std::string title, std::vector<simulation::Scenario> selection, bool allowEmpty,
                      std::function<Status(std::vector<simulation::Scenario>)> apply,
                      simulation::Conditions conditions) {
  testPickerRows rows = testPickerRowsOf(selection);
  std::vector<option> items;
  items.reserve(rows.tests.size());
  for (const simulation::Scenario& t : rows.tests) items.push_back({testLabel(t), testDescription(t, conditions)});
  auto tests = std::make_shared<const std::vector<simulation::Scenario>>(std::move(rows.tests));
  pickMany(std::move(title), "Tick the tests to run, then apply.", std::move(items), std::move(rows.ticks), 0,
           [tests, allowEmpty, apply = std::move(apply)](const std::vector<std::int64_t>& ticked) -> Status {
             Result<std::vector<simulation::Scenario>> chosen = pickedTests(*tests, ticked, allowEmpty);
             if (!chosen) return fail(chosen.error());
             return apply ? apply(std::move(*chosen)) : Status{};
           });
  prompt->pick()->bulkSelect = true;
}

void UI::customTest(std::function<Status(simulation::Scenario)> add) {
  pick("New custom test", "Choose the type of timing gate.", customGateChoices(),
       [this, add = std::move(add)](std::int64_t row) -> Status {
         const customGate kind = row == 1 ? customGate::distance : customGate::speed;
         askForm("Custom test", "Use a separate value for each setting.", customTestFields(kind, language()),
                 [kind, add](const std::vector<std::string>& values) -> Status {
                   simulation::Scenario test = TRY(readCustomTest(kind, values));
                   return add ? add(std::move(test)) : Status{};
                 });
         return {};
       });
}

void UI::chooseComparisonTests() {
  pickTestList(
      "Comparison tests", comparison.tests, true,
      [this](std::vector<simulation::Scenario> tests) -> Status {
        std::function<void()> done = trackComparison("Change tests");
        comparison.tests = std::move(tests);
        recalculateComparison(true);
        done();
        return {};
      },
      comparison.conditions);
  prompt->aux = "Custom test…";
  prompt->auxAction = [this] {
    customTest([this](simulation::Scenario test) -> Status {
      const bool taken = std::any_of(comparison.tests.begin(), comparison.tests.end(),
                                     [&test](const simulation::Scenario& t) { return t.ID == test.ID; });
      if (taken) return fail("a test with this name already exists");
      TRY(simulation::Validate(test, comparison.conditions,
                               simulation::Strategy{.Mode = std::string(simulation::ModeAuto)}));
      std::function<void()> done = trackComparison("Add test");
      comparison.tests.push_back(test);
      recalculateComparison(true);
      done();
      return {};
    });
  };
}

}  // namespace kelmor::ui
