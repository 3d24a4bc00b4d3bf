// The test replay of the Comparison tab: its lanes, the play state and the
// drags of its scrubber, which runs it plays and how it is drawn, driven and
// chosen; and the driver labels the comparison and the test table show too.
#pragma once

#include "base/error.h"
#include "simulation/strategy.h"
#include "ui/comparison/lines.h"
#include "ui/page.h"
#include "ui/plot_colors.h"
#include "ui/replay/replay.h"

#include <map>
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

  // --- the runs it plays, its input and preferences (replay/pane.cpp) -------------------
  bool updateReplay(UI& ui, engine::Point cursor);  // replay drags and keys; true when taken
  bool replayLive(const UI& ui) const;          // the replay is shown and takes input
  std::vector<replayGroup> replayGroups(const UI& ui) const;  // the replayable tests of the records shown
  // The groups anew, and the one to show loaded; the comparison calls it when
  // its replay is shown or its runs change.
  void startRace(UI& ui);
  void loadReplay(UI& ui, replayGroup group);   // the group's runs as lanes
  Status setReplayPreferences(UI& ui, bool hideModels, bool autoPause, std::string test);  // saved, or put back
  std::map<comparisonLineKey, Color> replayLaneColors(UI& ui);  // the lanes' line colours
  // A driver's display label; the comparison's cards, prompts and results
  // and the test table show it too.
  std::string replayMode(const UI& ui, const simulation::Strategy& s) const;
  // --- on screen (replay/view.cpp) -----------------------------------------------------
  void drawRace(UI& ui, engine::Canvas& screen, int x, int y, int width);  // the comparison's "Test replay" view
  void chooseReplayTest(UI& ui);                // "Choose test…"
};

}  // namespace kelmor::ui
