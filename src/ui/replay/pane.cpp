// The test replay as the frame calls it, and the driver labels it shows.
#include "ui/replay/pane.h"

#include "benchmark/rank.h"
#include "ui/ui.h"

namespace kelmor::ui {

bool replayPane::update(UI& ui, engine::Point at) { return ui.updateReplay(at); }

void replayPane::clear(UI&) { grips.clear(); }

bool UI::updateReplay(engine::Point) { return false; }

std::string UI::replayMode(const simulation::Strategy& s) const {
  if (s.Mode == "force" || s.Mode == "redline") return tr("Manual");
  return tr(benchmark::StrategyLabel(s));
}

}  // namespace kelmor::ui
