// The replay drawn below the Comparison tab's tool bar: the control line,
// the timeline, and a row per lane ending in its straight track; and the
// picker of the test to replay.
#include "base/number.h"
#include "benchmark/run_key.h"
#include "ui/comparison/pickers.h"
#include "ui/conditions/tests_ui.h"
#include "ui/locales.h"
#include "ui/ui.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace kelmor::ui {

namespace {

// The lane table's column widths, from the view's width.
std::array<int, 6> raceColumns(int w) { return {w / 12, w / 9, w / 9, w / 13, w / 11, w / 8}; }

}  // namespace

void UI::drawRace(engine::Canvas& screen, int x, int y, int w) {
  buttonHint(screen, "Choose test…", "", x, y, 120, false, [this] { chooseReplayTest(); });
  if (comparison.comparisonPending()) {
    label(screen, "Calculating…", x, y + 43, w, themeAccent, small);
    return;
  }
  const std::vector<replayLane>& lanes = replay.race;
  if (lanes.empty()) {
    label(screen, "No enabled cards have recorded traces for replay.", x, y + 43, w, themeMuted, small);
    return;
  }

  // The control line.
  const int R = x + w;
  const workspace::ReplayPreferences& prefs = project.Replay;
  const auto setPreference = [this](bool hide, bool pause) {
    if (Status st = setReplayPreferences(hide, pause, project.Replay.Test); !st) err(st.error());
  };
  buttonHint(screen, replay.play ? "Pause" : "Play", "", x + 126, y, 63, true,
             [this] { togglePlay(replay, replay.race); });
  buttonHint(screen, "Restart", "", x + 195, y, 79, false, [this] { restartReplay(replay); });
  buttonHint(screen, formatGeneral(replay.rate, 6) + "×", "", x + 280, y, 54, false,
             [this] { cycleReplayRate(replay); });
  buttonHint(screen, "Pause at goals", "Pause at each finish gate or observed top-speed peak.", x + 340, y, 128,
             prefs.AutoPause, [=, this] { setPreference(project.Replay.HideModels, !project.Replay.AutoPause); });
  buttonHint(screen, "Car models", "", x + 474, y, 104, !prefs.HideModels,
             [=, this] { setPreference(!project.Replay.HideModels, project.Replay.AutoPause); });
  buttonHint(screen, "Show deltas", "Compare with the current CARP at the same time and with the same driver.", R - 148,
             y, 148, !comparison.hideTestDelta, [this] { comparison.hideTestDelta = !comparison.hideTestDelta; });

  // The test, the tick buttons and the clock.
  const double end = raceEnd(lanes);
  labelRaw(screen, testLabel(*this, replay.selection.test), x, y + 35, w - 291, themeText, small);
  buttonHint(screen, "←", "Previous tick (Left arrow)", R - 287, y + 30, 36, false,
             [this] { stepReplay(replay, replay.race, -1); });
  buttonHint(screen, "→", "Next tick (Right arrow)", R - 245, y + 30, 36, false,
             [this] { stepReplay(replay, replay.race, 1); });
  labelRaw(screen,
           fillFormat(tr("%.3f / %.3f s (tick %d)"),
                      {formatFixed(replay.playTime, 3), formatFixed(end, 3),
                       std::to_string(std::int64_t(replay.playTime * kReplayTicks))}),
           R - 197, y + 35, 197, themeText, small);

  // The timeline: goal marks, the play head and its grip.
  const int scale = w - 16;
  if (scale > 0) screen.fillRect(x + 8, y + 69, scale, 5, themeBorder);
  if (end > 0) {
    for (const replayLane& l : lanes)
      if (l.event > 0) screen.fillRect(x + 8 + int(std::floor(l.event / end * scale)), y + 67, 1, 9, themeMuted);
    screen.fillRect(x + 4 + int(std::floor(replay.playTime / end * scale)), y + 63, 9, 17, themeAccent);
    replay.grips.push_back({Rect{x, y + 61, R, y + 84}, x + 8, scale, -1});
  }

  // Column headers.
  const std::array<int, 6> cols = raceColumns(w);
  int Z = R;
  for (int c : cols) Z -= c;
  const std::array<std::string, 6> headers = {
      tr("Position"), tr("Distance (m)"),
      tr("Speed") + " (" + tr(speed().shownUnit()) + ")", tr("Gear"), tr("Engine RPM"), tr("Result")};
  std::array<int, 6> colX{};
  for (int c = 0, at = Z; c < 6; at += cols[std::size_t(c)], ++c) colX[std::size_t(c)] = at;
  for (std::size_t c = 0; c < 6; ++c) labelRaw(screen, headers[c], colX[c], y + 91, cols[c] - 5, themeMuted, small);

  // Rows.
  const bool deltas = !comparison.hideTestDelta;
  const int r = deltas ? 65 : 49;
  const int visible = (h - y - 146) / r;
  if (visible < 1) return;
  const std::int64_t count = std::int64_t(lanes.size());
  scroll = std::clamp<std::int64_t>(scroll, 0, std::max<std::int64_t>(0, count - visible));
  drawListScrollbar(screen, x, y + 112, w, r * visible, 12, count, visible, &scroll);

  const double t = replay.playTime;
  const std::vector<std::int64_t> positions = replayPositions(lanes, t);
  const std::string baselineID = comparison.comparisonBaseline(*this).ID;
  const std::map<comparisonLineKey, Color> colors = replayLaneColors();
  const double length = replayLength(lanes);
  const bool pictures = !prefs.HideModels;
  const int k = pictures ? 50 : 14;
  const int L = x + k / 2, D = w - k;
  const int labelW = Z - x - 8;
  for (std::int64_t i = scroll; i < count && i < scroll + visible; ++i) {
    const replayLane& lane = lanes[std::size_t(i)];
    const int top = y + 112 + int(i - scroll) * r, bottom = top + r;
    const replayRow row = replayRowAt(lanes, std::size_t(i), positions, t, baselineID, speed());

    const std::string name = replayMode(lane.record.Job.Strategy) + " · " + runLabel(lane.record);
    labelRaw(screen, name, x, top, labelW, themeText, small);
    hoverHelp(x, top, labelW, 17, name);
    for (std::size_t c = 0; c < 6; ++c) labelRaw(screen, row.cells[c], colX[c], top, cols[c] - 5, themeText, small);
    if (deltas) {
      if (row.baseline) {
        label(screen, "Baseline", x, top + 16, labelW, themeMuted, small);
      } else {
        for (std::size_t c = 1; c < 6; ++c) {
          const std::optional<replayDeltaText>& d = row.deltas[c - 1];
          labelRaw(screen, d ? d->text : "—", colX[c], top + 16, cols[c] - 5, d ? d->color : themeMuted, small);
        }
      }
    }

    const double f = std::clamp(row.sample.Meters / length, 0.0, 1.0);
    const int X = L + int(std::floor(D * f));
    screen.fillRect(x, bottom - 27, w, 19, themePanel);
    screen.fillRect(x, bottom - 18, w, 1, themeBorder);
    if (lane.record.Job.Test.Meters > 0) screen.fillRect(L + D, bottom - 29, 2, 23, themeMuted);
    // The car's top view comes from the picture cache, which never waits:
    // until its picture is rendered, or when it cannot be, the car is its
    // line's block.
    if (!pictures ||
        !library.drawVehicleImage(*this, screen, X - k / 2, bottom - 32, 50, 28, true, lane.record.Job.Input.Row)) {
      const auto colour = colors.find(recordLineKey(lane.record));
      screen.fillRect(X - 6, bottom - 24, 12, 13, colour != colors.end() ? colour->second : themeAccent);
    }
    replay.grips.push_back({Rect{x, bottom - 30, R, bottom - 4}, L, D, i});
  }
}

void UI::chooseReplayTest() {
  std::vector<replayGroup> groups = replayGroups();
  if (groups.empty()) {
    info("Details", tr("No recorded test traces. Run a comparison or load test results."));
    return;
  }
  std::vector<option> items;
  std::int64_t current = 0;
  for (std::size_t i = 0; i < groups.size(); ++i) {
    const replayGroup& g = groups[i];
    items.push_back({testLabel(*this, g.key.test), conditionsSummary(*this, g.key.course) + " · " + g.key.model + " · " + tr("Runs") +
                                                " · " + std::to_string(g.runs.size())});
    if (current == 0 && g.key == replay.selection) current = std::int64_t(i) + 1;
  }
  auto shared = std::make_shared<std::vector<replayGroup>>(std::move(groups));
  pick("Choose test…", "Select a test to replay.", std::move(items), [this, shared](std::int64_t i) -> Status {
    if (i < 0 || std::size_t(i) >= shared->size()) return {};
    replayGroup& g = (*shared)[std::size_t(i)];
    TRY(setReplayPreferences(project.Replay.HideModels, project.Replay.AutoPause, g.key.test.ID));
    loadReplay(std::move(g));
    return {};
  });
  if (prompt) prompt->pick()->currentItem = current;
}

}  // namespace kelmor::ui
