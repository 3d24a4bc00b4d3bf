// The test replay as the frame calls it: which runs it plays, the group it
// shows, its preferences, its per-tick input, and the driver labels it
// shows.
#include "ui/replay/pane.h"

#include "benchmark/run_key.h"
#include "ui/aidriver/settings.h"
#include "ui/ui.h"

namespace kelmor::ui {

bool replayPane::update(UI& ui, engine::Point at) { return ui.updateReplay(at); }

void replayPane::clear(UI&) { grips.clear(); }

void replayPane::reset() {
  race.clear();
  play = false;
  playTime = 0;
  carry = 0;
  drag.reset();
}

bool UI::replayLive() const {
  return tab == tabComparison && comparison.mode == 3 && !prompt && !comparison.comparisonPending();
}

bool UI::updateReplay(engine::Point at) {
  const engine::Input& in = input();
  replayInput tick;
  tick.live = replayLive();
  tick.leftButton = in.buttonDuration(engine::MouseButton::Left);
  tick.cursorX = at.x;
  tick.cursorY = at.y;
  tick.leftKey = in.keyDuration(engine::Key::Left);
  tick.rightKey = in.keyDuration(engine::Key::Right);
  tick.autoPause = project.Replay.AutoPause;
  return replayTick(replay, replay.drag, replay.grips, replay.race, tick);
}

std::vector<replayGroup> UI::replayGroups() const {
  std::vector<benchmark::Record> records;
  if (comparison.active) {
    records = comparison.results;
  } else {
    records = results;
    records.insert(records.end(), baseline.begin(), baseline.end());
  }
  records = comparison.orderComparisonRecords(*this, records);
  if (!comparison.active) return groupReplayRuns(std::move(records), nullptr);

  std::vector<comparisonLineKey> keys;
  for (const comparisonLine& l : comparison.comparisonLines(*this)) keys.push_back(l.key());
  return groupReplayRuns(std::move(records), [&](const benchmark::Record& r) {
    const comparisonLineKey key = recordLineKey(r);
    replayLineState state;
    for (std::size_t i = 0; i < keys.size(); ++i)
      if (keys[i] == key) {
        state.position = std::int64_t(i) + 1;
        break;
      }
    state.shown = comparison.comparisonLineShown(key);
    return state;
  });
}

void UI::startRace() {
  std::vector<replayGroup> groups = replayGroups();
  replay.reset();
  scroll = 0;
  if (groups.empty()) return;
  const simulation::Scenario* current = nullptr;
  if (comparison.group >= 0 && std::size_t(comparison.group) < comparison.tests.size())
    current = &comparison.tests[std::size_t(comparison.group)];
  const std::size_t chosen = chooseReplayGroup(groups, replay.selection, project.Replay.Test, current);
  loadReplay(std::move(groups[chosen]));
}

void UI::loadReplay(replayGroup group) {
  replay.reset();
  scroll = 0;
  replay.selection = std::move(group.key);
  replay.race.reserve(group.runs.size());
  for (benchmark::Record& r : group.runs) replay.race.push_back(makeReplayLane(std::move(r)));
}

Status UI::setReplayPreferences(bool hideModels, bool autoPause, std::string test) {
  const workspace::ReplayPreferences& now = project.Replay;
  if (now.HideModels == hideModels && now.AutoPause == autoPause && now.Test == test) return {};
  return changeProject([&](workspace::Project& p) {
    p.Replay.HideModels = hideModels;
    p.Replay.AutoPause = autoPause;
    p.Replay.Test = std::move(test);
  });
}

std::map<comparisonLineKey, Color> UI::replayLaneColors() {
  if (comparison.active) return comparison.comparisonLineColors(comparison.comparisonLines(*this));
  // Without a comparison every lane is a line of its own.
  std::vector<comparisonLineKey> keys;
  for (const replayLane& l : replay.race) keys.push_back(recordLineKey(l.record));
  const std::vector<Color> colors = replay.colors.assign(keys, [](const comparisonLineKey&) { return kNoColor; });
  std::map<comparisonLineKey, Color> out;
  for (std::size_t i = 0; i < keys.size(); ++i) out.emplace(keys[i], colors[i]);
  return out;
}

std::string UI::replayMode(const simulation::Strategy& s) const {
  if (s.Mode == simulation::ModeAI || s.Mode == simulation::ModeAIManual) return aiSummary(s, language());
  if (s.Mode == "force" || s.Mode == "redline") return tr("Manual");
  return tr(benchmark::StrategyLabel(s));
}

}  // namespace kelmor::ui
