// The one undo history of the window: a step is a title and a function that
// brings back the state before it (undo) or after it (redo). Every screen
// that changes the open data records steps here, and Ctrl+Z, Ctrl+Shift+Z,
// Ctrl+Y and the two header buttons walk them, whichever screen made them.
//
// The rules live here as plain functions over the two lists; the interface
// record holds the lists and shows the outcome in its status line.
#pragma once

#include "base/error.h"
#include "vehicle/document.h"
#include "vehicle/library/row.h"
#include "ui/locales.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelmor::ui {

inline constexpr std::size_t kUndoLimit = 64;  // steps kept; bounds the snapshots they hold

struct undoAction {
  std::string title;                 // English; translated only when shown
  std::function<Status(bool)> apply; // true: the state before the step; false: after it
};

// The undo list holds the oldest step first and the next undo last; the
// redo list the next redo last.
//
// Records a finished step: the redo list is emptied and only the newest 64
// steps are kept.
void rememberStep(std::vector<undoAction>& actions, std::vector<undoAction>& undone, undoAction step);

// A status line to show: its text and whether it is an error.
struct statusLine {
  std::string text;
  bool failed = false;
};

// Undoes (true) or redoes (false) the last step of its list. Refused while
// the background operation runs; a step whose apply fails stays where it
// was. Returns the status to show, or nothing when the list was empty.
std::optional<statusLine> historyStep(std::vector<undoAction>& actions, std::vector<undoAction>& undone, bool undo,
                                      bool busy, uiLanguage language);

enum class undoShortcut { None, Undo, Redo };

// The undo keys of one tick: Ctrl+Z undoes, Ctrl+Shift+Z and Ctrl+Y redo,
// only in the tick the letter goes down and never while a prompt is open
// (its edit boxes keep their own history).
undoShortcut undoKeyOf(bool control, bool shift, bool zPressed, bool yPressed, bool promptOpen);

// Takes the row with the ID out of the list, then, for an index of 0 or
// more, puts `row` back at that index or at the end when the list is now
// shorter.
std::vector<library::Row> restoreRow(std::vector<library::Row> rows, std::string_view id, std::int64_t index,
                                     const library::Row& row);

// Puts a slot file back as a slot step expects it: for undo the file should
// still hold `newRaw` and gets `oldRaw`, for redo the other way round.
// Absent bytes mean no file; nothing is done when both are absent.
Status restoreSlotContent(const library::Row& row, bool undo, const std::optional<std::string>& oldRaw,
                          const std::optional<std::string>& newRaw);

}  // namespace kelmor::ui
