// The Settings tab drawn: one column of buttons, each with its current
// value, and the interface zoom's controls below them (the zoom itself is
// the shell's, scale.cpp).
#include "ui/settings/page.h"

#include "base/number.h"
#include "ui/settings.h"
#include "ui/theme.h"
#include "ui/ui.h"

#include <algorithm>
#include <cmath>

namespace kelmor::ui {

// The tab draws through drawSettings.
void settingsPage::draw(UI& ui, engine::Canvas& screen, int x, int y, int width) { drawSettings(ui, screen, x, y, width); }

void settingsPage::drawSettings(UI& ui, engine::Canvas& screen, int x, int y, int width) {
  const workspace::Project& project = ui.project;
  // Values sit 171 px right of x, past the 160 px buttons and an 11 px gap, and take the rest of
  // the width.
  const int vx = x + 171, vw = width - 171;
  // Rows step 43 px apart; each button opens its choice and the value beside it is read from the
  // project or report options on every draw.
  ui.buttonHint(screen, "Interface language", "", x, y, 160, false, [this, &ui] { chooseInterfaceLanguage(ui); });
  ui.labelRaw(screen, std::string(languageName(project.Language)), vx, y + 4, vw, themeText, ui.face);

  ui.buttonHint(screen, "Report language", "", x, y + 43, 160, false, [this, &ui] { chooseReportLanguage(ui); });
  ui.labelRaw(screen, std::string(languageName(ui.reports.options.Language)), vx, y + 47, vw, themeText, ui.face);

  ui.buttonHint(screen, "Scan folder…", "", x, y + 86, 160, false, [&ui] { ui.library.chooseFolder(ui); });
  // The flag that marks the current zoom preset marks this button when neither folder is set.
  ui.buttonHint(screen, "Automatic search", "", x + 168, y + 86, 155,
                project.Folder.empty() && project.GameFolder.empty(), [this, &ui] { automaticSearch(ui); });
  // The shown folder prefers the scan folder, then the game folder, then the library's scan root;
  // e.g. an empty Folder and a GameFolder of "D:/QRX5" show "D:/QRX5".
  const std::string& folder = !project.Folder.empty()       ? project.Folder
                              : !project.GameFolder.empty() ? project.GameFolder
                                                            : ui.library.scanRoot;
  // Fixed wording goes through label and data paths through labelRaw; with nothing found the fixed
  // notice is shown.
  if (folder.empty()) ui.label(screen, "No game folder detected", x, y + 122, width, themeMuted, ui.small);
  else ui.labelRaw(screen, folder, x, y + 122, width, themeMuted, ui.small);

  ui.buttonHint(screen, "Game folder…", "", x, y + 147, 160, false, [this, &ui] { chooseGameFolder(ui); });
  if (project.GameFolder.empty()) ui.label(screen, "Not set", vx, y + 154, vw, themeText, ui.small);
  else ui.labelRaw(screen, project.GameFolder, vx, y + 154, vw, themeText, ui.small);
  ui.label(screen, "Game folders: DATA/CARS, SAVEDATA/CARS and DATA/EXCARS.", x, y + 183, width, themeMuted, ui.small);

  ui.buttonHint(screen, "Columns…", "", x, y + 211, 160, false, [this, &ui] { chooseColumns(ui); });

  ui.buttonHint(screen, "Speed units", "", x, y + 254, 160, false, [this, &ui] { chooseSpeedUnit(ui); });
  ui.label(screen, ui.speed().metresPerSecond() ? "m/s" : "km/h", vx, y + 258, vw, themeText, ui.face);

  ui.buttonHint(screen, "History limit…", "", x, y + 297, 160, false, [this, &ui] { editHistoryLimit(ui); });
  // A stored limit of zero or below reads as Unlimited, matching the prompt's "Enter 0 for
  // unlimited".
  if (project.HistoryLimit <= 0) ui.label(screen, "Unlimited", vx, y + 301, vw, themeText, ui.face);
  else ui.labelRaw(screen, std::to_string(project.HistoryLimit), vx, y + 301, vw, themeText, ui.face);

  drawScaleSettings(ui, screen, x, y + 345, width);
}

void settingsPage::drawScaleSettings(UI& ui, engine::Canvas& screen, int x, int y, int width) {
  uiViewport& viewport = ui.viewport;
  // While the slider is dragged the readout and knob follow the drag value instead of the stored
  // zoom.
  const double z = viewport.sliderDrag ? viewport.sliderValue : ui.storedZoom();
  ui.label(screen, "Interface scale", x, y, 170, themeText, ui.face);
  ui.label(screen, formatFixed(z, 2) + "×", x + 177, y + 3, 85, themeAccent, ui.small);
  // The track is width minus 14, capped at 430 px; at zero or below no track is filled.
  const int n = std::min(width - 14, 430);
  // The slider's 22 px band is recorded on the viewport on every draw, so it always matches what
  // is shown.
  viewport.slider = Rect{x, y + 28, x + n, y + 50};
  if (n > 0) screen.fillRect(x, y + 37, n, 4, themeBorder);
  // The knob's left edge is the zoom's fraction of the kMinZoom to kMaxZoom range times the track
  // width, truncated, less 4 to centre the 9 px knob; e.g. a zoom halfway along a 430 px track
  // puts it at x + 211.
  screen.fillRect(x - 4 + static_cast<int>(std::trunc((z - kMinZoom) / (kMaxZoom - kMinZoom) * n)), y + 30, 9, 18,
                  themeAccent);
  ui.hoverHelp(x, y + 28, n, 22, "Drag to set any scale from 0.50× to 4.00×.");
  int i = 0;
  for (double preset : kZoomPresets) {
    // Presets are 65 px apart; only a preset exactly equal to the shown zoom is marked, so a
    // dragged value between presets marks none.
    ui.buttonHint(screen, formatNumber(preset) + "×", "", x + 65 * i, y + 54, 61, preset == z,
                  [&ui, preset] { ui.setUIZoom(preset); });
    ++i;
  }
  ui.label(screen, "Ctrl +/-: scale · Ctrl+0: reset · Scrollbars or Ctrl+arrows: pan", x, y + 92, width, themeMuted,
           ui.small);
}

}  // namespace kelmor::ui
