// The test replay of the Comparison tab: its lanes, the play state and the
// drags of its scrubber.
#pragma once

#include "simulation/strategy.h"
#include "ui/page.h"

#include <memory>
#include <string>
#include <vector>

namespace kelmor::ui {

struct replayLane {};                   // one lane of the replay
struct replayKey {};                    // the shown replay group
struct replayGrip {};                   // a replay drag area

struct replayPane : page {
  bool play = false;                    // the replay plays
  double playTime = 0;                  // replay time, seconds
  double rate = 1;                      // replay speed factor
  double carry = 0;                     // replayCarry: time not yet used by whole ticks
  std::vector<replayLane> race;         // replay lanes
  replayKey selection;                  // replaySelection: shown replay group
  std::vector<replayGrip> grips;        // replayGrips: drag areas of the last Draw
  std::shared_ptr<replayGrip> drag;     // replayDrag: drag in progress, or none

  bool update(UI& ui, engine::Point at) override;  // drags and keys
  void clear(UI& ui) override;
};

}  // namespace kelmor::ui
