/*
 * Keeps the window's undo history as two lists and offers helpers around it. rememberStep adds a
 * finished step and trims the history. historyStep runs the top step of one list and moves it to
 * the other list only when it succeeds. undoKeyOf turns one tick's key state into an action.
 * restoreRow and restoreSlotContent put a library row or a slot file back into a given state.
 */
#include "ui/undo.h"

#include "ui/locales.h"
#include "vehicle/library/slots.h"

#include <utility>

namespace kelmor::ui {

void rememberStep(std::vector<undoAction>& actions, std::vector<undoAction>& undone, undoAction step) {
  // A new step makes the redo list stale, because those states followed the history that the new
  // step replaced.
  undone.clear();
  actions.push_back(std::move(step));
  // Drops the oldest steps from the front. For example, 65 steps minus the limit of 64 erases one,
  // so the newest 64 remain.
  if (actions.size() > kUndoLimit)
    actions.erase(actions.begin(), actions.begin() + static_cast<std::ptrdiff_t>(actions.size() - kUndoLimit));
}

std::optional<statusLine> historyStep(std::vector<undoAction>& actions, std::vector<undoAction>& undone, bool undo,
                                      bool busy, uiLanguage language) {
  if (busy) return statusLine{"wait for the current operation to finish", true};
  // An undo takes from actions and pushes onto undone. A redo does the reverse.
  std::vector<undoAction>& from = undo ? actions : undone;
  std::vector<undoAction>& to = undo ? undone : actions;
  if (from.empty()) return std::nullopt;
  // The step stays on its list while it runs, so a failure leaves it on top
  // for another try.
  if (Status s = from.back().apply(undo); !s) return statusLine{s.error().message(), true};
  // The title at the return is read from to.back(), because from.back() is moved out and popped.
  to.push_back(std::move(from.back()));
  from.pop_back();
  return statusLine{tr(language, undo ? "Undone" : "Redone") + ": " + tr(language, to.back().title), false};
}

undoShortcut undoKeyOf(bool control, bool shift, bool zPressed, bool yPressed, bool promptOpen) {
  if (!control || promptOpen) return undoShortcut::None;
  // Shift turns Ctrl+Z into redo, and Ctrl+Y redoes with or without Shift.
  if (zPressed) return shift ? undoShortcut::Redo : undoShortcut::Undo;
  if (yPressed) return undoShortcut::Redo;
  return undoShortcut::None;
}

std::vector<library::Row> restoreRow(std::vector<library::Row> rows, std::string_view id, std::int64_t index,
                                     const library::Row& row) {
  // Removing any row with this ID first means a restore never leaves two copies. A negative index
  // only removes.
  if (auto it = std::find_if(rows.begin(), rows.end(), [&](const library::Row& r) { return r.ID == id; });
      it != rows.end())
    rows.erase(it);
  if (index >= 0) {
    // An index past the end appends. For example, index 10 into 4 rows inserts at 4.
    const std::size_t at = std::min(static_cast<std::size_t>(index), rows.size());
    rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(at), row);
  }
  return rows;
}

Status restoreSlotContent(const library::Row& row, bool undo, const std::optional<std::string>& oldRaw,
                          const std::optional<std::string>& newRaw) {
  if (!oldRaw && !newRaw) return {};
  // expected is the content the file should hold before this change. It goes to RestoreSlot as a
  // hash, or as an empty string when absent.
  const std::optional<std::string>& expected = undo ? newRaw : oldRaw;
  const std::optional<std::string>& put = undo ? oldRaw : newRaw;
  return library::RestoreSlot(row.Source, put, expected ? vehicle::Hash(*expected) : std::string());
}

}  // namespace kelmor::ui
