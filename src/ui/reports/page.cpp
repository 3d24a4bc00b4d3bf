// The Reports tab drawn: title, settings line, buttons, the vehicles the
// report names and one band per content switch; a click on a band flips it.
#include "ui/reports/page.h"

#include "ui/locales.h"
#include "ui/reports/formats.h"
#include "ui/settings.h"
#include "ui/ui.h"

namespace kelmor::ui {

void reportsPage::draw(UI& ui, engine::Canvas& screen, int x, int y, int width) { ui.drawReports(screen, x, y, width); }

std::vector<reportSwitch> UI::reportSwitches() const {
  const reports::Options& o = reports.options;
  const std::uint8_t bits = reports.omit;
  std::vector<reportSwitch> rows;
  if (reports.withComparison) {
    rows.push_back({"Comparison results", fillFormat(tr("%d runs from Comparison"), {std::to_string(comparison.results.size())}),
                    !(bits & kOmitLatest), reportSwitch::latest});
  } else {
    rows.push_back({"Latest test results",
                    fillFormat(tr("%d runs, including time series in data exports"), {std::to_string(results.size())}),
                    !(bits & kOmitLatest), reportSwitch::latest});
    rows.push_back({"Baseline results", fillFormat(tr("%d baseline runs from History"), {std::to_string(baseline.size())}),
                    (bits & kWithBaseline) != 0, reportSwitch::baseline});
    std::string editorText = tr("No editor configuration");
    if (!editor.row.ID.empty()) {
      editorText = editor.row.Car + " / " + editor.row.Source.Name();
      if (editor.dirty) editorText += " (draft)";
    }
    rows.push_back({"Current editor configuration", std::move(editorText), !(bits & kOmitEditor), reportSwitch::editor});
  }
  rows.push_back({"Specifications", tr("Power, torque, mass and transmission details"), !o.NoSpecs, reportSwitch::specs});
  rows.push_back({"Rankings", tr("Rankings within each test and setup"), !o.NoRankings, reportSwitch::rankings});
  rows.push_back({"Charts", tr("Time series by test/setup and dyno plots"), !o.NoCharts, reportSwitch::charts});
  rows.push_back({"Reference comparisons", tr("Compatible project targets and the loaded reference profile"),
                  !(bits & kOmitRefs), reportSwitch::references});
  rows.push_back({"Diagnostics",
                  fillFormat(tr("Run notes and %d scan messages"), {std::to_string(library.cat.Diagnostics.size())}),
                  !o.NoDiagnostics, reportSwitch::diagnostics});
  rows.push_back({"Vehicle avatars", tr("Vehicle images in PDF, HTML and Typst"), o.VehicleAvatars, reportSwitch::avatars});
  return rows;
}

void UI::flipReportSwitch(reportSwitch::kind k) {
  reports::Options& o = reports.options;
  switch (k) {
    case reportSwitch::latest: reports.omit ^= kOmitLatest; break;
    case reportSwitch::baseline: reports.omit ^= kWithBaseline; break;
    case reportSwitch::editor: reports.omit ^= kOmitEditor; break;
    case reportSwitch::specs: o.NoSpecs = !o.NoSpecs; break;
    case reportSwitch::rankings: o.NoRankings = !o.NoRankings; break;
    case reportSwitch::charts: o.NoCharts = !o.NoCharts; break;
    case reportSwitch::references: reports.omit ^= kOmitRefs; break;
    case reportSwitch::diagnostics: o.NoDiagnostics = !o.NoDiagnostics; break;
    case reportSwitch::avatars: o.VehicleAvatars = !o.VehicleAvatars; break;
  }
}

void UI::drawReports(engine::Canvas& screen, int x, int y, int W) {
  const reports::Options& o = reports.options;
  labelRaw(screen, o.Title, x, y, W, themeText, face);
  labelRaw(screen,
           fillFormat("%s · %s · %s", {tr(o.Layout), languageName(o.Language), o.Paper}),
           x, y + 25, W, themeMuted, small);

  buttonHint(screen, "Export report…", "", x, y + 53, 131, true, [this] { exportReport(); });
  buttonHint(screen, "Title…", "", x + 138, y + 53, 85, false, [this] { editReportTitle(); });
  buttonHint(screen, "Report language", "", x + 230, y + 53, 142, false, [this] { settings.chooseReportLanguage(*this); });
  buttonHint(screen, "Vehicles in report", "", x + 379, y + 53, 147, false, [this] { showReportVehicles(); });
  buttonHint(screen, "Settings JSON…", "", x + 533, y + 53, 139, false, [this] { loadReportSettings(); });

  std::string names;
  for (const library::Row& r : reportVehicles()) {
    if (!names.empty()) names += ", ";
    names += r.Car;
  }
  labelRaw(screen, tr("Vehicles in report") + ": " + names, x, y + 97, W, themeMuted, small);
  label(screen, "Report contents", x, y + 119, W, themeAccent, face);

  const std::vector<reportSwitch> rows = reportSwitches();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const reportSwitch& s = rows[i];
    const int top = y + 146 + 32 * int(i);
    screen.fillRect(x, top, W, 30, i % 2 == 0 ? themeHeader : themePanel);
    checkBox(screen, x + 8, top + 8, s.on, themeAccent);
    label(screen, s.title, x + 29, top + 6, 220, themeText, small);
    labelRaw(screen, s.detail, x + 254, top + 6, W - 262, themeMuted, small);
    addHit({x, top, x + W, top + 30}, [this, k = s.which] { flipReportSwitch(k); });
  }
}

}  // namespace kelmor::ui
