// The test replay as the frame calls it: which runs it plays, the group it
// shows, its preferences, its per-tick input, and the driver labels it
// shows.
#include "ui/replay/pane.h"

#include "benchmark/run_key.h"
#include "ui/aidriver/settings.h"
#include "ui/ui.h"

namespace kelmor::ui {

// The frame calls this each tick with the cursor position, and it hands all of the work to
// updateReplay.
bool replayPane::update(UI& ui, engine::Point at) { return updateReplay(ui, at); }

// drawRace only appends grips, so emptying them here leaves just the drag areas of the next drawn
// frame; without it, areas from earlier frames would pile up.
void replayPane::clear(UI&) { grips.clear(); }

// Keeps the rate, the selection and the colours, so a reload keeps the chosen speed and the
// remembered group.
void replayPane::reset() {
  race.clear();
  play = false;
  playTime = 0;
  carry = 0;
  drag.reset();
}

// True only on the Comparison tab in comparison mode 3, with no prompt open and no comparison run
// pending.
bool replayPane::replayLive(const UI& ui) const {
  return ui.tab == tabComparison && ui.comparison.mode == 3 && !ui.prompt && !ui.comparison.comparisonPending();
}

// Button and key values are how many ticks each has been held, with 0 meaning up; replayTick reads
// them against the pane's own clock, drag, grips and lanes.
bool replayPane::updateReplay(UI& ui, engine::Point at) {
  const engine::Input& in = ui.input();
  replayInput tick;
  tick.live = replayLive(ui);
  tick.leftButton = in.buttonDuration(engine::MouseButton::Left);
  tick.cursorX = at.x;
  tick.cursorY = at.y;
  tick.leftKey = in.keyDuration(engine::Key::Left);
  tick.rightKey = in.keyDuration(engine::Key::Right);
  tick.autoPause = ui.project.Replay.AutoPause;
  return replayTick(*this, drag, grips, race, tick);
}

// With a comparison active, its results are the source; otherwise the shown results are followed
// by the baseline records, and both go through the comparison's ordering before grouping.
std::vector<replayGroup> replayPane::replayGroups(const UI& ui) const {
  std::vector<benchmark::Record> records;
  if (ui.comparison.active) {
    records = ui.comparison.results;
  } else {
    records = ui.results;
    records.insert(records.end(), ui.baseline.begin(), ui.baseline.end());
  }
  records = ui.comparison.orderComparisonRecords(ui, records);
  if (!ui.comparison.active) return groupReplayRuns(std::move(records), nullptr);

  // A record's position is its line's index plus one among the current lines, so a match on the
  // third line gives 3; no match leaves 0, which marks it as not current.
  std::vector<comparisonLineKey> keys;
  for (const comparisonLine& l : ui.comparison.comparisonLines(ui)) keys.push_back(l.key());
  return groupReplayRuns(std::move(records), [&](const benchmark::Record& r) {
    const comparisonLineKey key = recordLineKey(r);
    replayLineState state;
    for (std::size_t i = 0; i < keys.size(); ++i)
      if (keys[i] == key) {
        state.position = std::int64_t(i) + 1;
        break;
      }
    state.shown = ui.comparison.comparisonLineShown(key);
    return state;
  });
}

// Reset runs even when there are no groups, so stale lanes never outlive their records; the
// comparison's group counts as the current test only when it indexes a real test.
void replayPane::startRace(UI& ui) {
  std::vector<replayGroup> groups = replayGroups(ui);
  reset();
  ui.scroll = 0;
  if (groups.empty()) return;
  const simulation::Scenario* current = nullptr;
  if (ui.comparison.group >= 0 && std::size_t(ui.comparison.group) < ui.comparison.tests.size())
    current = &ui.comparison.tests[std::size_t(ui.comparison.group)];
  const std::size_t chosen = chooseReplayGroup(groups, selection, ui.project.Replay.Test, current);
  loadReplay(ui, std::move(groups[chosen]));
}

// Storing the key makes the next startRace prefer this group over the remembered test ID.
void replayPane::loadReplay(UI& ui, replayGroup group) {
  reset();
  ui.scroll = 0;
  selection = std::move(group.key);
  race.reserve(group.runs.size());
  for (benchmark::Record& r : group.runs) race.push_back(makeReplayLane(std::move(r)));
}

// An unchanged set of preferences returns success without calling changeProject; otherwise all
// three values change in one project change.
Status replayPane::setReplayPreferences(UI& ui, bool hideModels, bool autoPause, std::string test) {
  const workspace::ReplayPreferences& now = ui.project.Replay;
  if (now.HideModels == hideModels && now.AutoPause == autoPause && now.Test == test) return {};
  return ui.changeProject([&](workspace::Project& p) {
    p.Replay.HideModels = hideModels;
    p.Replay.AutoPause = autoPause;
    p.Replay.Test = std::move(test);
  });
}

// colors.assign returns one colour per key in key order, which are paired back into the map; for a
// key that repeats, emplace keeps the first colour.
std::map<comparisonLineKey, Color> replayPane::replayLaneColors(UI& ui) {
  if (ui.comparison.active) return ui.comparison.comparisonLineColors(ui.comparison.comparisonLines(ui));
  // Without a comparison every lane is a line of its own.
  std::vector<comparisonLineKey> keys;
  for (const replayLane& l : race) keys.push_back(recordLineKey(l.record));
  const std::vector<Color> shown = colors.assign(keys, [](const comparisonLineKey&) { return kNoColor; });
  std::map<comparisonLineKey, Color> out;
  for (std::size_t i = 0; i < keys.size(); ++i) out.emplace(keys[i], shown[i]);
  return out;
}

std::string replayPane::replayMode(const UI& ui, const simulation::Strategy& s) const {
  // Both AI modes get a summary in the UI's language, "force" and "redline" share the "Manual"
  // label, and any other mode uses its strategy label.
  if (s.Mode == simulation::ModeAI || s.Mode == simulation::ModeAIManual) return aiSummary(s, ui.language());
  if (s.Mode == "force" || s.Mode == "redline") return ui.tr("Manual");
  return ui.tr(benchmark::StrategyLabel(s));
}

}  // namespace kelmor::ui
