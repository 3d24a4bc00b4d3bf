// The replay drawn below the Comparison tab's tool bar: the control line,
// the timeline, and a row per lane ending in its straight track; and the
// picker of the test to replay.
#include "base/number.h"
#include "benchmark/run_key.h"
#include "ui/comparison/pickers.h"
#include "ui/conditions/tests_ui.h"
#include "ui/locales.h"
#include "ui/replay/pane.h"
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

// "Choose test…" is drawn before the early returns, so it stays even while calculating or empty;
// grips are registered only for what is actually drawn further down.
void replayPane::drawRace(UI& ui, engine::Canvas& screen, int x, int y, int w) {
  ui.buttonHint(screen, "Choose test…", "", x, y, 120, false, [this, &ui] { chooseReplayTest(ui); });
  if (ui.comparison.comparisonPending()) {
    ui.label(screen, "Calculating…", x, y + 43, w, themeAccent, ui.small);
    return;
  }
  const std::vector<replayLane>& lanes = race;
  if (lanes.empty()) {
    ui.label(screen, "No enabled cards have recorded traces for replay.", x, y + 43, w, themeMuted, ui.small);
    return;
  }

  // The control line.
  const int R = x + w;
  const workspace::ReplayPreferences& prefs = ui.project.Replay;
  // Every change keeps the remembered test, and a failed save is reported through ui.err.
  const auto setPreference = [this, &ui](bool hide, bool pause) {
    if (Status st = setReplayPreferences(ui, hide, pause, ui.project.Replay.Test); !st) ui.err(st.error());
  };
  ui.buttonHint(screen, play ? "Pause" : "Play", "", x + 126, y, 63, true, [this] { togglePlay(*this, race); });
  ui.buttonHint(screen, "Restart", "", x + 195, y, 79, false, [this] { restartReplay(*this); });
  ui.buttonHint(screen, formatGeneral(rate, 6) + "×", "", x + 280, y, 54, false, [this] { cycleReplayRate(*this); });
  // These callbacks read the project when clicked rather than using the prefs captured at draw
  // time, so each click flips exactly one preference from its current value.
  ui.buttonHint(screen, "Pause at goals", "Pause at each finish gate or observed top-speed peak.", x + 340, y, 128,
                prefs.AutoPause,
                [setPreference, &ui] { setPreference(ui.project.Replay.HideModels, !ui.project.Replay.AutoPause); });
  ui.buttonHint(screen, "Car models", "", x + 474, y, 104, !prefs.HideModels,
                [setPreference, &ui] { setPreference(!ui.project.Replay.HideModels, ui.project.Replay.AutoPause); });
  ui.buttonHint(screen, "Show deltas", "Compare with the current CARP at the same time and with the same driver.",
                R - 148, y, 148, !ui.comparison.hideTestDelta,
                [&ui] { ui.comparison.hideTestDelta = !ui.comparison.hideTestDelta; });

  // The test, the tick buttons and the clock.
  const double end = raceEnd(lanes);
  ui.labelRaw(screen, testLabel(ui, selection.test), x, y + 35, w - 291, themeText, ui.small);
  ui.buttonHint(screen, "←", "Previous tick (Left arrow)", R - 287, y + 30, 36, false,
                [this] { stepReplay(*this, race, -1); });
  ui.buttonHint(screen, "→", "Next tick (Right arrow)", R - 245, y + 30, 36, false,
                [this] { stepReplay(*this, race, 1); });
  // playTime is a multiple of 1/64, so the truncated product is exact: 1.5 s shows tick 96.
  ui.labelRaw(screen,
              fillFormat(ui.tr("%.3f / %.3f s (tick %d)"),
                         {formatFixed(playTime, 3), formatFixed(end, 3),
                          std::to_string(std::int64_t(playTime * kReplayTicks))}),
              R - 197, y + 35, 197, themeText, ui.small);

  // The timeline: goal marks, the play head and its grip.
  const int scale = w - 16;
  // The scale is w - 16 pixels wide and starts at x + 8, leaving 8 pixels on each side for the
  // 9-pixel play head.
  if (scale > 0) screen.fillRect(x + 8, y + 69, scale, 5, themeBorder);
  // Without a positive end there is nothing to divide by, so no marks, play head or timeline grip
  // are drawn.
  if (end > 0) {
    for (const replayLane& l : lanes)
      if (l.event > 0) screen.fillRect(x + 8 + int(std::floor(l.event / end * scale)), y + 67, 1, 9, themeMuted);
    screen.fillRect(x + 4 + int(std::floor(playTime / end * scale)), y + 63, 9, 17, themeAccent);
    // A lane of -1 makes this the timeline grip, which replaySeekTime maps across the whole scale.
    grips.push_back({Rect{x, y + 61, R, y + 84}, x + 8, scale, -1});
  }

  // Column headers.
  const std::array<int, 6> cols = raceColumns(w);
  // The six columns are right-aligned, so Z is their left edge and the driver label gets the width
  // left of it.
  int Z = R;
  for (int c : cols) Z -= c;
  const std::array<std::string, 6> headers = {
      ui.tr("Position"), ui.tr("Distance (m)"),
      ui.tr("Speed") + " (" + ui.tr(ui.speed().shownUnit()) + ")", ui.tr("Gear"), ui.tr("Engine RPM"), ui.tr("Result")};
  std::array<int, 6> colX{};
  for (int c = 0, at = Z; c < 6; at += cols[std::size_t(c)], ++c) colX[std::size_t(c)] = at;
  for (std::size_t c = 0; c < 6; ++c)
    ui.labelRaw(screen, headers[c], colX[c], y + 91, cols[c] - 5, themeMuted, ui.small);

  // Rows.
  const bool deltas = !ui.comparison.hideTestDelta;
  // A row with deltas needs a second text line, 16 pixels below the first.
  const int r = deltas ? 65 : 49;
  const int visible = (ui.h - y - 146) / r;
  if (visible < 1) return;
  const std::int64_t count = std::int64_t(lanes.size());
  // With 10 lanes and 4 visible rows, scroll is held within 0..6, so the last page is always full.
  ui.scroll = std::clamp<std::int64_t>(ui.scroll, 0, std::max<std::int64_t>(0, count - visible));
  ui.drawListScrollbar(screen, x, y + 112, w, r * visible, 12, count, visible, &ui.scroll);

  const double t = playTime;
  const std::vector<std::int64_t> positions = replayPositions(lanes, t);
  const std::string baselineID = ui.comparison.comparisonBaseline(ui).ID;
  const std::map<comparisonLineKey, Color> laneColors = replayLaneColors(ui);
  const double length = replayLength(lanes);
  const bool pictures = !prefs.HideModels;
  // k is the car's drawn width, 50 for a picture and 14 for a block; the track starts k/2 in and
  // is k shorter, so a car at either end stays inside the view.
  const int k = pictures ? 50 : 14;
  const int L = x + k / 2, D = w - k;
  const int labelW = Z - x - 8;
  for (std::int64_t i = ui.scroll; i < count && i < ui.scroll + visible; ++i) {
    const replayLane& lane = lanes[std::size_t(i)];
    const int top = y + 112 + int(i - ui.scroll) * r, bottom = top + r;
    const replayRow row = replayRowAt(lanes, std::size_t(i), positions, t, baselineID, ui.speed());

    const std::string name = replayMode(ui, lane.record.Job.Strategy) + " · " + runLabel(lane.record);
    ui.labelRaw(screen, name, x, top, labelW, themeText, ui.small);
    ui.hoverHelp(x, top, labelW, 17, name);
    for (std::size_t c = 0; c < 6; ++c)
      ui.labelRaw(screen, row.cells[c], colX[c], top, cols[c] - 5, themeText, ui.small);
    if (deltas) {
      if (row.baseline) {
        ui.label(screen, "Baseline", x, top + 16, labelW, themeMuted, ui.small);
      } else {
        // Deltas start at distance, so column c reads delta c - 1 and the position column never
        // gets one.
        for (std::size_t c = 1; c < 6; ++c) {
          const std::optional<replayDeltaText>& d = row.deltas[c - 1];
          ui.labelRaw(screen, d ? d->text : "—", colX[c], top + 16, cols[c] - 5, d ? d->color : themeMuted, ui.small);
        }
      }
    }

    // With length 400 m, 100 m covered and D = 600, the car sits at L + 150; the clamp keeps
    // overshooting cars on the track.
    const double f = std::clamp(row.sample.Meters / length, 0.0, 1.0);
    const int X = L + int(std::floor(D * f));
    screen.fillRect(x, bottom - 27, w, 19, themePanel);
    screen.fillRect(x, bottom - 18, w, 1, themeBorder);
    // A finish line is drawn only for tests that have a distance.
    if (lane.record.Job.Test.Meters > 0) screen.fillRect(L + D, bottom - 29, 2, 23, themeMuted);
    // The car's top view comes from the picture cache, which never waits:
    // until its picture is rendered, or when it cannot be, the car is its
    // line's block.
    if (!pictures || !ui.library.drawVehicleImage(ui, screen, X - k / 2, bottom - 32, 50, 28, true, lane.record.Job.Input.Row)) {
      const auto colour = laneColors.find(recordLineKey(lane.record));
      screen.fillRect(X - 6, bottom - 24, 12, 13, colour != laneColors.end() ? colour->second : themeAccent);
    }
    // The lane's grip uses the track's own start L and length D, so dragging there seeks by that
    // lane's distance.
    grips.push_back({Rect{x, bottom - 30, R, bottom - 4}, L, D, i});
  }
}

void replayPane::chooseReplayTest(UI& ui) {
  std::vector<replayGroup> groups = replayGroups(ui);
  if (groups.empty()) {
    ui.info("Details", ui.tr("No recorded test traces. Run a comparison or load test results."));
    return;
  }
  std::vector<option> items;
  // current stays 0 when the selection is not among the groups; otherwise it is one past the
  // selection's index, and the prompt's currentItem is set to it.
  std::int64_t current = 0;
  for (std::size_t i = 0; i < groups.size(); ++i) {
    const replayGroup& g = groups[i];
    items.push_back({testLabel(ui, g.key.test), conditionsSummary(ui, g.key.course) + " · " + g.key.model + " · " +
                                                   ui.tr("Runs") + " · " + std::to_string(g.runs.size())});
    if (current == 0 && g.key == selection) current = std::int64_t(i) + 1;
  }
  // The groups go into shared ownership so the callback can move the chosen one out after this
  // function has returned.
  auto shared = std::make_shared<std::vector<replayGroup>>(std::move(groups));
  ui.pick("Choose test…", "Select a test to replay.", std::move(items),
          [this, &ui, shared](std::int64_t i) -> Status {
            // An index outside the groups closes the picker with success and changes nothing.
            if (i < 0 || std::size_t(i) >= shared->size()) return {};
            replayGroup& g = (*shared)[std::size_t(i)];
            // The test ID is remembered first, and if that save fails TRY returns its error and
            // the group is not loaded.
            TRY(setReplayPreferences(ui, ui.project.Replay.HideModels, ui.project.Replay.AutoPause, g.key.test.ID));
            loadReplay(ui, std::move(g));
            return {};
          });
  // currentItem is set only when the pick call actually opened a prompt.
  if (ui.prompt) ui.prompt->pick()->currentItem = current;
}

}  // namespace kelmor::ui
