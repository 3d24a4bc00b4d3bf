// The value dialogs of the Vehicle Editor: where an edit of one field goes
// (the draft, an override in the ZRK draft's profile, or the draft of the
// paired CARP text), the changed document an edit would make, and the live
// preview of that document on a copy of what the charts read.
//
// The target is fixed when a dialog opens: the dialogs are modal, and a
// curve editor left open for minutes still commits to the document it was
// opened on, not to whatever the user opened since.
#pragma once

#include "base/error.h"
#include "ui/chart/payload.h"
#include "ui/editor/page.h"
#include "ui/locales.h"
#include "ui/modal.h"
#include "vehicle/document.h"
#include "vehicle/engine.h"
#include "vehicle/library/row.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelmor::ui {

class UI;

enum class editMode {
  draft,     // the editor's own draft
  override,  // a CARP record carried as an override in the ZRK draft's profile
  paired,    // the unsaved draft of the ZRK draft's paired CARP text
};

// One field's edit, fixed when its dialog opens.
struct fieldEdit {
  editMode mode = editMode::draft;
  std::string key;                    // the field's key without "txt:"
  std::string title;                  // the dialog title
  vehicle::Field field;               // the field as it was when the dialog opened
  bool curve = false;                 // the curve editor edits it
  bool carpFormat = false;            // a CARP text's value (switch pickers apply)
  vehicle::Document target;           // the document the edit changes, as opened
  library::Row pairedRow;             // paired mode: the paired slot (hash of its draft when it has one)
  vehicle::Document pairedOriginal;   // paired mode: the paired text as first opened
  std::string owner;                  // configuration open in the editor when the dialog opened
};

// The edit of `field` in the open editor: mode, key, title and target.
// A failing paired-text look-up is returned as its error.
Result<fieldEdit> openFieldEdit(UI& ui, const vehicle::Field& field);

// The target with the values applied, as a new document; the target itself
// never changes. A curve's document must also still write.
Result<vehicle::Document> editCandidate(const fieldEdit& e, const std::vector<double>& values);

// The values become one undo step "Edit parameter" on the editor (the
// draft, or the paired draft in `drafts`). An override or a curve given its
// values unchanged does nothing.
Status commitFieldEdit(UI& ui, const fieldEdit& e, const std::vector<double>& values);

// What the live charts read of the interface, copied so that a preview can
// show a candidate car without touching the real drafts.
struct chartSources {
  editorState editor;                        // the open configuration, its draft and the parked drafts
  std::vector<vehicle::RoadPoint> roadPlot;  // the analyzer's road-load curve of the draft
};
chartSources scratchChartSources(const UI& ui);

// Shows the candidate in `scratch`, when it still has the edit's
// configuration open: the draft replaced and marked edited, or in paired
// mode the paired draft, and the road-load curve emptied.
Status previewFieldEdit(const fieldEdit& e, chartSources& scratch, const std::vector<double>& values);

// What the detached charts draw from while a curve editor is open: the
// first curve editor of the open prompt and its parents whose values differ
// from those it opened with runs its preview on a copy of the chart
// sources. No copy when none previews, or when its candidate is refused
// (the error); the charts then read the interface itself.
struct chartPreview {
  std::optional<chartSources> sources;  // the copy with the candidate car
  Status status;                        // the preview's error
};
chartPreview previewForCharts(const UI& ui);

// The identity of the curve editor's live chart for this edit, with the
// point flags the curve editor chose.
curveMonitor fieldEditMonitor(const fieldEdit& e, std::int64_t step, bool speed, bool gears, bool zero);

// The lines of the switch picker of a single CARP value: each choice,
// the current one marked "✓  ", translated; empty when the field has none.
std::vector<option> switchChoiceLines(const fieldEdit& e, uiLanguage language);

// The detail line of the per-value form, translated.
std::string valueFormDetail(const fieldEdit& e, uiLanguage language);

}  // namespace kelmor::ui
