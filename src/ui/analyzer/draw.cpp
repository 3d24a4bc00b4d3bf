// Drawing the Analyzer pane: its two button rows, the car list in the left
// column and the view's content beside it.
#include "ui/analyzer/pane.h"

#include "base/number.h"
#include "ui/analyzer/analysis.h"
#include "ui/locales.h"
#include "ui/ui.h"

#include <algorithm>
#include <array>

namespace kelmor::ui {

namespace {

// Indexed by analyzerView: the button at position k sets plotKind to k, so this order must match
// the enum.
constexpr std::array<std::string_view, 6> kViews = {"Power", "Torque", "Manual", "Automatic", "Road load", "AI"};
constexpr Color kEntryFill{30, 37, 49, 255};

}  // namespace

void analyzerPane::draw(UI& ui, engine::Canvas& screen, int x, int y, int width) { drawAnalyzer(ui, screen, x, y, width); }

void analyzerPane::drawAnalyzer(UI& ui, engine::Canvas& screen, int x, int y, int w) {
  // Runs every frame, before any comparison row is read below.
  ui.comparison.setupComparison(ui);
  std::vector<reports::Detail> details;
  // The AI view draws from its own run sets, so it loads no roster and leaves details empty, which
  // also leaves exportAction unset.
  if (plotKind != analyzerAI) {
    loadAnalyzerRoster(ui);
    details = analyzerDetails(ui);
  }
  std::function<void()> exportAction;
  // details is copied into the action, since this local vector ends with the frame.
  if (!details.empty()) exportAction = [&ui, details] { ui.reports.exportAnalyzer(ui, details); };
  ui.buttonHint(screen, "Add car…", "", x, y, 115, true, [this, &ui] { addAnalyzerCar(ui); });
  ui.buttonHint(screen, "Export data…", "", x + 122, y, 113, false, std::move(exportAction));
  ui.buttonHint(screen, "Load ref…", "", x + 242, y, 95, false, [this, &ui] { analyzerReferenceFile(ui, false); });
  ui.buttonHint(screen, "Save ref…", "", x + 344, y, 95, false, [this, &ui] { analyzerReferenceFile(ui, true); });
  ui.buttonHint(screen, "About graph", "", x + 446, y, 105, false, [this, &ui] { analyzerHelp(ui); });
  ui.buttonHint(screen, "CARP variants…", "", x + 558, y, 137, false, [&ui] { ui.editor.chooseVariants(ui); });
  // A cancelled roster load stays cancelled until its cars change or the
  // user asks for it here.
  if (!rosterCancelled.empty())
    ui.buttonHint(screen, "Load cars again", "", x + 702, y, 150, false, [this] { rosterCancelled.clear(); });

  const std::string edited = ui.editor.row.ID;
  for (std::size_t k = 0; k < kViews.size(); ++k) {
    std::function<void()> choose = [this, &ui, k] {
      plotKind = std::int64_t(k);
      ui.scroll = 0;
    };
    // With no edited configuration, the Road load button gets no action.
    if (k == analyzerRoad && edited.empty()) choose = nullptr;
    ui.buttonHint(screen, kViews[k], "", x + 101 * int(k), y + 40, 95, plotKind == std::int64_t(k), std::move(choose));
  }
  if (plotKind == analyzerAI) {
    drawAnalyzerAI(ui, screen, x, y + 77, w);
    return;
  }
  // analyzerDetails lists the edited configuration first only when its analysis succeeds; if the
  // first entry is anything else, that analysis failed and only this message is shown.
  if (details.empty() || (details.front().Row.ID != edited && details.front().Row.ID != edited + "#draft")) {
    ui.label(screen, "The current configuration cannot be plotted until its parameters are valid.", x, y + 77, w,
             themeError, ui.small);
    return;
  }
  if (plotKind == analyzerManual || plotKind == analyzerAutomatic) {
    const bool automatic = plotKind == analyzerAutomatic;
    std::vector<gearTableSource> sources;
    // Each source points into details, which lives until drawGearTable returns.
    for (const reports::Detail& d : details) sources.push_back({&d.Row, automatic ? &d.Automatic : &d.Manual});
    drawGearTable(ui, screen, sources, x, y + 77, w);
    return;
  }
  const int C = x + kAnalyzerColumn;
  ui.buttonHint(screen, "Graph", "", C, y + 77, 84, !points, [this, &ui] {
    points = false;
    ui.scroll = 0;
  });
  ui.buttonHint(screen, "Points", "", x + 285, y + 77, 84, points, [this, &ui] {
    points = true;
    ui.scroll = 0;
  });
  ui.buttonHint(screen, "Graph target…", "", x + 375, y + 77, 144, false, [this, &ui] { analyzerTarget(ui); });
  if (points) {
    ui.chart.drawPointTable(ui, screen, analyzerChartKey(edited, plotKind), C, y + 111, w - kAnalyzerColumn, ui.scroll);
    return;
  }

  // The car list: the first entry stays, the others scroll under it.
  const std::map<std::string, Color> lineColors = analyzerLineColors(details);
  const std::int64_t count = std::int64_t(details.size());
  // n counts the pinned first entry too, so only n − 1 entries scroll.
  const std::int64_t n = analyzerVisibleRows(ui.h, y);
  const bool dirty = ui.editor.dirty || ui.editor.hasPairedDraft(ui);
  const auto entry = [&](std::int64_t j, int b) {
    const reports::Detail& d = details[std::size_t(j)];
    screen.fillRect(x, b, 188, 43, kEntryFill);
    auto c = lineColors.find(d.Row.ID);
    screen.fillRect(x + 5, b + 7, 10, 10, c == lineColors.end() ? themeMuted : c->second);
    ui.labelRaw(screen, d.Row.Car, x + 20, b + 3, 138, themeText, ui.small);
    std::string source = d.Row.Source.Name();
    // Only the first entry is marked Current, with "*" when the editor or its paired draft is
    // unsaved.
    if (j == 0) source += std::string(dirty ? "*" : "") + " · " + ui.tr("Current");
    const bool wide = j == 0 || analyzerVariantID(edited, d.Row.ID);
    ui.labelRaw(screen, source, x + 20, b + 20, wide ? 151 : 104, themeMuted, ui.small);
    ui.buttonHint(screen, "...", "Change line color or width.", x + 156, b + 3, 28, false,
                  [this, &ui, row = d.Row] { analyzerAction(ui, row); });
    if (j > 0) ui.comparison.drawOrderButtons(ui, screen, d.Row.ID, x + 107, b + 21);
  };
  entry(0, y + 111);
  if (n > 1) {
    // Scroll stays within 0 to count − n. With 10 entries and n = 4 it runs 0 to 6, and at 6 the
    // loop draws entries 7, 8 and 9 in slots 1 to 3, each 47 px below the one before.
    ui.scroll = std::clamp<std::int64_t>(ui.scroll, 0, std::max<std::int64_t>(0, count - n));
    if (count > n)
      ui.drawListScrollbar(screen, x, y + 158, 187, kAnalyzerEntryPitch * int(n - 1), 8, count - 1, n - 1, &ui.scroll);
    for (std::int64_t j = ui.scroll + 1; j < count && j < n + ui.scroll; ++j)
      entry(j, y + 111 + kAnalyzerEntryPitch * int(j - ui.scroll));
  }

  if (plotKind == analyzerRoad) {
    // Road load draws its own chart and skips the dyno path below.
    drawAnalyzerRoad(ui, screen, details, C, y + 111, w - kAnalyzerColumn, ui.h - y - 145);
    return;
  }
  int top = y + 111;
  // The first entry's peak figures take one text line, which moves the chart 20 px down.
  if (const std::optional<vehicle::Specs>& s = details.front().Row.Specs) {
    ui.labelRaw(screen,
                fillFormat(ui.tr("%.1f kW @ %.0f RPM · %.1f N·m @ %.0f RPM"),
                           {formatFixed(s->PeakKW, 1), formatFixed(s->PeakPowerRPM, 0), formatFixed(s->PeakNm, 1),
                            formatFixed(s->PeakTorqueRPM, 0)}),
                x + 198, y + 111, w - 201, themeMuted, ui.small);
    top = y + 131;
  }
  auto [plot, guides] = analyzerDynoPlot(ui, details, plotKind);
  // An empty series list, for example when no entry has dyno data, draws nothing.
  if (plot.Series.empty()) return;
  auto payload = std::make_shared<chartPayload>();
  payload->plot = std::move(plot);
  payload->guides = std::move(guides);
  ui.chart.drawPinnedChart(ui, screen, C, top, w - kAnalyzerColumn, ui.h - top - 34, std::move(payload),
                     chartPin{.kind = pinDyno, .metric = plotKind, .key = analyzerChartKey(edited, plotKind),
                              .test = {}, .curve = {}});
}

}  // namespace kelmor::ui
