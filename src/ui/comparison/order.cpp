// The order of the compared vehicles as the reorder buttons change it: the
// comparison model's own neighbour and swap rules over the page's rows.
#include "ui/comparison/model.h"
#include "ui/ui.h"

#include <string>

namespace kelmor::ui {

std::string UI::comparisonNeighbor(const std::string& id, int step) const {
  // The rules read only the rows and the editor's vehicle; the rest of the
  // model stays empty, so the copy is the rows alone.
  comparisonModel m;
  m.rows = comparison.rows;
  comparisonEditor e;
  e.row = editor.row;
  return ui::comparisonNeighbor(m, e, id, step);
}

void UI::moveComparisonCar(const std::string& id, int step) {
  const std::string other = comparisonNeighbor(id, step);
  if (other.empty()) return;
  if (Status s = swapComparisonRows(comparison.rows, id, other); !s) {
    err(s.error());
    return;
  }
  restartComparisonReplay();
  // The swap is its own inverse: undo and redo both make it again.
  remember("Reorder vehicles", [this, id, other](bool) -> Status {
    TRY(swapComparisonRows(comparison.rows, id, other));
    restartComparisonReplay();
    return {};
  });
}

void UI::drawOrderButtons(engine::Canvas& screen, const std::string& id, int x, int y) {
  const auto move = [&](int step) -> std::function<void()> {
    if (comparisonNeighbor(id, step).empty()) return {};
    return [this, id, step] { moveComparisonCar(id, step); };
  };
  drawReorderButtons(screen, x, y, move(-1), move(+1));
}

}  // namespace kelmor::ui
