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

constexpr std::array<std::string_view, 6> kViews = {"Power", "Torque", "Manual", "Automatic", "Road load", "AI"};
constexpr Color kEntryFill{30, 37, 49, 255};

}  // namespace

void analyzerPane::draw(UI& ui, engine::Canvas& screen, int x, int y, int width) { ui.drawAnalyzer(screen, x, y, width); }

void UI::drawAnalyzer(engine::Canvas& screen, int x, int y, int w) {
  setupComparison();
  std::vector<reports::Detail> details;
  if (analyzer.plotKind != analyzerAI) {
    loadAnalyzerRoster();
    details = analyzerDetails();
  }
  std::function<void()> exportAction;
  if (!details.empty()) exportAction = [this, details] { exportAnalyzer(details); };
  buttonHint(screen, "Add car…", "", x, y, 115, true, [this] { addAnalyzerCar(); });
  buttonHint(screen, "Export data…", "", x + 122, y, 113, false, std::move(exportAction));
  buttonHint(screen, "Load ref…", "", x + 242, y, 95, false, [this] { analyzerReferenceFile(false); });
  buttonHint(screen, "Save ref…", "", x + 344, y, 95, false, [this] { analyzerReferenceFile(true); });
  buttonHint(screen, "About graph", "", x + 446, y, 105, false, [this] { analyzerHelp(); });
  buttonHint(screen, "CARP variants…", "", x + 558, y, 137, false, [this] { chooseVariants(); });
  // A cancelled roster load stays cancelled until its cars change or the
  // user asks for it here.
  if (!analyzer.rosterCancelled.empty())
    buttonHint(screen, "Load cars again", "", x + 702, y, 150, false, [this] { analyzer.rosterCancelled.clear(); });

  const std::string edited = editor.row.ID;
  for (std::size_t k = 0; k < kViews.size(); ++k) {
    std::function<void()> choose = [this, k] {
      analyzer.plotKind = std::int64_t(k);
      scroll = 0;
    };
    if (k == analyzerRoad && edited.empty()) choose = nullptr;
    buttonHint(screen, kViews[k], "", x + 101 * int(k), y + 40, 95, analyzer.plotKind == std::int64_t(k),
               std::move(choose));
  }
  if (analyzer.plotKind == analyzerAI) {
    drawAnalyzerAI(screen, x, y + 77, w);
    return;
  }
  if (details.empty() || (details.front().Row.ID != edited && details.front().Row.ID != edited + "#draft")) {
    label(screen, "The current configuration cannot be plotted until its parameters are valid.", x, y + 77, w, themeError,
          small);
    return;
  }
  if (analyzer.plotKind == analyzerManual || analyzer.plotKind == analyzerAutomatic) {
    const bool automatic = analyzer.plotKind == analyzerAutomatic;
    std::vector<gearTableSource> sources;
    for (const reports::Detail& d : details) sources.push_back({&d.Row, automatic ? &d.Automatic : &d.Manual});
    drawGearTable(screen, sources, x, y + 77, w);
    return;
  }
  const int C = x + kAnalyzerColumn;
  buttonHint(screen, "Graph", "", C, y + 77, 84, !analyzer.points, [this] {
    analyzer.points = false;
    scroll = 0;
  });
  buttonHint(screen, "Points", "", x + 285, y + 77, 84, analyzer.points, [this] {
    analyzer.points = true;
    scroll = 0;
  });
  buttonHint(screen, "Graph target…", "", x + 375, y + 77, 144, false, [this] { analyzerTarget(); });
  if (analyzer.points) {
    chart.drawPointTable(*this, screen, analyzerChartKey(edited, analyzer.plotKind), C, y + 111, w - kAnalyzerColumn, scroll);
    return;
  }

  // The car list: the first entry stays, the others scroll under it.
  const std::map<std::string, Color> colors = analyzerLineColors(details);
  const std::int64_t count = std::int64_t(details.size());
  const std::int64_t n = analyzerVisibleRows(h, y);
  const bool dirty = editor.dirty || hasPairedDraft();
  const auto entry = [&](std::int64_t j, int b) {
    const reports::Detail& d = details[std::size_t(j)];
    screen.fillRect(x, b, 188, 43, kEntryFill);
    auto c = colors.find(d.Row.ID);
    screen.fillRect(x + 5, b + 7, 10, 10, c == colors.end() ? themeMuted : c->second);
    labelRaw(screen, d.Row.Car, x + 20, b + 3, 138, themeText, small);
    std::string source = d.Row.Source.Name();
    if (j == 0) source += std::string(dirty ? "*" : "") + " · " + tr("Current");
    const bool wide = j == 0 || analyzerVariantID(edited, d.Row.ID);
    labelRaw(screen, source, x + 20, b + 20, wide ? 151 : 104, themeMuted, small);
    buttonHint(screen, "...", "Change line color or width.", x + 156, b + 3, 28, false,
               [this, row = d.Row] { analyzerAction(row); });
    if (j > 0) drawOrderButtons(screen, d.Row.ID, x + 107, b + 21);
  };
  entry(0, y + 111);
  if (n > 1) {
    scroll = std::clamp<std::int64_t>(scroll, 0, std::max<std::int64_t>(0, count - n));
    if (count > n)
      drawListScrollbar(screen, x, y + 158, 187, kAnalyzerEntryPitch * int(n - 1), 8, count - 1, n - 1, &scroll);
    for (std::int64_t j = scroll + 1; j < count && j < n + scroll; ++j)
      entry(j, y + 111 + kAnalyzerEntryPitch * int(j - scroll));
  }

  if (analyzer.plotKind == analyzerRoad) {
    drawAnalyzerRoad(screen, details, C, y + 111, w - kAnalyzerColumn, h - y - 145);
    return;
  }
  int top = y + 111;
  if (const std::optional<vehicle::Specs>& s = details.front().Row.Specs) {
    labelRaw(screen,
             fillFormat(tr("%.1f kW @ %.0f RPM · %.1f N·m @ %.0f RPM"),
                        {formatFixed(s->PeakKW, 1), formatFixed(s->PeakPowerRPM, 0), formatFixed(s->PeakNm, 1),
                         formatFixed(s->PeakTorqueRPM, 0)}),
             x + 198, y + 111, w - 201, themeMuted, small);
    top = y + 131;
  }
  auto [plot, guides] = analyzerDynoPlot(details, analyzer.plotKind);
  if (plot.Series.empty()) return;
  auto payload = std::make_shared<chartPayload>();
  payload->plot = std::move(plot);
  payload->guides = std::move(guides);
  chart.drawPinnedChart(*this, screen, C, top, w - kAnalyzerColumn, h - top - 34, std::move(payload),
                  chartPin{.kind = pinDyno, .metric = analyzer.plotKind, .key = analyzerChartKey(edited, analyzer.plotKind),
                           .test = {}, .curve = {}});
}

}  // namespace kelmor::ui
