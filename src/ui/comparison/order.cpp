// The order of the compared vehicles as the reorder buttons change it: the
// comparison model's own neighbour and swap rules over the order the pages
// draw (the main configuration and the editor's vehicles lead).
#include "ui/comparison/model.h"
#include "ui/ui.h"

#include <string>
#include <vector>

namespace kelmor::ui {
namespace {

std::vector<std::string> shownIDs(const comparisonModel& m, const comparisonEditor& editor) {
  std::vector<std::string> out;
  for (library::Row& r : comparisonRows(m, editor)) out.push_back(std::move(r.ID));
  return out;
}

}  // namespace

std::string UI::comparisonNeighbor(const std::string& id, int step) const {
  return ui::comparisonNeighbor(comparison, comparisonEditorOf(), id, step);
}

void UI::moveComparisonCar(const std::string& id, int step) {
  const comparisonEditor ed = comparisonEditorOf();
  const std::string other = ui::comparisonNeighbor(comparison, ed, id, step);
  if (other.empty()) return;
  const std::vector<library::Row> before = comparison.rows;
  const std::vector<std::string> shown = shownIDs(comparison, ed);
  if (Status s = swapComparisonRows(comparison.rows, id, other); !s) {
    err(s.error());
    return;
  }
  // A swap of entries the pages do not show where `rows` has them (a main
  // configuration drawn first whatever its place) would be a step that
  // undoes nothing the user can see.
  if (shownIDs(comparison, ed) == shown) {
    comparison.rows = before;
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
  const comparisonEditor ed = comparisonEditorOf();
  const auto move = [&](int step) -> std::function<void()> {
    if (ui::comparisonNeighbor(comparison, ed, id, step).empty()) return {};
    return [this, id, step] { moveComparisonCar(id, step); };
  };
  drawReorderButtons(screen, x, y, move(-1), move(+1));
}

}  // namespace kelmor::ui
