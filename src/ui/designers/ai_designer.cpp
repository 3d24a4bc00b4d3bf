// The AI designer: the AI calibration menu that gathers the computer
// driver's tools, and the form that scales how hard the driver of the
// edited car accelerates, by multipliers or against test targets, designed
// in the background and taken into the editor as a draft.
#include "simulation/design.h"
#include "ui/aidriver/dialogs.h"
#include "ui/aidriver/settings.h"
#include "ui/designers/designers.h"
#include "ui/designers/goals.h"
#include "ui/fitting/acc_fit.h"
#include "ui/tuning/tuning.h"
#include "ui/ui.h"
#include "vehicle/library/slots.h"

#include <memory>
#include <utility>

namespace kelmor::ui {
namespace {

// What the form captured when it opened; the job gets its own copies.
struct aiDesignBase {
  vehicle::Document doc;         // the base clone
  vehicle::Document paired;      // the paired CARP text of a ZRK base; empty otherwise
  library::Row row;              // the edited row
  std::string stamp;             // the edited configuration's stamp when the form opened
  simulation::Strategy driver;   // the comparison's AI driver
};

}  // namespace

void chooseAIDesigner(UI& ui) {
  ui.comparison.setupComparison(ui);
  std::vector<option> rows = {
      {ui.tr("Calibrate AI against tests…"), ui.tr("Fit acceleration at low and high speed and the speed limit when targeted.")},
      {ui.tr("AI CARP fields…"), ui.tr("Edit the actual CARP values.")},
      {ui.tr("AI settings"), ui.tr("Choose the driver and difficulty used to evaluate the design.")},
      {ui.tr("Fit TXT AI to manual engine…"), ui.tr("Fit ACC0–ACC7 to player runs using a TXT or ZRK drivetrain.")}};
  if (ui.fitting.accFit) rows.push_back({ui.tr("Last AI fit report"), ui.fitting.accFit->report.Target.String()});
  ui.pick("AI calibration…", aiSummary(ui.comparison.ai, ui.language()), std::move(rows), [&ui](std::int64_t i) -> Status {
    switch (i) {
      case 0: openAIDesigner(ui); break;
      case 1: editAICARPFields(ui); break;
      case 2: editAISettings(ui, [&ui] { chooseAIDesigner(ui); }); break;
      case 3: return chooseACCReference(ui);
      case 4: showACCReport(ui); break;
      default: break;
    }
    return {};
  });
}

void openAIDesigner(UI& ui) {
  if (ui.busy()) return;
  auto base = std::make_shared<aiDesignBase>();
  Result<vehicle::Document> copy = std::as_const(ui.editor.doc).Clone();
  if (!copy) return ui.err(copy.error());
  base->doc = std::move(*copy);
  const bool zrk = base->doc.ZRK() != nullptr;
  if (zrk) {
    const pairedSlot p = ui.editor.pairedEditorSlot(ui);
    if (p.doc == nullptr) return ui.err(p.err.value_or(Error("paired CARP text not found")));
    // Documents are replaced, never changed in place: the copy is the text as it is now.
    base->paired = *p.doc;
  }
  base->row = ui.editor.row;
  base->stamp = ui.comparison.editorComparisonStamp(ui);
  ui.comparison.setupComparison(ui);
  base->driver = ui.comparison.ai;
  const std::vector<simulation::Scenario> tests = designTests();

  std::vector<option> fields = {
      {zrk ? "Low-RPM torque multiplier" : "Low-speed acceleration multiplier", "1"},
      {zrk ? "High-RPM torque multiplier" : "High-speed acceleration multiplier", "1"}};
  for (option& f : designGoalFields(ui.speed(), tests)) fields.push_back(std::move(f));
  std::string detail = aiSummary(base->driver, ui.language()) + "\n" +
                       ui.tr("Fill in any targets to fit the AI, or enter multipliers to apply directly.");
  if (zrk) detail += "\n" + ui.tr("ZRK AI uses the engine and gearbox. These changes also affect human runs.");

  ui.askForm("AI calibration…", std::move(detail), std::move(fields),
          [&ui, base, tests](const std::vector<std::string>& values) -> Status {
            const std::array<double, 2> m = TRY(readAIMultipliers(values.at(0), values.at(1)));
            const std::vector<std::string> goalTexts(values.begin() + 2, values.end());
            auto goals = std::make_shared<const std::vector<simulation::DesignGoal>>(
                TRY(readDesignGoals(ui.speed(), tests, goalTexts)));
            simulation::Conditions c = ui.comparison.active ? ui.comparison.conditions : ui.preset.Conditions;
            c = designConditions(std::move(c), base->row, [](const library::Row& r) {
              return library::HalfSize(r.Source.Path, r.Source.Entry, r.Level);
            });
            ui.message(std::string(kCalculatingCARP));
            ui.start([&ui, base, m, goals, c](const Context& ctx) -> workResult {
              Result<simulation::DesignResult> r =
                  simulation::DesignAI(ctx, base->doc, base->paired, m[0], m[1], *goals, base->driver, c);
              if (!r) return {nullptr, r.error()};
              auto result = std::make_shared<const simulation::DesignResult>(std::move(*r));
              return {[&ui, base, result] {
                        endCalculating(ui);
                        showAIDesign(ui, base->stamp, base->driver, result);
                      },
                      std::nullopt};
            });
            return {};
          });
  ui.prompt->action = "Calculate";
}

void showAIDesign(UI& ui, const std::string& stamp, const simulation::Strategy& driver,
                  std::shared_ptr<const simulation::DesignResult> result) {
  if (ui.comparison.editorComparisonStamp(ui) != stamp) {
    ui.message(std::string(kDraftChanged));
    return;
  }
  ui.confirm("AI calibration results", aiSummary(driver, ui.language()) + "\n" + designResults(ui.speed(), result->Checks, true),
          "Use as draft", [&ui, stamp, result]() -> Status {
            // The dialog may stay open while the draft is undone or edited; a
            // design of an older draft must not silently replace the newer one.
            if (ui.comparison.editorComparisonStamp(ui) != stamp) return fail(Error(std::string(kDraftChanged)));
            std::function<void()> done = ui.editor.trackEditor(ui, "AI calibration…");
            ui.editor.doc = result->CARP;
            ui.editor.dirty = true;
            ui.analyzer.roadPlot.clear();
            done();
            return {};
          });
}

}  // namespace kelmor::ui
