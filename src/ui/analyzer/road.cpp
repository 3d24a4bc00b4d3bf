// The Road load view: each car's best manual drive force over road speed,
// and for the first car the drag it meets and the traction its tyres allow,
// with the road-force targets of the compared vehicles.
#include "ui/analyzer/pane.h"

#include "ui/analyzer/analysis.h"
#include "ui/editor/paired_slot.h"
#include "ui/editor/value_dialogs.h"
#include "ui/reference/forms.h"
#include "ui/reference/targets.h"
#include "ui/ui.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace kelmor::ui {

// Builds the road-load chart from the details in order. A first detail that is the edited
// configuration uses the draft's curve, computed once and then kept. A variant of the edited
// configuration is read and computed on every call. Any other row uses the curve stored in `road`
// under its ID. Rows with no curve add nothing, and drag and traction come only from the first
// detail.
std::pair<charts::Plot, std::vector<chartGuide>> analyzerPane::analyzerRoadPlot(
    UI& ui, const std::vector<reports::Detail>& details, const chartSources* shown) {
  charts::Plot plot;
  plot.Title = "Road load · manual gears · idealized dry surface";
  plot.X = "km/h";
  plot.Y = "Force [N]";
  const std::map<std::string, Color> lineColors = analyzerLineColors(details);
  const editorState& e = shown != nullptr ? shown->editor : ui.editor.state();
  const std::string edited = e.row.ID;
  // A preview's copy brings its own curve (emptied when the candidate
  // differs); the draft's is kept in the pane until the draft changes.
  std::vector<vehicle::RoadPoint> candidate;
  if (shown != nullptr) candidate = shown->roadPlot;
  // For a preview the computed curve lands in the local copy, so the pane's own cached draft curve
  // is left as it was.
  std::vector<vehicle::RoadPoint>& draftCurve = shown != nullptr ? candidate : roadPlot;
  charts::Series drag{.Name = ui.tr("Drag"), .Points = {}, .Color = {}, .Dashed = true, .Dotted = false, .Width = 0};
  charts::Series traction{.Name = ui.tr("Traction"), .Points = {}, .Color = {}, .Dashed = true, .Dotted = false,
                          .Width = 0};
  for (std::size_t j = 0; j < details.size(); ++j) {
    const library::Row& row = details[j].Row;
    std::vector<vehicle::RoadPoint> variant;
    const std::vector<vehicle::RoadPoint>* curve = nullptr;
    // Only index 0 can be the draft, and only while some configuration is open; its ID must begin
    // with the edited one.
    if (j == 0 && !edited.empty() && row.ID.starts_with(edited)) {
      if (draftCurve.empty()) {
        const vehicle::Document* paired = nullptr;
        pairedSlot slot;
        // Only a ZRK document looks up a paired CARP text; for others `paired` stays null.
        if (e.doc.Kind() == vehicle::Kind::ZRK) {
          slot = analyzerPairedSlot(ui, e);
          paired = slot.doc;
        }
        // A failure leaves it empty: the next call tries again.
        if (Result<std::vector<vehicle::RoadPoint>> r = analyzerRoadWithPair(e.doc, paired, e.row))
          draftCurve = std::move(*r);
      }
      curve = &draftCurve;
    } else if (analyzerVariantID(edited, row.ID)) {
      // A variant's curve is not cached here: a failed read or analysis leaves `variant` empty,
      // which then adds no drive line.
      variantDocuments v = ui.editor.analyzerVariant(ui, row);
      if (v.status)
        if (Result<std::vector<vehicle::RoadPoint>> r =
                analyzerRoadWithPair(v.doc, v.chassis ? &*v.chassis : nullptr, row))
          variant = std::move(*r);
      curve = &variant;
    } else if (auto it = road.find(row.ID); it != road.end()) {
      curve = &it->second;
    }
    if (curve == nullptr) continue;
    charts::Series drive;
    drive.Name = row.Car + " / " + row.Source.Name() + " · " + ui.tr("Drive");
    if (auto c = lineColors.find(row.ID); c != lineColors.end()) drive.Color = c->second;
    auto w = widths.find(row.ID);
    drive.Width = w == widths.end() ? 0.0f : w->second;
    for (const vehicle::RoadPoint& p : *curve) drive.Points.push_back({p.KMH, p.DriveN});
    // When the first detail had no curve it was skipped, so no drag or traction lines are drawn at
    // all.
    if (j == 0)
      for (const vehicle::RoadPoint& p : *curve) {
        drag.Points.push_back({p.KMH, p.DragN});
        traction.Points.push_back({p.KMH, p.TractionEstimateN});
      }
    if (!drive.Points.empty()) plot.Series.push_back(std::move(drive));
  }
  // Example: with car lines using sequence colours 0 and 2, drag takes 1 and traction, searching
  // on from 2, takes 3.
  if (!drag.Points.empty()) {
    // Two colours no car line has: the first free ones of the sequence.
    std::vector<Color> used;
    for (const auto& [id, c] : lineColors) used.push_back(c);
    const auto isUsed = [&](const Color& c) { return std::find(used.begin(), used.end(), c) != used.end(); };
    std::uint32_t at = 0;
    Color c = autoPlotColor(at);
    while (isUsed(c)) c = autoPlotColor(++at);
    drag.Color = c;
    used.push_back(c);
    c = autoPlotColor(++at);
    while (isUsed(c)) c = autoPlotColor(++at);
    traction.Color = c;
    plot.Series.push_back(std::move(drag));
    plot.Series.push_back(std::move(traction));
  }
  std::vector<chartGuide> guides;
  // With no series there is no chart to put guides on, so reference targets are not looked up.
  if (plot.Series.empty()) return {std::move(plot), std::move(guides)};
  std::set<std::string> vehicles;
  for (const reports::Detail& d : details) {
    // Each vehicle yields at most one guide, however many details share it.
    if (!vehicles.insert(d.Row.VehicleID).second) continue;
    auto profile = ui.project.References.find(d.Row.VehicleID);
    if (profile == ui.project.References.end()) continue;
    const std::vector<reference::Metric>& metrics = profile->second.Metrics;
    for (std::size_t i = 0; i < metrics.size(); ++i) {
      const reference::Metric& m = metrics[i];
      // Only the first usable road-force metric counts: newtons, not a test entry, finite and
      // non-negative; its index in Metrics goes to targetGuide.
      if (m.Name != "road-force" || m.Unit != "N" || m.Test || !std::isfinite(m.Value) || m.Value < 0) continue;
      guides.push_back(targetGuide(ui, std::int64_t(i), true, dynoTargetName(ui.tr("Target"), m.Value, "N", d.Row.Car),
                                   m.Value, d.Row, m));
      break;
    }
  }
  return {std::move(plot), std::move(guides)};
}

void analyzerPane::drawAnalyzerRoad(UI& ui, engine::Canvas& screen, const std::vector<reports::Detail>& details, int x,
                                    int y, int w, int h) {
  // Drawn from the editor's own state, with no preview copy; an empty plot draws nothing, not even
  // the chart frame.
  auto [plot, guides] = analyzerRoadPlot(ui, details);
  if (plot.Series.empty()) return;
  auto payload = std::make_shared<chartPayload>();
  payload->plot = std::move(plot);
  payload->guides = std::move(guides);
  ui.chart.drawPinnedChart(ui, screen, x, y, w, h, std::move(payload),
                     chartPin{.kind = pinRoad, .metric = 0, .key = analyzerChartKey(ui.editor.row.ID, plotKind),
                              .test = {}, .curve = {}});
}

}  // namespace kelmor::ui
