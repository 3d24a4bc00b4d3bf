// A click on a parameter: the dialog that suits the field (the torque step
// prompt, the curve editor, the switch picker or the per-value form), each
// ending in one undo step on the draft, on an override in the ZRK draft or
// on the draft of the paired CARP text.
#include "ui/editor/value_dialogs.h"

#include "base/number.h"
#include "base/text.h"
#include "formats/carp/values.h"
#include "ui/curve/editor.h"
#include "ui/editor/field_model.h"
#include "ui/editor/field_text.h"
#include "ui/locales.h"
#include "ui/ui.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace kelmor::ui {

namespace {

constexpr std::string_view kLegacyCodeDetail =
    "Legacy CARP code, separate from the FEData vehicle class. It does not set the drive limit in this simulator.";
constexpr std::string_view kForwardGearsDetail = "Forward gears only; reverse and neutral are included automatically.";

bool isGearCount(std::string_view key) {
  return key == "3" || key == "75" || key == "manual.count" || key == "auto.count";
}

// The label of value i in the form. The target stands in for the draft:
// it is the draft itself except in paired mode, whose "txt:" keys the
// labels read the same in either document.
std::string valueLabel(const fieldEdit& e, std::size_t i, uiLanguage language) {
  return fieldItemLabel(e.target, i, e.field, language);
}

// The curve editor over the field, with its live chart's identity and preview.
void openFieldCurve(UI& ui, bool graph, const std::shared_ptr<const fieldEdit>& edit,
                    std::function<Status(const std::vector<double>&)> commit) {
  const vehicle::Document& target = edit->target;
  const std::shared_ptr<curveEditor> editor = openCurveEditor(
      ui, target.TXT(), target.ZRK(), std::move(commit), edit->key, edit->title, edit->field.Group, edit->field.Values);
  if (!editor) return;
  // The AI table reads best as a graph; other lists start as the table of numbers.
  editor->table = !graph && edit->key != kAccKey;
  editor->monitor = fieldEditMonitor(*edit, editor->step, editor->speed, editor->gears, editor->zero);
  editor->preview = [edit](chartSources& scratch, const std::vector<double>& values) {
    return previewFieldEdit(*edit, scratch, values);
  };
}

}  // namespace

Result<fieldEdit> openFieldEdit(UI& ui, const vehicle::Field& field) {
  fieldEdit e;
  e.field = field;
  e.key = field.Key;
  const bool prefixed = e.key.starts_with(kTxtPrefix);
  if (prefixed) e.key.erase(0, kTxtPrefix.size());
  const vehicle::Document& draft = ui.editor.doc;
  const bool zrkDraft = draft.ZRK() != nullptr;
  e.mode = !prefixed ? editMode::draft : zrkDraft && sharedTXTField(e.key) ? editMode::override : editMode::paired;
  e.carpFormat = prefixed || !zrkDraft;
  e.curve = curveField(e.key);
  e.owner = ui.editor.row.ID;
  switch (e.mode) {
    case editMode::draft:
      e.title = gearLabelText(field.Label, ui.language());
      e.target = draft;
      break;
    case editMode::override:
      e.title = "ZRK · " + gearLabelText(field.Label, ui.language());
      e.target = draft;
      break;
    case editMode::paired: {
      e.title = "TXT · " + gearLabelText(field.Label, ui.language());
      pairedSlot paired = ui.editor.pairedEditorSlot(ui);
      if (paired.doc == nullptr) return tl::unexpected(paired.err ? *paired.err : Error("paired TXT not found"));
      e.target = *paired.doc;
      const auto parked = ui.editor.drafts.find(paired.row.ID);
      e.pairedOriginal = parked != ui.editor.drafts.end() ? parked->second.original : *paired.doc;
      e.pairedRow = std::move(paired.row);
      break;
    }
  }
  return e;
}

Result<vehicle::Document> editCandidate(const fieldEdit& e, const std::vector<double>& values) {
  vehicle::Document changed = TRY(e.target.Clone());
  if (e.mode == editMode::override) {
    zrk::Profile* profile = changed.ZRK();
    const std::optional<std::int64_t> record = recordOf(e.key);
    if (profile == nullptr || !record) return tl::unexpected(Error(fillFormat("cannot override record %s", {e.key})));
    TRY(profile->SetOverride(*record, values));
    return changed;
  }
  TRY(applyEditorField(changed, e.key, values));
  // The curve editor changes the length of a list, so its result may no
  // longer fit the file: better refused here than at the save.
  if (e.curve) TRY(std::as_const(changed).Bytes());
  return changed;
}

Status commitFieldEdit(UI& ui, const fieldEdit& e, const std::vector<double>& values) {
  if ((e.mode == editMode::override || e.curve) && values == e.field.Values) return {};
  vehicle::Document changed = TRY(editCandidate(e, values));
  if (e.mode != editMode::paired) {
    ui.editor.replaceDraft(ui, "Edit parameter", std::move(changed));
    return {};
  }
  std::function<void()> done = ui.editor.trackEditor(ui, "Edit parameter");
  ui.editor.drafts[e.pairedRow.ID] = editorDraft{std::move(changed), e.pairedOriginal, e.pairedRow.Hash};
  ui.analyzer.roadPlot.clear();
  done();
  ui.message("Draft updated · save to publish changes");
  return {};
}

chartSources scratchChartSources(const UI& ui) { return chartSources{ui.editor.state(), ui.analyzer.roadPlot}; }

Status previewFieldEdit(const fieldEdit& e, chartSources& scratch, const std::vector<double>& values) {
  if (scratch.editor.row.ID != e.owner) return {};
  vehicle::Document changed = TRY(editCandidate(e, values));
  if (e.mode == editMode::paired) {
    std::map<std::string, editorDraft> drafts = scratch.editor.drafts;
    drafts[e.pairedRow.ID] = editorDraft{std::move(changed), e.pairedOriginal, e.pairedRow.Hash};
    scratch.editor.drafts = std::move(drafts);
  } else {
    scratch.editor.doc = std::move(changed);
    scratch.editor.dirty = true;
  }
  scratch.roadPlot.clear();
  return {};
}

chartPreview previewForCharts(const UI& ui) {
  chartPreview out;
  for (std::shared_ptr<prompt> p = ui.prompt; p; p = p->parent) {
    const std::shared_ptr<curveEditor> e = p->curve();
    if (e == nullptr || !e->preview || e->values == e->original) continue;
    chartSources scratch = scratchChartSources(ui);
    out.status = e->preview(scratch, e->values);
    if (out.status) out.sources = std::move(scratch);
    break;
  }
  return out;
}

curveMonitor fieldEditMonitor(const fieldEdit& e, std::int64_t step, bool speed, bool gears, bool zero) {
  return curveMonitor{.owner = e.owner,
                      .key = e.key,
                      .title = e.title,
                      .step = step,
                      .speed = speed,
                      .gears = gears,
                      .zero = zero,
                      .paired = e.mode == editMode::paired,
                      .override = e.mode == editMode::override};
}

std::vector<option> switchChoiceLines(const fieldEdit& e, uiLanguage language) {
  std::vector<option> lines;
  if (!e.carpFormat || e.field.Values.size() != 1) return lines;
  const double current = e.field.Values[0];
  for (const parameterChoice& c : parameterChoices(e.key)) {
    std::string title = tr(language, c.label);
    if (c.value == current) title = "✓  " + title;
    lines.push_back(option{std::move(title), fillFormat(tr(language, "CARP value %g"), {formatNumber(c.value)})});
  }
  return lines;
}

std::string valueFormDetail(const fieldEdit& e, uiLanguage language) {
  if (e.key == "1" && e.carpFormat) return tr(language, kLegacyCodeDetail);
  if (isGearCount(e.key)) return tr(language, kForwardGearsDetail);
  return tr(language, e.field.Group) + " · " + tr(language, "Each value is edited separately");
}

void editorPage::editParameterMode(UI& ui, bool graph, const vehicle::Field& f) {
  // The ZRK torque step is not a value to type over: changing it resamples the curve.
  if (f.Key == "step" && std::as_const(doc).ZRK() != nullptr) {
    editTorqueInterval(ui);
    return;
  }
  if (f.Values.empty() && !curveField(f.Key)) {
    ui.err(Error("parameter is empty"));
    return;
  }
  Result<fieldEdit> opened = openFieldEdit(ui, f);
  if (!opened) {
    ui.err(opened.error());
    return;
  }
  // Shared by the dialog's callbacks, which outlive this call; it holds no
  // prompt, so no cycle keeps a closed dialog alive.
  auto edit = std::make_shared<const fieldEdit>(std::move(*opened));
  auto commit = [&ui, edit](const std::vector<double>& values) { return commitFieldEdit(ui, *edit, values); };

  if (edit->curve) {
    openFieldCurve(ui, graph, edit, std::move(commit));
    return;
  }

  if (std::vector<option> lines = switchChoiceLines(*edit, ui.language()); !lines.empty()) {
    ui.pick(edit->title, "Choose one of the supported values.", std::move(lines),
            [edit, commit](std::int64_t i) -> Status {
              const std::vector<parameterChoice>& choices = parameterChoices(edit->key);
              if (i < 0 || i >= static_cast<std::int64_t>(choices.size())) return {};
              return commit({choices[static_cast<std::size_t>(i)].value});
            });
    return;
  }

  const uiLanguage language = ui.language();
  auto spec = std::make_shared<formSpec>();
  spec->count = static_cast<std::int64_t>(edit->field.Values.size());
  spec->field = [edit, language](std::int64_t i) {
    const auto index = static_cast<std::size_t>(i);
    return std::pair{valueLabel(*edit, index, language), formatNumber(edit->field.Values.at(index))};
  };
  ui.form(edit->title, valueFormDetail(*edit, language), spec);
  std::weak_ptr<prompt> shown = ui.prompt;
  spec->apply = [&ui, edit, commit, shown, language](EditBoxes& boxes) -> Status {
    std::vector<double> values = edit->field.Values;
    for (std::size_t i = 0; i < values.size(); ++i) {
      const auto box = boxes.find(static_cast<std::int64_t>(i));
      if (box == boxes.end() || !box->second) continue;  // never shown: keeps its value
      const std::string text = box->second->value();
      Result<std::vector<double>> read = carp::Values(trimSpace(text));
      if (read && read->size() == 1) {
        values[i] = read->front();
        continue;
      }
      if (std::shared_ptr<prompt> p = shown.lock()) {
        const auto line = static_cast<std::int64_t>(i);
        p->form()->focus = line;
        if (line < p->scroll || line >= p->scroll + std::max<std::int64_t>(p->visible, 1)) p->scroll = line;
      }
      return tl::unexpected(Error(fillFormat(ui.tr("%s: enter one number"), {valueLabel(*edit, i, language)})));
    }
    return commit(values);
  };
}

}  // namespace kelmor::ui
