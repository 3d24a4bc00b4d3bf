// The CARP designer: a whole car built from a few figures and optional
// test targets, designed in the background from the edited car or from a
// blank CARP text, and taken into the editor as a draft.
#include "simulation/design.h"
#include "ui/designers/goals.h"
#include "ui/editor/page.h"
#include "ui/ui.h"
#include "vehicle/library/slots.h"
#include "vehicle/templates.h"

#include <memory>
#include <utility>

namespace kelmor::ui {
namespace {

// What the form captured when it opened; the job gets its own copies.
struct carpDesignBase {
  bool scratch = false;
  library::Row row;                       // the edited row, or the new-CARP row
  vehicle::Document doc;                  // the base clone
  vehicle::Document paired;               // the paired CARP text of a ZRK base; empty otherwise
};

}  // namespace

void editorPage::openCARPDesigner(UI& ui, bool scratch) {
  auto base = std::make_shared<carpDesignBase>();
  base->scratch = scratch;
  if (scratch) {
    Result<vehicle::Document> blank = vehicle::EmptyLegacy();
    if (!blank) return ui.err(blank.error());
    base->doc = std::move(*blank);
    base->row = newCARPRow(ui.tr("New CARP"));
  } else {
    base->row = row;
    Result<vehicle::Document> copy = std::as_const(doc).Clone();
    if (!copy) return ui.err(copy.error());
    base->doc = std::move(*copy);
    if (base->doc.ZRK() != nullptr) {
      const pairedSlot p = pairedEditorSlot(ui);
      if (p.doc == nullptr) return ui.err(p.err.value_or(Error("paired CARP text not found")));
      // A document is never changed in place, so a copy is the document as it is now.
      base->paired = *p.doc;
    }
  }
  Result<vehicle::Engine> engine = vehicle::EngineOf(base->doc);
  if (!engine) return ui.err(engine.error());
  const vehicle::Specs specs = engine->Specs();
  const std::vector<double> record2 = std::as_const(base->doc).CARPRecord(std::as_const(base->paired).TXT(), 2);
  const double mass = record2.size() == 1 ? record2.front() : engine->MassKg;
  const std::array<std::string, 7> texts =
      carpDesignTexts(mass, specs.PeakKW, engine->Redline, static_cast<int>(engine->Manual.size()),
                      static_cast<int>(engine->Automatic.size()));

  const std::vector<simulation::Scenario> tests = designTests();
  std::vector<option> fields = {{"Mass (kg)", texts[0]},
                                {"Peak power (kW)", texts[1]},
                                {"Redline RPM", texts[2]},
                                {"Manual forward gears", texts[3]},
                                {"Automatic forward gears", texts[4]},
                                {"Manual RPM per m/s (optional)", ""},
                                {"Automatic RPM per m/s (optional)", ""}};
  for (option& f : designGoalFields(ui.speed(), tests)) fields.push_back(std::move(f));

  ui.askForm(
      "CARP Designer", "Fill in one or more test targets to calibrate. Blank targets are ignored. Scroll for all targets.",
      std::move(fields), [this, &ui, base, tests](const std::vector<std::string>& values) -> Status {
        simulation::DesignSpec spec = TRY(readCARPDesign(ui.speed(), tests, values));
        simulation::Conditions c = ui.comparison.active ? ui.comparison.conditions : ui.preset.Conditions;
        c = designConditions(std::move(c), base->row, [](const library::Row& r) {
          return library::HalfSize(r.Source.Path, r.Source.Entry, r.Level);
        });
        const std::string stamp = ui.comparison.editorComparisonStamp(ui);
        ui.message(std::string(kCalculatingCARP));
        auto input = std::make_shared<const simulation::DesignSpec>(std::move(spec));
        ui.start([this, &ui, base, input, c, stamp](const Context& ctx) -> workResult {
          Result<simulation::DesignResult> r = simulation::DesignCARP(ctx, base->doc, base->paired, *input, c);
          if (!r) return {nullptr, r.error()};
          auto result = std::make_shared<const simulation::DesignResult>(std::move(*r));
          return {[this, &ui, base, input, result, stamp] {
                    endCalculating(ui);
                    showCARPDesign(ui, base->scratch, base->row, *input, result, stamp);
                  },
                  std::nullopt};
        });
        return {};
      });
  ui.prompt->action = "Calculate";
}

void editorPage::showCARPDesign(UI& ui, bool scratch, const library::Row& newRow, const simulation::DesignSpec& spec,
                                std::shared_ptr<const simulation::DesignResult> result, const std::string& stamp) {
  if (!scratch && ui.comparison.editorComparisonStamp(ui) != stamp) {
    ui.message(std::string(kDraftChanged));
    return;
  }
  const std::string detail = carpDesignFigures(ui.language(), spec) + "\n" + designResults(ui.speed(), result->Checks, false);
  ui.confirm("CARP calibration results", detail, "Use as draft", [this, &ui, scratch, newRow, result, stamp]() -> Status {
    // The dialog may stay open while the draft is undone or edited; a
    // design of an older draft must not silently replace the newer one.
    if (!scratch && ui.comparison.editorComparisonStamp(ui) != stamp) return fail(Error(std::string(kDraftChanged)));
    std::function<void()> done = trackEditor(ui, "Build CARP");
    if (scratch) {
      keepDraft();
      setEditor(ui, result->CARP, vehicle::Document{}, "", true, newRow);
    } else {
      doc = result->CARP;
      dirty = true;
      ui.analyzer.roadPlot.clear();
    }
    done();
    pane = 0;
    ui.gotoTab(tabEditor);
    return {};
  });
}

}  // namespace kelmor::ui
