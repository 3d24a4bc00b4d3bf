// The undo history on the interface record, and the snapshots most steps
// are made of: the editor, the analyzer, and a slot file with its rows. The
// comparison's steps are its page's (comparison/prompts.cpp).
#include "ui/ui.h"

#include "ui/snapshots.h"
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

// --- editor -------------------------------------------------------------------

editorState UI::takeEditorState() const { return editor.state(); }

void UI::restoreEditor(const editorState& s) {
  if (editor.row.ID != s.row.ID) editor.overridesOnly = false;
  editor.state() = s;
  analyzer.roadPlot.clear();
  gotoTab(tabEditor);
}

std::function<void()> UI::trackEditor(std::string title) {
  return [this, title = std::move(title), before = takeEditorState()] {
    editorState after = takeEditorState();
    if (before == after) return;
    remember(title, [this, before, after](bool undo) -> Status {
      restoreEditor(undo ? before : after);
      return {};
    });
  };
}

// --- analyzer -----------------------------------------------------------------

analyzerState UI::takeAnalyzerState() const { return analyzer.state(); }

void UI::restoreAnalyzer(const analyzerState& s) { analyzer.state() = s; }

std::function<void()> UI::trackAnalyzer(std::string title) {
  return [this, title = std::move(title), before = takeAnalyzerState()] {
    analyzerState after = takeAnalyzerState();
    if (before == after) return;
    remember(title, [this, before, after](bool undo) -> Status {
      restoreAnalyzer(undo ? before : after);
      editor.pane = 1;
      gotoTab(tabEditor);
      return {};
    });
  };
}

// --- slots --------------------------------------------------------------------

slotState UI::takeSlotState(const std::string& id) const {
  slotState s;
  s.editor = takeEditorState();
  s.analyzer = takeAnalyzerState();
  s.comparisonCards = comparison.extraCards;
  auto c = library.chosen.find(id);
  s.selected = c != library.chosen.end() && c->second;
  for (std::size_t i = 0; i < library.cat.Rows.size(); ++i)
    if (library.cat.Rows[i].ID == id) {
      s.index = std::int64_t(i);
      s.row = library.cat.Rows[i];
      break;
    }
  for (std::size_t i = 0; i < comparison.rows.size(); ++i)
    if (comparison.rows[i].ID == id) {
      s.comparisonIndex = std::int64_t(i);
      s.comparisonRow = comparison.rows[i];
      break;
    }
  return s;
}

void UI::trackSlot(std::string title, std::optional<std::string> oldRaw, std::optional<std::string> newRaw,
                   library::Row slot, slotState before) {
  slotState after = takeSlotState(slot.ID);
  remember(std::move(title), [this, before = std::move(before), after = std::move(after), oldRaw = std::move(oldRaw),
                              newRaw = std::move(newRaw), slot = std::move(slot)](bool undo) -> Status {
    // The file first: when it is not as the step left it, nothing changes.
    if (Status s = restoreSlotContent(slot, undo, oldRaw, newRaw); !s) return s;
    const slotState& st = undo ? before : after;
    library.cat.Rows = restoreRow(std::move(library.cat.Rows), slot.ID, st.index, st.row);
    resetLibraryView();
    comparison.rows = restoreRow(std::move(comparison.rows), slot.ID, st.comparisonIndex, st.comparisonRow);
    comparison.extraCards = st.comparisonCards;
    const bool wasChosen = library.chosen.contains(slot.ID);
    if (st.selected) library.chosen[slot.ID] = true;
    else library.chosen.erase(slot.ID);
    // The step itself is the slot file; a selection that cannot be saved now
    // stays chosen here and goes with the next save of the selection.
    if (wasChosen != st.selected) (void)saveSelection();
    restoreEditor(st.editor);
    restoreAnalyzer(st.analyzer);
    if (comparison.active) comparison.recalculateComparison(*this, false);
    return {};
  });
}

}  // namespace kelmor::ui
