// What an undo step of a slot file change keeps of the interface: the
// editor and the analyzer (plain copies of their records' undo parts), and
// the rows the slot has in the library and the comparison. A snapshot is
// never changed once taken; restoring installs copies, so a step can be
// undone and redone any number of times.
#pragma once

#include "ui/analyzer/pane.h"
#include "ui/comparison/page.h"
#include "ui/editor/page.h"

#include <cstdint>
#include <vector>

namespace kelmor::ui {

struct slotState {
  editorState editor;
  analyzerState analyzer;
  std::int64_t index = -1;                   // the slot's row in the library catalogue; -1: none
  library::Row row;                          // that row
  std::int64_t comparisonIndex = -1;         // the slot's row among the comparison's rows; -1: none
  library::Row comparisonRow;                // that row
  std::vector<comparisonLine> comparisonCards;  // the comparison's extra cards
  bool selected = false;                     // the slot is selected in the library
};

}  // namespace kelmor::ui
