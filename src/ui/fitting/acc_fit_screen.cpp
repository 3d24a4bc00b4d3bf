// The AI acceleration-table fit as a chain of prompts: the destination and
// its reference, the tests, the fit in the background, the report list,
// the fitted table applied as an unsaved draft, and the report's export.
#include "base/sha256.h"
#include "reports/acc_fit_pdf.h"
#include "ui/aidriver/settings.h"
#include "ui/conditions/tests_ui.h"
#include "ui/designers/goals.h"
#include "ui/fitting/acc_fit.h"
#include "ui/locales.h"
#include "ui/ui.h"
#include "vehicle/library/read.h"
#include "vehicle/library/scan.h"
#include "vehicle/library/slots.h"

#include <memory>
#include <utility>

namespace kelmor::ui {
namespace {

// Hashes the serialized bytes; a document that fails to serialize returns that error. The report
// records these hashes for target, reference and chassis.
Result<std::string> documentHash(const vehicle::Document& doc) { return vehicle::Hash(TRY(doc.Bytes())); }

// The destination for the configuration open in the editor: itself, or
// the paired TXT of the same level for a ZRK configuration.
Result<accDestination> destinationOf(UI& ui) {
  // The stamp is taken now: startACCFit and applyACCFit refuse to go on once the editor's stamp no
  // longer matches it.
  accDestination d{ui.editor.row, ui.editor.doc, ui.editor.original, ui.comparison.editorComparisonStamp(ui)};
  // For a ZRK the destination becomes its paired text, while the stamp stays that of the editor as
  // a whole.
  if (std::as_const(ui.editor.doc).ZRK() != nullptr) {
    const pairedSlot p = ui.editor.pairedEditorSlot(ui);
    if (p.doc == nullptr) return fail(p.err.value_or(Error("paired CARP text not found")));
    d.row = p.row;
    d.doc = *p.doc;
    d.original = *p.doc;
    // With a parked draft of the paired text, "as opened" is that draft's original, not the draft
    // itself; without one it is the text as looked up.
    if (auto parked = ui.editor.drafts.find(p.row.ID); parked != ui.editor.drafts.end())
      d.original = parked->second.original;
  }
  if (std::as_const(d.doc).TXT() == nullptr) return fail("open a target TXT configuration first");
  return d;
}

// Wraps a document for sharing among the callbacks of the prompt chain, which outlive this call.
std::shared_ptr<const vehicle::Document> shared(vehicle::Document d) {
  return std::make_shared<const vehicle::Document>(std::move(d));
}

}  // namespace

// Offers the destination itself, a ZRK of its level if one is found, and an external file, in that
// order; any index past the rows is the external entry. Example: TXT and ZRK found gives 0 TXT, 1
// ZRK, 2 file.
Status chooseACCReference(UI& ui) {
  if (ui.busy()) return fail(Error(std::string(kAnotherOperation)));
  auto d = std::make_shared<const accDestination>(TRY(destinationOf(ui)));
  auto rows = std::make_shared<std::vector<library::Row>>();
  rows->push_back(d->row);
  std::optional<library::Row> zrk;
  for (const library::Row& r : ui.editor.carSlots(ui))
    if (r.Level == d->row.Level && r.Kind == vehicle::Kind::ZRK) {
      zrk = r;
      break;
    }
  // Falls back to the editor's own row when the slots list no ZRK of that level but the editor
  // holds one.
  if (!zrk && ui.editor.row.Level == d->row.Level && ui.editor.row.Kind == vehicle::Kind::ZRK) zrk = ui.editor.row;
  if (zrk) rows->push_back(*zrk);
  std::vector<option> items;
  for (const library::Row& r : *rows) items.push_back({r.Source.Name(), r.Source.Display(ui.library.scanRoot)});
  items.push_back({ui.tr("External file…"), ui.tr("Choose a TXT, ZRK or CAR.VIV from disk.")});
  ui.pick("Manual drivetrain reference", ui.tr("Destination TXT") + ": " + d->row.Source.String(), std::move(items),
          [&ui, d, rows](std::int64_t i) -> Status {
            if (i < 0) return {};
            if (i >= static_cast<std::int64_t>(rows->size())) {
              ui.chooseOpenPath(std::string(kACCReferenceFilter), [&ui, d](std::string path) {
                if (Status s = openACCReference(ui, path, d); !s) ui.err(s.error());
              });
              return {};
            }
            const library::Row& r = (*rows)[static_cast<std::size_t>(i)];
            // The destination row uses the draft captured at set-up rather than a new read; any
            // other row is read through the editor, and a failed read becomes the picker's error.
            auto reference = r.ID == d->row.ID ? shared(d->doc) : shared(TRY(ui.editor.slotDocument(r)));
            // A ZRK reference drives on the destination's chassis as it is now.
            if (reference->ZRK() != nullptr) chooseACCTests(ui, reference, shared(d->doc), d->row.Source, d, r);
            else chooseACCTests(ui, reference, nullptr, {}, d, r);
            return {};
          });
  return {};
}

// An archive gets a picker with rows of the destination's level first; a single configuration file
// goes straight to its first inspected row. accIsArchive refuses anything else.
Status openACCReference(UI& ui, const std::string& path, std::shared_ptr<const accDestination> d) {
  if (TRY(accIsArchive(path))) {
    auto rows = std::make_shared<const std::vector<library::Row>>(accArchiveOrder(TRY(library::Inspect(path)), d->row.Level));
    if (rows->empty()) return fail(Error(fillFormat("no CARP entries in %s", {path})));
    std::vector<option> items;
    for (const library::Row& r : *rows) items.push_back({r.Source.Name(), r.Car});
    ui.pick("Manual drivetrain reference", "Choose a CARP configuration.", std::move(items),
            [&ui, d, rows](std::int64_t i) -> Status {
              if (i < 0 || i >= static_cast<std::int64_t>(rows->size())) return {};
              return loadACCReference(ui, d, (*rows)[static_cast<std::size_t>(i)]);
            });
    return {};
  }
  const std::vector<library::Row> rows = TRY(library::Inspect(path));
  if (rows.empty()) return fail(Error(fillFormat("expected a CARP file or CAR.VIV: %s", {path})));
  return loadACCReference(ui, d, rows.front());
}

// A TXT reference carries its own chassis and goes to the tests at once. A ZRK needs a CARP text
// as chassis: its legacy pair is loaded and must be a TXT, or else the reason is shown in a
// confirmation offering the destination's chassis.
Status loadACCReference(UI& ui, std::shared_ptr<const accDestination> d, const library::Row& reference) {
  const std::string bytes = TRY(library::Read(reference.Source.Path, reference.Source.Entry));
  auto doc = shared(TRY(vehicle::Parse(reference.Kind, bytes)));
  if (reference.Kind == vehicle::Kind::TXT) {
    chooseACCTests(ui, doc, nullptr, {}, d, reference);
    return {};
  }
  Status problem;
  if (Result<library::Source> src = library::PairedLegacy(reference.Source.Path, reference.Source.Entry)) {
    library::Loaded chassis = library::Load(src->Path, src->Entry);
    if (chassis.status && std::as_const(chassis.document).TXT() != nullptr) {
      chooseACCTests(ui, doc, shared(std::move(chassis.document)), *src, d, reference);
      return {};
    }
    // A load that worked but gave no TXT gets its own message; a failed load keeps its status.
    problem = chassis.status ? fail(Error("reference chassis is not a CARP text")) : chassis.status;
  } else {
    problem = fail(src.error());
  }
  // Returns no error: the choice goes on in the confirmation, whose message explains what failed.
  ui.confirm("Reference chassis",
             problem.error().message() + "\n" + ui.tr("Use the destination TXT as chassis for this reference test?"),
             "Use destination chassis", [&ui, doc, d, reference]() -> Status {
               chooseACCTests(ui, doc, shared(d->doc), d->row.Source, d, reference);
               return {};
             });
  return {};
}

// Refreshes the comparison set-up first, then takes its conditions, AI and tests when set, else
// the preset's; a zero duration becomes the default. Smoothing starts on and is read only when the
// list is applied.
void chooseACCTests(UI& ui, std::shared_ptr<const vehicle::Document> reference,
                    std::shared_ptr<const vehicle::Document> chassis, const library::Source& chassisSource,
                    std::shared_ptr<const accDestination> d, const library::Row& referenceRow) {
  ui.comparison.setupComparison(ui);
  simulation::Conditions c = ui.comparison.active ? ui.comparison.conditions : ui.preset.Conditions;
  if (c.Seconds == 0) c.Seconds = simulation::DefaultSeconds;
  const simulation::Strategy driver = ui.comparison.ai;
  const std::vector<simulation::Scenario> selection = ui.comparison.tests.empty() ? ui.preset.Tests : ui.comparison.tests;
  // Shared so the aux action's toggles are seen by the apply callback, which holds the same
  // pointer.
  auto smooth = std::make_shared<bool>(true);
  pickTestList(
      ui, "AI fit tests", selection, false,
      [&ui, reference, chassis, chassisSource, d, referenceRow, c, driver,
       smooth](std::vector<simulation::Scenario> tests) -> Status {
        return startACCFit(ui, reference, chassis, chassisSource, d, referenceRow, c, driver, std::move(tests), *smooth);
      },
      c);
  // Decorates ui.prompt as it stands after pickTestList: its detail, action label and smoothing
  // toggle.
  const std::shared_ptr<ui::prompt> p = ui.prompt;
  p->detail = aiSummary(driver, ui.language()) + " · " + ui.tr("Tick the tests to run, then apply.");
  p->action = "Calculate";
  p->aux = "Smoothing: on";
  // The prompt owns this action: a weak reference keeps it from owning itself.
  p->auxAction = [weak = std::weak_ptr<ui::prompt>(p), smooth] {
    *smooth = !*smooth;
    if (const std::shared_ptr<ui::prompt> open = weak.lock()) open->aux = *smooth ? "Smoothing: on" : "Smoothing: off";
  };
}

// Refuses while busy or when the editor changed since the destination was taken. Every hash is
// computed before the work starts, so a document that fails to serialize stops it here. On success
// the fit replaces any kept fit and opens the report list.
Status startACCFit(UI& ui, std::shared_ptr<const vehicle::Document> reference,
                   std::shared_ptr<const vehicle::Document> chassis, const library::Source& chassisSource,
                   std::shared_ptr<const accDestination> d, const library::Row& referenceRow,
                   const simulation::Conditions& conditions, const simulation::Strategy& driver,
                   std::vector<simulation::Scenario> tests, bool smooth) {
  if (ui.busy()) return fail(Error(std::string(kAnotherOperation)));
  if (ui.comparison.editorComparisonStamp(ui) != d->stamp) return fail(Error(std::string(kDraftChanged)));
  auto report = std::make_shared<reports::ACCFitReport>();
  report->Schema = 1;
  report->Generated = Time::now();
  report->Target = {d->row.Source, TRY(documentHash(d->doc))};
  report->Reference = {referenceRow.Source, TRY(documentHash(*reference))};
  if (chassis) report->Chassis = reports::ACCFitSource{chassisSource, TRY(documentHash(*chassis))};

  simulation::ACCFitSpec spec;
  spec.Tests = std::move(tests);
  // With a chassis, the reference side is simulated as that chassis: its level comes from the file
  // name, or the whole destination row is used when the chassis is the destination's own file,
  // giving its level and serial.
  if (chassis) {
    library::Row side = referenceRow;
    side.Level = accChassisLevel(chassisSource);
    if (chassisSource == d->row.Source) side = d->row;
    spec.Reference = accSideConditions(conditions, chassisSource, side);
  } else {
    spec.Reference = accSideConditions(conditions, referenceRow.Source, referenceRow);
  }
  spec.Target = accSideConditions(conditions, d->row.Source, d->row);
  spec.Driver = driver;
  spec.Smooth = smooth;

  ui.message(std::string(kCalculatingCARP));
  // The work reads d->doc, the document as set up, never the editor's current draft.
  ui.start([&ui, reference, chassis, d, report, spec](const Context& ctx) -> workResult {
    Result<simulation::ACCFitResult> r =
        simulation::FitACC(ctx, d->doc, *reference, chassis ? chassis->TXT() : nullptr, spec);
    // A failed fit returns its error and no completion step.
    if (!r) return {nullptr, r.error()};
    report->Result = std::move(*r);
    return {[&ui, report, d] {
              endCalculating(ui);
              // Empty applied stamp and menu: a new fit starts as not applied, with no list yet.
              ui.fitting.accFit = std::make_shared<accFitPreview>(
                  accFitPreview{*report, d->row, d->original, d->stamp, "", {}});
              showACCReport(ui);
            },
            std::nullopt};
  });
  return {};
}

// Rows: 0 apply, 1 export, then one per test at i - 2. The first reads "Applied to draft" only
// while the editor's stamp still equals the one taken right after applying; any edit since turns
// it back to "Use as draft".
void showACCReport(UI& ui) {
  const std::shared_ptr<accFitPreview> f = ui.fitting.accFit;
  if (!f) return;
  const bool applied = !f->appliedStamp.empty() && f->appliedStamp == ui.comparison.editorComparisonStamp(ui);
  std::vector<option> rows = {
      {ui.tr(applied ? "Applied to draft" : "Use as draft"), f->report.Target.String()},
      {ui.tr("Export AI fit report…"), ui.tr("PDF or HTML with charts, or JSON with full traces and metrics.")}};
  for (const simulation::ACCFitTest& t : f->report.Result.Tests)
    rows.push_back({testLabel(ui, t.Scenario), accRunsText(ui.speed(), t)});
  ui.pick("AI fit report", accReportDetail(ui.language(), f->report.Result), std::move(rows),
          [&ui, f](std::int64_t i) -> Status {
            // Every action below returns to this list.
            if (i == 0) return applyACCFit(ui);
            if (i == 1) {
              // Taken before the export picker replaces the current prompt, so it can be set as
              // that picker's parent.
              const std::shared_ptr<ui::prompt> list = f->menu.lock();
              ui.pick("Export AI fit report…", "Choose the data format to save.",
                      {{ui.tr("HTML"), ui.tr("Report with charts and error tables")},
                       {ui.tr("JSON"), ui.tr("Full time series and metrics")},
                       {ui.tr("PDF"), ui.tr("Report with vector charts and the full ACC table")}},
                      [&ui, f](std::int64_t k) -> Status {
                        if (k < 0 || k > 2) return {};
                        // The report list becomes the current prompt again before the save is
                        // started.
                        ui.prompt = f->menu.lock();
                        if (k == 0)
                          ui.saveData("ai-acc-fit", "html",
                                      [f](const Writer& w) { return reports::WriteACCFitHTML(w, f->report); });
                        if (k == 1)
                          ui.saveData("ai-acc-fit", "json",
                                      [f](const Writer& w) { return reports::WriteACCFitJSON(w, f->report); });
                        if (k == 2)
                          ui.saveData("ai-acc-fit", "pdf", [f, opts = ui.reports.options](const Writer& w) {
                            return reports::WriteACCFitPDF(w, f->report, opts);
                          });
                        return {};
                      });
              ui.prompt->parent = list;
              return {};
            }
            const std::size_t k = static_cast<std::size_t>(i - 2);
            // Negative indices stop at i < 2 before the wrapped k is used.
            if (i < 2 || k >= f->report.Result.Tests.size()) return {};
            ui.info("Details", accTestDetails(ui.speed(), f->report.Result.Tests[k]));
            ui.prompt->parent = f->menu.lock();
            ui.prompt->returnToParent = true;
            return {};
          });
  // Remembered after the list opens, so its actions and applyACCFit can go back to it; the pointer
  // is weak and empties once the list is gone.
  f->menu = ui.prompt;
}

// Applying again with an unchanged editor only returns to the list. Otherwise the stamp must still
// be the set-up one: after an apply and then an edit, both stamps differ and the apply is refused.
// A destination other than the open row gets a parked draft with the set-up original and the row's
// hash.
Status applyACCFit(UI& ui) {
  const std::shared_ptr<accFitPreview> f = ui.fitting.accFit;
  if (!f) return {};
  const std::shared_ptr<ui::prompt> menu = f->menu.lock();
  if (!f->appliedStamp.empty() && f->appliedStamp == ui.comparison.editorComparisonStamp(ui)) {
    ui.prompt = menu;
    return {};
  }
  if (ui.comparison.editorComparisonStamp(ui) != f->stamp) return fail(Error(std::string(kDraftChanged)));
  std::function<void()> done = ui.editor.trackEditor(ui, "Fit TXT AI to manual engine…");
  const vehicle::Document& fitted = f->report.Result.CARP;
  if (f->destination.ID == ui.editor.row.ID) {
    ui.editor.doc = fitted;
    ui.editor.dirty = true;
  } else {
    ui.editor.drafts[f->destination.ID] = editorDraft{fitted, f->original, f->destination.Hash};
  }
  // The road-load curve was of the previous draft and is emptied.
  ui.analyzer.roadPlot.clear();
  done();
  // Taken after the change, so it differs from the set-up stamp.
  f->appliedStamp = ui.comparison.editorComparisonStamp(ui);
  if (menu) {
    // The open list is relabelled in place and its error cleared instead of being rebuilt.
    if (pickMode* list = menu->pick(); list && !list->items.empty()) list->items[0].title = ui.tr("Applied to draft");
    menu->err.clear();
    ui.prompt = menu;
  }
  ui.message("Draft updated · save to publish changes");
  return {};
}

}  // namespace kelmor::ui
