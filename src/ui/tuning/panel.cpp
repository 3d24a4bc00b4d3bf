// The tuning panel: its buttons, and the running, problem or result view
// below them.
#include "ui/tuning/tuning.h"

#include "base/number.h"
#include "ui/locales.h"
#include "ui/ui.h"

#include <algorithm>
#include <cmath>

namespace kelmor::ui {

// State comes from fitDraftState: 1 means the draft is still the tuning input, 2 means it equals
// the candidate, and 3 means the candidate equals the input. 0 and every other value give the
// stale message.
std::string_view fitStateLine(int state, bool dirty, const fitSetup& setup) {
  switch (state) {
    case 1:
      return "New CARP settings are ready to save.";
    case 2:
      // dirty tells an applied but unsaved candidate from one already written to the slot.
      return dirty ? "Applied to the draft · not saved to disk." : "Applied and saved to this slot.";
    case 3:
      return setup.ShiftOnly() ? "Shift RPM is used by the test driver. The CARP does not need saving."
                               : "No car settings changed. There is no CARP file to save from this result.";
    default:
      return "Candidate belongs to a different or modified draft. Run tuning again.";
  }
}

// Finishing is judged before improvement: with 3 goals and 2 reached, the headline is "some tests
// did not finish" whatever the scores.
headline fitHeadline(const optimization::Result& r) {
  const std::size_t n = r.Goals.size();
  const std::size_t reached = static_cast<std::size_t>(
      std::count_if(r.Goals.begin(), r.Goals.end(), [](const optimization::GoalResult& g) { return g.After.has_value(); }));
  if (reached == 0) return {"Tuning complete · no test finished", themeError};
  if (reached < n) return {"Tuning complete · some tests did not finish", themeError};
  // A lower score is better, and an equal score counts as no better setting.
  if (!(r.After < r.Before)) return {"Tuning complete · no better settings found", themeMuted};
  return {"Found a better setting", themeGood};
}

Color afterCellColor(const optimization::GoalResult& g) {
  if (!g.After) return themeError;
  if (!g.Before) return themeGood;
  // With a target, d is how much closer After came: target 10, before 12, after 10.5 gives 2 − 0.5
  // = 1.5, which is good. Without one, top speed tests want a larger After and timed tests a
  // smaller one.
  const double b = *g.Before, a = *g.After, t = g.Goal.Target;
  double d = 0;
  if (t > 0) d = std::abs(b - t) - std::abs(a - t);
  else d = g.Goal.Test.Top ? a - b : b - a;
  // Changes within ±0.0005 are treated as no change and shown muted.
  if (d > 0.0005) return themeGood;
  if (d < -0.0005) return themeError;
  return themeMuted;
}

std::string fitShiftSummary(const UI& ui, const simulation::Strategy& before, const simulation::Strategy& after,
                            const vehicle::Document& candidate) {
  // A ShiftFraction of 0 is read as 0.98, the same value tuningDriver sets.
  const double b = before.ShiftFraction == 0 ? 0.98 : before.ShiftFraction;
  const double a = after.ShiftFraction == 0 ? 0.98 : after.ShiftFraction;
  // In force mode the figure is a cap, shown as a percentage: 0.98 shows as 98.0%.
  if (after.Mode == simulation::ModeForce)
    return fillFormat(ui.tr("Manual shift RPM cap: %.1f%% → %.1f%% of redline."),
                      {formatFixed(100 * b, 1), formatFixed(100 * a, 1)});
  Result<vehicle::Engine> e = vehicle::EngineOf(candidate);
  // Without engine data the fractions cannot become RPM, so percentages are shown instead.
  if (!e)
    return fillFormat(ui.tr("Manual shift RPM: %.1f%% → %.1f%% of redline"),
                      {formatFixed(100 * b, 1), formatFixed(100 * a, 1)});
  // RPM is the fraction times the redline: 0.9 of a 7000 redline shows as 6300.
  return fillFormat(ui.tr("Manual shift RPM: %.0f → %.0f RPM"),
                    {formatFixed(b * e->Redline, 0), formatFixed(a * e->Redline, 0)});
}

namespace {

std::string valueText(const UI& ui, const std::optional<double>& v, const std::string& unit) {
  if (!v) return ui.tr("Not reached");
  return formatFixed(*v, 3) + " " + ui.tr(unit);
}

void drawResult(UI& ui, engine::Canvas& screen, int x, int y, int w) {
  const fittingPane& f = ui.fitting;
  // The caller draws this only when a result exists, so the dereference relies on that check.
  const optimization::Result& r = *f.result;
  const headline head = fitHeadline(r);
  ui.label(screen, head.text, x, y + 98, w, head.colour, ui.face);
  const int state = fitDraftState(ui);
  ui.label(screen, fitStateLine(state, ui.editor.dirty, f.setup), x, y + 123, w, themeMuted, ui.small);
  // L is the y of the next line; it moves down when the gear line is shown.
  int L = y + 141;
  if (f.setup.GearChanged) {
    ui.labelRaw(screen,
                fillFormat(ui.tr("Highest gear: %.2f → %.2f RPM per m/s"),
                           {formatFixed(f.setup.BeforeGear, 2), formatFixed(f.setup.AfterGear, 2)}),
                x, L, w, themeText, ui.small);
    L = y + 159;
  }
  if (f.setup.UsesShifts()) {
    const std::string summary = fitShiftSummary(ui, f.setup.Strategy, r.Strategy, r.Candidate);
    ui.labelRaw(screen, summary, x, L, w, themeMuted, ui.small);
    ui.hoverHelp(x, L, w, 18, summary);
    L += 18;
  }
  // A stale candidate (state 0) offers no action buttons.
  if (state != 0) {
    const bool idle = !ui.busy();
    const library::Row& row = ui.editor.row;
    // Saving is offered when the candidate has not been applied yet (1), or has been applied but
    // not saved (2 while dirty).
    const bool save = state == 1 || (state == 2 && ui.editor.dirty);
    if (save) {
      const std::string name = row.Source.Name();
      const std::string source = row.Source.Path + (row.Source.Entry.empty() ? "" : "::" + row.Source.Entry);
      ui.buttonHint(screen, fillFormat(ui.tr("Save to %s"), {name}), source, x, L, 220, true,
                    idle ? std::function<void()>([&ui] { saveFitCandidate(ui); }) : nullptr);
    }
    if (state == 1)
      ui.buttonHint(screen, "Try in draft", "", x + 227, L, 156, false,
                    idle ? std::function<void()>([&ui] { applyFitCandidate(ui); }) : nullptr);
    const std::string& mode = r.Strategy.Mode;
    const bool openable = mode.empty() || mode == simulation::ModeAuto || mode == simulation::ModeRedline ||
                          mode == simulation::ModeForce;
    // The graph button takes the second slot when Save is shown, and is the primary button only
    // when Save is absent.
    if ((state == 2 || state == 3) && openable)
      ui.buttonHint(screen, "Open test graph", "Open the same tests with the tuned settings and road conditions.",
                    save ? x + 227 : x, L, 195, !save, [&ui] { useFitStrategy(ui); });
    L += 35;
  }
  static const std::vector<std::string> headers = {"Test", "Target", "Before", "After"};
  // The first column takes what the other three leave, but never less than 120 pixels.
  std::vector<std::int64_t> widths = {std::max(120, w - 380), 135, 115, 115};
  std::vector<tableRow> rows;
  rows.reserve(r.Goals.size());
  for (const optimization::GoalResult& g : r.Goals) {
    tableRow row;
    row.cells.push_back({g.Goal.Test.ID, "", std::nullopt, std::nullopt});
    row.cells.push_back(
        {g.Goal.Target > 0 ? formatFixed(g.Goal.Target, 3) + " " + ui.tr(g.Unit) : ui.tr("Best possible"), "",
         std::nullopt, std::nullopt});
    row.cells.push_back({valueText(ui, g.Before, g.Unit), "", std::nullopt, std::nullopt});
    row.cells.push_back({valueText(ui, g.After, g.Unit), "", afterCellColor(g), std::nullopt});
    rows.push_back(std::move(row));
  }
  ui.drawDataTable(screen, "tuning", x, L + 2, w, 24, ui.scroll, headers, widths, rows);
}

}  // namespace

void drawTuning(UI& ui, engine::Canvas& screen, int x, int y, int w) {
  fittingPane& f = ui.fitting;
  // J is half the width after a 12-pixel gap between the two buttons.
  const int J = (w - 12) / 2;
  // The buttons are disabled while tuning runs or other work is busy.
  const bool idle = !f.running && !ui.busy();
  auto when = [idle](std::function<void()> action) { return idle ? std::move(action) : nullptr; };
  ui.label(screen, "What do you want to tune?", x, y, w - 174, themeText, ui.face);
  ui.buttonHint(screen, "Advanced tuning…", "", x + w - 164, y - 4, 164, false, when([&ui] { advancedTuning(ui); }));
  ui.buttonHint(screen, "Find manual shift RPM…", "", x, y + 32, J, false, when([&ui] { quickTuning(ui, false); }));
  ui.buttonHint(screen, "Tune the highest manual gear…", "", x + J + 12, y + 32, J, false,
                when([&ui] { quickTuning(ui, true); }));
  ui.label(screen, "Test only: changes when the driver shifts.", x + 4, y + 67, J - 8, themeMuted, ui.small);
  ui.label(screen, "Car setting: a new ratio can be saved to CARP.", x + J + 16, y + 67, J - 8, themeMuted, ui.small);

  if (f.running) {
    ui.buttonHint(screen, "Cancel", "", x + w - 98, y + 98, 98, false,
                  f.cancelling ? nullptr : std::function<void()>([&ui] {
                    ui.fitting.cancelling = true;
                    if (ui.stop) ui.stop();
                  }));
    const std::string text =
        f.cancelling ? ui.tr("Cancelling…")
                     : fillFormat(ui.tr("Running simulations · %d candidates evaluated"),
                                  {std::to_string(f.evaluations->load(std::memory_order_relaxed))});
    ui.labelRaw(screen, text, x, y + 103, w - 108, themeAccent, ui.face);
    return;
  }
  if (!f.problem.empty()) {
    std::string text = ui.tr(kTuningCancelled);
    // A cancellation shows alone. A failure adds its own message unless that message is just
    // "Tuning failed", which would otherwise repeat.
    if (f.problem != kTuningCancelled) {
      text = ui.tr("Tuning failed");
      if (f.problem != "Tuning failed") text += " · " + ui.tr(f.problem);
    }
    ui.labelRaw(screen, text, x, y + 98, w - 107, themeError, ui.small);
    ui.buttonHint(screen, "Details", "", x + w - 97, y + 93, 97, false,
                  [&ui] { ui.info("Details", ui.fitting.problem); });
    return;
  }
  // A result is drawn only after the running and problem cases have returned.
  if (f.result) drawResult(ui, screen, x, y, w);
}

}  // namespace kelmor::ui
