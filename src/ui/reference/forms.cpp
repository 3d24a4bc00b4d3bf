// The forms and pick lists of the reference data of real cars: storing a
// vehicle's profile with undo, the torque curve form, the target forms, the
// test-target picker, the analyzer's graph targets and the reference
// profile files. Their rules live in targets.cpp.
#include "ui/reference/targets.h"
#include "ui/locales.h"
#include "ui/save_path.h"
#include "ui/ui.h"
#include "ui/comparison/pickers.h"

#include <algorithm>
#include <memory>
#include <set>

namespace kelmor::ui {

Status UI::putReference(const std::string& vehicleID, const std::optional<reference::Profile>& profile) {
  return changeProject([&](workspace::Project& p) {
    if (profile) p.References[vehicleID] = *profile;
    else p.References.erase(vehicleID);
  });
}

Status UI::storeReference(const std::string& vehicleID, reference::Profile profile) {
  std::optional<reference::Profile> before;
  if (auto it = project.References.find(vehicleID); it != project.References.end()) before = it->second;
  std::optional<reference::Profile> after = std::move(profile);
  TRY(putReference(vehicleID, after));
  remember("Edit reference", [this, vehicleID, before, after](bool undo) -> Status {
    return putReference(vehicleID, undo ? before : after);
  });
  return {};
}

void UI::editReferenceCurve(const library::Row& row) {
  const reference::Profile profile = editedReference(project.References, row);
  auto cells = std::make_shared<std::vector<curveCells>>(torqueCurveCells(profile));
  auto spec = std::make_shared<formSpec>();
  spec->count = 2 * std::int64_t(cells->size());
  spec->field = [this, cells](std::int64_t i) {
    const std::size_t k = std::size_t(i / 2);
    const std::string label = fillFormat(tr("Point %d"), {std::to_string(k + 1)});
    if (k >= cells->size()) return std::pair{label, std::string()};
    return std::pair{label, i % 2 == 0 ? (*cells)[k].rpm : (*cells)[k].torque};
  };
  // The form owns apply, so apply reads its form through a plain pointer:
  // a shared one would keep both alive for ever.
  spec->apply = [this, cells, form = spec.get(), row, profile](EditBoxes& boxes) -> Status {
    std::vector<curveCells> rows(std::size_t(form->count / 2));
    for (std::size_t k = 0; k < rows.size(); ++k) {
      const auto cell = [&](std::int64_t i, const std::string& initial) {
        auto it = boxes.find(i);
        return it != boxes.end() && it->second ? it->second->value() : initial;
      };
      const curveCells start = k < cells->size() ? (*cells)[k] : curveCells{};
      rows[k] = {cell(std::int64_t(2 * k), start.rpm), cell(std::int64_t(2 * k + 1), start.torque)};
    }
    reference::Profile next = profile;
    next.TorqueCurve = TRY(readTorqueCurve(rows, language()));
    return storeReference(row.VehicleID, std::move(next));
  };
  form("Reference torque curve", "Clear both cells to remove a point. Torque is also used to calculate power.", spec);
  const std::shared_ptr<ui::prompt> p = prompt;
  p->form()->pairHeaders = std::array<std::string, 2>{"Engine speed (RPM)", "Torque (N·m)"};
  p->aux = "Add point";
  std::weak_ptr<ui::prompt> self = p;
  p->auxAction = [self, spec] {
    const std::shared_ptr<ui::prompt> form = self.lock();
    if (!form) return;
    const std::int64_t row = spec->count / 2;
    spec->count += 2;
    form->form()->focus = 2 * row;
    if (form->visible > 0 && row >= form->scroll + form->visible) form->scroll = row - form->visible + 1;
  };
}

void UI::editReferenceTarget(std::int64_t index, const library::Row& row, const reference::Metric& metric) {
  const reference::Profile profile = editedReference(project.References, row);
  const std::shared_ptr<ui::prompt> from = prompt;
  const auto store = [this, index, row, profile](const std::optional<reference::Metric>& m) -> Status {
    std::optional<std::vector<reference::Metric>> metrics = TRY(storeTarget(profile.Metrics, index, m));
    if (!metrics) return {};
    reference::Profile next = profile;
    next.Metrics = std::move(*metrics);
    return storeReference(row.VehicleID, std::move(next));
  };
  const std::string unit = metric.Unit;
  askForm(metric.Name + " · " + row.Car, "Edit the target shown on the graph.",
          {{fillFormat(tr("Target (%s)"), {unit}), index < 0 ? std::string() : referenceFieldText(metric.Value)},
           {fillFormat(tr("Tolerance (%s)"), {unit}), referenceFieldText(metric.Tolerance)},
           {"Source", metric.Source}},
          [store, metric](const std::vector<std::string>& values) -> Status {
            std::optional<reference::Metric> m = TRY(targetFromForm(metric, values.at(0), values.at(1), values.at(2)));
            return store(m);
          });
  if (index < 0) return;
  const std::shared_ptr<ui::prompt> p = prompt;
  p->parent = from;
  p->aux = "Delete target";
  std::weak_ptr<ui::prompt> self = p;
  p->auxAction = [this, self, store] {
    const std::shared_ptr<ui::prompt> form = self.lock();
    if (!form) return;
    if (Status s = store(std::nullopt); !s) {
      form->err = s.error().message();
      return;
    }
    prompt = form->parent;
  };
}

void UI::chooseTestReference(const std::vector<benchmark::Record>& records, const std::vector<std::size_t>& indexes) {
  auto offered = std::make_shared<std::vector<benchmark::Record>>();
  std::vector<option> items;
  for (std::size_t i : testReferenceRecords(records, indexes)) {
    offered->push_back(records[i]);
    items.push_back({runLabel(records[i]), comparison.runSummary(*this, records[i])});
  }
  pick("Reference target", "Select the car to which this target applies.", std::move(items),
       [this, offered](std::int64_t i) -> Status {
         if (i < 0 || i >= std::int64_t(offered->size())) return {};
         const benchmark::Record& r = (*offered)[std::size_t(i)];
         const library::Row& row = r.Job.Input.Row;
         if (row.VehicleID.empty()) return fail("run has no vehicle identity");
         const reference::Profile profile = editedReference(project.References, row);
         if (std::optional<std::size_t> found = findTestTarget(profile, r))
           editReferenceTarget(std::int64_t(*found), row, profile.Metrics[*found]);
         else
           editReferenceTarget(-1, row, newTestTarget(r));
         return {};
       });
  prompt->pick()->portraits = [this, offered](std::int64_t i, engine::Canvas& screen, int x, int y) {
    if (i >= 0 && i < std::int64_t(offered->size())) drawAvatar(screen, x, y, 53, 28, (*offered)[std::size_t(i)].Job.Input.Row);
  };
}

chartGuide UI::targetGuide(std::int64_t index, bool horizontal, std::string name, double value, const library::Row& row,
                           const reference::Metric& metric) {
  chartGuide g;
  g.value = value;
  g.horizontal = horizontal;
  g.name = std::move(name);
  g.color = kReferenceColor;
  g.dashed = true;
  g.dotted = false;
  g.target = true;
  g.reference = std::make_shared<const chartTarget>(chartTarget{row, index, metric});
  g.edit = [this, index, row, metric] { editReferenceTarget(index, row, metric); };
  return g;
}

std::vector<chartGuide> UI::addDynoReference(charts::Plot& plot, bool power, const library::Row& row) {
  const auto it = project.References.find(row.VehicleID);
  if (it == project.References.end()) return {};
  const reference::Profile& profile = it->second;
  if (std::optional<charts::Series> curve = dynoReferenceSeries(profile, power, tr("Reference curve") + " · " + row.Car))
    plot.Series.push_back(std::move(*curve));
  const std::optional<std::size_t> peak = dynoPeakTarget(profile, power);
  if (!peak) return {};
  const reference::Metric& m = profile.Metrics[*peak];
  return {targetGuide(std::int64_t(*peak), true, dynoTargetName(tr("Target"), m.Value, plot.Y, row.Car), m.Value, row,
                      m)};
}

void UI::analyzerTarget() { analyzerTargetForKind(analyzer.plotKind, editor.row); }

void UI::analyzerTargetForKind(std::int64_t kind, const library::Row& row) {
  if (kind == 4) {
    analyzerPeakTarget(4, row);
    return;
  }
  if (kind != 0 && kind != 1) return;
  pick(tr("Graph target…") + " · " + row.Car, "Choose which values to show on this graph.",
       {{"Peak value", "Target for the selected quantity."},
        {"Torque curve points", "Enter pairs of RPM and engine torque (also used for power)."}},
       [this, kind, row](std::int64_t i) -> Status {
         if (i == 0) analyzerPeakTarget(kind, row);
         else if (i == 1) editReferenceCurve(row);
         return {};
       });
}

void UI::analyzerPeakTarget(std::int64_t kind, const library::Row& row) {
  const peakQuantity q = peakQuantityOf(kind);
  const reference::Profile profile = editedReference(project.References, row);
  std::string value, source;
  if (std::optional<std::size_t> i = peakTargetIndex(profile, q)) {
    value = referenceFieldText(profile.Metrics[*i].Value);
    source = profile.Metrics[*i].Source;
  }
  askForm(tr("Graph target…") + " · " + row.Car, "Leave the target blank to remove it.",
          {{fillFormat(tr("Target (%s)"), {q.unit}), value}, {"Source", source}},
          [this, q, row, profile](const std::vector<std::string>& values) -> Status {
            reference::Profile next = profile;
            next.Metrics = TRY(peakTargetMetrics(profile.Metrics, q, values.at(0), values.at(1)));
            return storeReference(row.VehicleID, std::move(next));
          });
}

void UI::pickAnalyzerReferenceCar(std::string title, std::function<void(library::Row)> action) {
  // Every compared configuration once, the edited one first: a vehicle is
  // offered with as many files as the comparison holds of it, and stands
  // for itself through the configuration the editor would open.
  std::vector<library::Row> candidates;
  std::set<std::string> ids;
  if (!editor.row.ID.empty()) {
    candidates.push_back(editor.row);
    ids.insert(editor.row.ID);
  }
  for (const library::Row& r : comparison.comparisonRows(*this))
    if (ids.insert(r.ID).second) candidates.push_back(r);
  // Without any car there is no vehicle whose data could be meant; an
  // empty row would file it under no vehicle at all.
  if (candidates.empty()) return;
  const bool edited = !editor.row.ID.empty() &&
                      std::all_of(candidates.begin(), candidates.end(),
                                  [&](const library::Row& r) { return r.VehicleID == editor.row.VehicleID; });
  if (edited) {
    if (action) action(editor.row);
    return;
  }
  editor.pickVehicleFirst(*this, std::move(title), candidates, "", [action](vehicleGroup g) -> Status {
    if (action) action(std::move(g.row));
    return {};
  });
}

void UI::analyzerReferenceFile(bool save) {
  pickAnalyzerReferenceCar(save ? "Save ref…" : "Load ref…",
                           [this, save](library::Row row) { analyzerReferenceFileFor(save, row); });
}

void UI::analyzerReferenceFileFor(bool save, const library::Row& row) {
  const std::string vehicle = row.VehicleID;
  if (!save) {
    chooseOpenPath(std::string(kReferenceFilter), [this, vehicle](std::string path) {
      Result<reference::Profile> profile = readReferenceFile(path);
      if (!profile) {
        err(profile.error());
        return;
      }
      if (Status s = storeReference(vehicle, std::move(*profile)); !s) err(s.error());
    });
    return;
  }
  if (!project.References.contains(vehicle)) {
    info("Details", "This vehicle has no reference data yet.");
    return;
  }
  chooseSaveFile("reference.json", std::string(kReferenceFilter), ".json", [this, vehicle](std::string path) {
    auto it = project.References.find(vehicle);
    if (it == project.References.end()) {
      info("Details", "This vehicle has no reference data yet.");
      return;
    }
    if (Status s = writeReferenceFile(path, it->second); !s) err(s.error());
  });
}

}  // namespace kelmor::ui
