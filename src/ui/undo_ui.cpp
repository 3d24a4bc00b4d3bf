// The undo history on the interface record, and the snapshots most steps
// are made of: the editor, the analyzer, a slot file with its rows, and the
// comparison model.
#include "ui/ui.h"

#include "ui/snapshots.h"
#include "ui/undo.h"

namespace kelmor::ui {

bool deepEqual(const editorDraft& a, const editorDraft& b) {
  return deepEqual(a.doc, b.doc) && deepEqual(a.original, b.original) && a.hash == b.hash;
}

bool deepEqual(const reports::Detail& a, const reports::Detail& b) {
  return deepEqual(a.Row, b.Row) && a.Dyno == b.Dyno && a.Manual == b.Manual && a.Automatic == b.Automatic;
}

bool deepEqual(const editorState& a, const editorState& b) {
  return deepEqual(a.row, b.row) && deepEqual(a.doc, b.doc) && deepEqual(a.original, b.original) && a.hash == b.hash &&
         a.dirty == b.dirty && deepEqual(a.drafts, b.drafts) && deepEqual(a.slots, b.slots);
}

bool deepEqual(const analyzerState& a, const analyzerState& b) {
  // Details live in another namespace, out of reach of the list template's lookup.
  if (a.saved.size() != b.saved.size()) return false;
  for (std::size_t i = 0; i < a.saved.size(); ++i)
    if (!deepEqual(a.saved[i], b.saved[i])) return false;
  return a.road == b.road && a.colors == b.colors && a.widths == b.widths;
}

bool deepEqual(const comparisonLine& a, const comparisonLine& b) {
  return deepEqual(a.row, b.row) && a.driver == b.driver && a.card == b.card;
}

bool deepEqual(const workspace::ComparisonSetup& a, const workspace::ComparisonSetup& b) {
  return a.Tests == b.Tests && a.Conditions == b.Conditions && a.Workers == b.Workers &&
         a.Transmission == b.Transmission && a.Manual == b.Manual && a.AI == b.AI && a.AIPairs == b.AIPairs &&
         a.AIMode == b.AIMode;
}

bool deepEqual(const comparisonState& a, const comparisonState& b) {
  return a.active == b.active && deepEqual(a.rows, b.rows) && a.tests == b.tests && a.aiPairs == b.aiPairs &&
         a.drivers == b.drivers && deepEqual(a.extraCards, b.extraCards) && a.lineStyles == b.lineStyles &&
         a.lineOrder == b.lineOrder && a.colors == b.colors && deepEqual(a.setup, b.setup);
}

void comparisonState::clearRunState() {
  stableColors = {};
  results.clear();
  pending.reset();
  cancel = nullptr;
  editorStamp = 0;
  editorID.clear();
}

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

editorState UI::takeEditorState() const { return {row, doc, original, baseHash, dirty, drafts, draftSlots}; }

void UI::restoreEditor(const editorState& s) {
  if (row.ID != s.row.ID) overridesOnly = false;
  row = s.row;
  doc = s.doc;
  original = s.original;
  baseHash = s.hash;
  dirty = s.dirty;
  drafts = s.drafts;
  draftSlots = s.slots;
  roadPlot.clear();
  gotoTab(tabEditor);
}

std::function<void()> UI::trackEditor(std::string title) {
  return [this, title = std::move(title), before = takeEditorState()] {
    editorState after = takeEditorState();
    if (deepEqual(before, after)) return;
    remember(title, [this, before, after](bool undo) -> Status {
      restoreEditor(undo ? before : after);
      return {};
    });
  };
}

// --- analyzer -----------------------------------------------------------------

analyzerState UI::takeAnalyzerState() const { return {analyzerSaved, analyzerRoad, analyzerColors, analyzerWidths}; }

void UI::restoreAnalyzer(const analyzerState& s) {
  analyzerSaved = s.saved;
  analyzerRoad = s.road;
  analyzerColors = s.colors;
  analyzerWidths = s.widths;
}

std::function<void()> UI::trackAnalyzer(std::string title) {
  return [this, title = std::move(title), before = takeAnalyzerState()] {
    analyzerState after = takeAnalyzerState();
    if (deepEqual(before, after)) return;
    remember(title, [this, before, after](bool undo) -> Status {
      restoreAnalyzer(undo ? before : after);
      editorPane = 1;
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
  auto c = chosen.find(id);
  s.selected = c != chosen.end() && c->second;
  for (std::size_t i = 0; i < cat.Rows.size(); ++i)
    if (cat.Rows[i].ID == id) {
      s.index = std::int64_t(i);
      s.row = cat.Rows[i];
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
    cat.Rows = restoreRow(std::move(cat.Rows), slot.ID, st.index, st.row);
    resetLibraryView();
    comparison.rows = restoreRow(std::move(comparison.rows), slot.ID, st.comparisonIndex, st.comparisonRow);
    comparison.extraCards = st.comparisonCards;
    if (st.selected) chosen[slot.ID] = true;
    else chosen.erase(slot.ID);
    restoreEditor(st.editor);
    restoreAnalyzer(st.analyzer);
    if (comparison.active) recalculateComparison(false);
    return {};
  });
}

// --- comparison ---------------------------------------------------------------

comparisonState UI::comparisonSnapshot() const {
  comparisonState s = comparison;
  s.clearRunState();
  return s;
}

std::function<void()> UI::trackComparison(std::string title) {
  return [this, title = std::move(title), before = comparisonSnapshot()] {
    comparisonState after = comparisonSnapshot();
    if (deepEqual(before, after)) return;
    const bool persist = !deepEqual(before.setup, after.setup);
    if (persist)
      if (Status s = saveComparisonSetup(after.setup); !s) err(s.error());
    remember(title, [this, before, after, persist](bool undo) -> Status {
      const comparisonState& st = undo ? before : after;
      if (persist) TRY(saveComparisonSetup(st.setup));
      if (comparison.cancel) comparison.cancel();
      comparison = st;
      compareVisible.clear();
      recalculateComparison(true);
      gotoTab(tabComparison);
      return {};
    });
  };
}

}  // namespace kelmor::ui
