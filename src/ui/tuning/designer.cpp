// The Vehicle Editor's designer pane: the ways into the CARP designer,
// tuning and AI calibration, with the tuning panel below them.
#include "ui/tuning/tuning.h"

#include "ui/aidriver/settings.h"
#include "ui/ui.h"

namespace kelmor::ui {

void editorPage::drawDesigner(UI& ui, engine::Canvas& screen, int x, int y, int w) {
  // Every button needs the UI to be idle; all but "Start from scratch" also need an open row.
  const bool idle = !ui.busy();
  const bool open = !row.ID.empty();
  // A disabled button gets no action at all rather than an action that checks the flag itself.
  auto when = [](bool enabled, std::function<void()> action) { return enabled ? std::move(action) : nullptr; };
  ui.label(screen, "Build a CARP from vehicle specifications", x, y, w, themeText, ui.face);
  ui.buttonHint(screen, "From current CARP…", "", x, y + 30, 206, true,
                when(idle && open, [this, &ui] { openCARPDesigner(ui, false); }));
  ui.buttonHint(screen, "Start from scratch…", "", x + 214, y + 30, 198, false,
                when(idle, [this, &ui] { openCARPDesigner(ui, true); }));
  ui.buttonHint(screen, "Quick test tuning", "", x + w - 162, y + 30, 162, false,
                when(idle && open, [&ui] { quickTuningList(ui); }));
  ui.label(screen, "Set vehicle specifications and calibrate against several tests at once.", x, y + 73, w - 162,
           themeMuted, ui.small);
  ui.buttonHint(screen, "AI calibration…", "", x + w - 162, y + 65, 162, false,
                when(idle && open, [&ui] { chooseAIDesigner(ui); }));
  const fittingPane& f = ui.fitting;
  // The tuning panel is drawn only when there is something to show: a run in progress, a result or
  // a problem.
  if (f.running || f.result || !f.problem.empty()) drawTuning(ui, screen, x, y + 102, w);
}

void quickTuningList(UI& ui) {
  ui.pick("Quick test tuning", "Adjust one setting for an individual test.",
          {{"Find manual shift RPM…", "Test only: changes when the driver shifts."},
           {"Tune the highest manual gear…", "Car setting: a new ratio can be saved to CARP."},
           {"Advanced tuning…", "Open a saved tuning plan."}},
          [&ui](std::int64_t i) -> Status {
            // The indexes follow the order of the three rows above; any other index does nothing
            // and is accepted.
            if (i == 0) quickTuning(ui, false);
            if (i == 1) quickTuning(ui, true);
            if (i == 2) advancedTuning(ui);
            return {};
          });
}

}  // namespace kelmor::ui
