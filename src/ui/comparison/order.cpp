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

std::string comparisonPage::comparisonNeighbor(const UI& ui, const std::string& id, int step) const {
  return ui::comparisonNeighbor(*this, comparisonEditorOf(ui), id, step);
}

void comparisonPage::moveComparisonCar(UI& ui, const std::string& id, int step) {
  const comparisonEditor ed = comparisonEditorOf(ui);
  const std::string other = ui::comparisonNeighbor(*this, ed, id, step);
  if (other.empty()) return;
  const std::vector<library::Row> before = rows;
  const std::vector<std::string> shown = shownIDs(*this, ed);
  if (Status s = swapComparisonRows(rows, id, other); !s) {
    ui.err(s.error());
    return;
  }
  // A swap of entries the pages do not show where `rows` has them (a main
  // configuration drawn first whatever its place) would be a step that
  // undoes nothing the user can see.
  if (shownIDs(*this, ed) == shown) {
    rows = before;
    return;
  }
  restartComparisonReplay(ui);
  // The swap is its own inverse: undo and redo both make it again.
  ui.remember("Reorder vehicles", [this, &ui, id, other](bool) -> Status {
    TRY(swapComparisonRows(rows, id, other));
    restartComparisonReplay(ui);
    return {};
  });
}

void comparisonPage::drawOrderButtons(UI& ui, engine::Canvas& screen, const std::string& id, int x, int y) {
  const comparisonEditor ed = comparisonEditorOf(ui);
  const auto move = [&](int step) -> std::function<void()> {
    if (ui::comparisonNeighbor(*this, ed, id, step).empty()) return {};
    return [this, &ui, id, step] { moveComparisonCar(ui, id, step); };
  };
  ui.drawReorderButtons(screen, x, y, move(-1), move(+1));
}

}  // namespace kelmor::ui
