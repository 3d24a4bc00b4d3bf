// The in-window chart as the frame calls it.
#include "ui/chart/pane.h"

#include "ui/ui.h"

namespace kelmor::ui {

bool chartPane::mouse(UI& ui, engine::Point at) { return updateChart(ui, at); }

void chartPane::clear(UI&) {
  area = {};
  legend = {};
}

}  // namespace kelmor::ui
