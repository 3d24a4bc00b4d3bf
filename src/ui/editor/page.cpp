// The Vehicle Editor tab as the frame calls it: its page, Ctrl+C over a
// parameter row, which copies the row's values, and the editor's undo
// steps, each a plain copy of its state before and after a change.
#include "ui/editor/page.h"

#include "formats/carp/values.h"
#include "ui/ui.h"

namespace kelmor::ui {

void editorPage::keys(UI& ui, engine::Point at) {
  const engine::Input& in = ui.input();
  if (pane == 0 && in.control() && in.keyPressed(engine::Key::C)) copyParameterValues(ui, at);
}

void editorPage::clear(UI&) { parameterValues.clear(); }

void editorPage::draw(UI& ui, engine::Canvas& screen, int x, int y, int width) { drawEditor(ui, screen, x, y, width); }

void editorPage::copyParameterValues(UI& ui, engine::Point at) {
  for (const parameterValueHit& p : parameterValues) {
    if (!p.r.contains(at.x, at.y)) continue;
    if (Status st = ui.writeClipboardText(carp::Format(p.values)); !st) ui.err(st.error());
    return;
  }
}

// --- undo steps -----------------------------------------------------------------

editorState editorPage::takeEditorState() const { return state(); }

void editorPage::restoreEditor(UI& ui, const editorState& s) {
  if (row.ID != s.row.ID) overridesOnly = false;
  state() = s;
  ui.analyzer.roadPlot.clear();
  ui.gotoTab(tabEditor);
}

std::function<void()> editorPage::trackEditor(UI& ui, std::string title) {
  return [this, &ui, title = std::move(title), before = takeEditorState()] {
    editorState after = takeEditorState();
    if (before == after) return;
    ui.remember(title, [this, &ui, before, after](bool undo) -> Status {
      restoreEditor(ui, undo ? before : after);
      return {};
    });
  };
}

}  // namespace kelmor::ui
