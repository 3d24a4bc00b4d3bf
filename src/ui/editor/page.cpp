// The Vehicle Editor tab as the frame calls it: its page, and Ctrl+C over a
// parameter row, which copies the row's values.
#include "ui/editor/page.h"

#include "formats/carp/values.h"
#include "ui/ui.h"

namespace kelmor::ui {

void editorPage::keys(UI& ui, engine::Point at) {
  const engine::Input& in = ui.input();
  if (pane == 0 && in.control() && in.keyPressed(engine::Key::C)) ui.copyParameterValues(at);
}

void editorPage::clear(UI&) { parameterValues.clear(); }

void editorPage::draw(UI& ui, engine::Canvas& screen, int x, int y, int width) { ui.drawEditor(screen, x, y, width); }

void UI::copyParameterValues(engine::Point at) {
  for (const parameterValueHit& p : editor.parameterValues) {
    if (!p.r.contains(at.x, at.y)) continue;
    if (Status st = writeClipboardText(carp::Format(p.values)); !st) err(st.error());
    return;
  }
}

}  // namespace kelmor::ui
