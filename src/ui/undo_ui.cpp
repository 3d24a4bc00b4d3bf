// The undo history on the interface record; each page takes its own
// snapshots and records its steps here.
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

}  // namespace kelmor::ui
