// The Reports tab drawn: title, settings line, buttons, the vehicles the
// report names and one band per content switch; a click on a band flips it.
#include "ui/reports/page.h"

#include "ui/locales.h"
#include "ui/reports/formats.h"
#include "ui/settings.h"
#include "ui/ui.h"

namespace kelmor::ui {

void reportsPage::draw(UI& ui, engine::Canvas& screen, int x, int y, int width) { drawReports(ui, screen, x, y, width); }

// In a comparison report, one comparison row replaces the latest, baseline and editor rows. It
// reuses the latest kind, so it flips the same bit, and it counts the comparison's results instead
// of the tab's.
std::vector<reportSwitch> reportsPage::reportSwitches(const UI& ui) const {
  const reports::Options& o = options;
  const std::uint8_t bits = omit;
  std::vector<reportSwitch> rows;
  if (withComparison) {
    rows.push_back({"Comparison results",
                    fillFormat(ui.tr("%d runs from Comparison"), {std::to_string(ui.comparison.results.size())}),
                    !(bits & kOmitLatest), reportSwitch::latest});
  } else {
    rows.push_back({"Latest test results",
                    fillFormat(ui.tr("%d runs, including time series in data exports"), {std::to_string(ui.results.size())}),
                    !(bits & kOmitLatest), reportSwitch::latest});
    // The baseline is opt-in, so its box is filled when its bit is set. The other omit bits are
    // filled when clear.
    rows.push_back({"Baseline results",
                    fillFormat(ui.tr("%d baseline runs from History"), {std::to_string(ui.baseline.size())}),
                    (bits & kWithBaseline) != 0, reportSwitch::baseline});
    // The editor row names the car and the source when the editor holds a row, adding " (draft)"
    // while it is dirty, to match the name reportDraftRow gives.
    std::string editorText = ui.tr("No editor configuration");
    if (!ui.editor.row.ID.empty()) {
      editorText = ui.editor.row.Car + " / " + ui.editor.row.Source.Name();
      if (ui.editor.dirty) editorText += " (draft)";
    }
    rows.push_back({"Current editor configuration", std::move(editorText), !(bits & kOmitEditor), reportSwitch::editor});
  }
  rows.push_back({"Specifications", ui.tr("Power, torque, mass and transmission details"), !o.NoSpecs, reportSwitch::specs});
  rows.push_back({"Rankings", ui.tr("Rankings within each test and setup"), !o.NoRankings, reportSwitch::rankings});
  rows.push_back({"Charts", ui.tr("Time series by test/setup and dyno plots"), !o.NoCharts, reportSwitch::charts});
  rows.push_back({"Reference comparisons", ui.tr("Compatible project targets and the loaded reference profile"),
                  !(bits & kOmitRefs), reportSwitch::references});
  rows.push_back({"Diagnostics",
                  fillFormat(ui.tr("Run notes and %d scan messages"), {std::to_string(ui.library.cat.Diagnostics.size())}),
                  !o.NoDiagnostics, reportSwitch::diagnostics});
  rows.push_back({"Vehicle avatars", ui.tr("Vehicle images in PDF, HTML and Typst"), o.VehicleAvatars, reportSwitch::avatars});
  return rows;
}

// Omit bits are toggled with XOR and option flags are negated, so two clicks on a row always
// restore the previous state.
void reportsPage::flipReportSwitch(reportSwitch::kind k) {
  reports::Options& o = options;
  switch (k) {
    case reportSwitch::latest: omit ^= kOmitLatest; break;
    case reportSwitch::baseline: omit ^= kWithBaseline; break;
    case reportSwitch::editor: omit ^= kOmitEditor; break;
    case reportSwitch::specs: o.NoSpecs = !o.NoSpecs; break;
    case reportSwitch::rankings: o.NoRankings = !o.NoRankings; break;
    case reportSwitch::charts: o.NoCharts = !o.NoCharts; break;
    case reportSwitch::references: omit ^= kOmitRefs; break;
    case reportSwitch::diagnostics: o.NoDiagnostics = !o.NoDiagnostics; break;
    case reportSwitch::avatars: o.VehicleAvatars = !o.VehicleAvatars; break;
  }
}

// Fixed pixel offsets: title, then settings line at +25, buttons at +53, vehicle list at +97,
// contents heading at +119, bands from +146.
void reportsPage::drawReports(UI& ui, engine::Canvas& screen, int x, int y, int W) {
  const reports::Options& o = options;
  ui.labelRaw(screen, o.Title, x, y, W, themeText, ui.face);
  ui.labelRaw(screen,
              fillFormat("%s · %s · %s", {ui.tr(o.Layout), languageName(o.Language), o.Paper}),
              x, y + 25, W, themeMuted, ui.small);

  ui.buttonHint(screen, "Export report…", "", x, y + 53, 131, true, [this, &ui] { exportReport(ui); });
  ui.buttonHint(screen, "Title…", "", x + 138, y + 53, 85, false, [this, &ui] { editReportTitle(ui); });
  ui.buttonHint(screen, "Report language", "", x + 230, y + 53, 142, false,
                [&ui] { ui.settings.chooseReportLanguage(ui); });
  ui.buttonHint(screen, "Vehicles in report", "", x + 379, y + 53, 147, false, [this, &ui] { showReportVehicles(ui); });
  ui.buttonHint(screen, "Settings JSON…", "", x + 533, y + 53, 139, false, [this, &ui] { loadReportSettings(ui); });

  std::string names;
  // The list is recomputed on every draw from the current switches, so it follows each flip at
  // once.
  for (const library::Row& r : reportVehicles(ui)) {
    if (!names.empty()) names += ", ";
    names += r.Car;
  }
  ui.labelRaw(screen, ui.tr("Vehicles in report") + ": " + names, x, y + 97, W, themeMuted, ui.small);
  ui.label(screen, "Report contents", x, y + 119, W, themeAccent, ui.face);

  const std::vector<reportSwitch> rows = reportSwitches(ui);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const reportSwitch& s = rows[i];
    // Bands are 30 pixels high, one every 32 pixels; e.g. row 2 starts at y + 210.
    const int top = y + 146 + 32 * int(i);
    // Row colours alternate by index, starting with the header colour.
    screen.fillRect(x, top, W, 30, i % 2 == 0 ? themeHeader : themePanel);
    checkBox(screen, x + 8, top + 8, s.on, themeAccent);
    ui.label(screen, s.title, x + 29, top + 6, 220, themeText, ui.small);
    ui.labelRaw(screen, s.detail, x + 254, top + 6, W - 262, themeMuted, ui.small);
    // The hit covers the whole band and captures the row's kind, not its index, so a click flips
    // the right setting whichever rows are shown.
    ui.addHit({x, top, x + W, top + 30}, [this, k = s.which] { flipReportSwitch(k); });
  }
}

}  // namespace kelmor::ui
