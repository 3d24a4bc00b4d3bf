// The Analyzer's reference data of real cars: the "Graph target…" forms of
// its views, the reference curve and peak target its power and torque
// charts draw, the road-force target guide, and "Save ref…" and "Load ref…"
// for a vehicle picked among the edited and compared cars. The detached
// dyno and road-load charts open the same forms.
#include "ui/analyzer/pane.h"

#include "ui/locales.h"
#include "ui/reference/forms.h"
#include "ui/reference/targets.h"
#include "ui/ui.h"

#include <algorithm>
#include <memory>
#include <set>

namespace kelmor::ui {

std::vector<chartGuide> analyzerPane::addDynoReference(UI& ui, charts::Plot& plot, bool power,
                                                       const library::Row& row) {
  const auto it = ui.project.References.find(row.VehicleID);
  if (it == ui.project.References.end()) return {};
  const reference::Profile& profile = it->second;
  if (std::optional<charts::Series> curve =
          dynoReferenceSeries(profile, power, ui.tr("Reference curve") + " · " + row.Car))
    plot.Series.push_back(std::move(*curve));
  const std::optional<std::size_t> peak = dynoPeakTarget(profile, power);
  if (!peak) return {};
  const reference::Metric& m = profile.Metrics[*peak];
  return {targetGuide(ui, std::int64_t(*peak), true, dynoTargetName(ui.tr("Target"), m.Value, plot.Y, row.Car),
                      m.Value, row, m)};
}

void analyzerPane::analyzerTarget(UI& ui) { analyzerTargetForKind(ui, plotKind, ui.editor.row); }

void analyzerPane::analyzerTargetForKind(UI& ui, std::int64_t kind, const library::Row& row) {
  if (kind == 4) {
    analyzerPeakTarget(ui, 4, row);
    return;
  }
  if (kind != 0 && kind != 1) return;
  ui.pick(ui.tr("Graph target…") + " · " + row.Car, "Choose which values to show on this graph.",
          {{"Peak value", "Target for the selected quantity."},
           {"Torque curve points", "Enter pairs of RPM and engine torque (also used for power)."}},
          [this, &ui, kind, row](std::int64_t i) -> Status {
            if (i == 0) analyzerPeakTarget(ui, kind, row);
            else if (i == 1) editReferenceCurve(ui, row);
            return {};
          });
}

void analyzerPane::analyzerPeakTarget(UI& ui, std::int64_t kind, const library::Row& row) {
  const peakQuantity q = peakQuantityOf(kind);
  const reference::Profile profile = editedReference(ui.project.References, row);
  std::string value, source;
  if (std::optional<std::size_t> i = peakTargetIndex(profile, q)) {
    value = referenceFieldText(profile.Metrics[*i].Value);
    source = profile.Metrics[*i].Source;
  }
  ui.askForm(ui.tr("Graph target…") + " · " + row.Car, "Leave the target blank to remove it.",
             {{fillFormat(ui.tr("Target (%s)"), {q.unit}), value}, {"Source", source}},
             [&ui, q, row, profile](const std::vector<std::string>& values) -> Status {
               reference::Profile next = profile;
               next.Metrics = TRY(peakTargetMetrics(profile.Metrics, q, values.at(0), values.at(1)));
               return storeReference(ui, row.VehicleID, std::move(next));
             });
}

void analyzerPane::pickAnalyzerReferenceCar(UI& ui, std::string title, std::function<void(library::Row)> action) {
  // Every compared configuration once, the edited one first: a vehicle is
  // offered with as many files as the comparison holds of it, and stands
  // for itself through the configuration the editor would open.
  std::vector<library::Row> candidates;
  std::set<std::string> ids;
  if (!ui.editor.row.ID.empty()) {
    candidates.push_back(ui.editor.row);
    ids.insert(ui.editor.row.ID);
  }
  for (const library::Row& r : ui.comparison.comparisonRows(ui))
    if (ids.insert(r.ID).second) candidates.push_back(r);
  // Without any car there is no vehicle whose data could be meant; an
  // empty row would file it under no vehicle at all.
  if (candidates.empty()) return;
  const bool edited = !ui.editor.row.ID.empty() &&
                      std::all_of(candidates.begin(), candidates.end(),
                                  [&](const library::Row& r) { return r.VehicleID == ui.editor.row.VehicleID; });
  if (edited) {
    if (action) action(ui.editor.row);
    return;
  }
  ui.editor.pickVehicleFirst(ui, std::move(title), candidates, "", [action](vehicleGroup g) -> Status {
    if (action) action(std::move(g.row));
    return {};
  });
}

void analyzerPane::analyzerReferenceFile(UI& ui, bool save) {
  pickAnalyzerReferenceCar(ui, save ? "Save ref…" : "Load ref…",
                           [&ui, save](library::Row row) { analyzerReferenceFileFor(ui, save, row); });
}

}  // namespace kelmor::ui
