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
  // Without an engine view the editor gives no count, and shiftFieldCount then falls back to the
  // stored values.
  if (!engine) return std::nullopt;
  return static_cast<int>(engine->Manual.size()) - 3;
}

}  // namespace

Status comparisonPage::storeManualShifts(UI& ui, const simulation::Scenario& test, const library::Row& row,
                                         const simulation::ShiftSchedule& schedule) {
  const bool shared = row.ID.empty();
  // Snapshot of both maps and both strategy fields, so a failed save can put all of them back
  // exactly.
  const shiftMaps before{ui.project.ManualShifts, ui.project.CarManualShifts};
  const simulation::Strategy manualBefore = manual;
  const std::int64_t modeBefore = strategy;
  const shiftMaps after = withShifts(before, test.ID, row.ID, schedule);
  ui.project.ManualShifts = after.shared;
  ui.project.CarManualShifts = after.perCar;
  if (shared) {
    // Clearing the shared schedule also resets the manual driver to the optimized mode, and a
    // strategy index of 0 is moved to 1.
    if (schedule.empty()) manual = simulation::Strategy{.Mode = std::string(simulation::ModeManualOptimized)};
    if (strategy == 0) strategy = 1;
  }
  if (Status saved = saveComparisonSetup(ui, comparisonSetup(ui, *this)); !saved) {
    ui.project.ManualShifts = before.shared;
    ui.project.CarManualShifts = before.perCar;
    manual = manualBefore;
    strategy = modeBefore;
    return saved;
  }
  // Results are recalculated only after the set-up is saved; on failure the page keeps its old
  // values and results.
  recalculateComparison(ui, false);
  return {};
}

void comparisonPage::editManualShiftsFor(UI& ui, const simulation::Scenario& test, const library::Row& row) {
  const bool carForm = !row.ID.empty();
  const workspace::Project& project = ui.project;
  const simulation::ShiftSchedule stored = storedShifts(project.ManualShifts, project.CarManualShifts, test.ID, row.ID);
  const shiftExample example = shiftExampleOf(results, test, row.ID, ui.editor.row.ID);
  simulation::ShiftSchedule schedule = stored;
  // Prefill order: the stored schedule, then for a configuration form the test's shared schedule,
  // then the recorded example.
  if (schedule.empty() && carForm) schedule = storedShifts(project.ManualShifts, project.CarManualShifts, test.ID, "");
  if (schedule.empty()) schedule = example.schedule;
  const std::vector<int> values = schedule.RPM().value_or(std::vector<int>{});

  shiftFieldShape shape{.carForm = carForm, .values = values.size()};
  if (carForm && row.Specs) shape.rowForward = row.Specs->Forward;
  // The editor's gear count only shapes the shared form or the form of the editor's own
  // configuration.
  if (!ui.editor.row.ID.empty() && (!carForm || row.ID == ui.editor.row.ID))
    shape.editorUpshifts = editorUpshifts(ui.editor.doc);
  const int count = shiftFieldCount(shape);

  std::vector<option> fields;
  const std::string label = ui.tr("Gear %d → %d (RPM)");
  for (int i = 1; i <= count; ++i)
    fields.push_back({fillFormat(label, {std::to_string(i), std::to_string(i + 1)}),
                      static_cast<std::size_t>(i) <= values.size() ? std::to_string(values[std::size_t(i) - 1]) : ""});

  std::string title = ui.tr("Shift RPM…") + " · " + testLabel(ui, test);
  std::string detail;
  if (carForm) {
    title += " · " + row.Car + " / " + row.Source.Name();
    detail = ui.tr("These RPM thresholds apply only to this configuration and test. Clear trailing fields to shift "
                   "near redline in later gears.");
  } else {
    detail = ui.tr("RPM thresholds for this test, shared by all cars. Clear trailing fields to use near-redline shifts "
                   "for later gears.");
    // The example's car is named only when the shared form is prefilled from a record rather than
    // from storage.
    if (stored.empty() && example.found) detail += "\n" + fillFormat(ui.tr("Automatic example: %s"), {example.car});
  }
  ui.askForm(std::move(title), std::move(detail), std::move(fields),
             [this, &ui, test, row](const std::vector<std::string>& texts) -> Status {
               const simulation::ShiftSchedule typed = TRY(readShiftFields(ui.language(), texts));
               return storeManualShifts(ui, test, row, typed);
             });
  const std::shared_ptr<ui::prompt> form = ui.prompt;
  form->aux = carForm ? "Use test defaults" : "Use automatic";
  // A weak pointer is used because the action lives inside the prompt, and a shared one would keep
  // the prompt alive through itself. The aux button stores an empty schedule, which removes the
  // stored one.
  form->auxAction = [this, &ui, self = std::weak_ptr<ui::prompt>(form), test, row] {
    if (std::shared_ptr<ui::prompt> p = self.lock())
      ui.applyPrompt(p, [this, &ui, test, row] { return storeManualShifts(ui, test, row, {}); });
  };
}

}  // namespace kelmor::ui
