// The manual shift form of the comparison: a schedule of one test shared
// by all cars, or one configuration's own, stored in the workspace
// settings with the comparison set-up; a failed save puts every changed
// value back.
#include "ui/conditions/shifts.h"
#include "ui/conditions/tests_ui.h"
#include "ui/locales.h"
#include "ui/ui.h"
#include "vehicle/engine.h"

namespace kelmor::ui {
namespace {

// The editor document's forward gears minus one, when its engine view
// can be built.
std::optional<int> editorUpshifts(const vehicle::Document& doc) {
  Result<vehicle::Engine> engine = vehicle::EngineOf(doc);
  if (!engine) return std::nullopt;
  return static_cast<int>(engine->Manual.size()) - 3;
}

}  // namespace

Status UI::storeManualShifts(const simulation::Scenario& test, const library::Row& row,
                             const simulation::ShiftSchedule& schedule) {
  const bool shared = row.ID.empty();
  const shiftMaps before{project.ManualShifts, project.CarManualShifts};
  const simulation::Strategy manualBefore = comparison.manual;
  const std::int64_t modeBefore = comparison.strategy;
  const shiftMaps after = withShifts(before, test.ID, row.ID, schedule);
  project.ManualShifts = after.shared;
  project.CarManualShifts = after.perCar;
  if (shared) {
    if (schedule.empty()) comparison.manual = simulation::Strategy{.Mode = std::string(simulation::ModeManualOptimized)};
    if (comparison.strategy == 0) comparison.strategy = 1;
  }
  if (Status saved = saveComparisonSetup(comparisonSetup(comparison)); !saved) {
    project.ManualShifts = before.shared;
    project.CarManualShifts = before.perCar;
    comparison.manual = manualBefore;
    comparison.strategy = modeBefore;
    return saved;
  }
  recalculateComparison(false);
  return {};
}

void UI::editManualShiftsFor(const simulation::Scenario& test, const library::Row& row) {
  const bool carForm = !row.ID.empty();
  const simulation::ShiftSchedule stored = storedShifts(project.ManualShifts, project.CarManualShifts, test.ID, row.ID);
  const shiftExample example = shiftExampleOf(comparison.results, test, row.ID, editor.row.ID);
  simulation::ShiftSchedule shown = stored;
  if (shown.empty() && carForm) shown = storedShifts(project.ManualShifts, project.CarManualShifts, test.ID, "");
  if (shown.empty()) shown = example.schedule;
  const std::vector<int> values = shown.RPM().value_or(std::vector<int>{});

  shiftFieldShape shape{.carForm = carForm, .values = values.size()};
  if (carForm && row.Specs) shape.rowForward = row.Specs->Forward;
  if (!editor.row.ID.empty() && (!carForm || row.ID == editor.row.ID)) shape.editorUpshifts = editorUpshifts(editor.doc);
  const int count = shiftFieldCount(shape);

  std::vector<option> fields;
  const std::string label = tr("Gear %d → %d (RPM)");
  for (int i = 1; i <= count; ++i)
    fields.push_back({fillFormat(label, {std::to_string(i), std::to_string(i + 1)}),
                      static_cast<std::size_t>(i) <= values.size() ? std::to_string(values[std::size_t(i) - 1]) : ""});

  std::string title = tr("Shift RPM…") + " · " + testLabel(*this, test);
  std::string detail;
  if (carForm) {
    title += " · " + row.Car + " / " + row.Source.Name();
    detail = tr("These RPM thresholds apply only to this configuration and test. Clear trailing fields to shift near "
                "redline in later gears.");
  } else {
    detail = tr("RPM thresholds for this test, shared by all cars. Clear trailing fields to use near-redline shifts for "
                "later gears.");
    if (stored.empty() && example.found) detail += "\n" + fillFormat(tr("Automatic example: %s"), {example.car});
  }
  askForm(std::move(title), std::move(detail), std::move(fields),
          [this, test, row](const std::vector<std::string>& texts) -> Status {
            const simulation::ShiftSchedule schedule = TRY(readShiftFields(language(), texts));
            return storeManualShifts(test, row, schedule);
          });
  const std::shared_ptr<ui::prompt> form = prompt;
  form->aux = carForm ? "Use test defaults" : "Use automatic";
  form->auxAction = [this, self = std::weak_ptr<ui::prompt>(form), test, row] {
    if (std::shared_ptr<ui::prompt> p = self.lock())
      applyPrompt(p, [this, test, row] { return storeManualShifts(test, row, {}); });
  };
}

}  // namespace kelmor::ui
