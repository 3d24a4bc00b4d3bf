// The undo history on the interface record, and the comparison model's
// snapshots; the editor, the analyzer and a slot file take theirs on their
// own records.
#include "ui/ui.h"

#include "ui/undo.h"

namespace kelmor::ui {

// --- history ------------------------------------------------------------------

void UI::remember(std::string title, std::function<Status(bool)> apply) {
  rememberStep(actions, undone, undoAction{std::move(title), std::move(apply)});
}

void UI::historyAction(bool undo) {
  if (auto s = historyStep(actions, undone, undo, busy(), language())) {
    status = std::move(s->text);
    failed = s->failed;
  }
}

bool UI::undoKeys() {
  const engine::Input& in = input();
  switch (undoKeyOf(in.control(), in.shift(), in.keyPressed(engine::Key::Z), in.keyPressed(engine::Key::Y),
                    prompt != nullptr)) {
    case undoShortcut::None: return false;
    case undoShortcut::Undo: historyAction(true); return true;
    case undoShortcut::Redo: historyAction(false); return true;
  }
  return false;
}

// --- comparison ---------------------------------------------------------------

comparisonState UI::comparisonSnapshot() const { return comparison.snapshot(); }

std::function<void()> UI::trackComparison(std::string title) {
  return [this, title = std::move(title), before = comparisonSnapshot()] {
    comparisonState after = comparisonSnapshot();
    if (before == after) return;
    const bool persist = comparisonSetup(before) != comparisonSetup(after);
    if (persist)
      if (Status s = saveComparisonSetup(comparisonSetup(after)); !s) err(s.error());
    remember(title, [this, before, after, persist](bool undo) -> Status {
      const comparisonState& st = undo ? before : after;
      if (persist) TRY(saveComparisonSetup(comparisonSetup(st)));
      dropComparisonRun(comparison);
      // Colours already handed out stay with their lines.
      autoPlotColors<comparisonLineKey> colours = std::move(comparison.stableColors);
      comparison.state() = st;
      comparison.stableColors = std::move(colours);
      comparison.clearVisible();
      recalculateComparison(true);
      gotoTab(tabComparison);
      return {};
    });
  };
}

}  // namespace kelmor::ui
