// The test replay of the Comparison tab: its lanes, the play state and the
// drags of its scrubber.
#pragma once

#include "simulation/strategy.h"
#include "ui/comparison/lines.h"
#include "ui/page.h"
#include "ui/plot_colors.h"
#include "ui/replay/replay.h"

#include <optional>
#include <string>
#include <vector>

namespace kelmor::ui {

struct replayPane : page, replayClock {  // play, playTime, rate, carry (replayCarry)
  std::vector<replayLane> race;         // replay lanes
  replayKey selection;                  // replaySelection: shown replay group
  std::vector<replayGrip> grips;        // replayGrips: drag areas of the last Draw
  std::optional<replayGrip> drag;       // replayDrag: drag in progress, or none
  autoPlotColors<comparisonLineKey> colors;  // lane colours while no comparison is active

  void reset();                         // no lanes, stopped at 0, no drag

  bool update(UI& ui, engine::Point at) override;  // drags and keys
  void clear(UI& ui) override;
};

}  // namespace kelmor::ui
