// The forms and pick lists of the reference data of real cars that several
// screens open: storing a vehicle's profile with undo, the torque curve
// form, the target forms, the test-target picker and a vehicle's reference
// profile file. Their rules live in targets.cpp.
#include "ui/reference/forms.h"

#include "ui/reference/targets.h"
#include "ui/locales.h"
#include "ui/save_path.h"
#include "ui/ui.h"
#include "ui/comparison/pickers.h"

#include <memory>

namespace kelmor::ui {

// Applies the profile, or its absence, through ui.changeProject, so the first store, each undo and
// each redo all take the same path. An empty optional erases the vehicle's entry rather than
// storing an empty profile.
Status putReference(UI& ui, const std::string& vehicleID, const std::optional<reference::Profile>& profile) {
  return ui.changeProject([&](workspace::Project& p) {
    if (profile) p.References[vehicleID] = *profile;
    else p.References.erase(vehicleID);
  });
}

Status storeReference(UI& ui, const std::string& vehicleID, reference::Profile profile) {
  // The stored profile is copied before the change so undo can put it back. A vehicle with no
  // entry gives an empty optional, and undoing then erases the entry again.
  std::optional<reference::Profile> before;
  if (auto it = ui.project.References.find(vehicleID); it != ui.project.References.end()) before = it->second;
  std::optional<reference::Profile> after = std::move(profile);
  // The change is applied first, and the undo step is recorded only when it succeeds, so a failed
  // store leaves no step behind.
  TRY(putReference(ui, vehicleID, after));
  // The step outlives this call, so it captures vehicleID, before and after by value. Undo puts
  // back before and redo reapplies after, both through putReference.
  ui.remember("Edit reference", [&ui, vehicleID, before, after](bool undo) -> Status {
    return putReference(ui, vehicleID, undo ? before : after);
  });
  return {};
}

void editReferenceCurve(UI& ui, const library::Row& row) {
  const reference::Profile profile = editedReference(ui.project.References, row);
  // The cells are shared by the field callback and by apply, which both run after this function
  // returns. torqueCurveCells ends with an empty row, so there is always a blank point to fill.
  auto cells = std::make_shared<std::vector<curveCells>>(torqueCurveCells(profile));
  auto spec = std::make_shared<formSpec>();
  // Each point takes two fields: RPM at the even index and torque at the odd one. With two stored
  // points plus the blank row, cells has 3 rows and count is 6; field 4 is the third row's RPM.
  spec->count = 2 * std::int64_t(cells->size());
  spec->field = [&ui, cells](std::int64_t i) {
    const std::size_t k = std::size_t(i / 2);
    const std::string label = fillFormat(ui.tr("Point %d"), {std::to_string(k + 1)});
    // Rows added with Add point lie past cells, so they get their label and an empty value.
    if (k >= cells->size()) return std::pair{label, std::string()};
    return std::pair{label, i % 2 == 0 ? (*cells)[k].rpm : (*cells)[k].torque};
  };
  // The form owns apply, so apply reads its form through a plain pointer:
  // a shared one would keep both alive for ever.
  spec->apply = [&ui, cells, form = spec.get(), row, profile](EditBoxes& boxes) -> Status {
    // The row count comes from the form's current count, not from cells, so points added with Add
    // point are read too.
    std::vector<curveCells> rows(std::size_t(form->count / 2));
    for (std::size_t k = 0; k < rows.size(); ++k) {
      const auto cell = [&](std::int64_t i, const std::string& initial) {
        auto it = boxes.find(i);
        // A field with no edit box keeps its initial text.
        return it != boxes.end() && it->second ? it->second->value() : initial;
      };
      // Rows past the original cells start blank.
      const curveCells start = k < cells->size() ? (*cells)[k] : curveCells{};
      rows[k] = {cell(std::int64_t(2 * k), start.rpm), cell(std::int64_t(2 * k + 1), start.torque)};
    }
    reference::Profile next = profile;
    // An invalid cell or a duplicate RPM returns its error before anything is stored, and the
    // message is in the interface language.
    next.TorqueCurve = TRY(readTorqueCurve(rows, ui.language()));
    return storeReference(ui, row.VehicleID, std::move(next));
  };
  ui.form("Reference torque curve", "Clear both cells to remove a point. Torque is also used to calculate power.", spec);
  const std::shared_ptr<ui::prompt> p = ui.prompt;
  p->form()->pairHeaders = std::array<std::string, 2>{"Engine speed (RPM)", "Torque (N·m)"};
  p->aux = "Add point";
  // The prompt owns auxAction, so the action holds it only weakly to avoid a cycle. Once the
  // prompt is gone, lock fails and a press does nothing.
  std::weak_ptr<ui::prompt> self = p;
  p->auxAction = [self, spec] {
    const std::shared_ptr<ui::prompt> form = self.lock();
    if (!form) return;
    // The new row's index is the current row count. With count 6, row is 3, count becomes 8 and
    // focus moves to field 6, the new row's RPM cell.
    const std::int64_t row = spec->count / 2;
    spec->count += 2;
    form->form()->focus = 2 * row;
    // A new row below the visible ones is scrolled in as the last visible row. With scroll 0 and 3
    // visible rows, row 3 sets scroll to 1.
    if (form->visible > 0 && row >= form->scroll + form->visible) form->scroll = row - form->visible + 1;
  };
}

void editReferenceTarget(UI& ui, std::int64_t index, const library::Row& row, const reference::Metric& metric) {
  const reference::Profile profile = editedReference(ui.project.References, row);
  // The prompt that was open before this form is kept, so Delete target can return to it.
  const std::shared_ptr<ui::prompt> from = ui.prompt;
  // store turns an edited or removed metric into a new profile. When storeTarget yields none (a
  // blank new target), nothing is stored and the call succeeds.
  const auto store = [&ui, index, row, profile](const std::optional<reference::Metric>& m) -> Status {
    std::optional<std::vector<reference::Metric>> metrics = TRY(storeTarget(profile.Metrics, index, m));
    if (!metrics) return {};
    reference::Profile next = profile;
    next.Metrics = std::move(*metrics);
    return storeReference(ui, row.VehicleID, std::move(next));
  };
  const std::string unit = metric.Unit;
  // A new target (index −1) starts with an empty Target field, so applying it blank stores
  // nothing. Tolerance and source start from the given metric.
  ui.askForm(metric.Name + " · " + row.Car, "Edit the target shown on the graph.",
             {{fillFormat(ui.tr("Target (%s)"), {unit}), index < 0 ? std::string() : referenceFieldText(metric.Value)},
              {fillFormat(ui.tr("Tolerance (%s)"), {unit}), referenceFieldText(metric.Tolerance)},
              {"Source", metric.Source}},
             [store, metric](const std::vector<std::string>& values) -> Status {
               // targetFromForm gives none for a blank target, and store then removes the target
               // at an existing index.
               std::optional<reference::Metric> m = TRY(targetFromForm(metric, values.at(0), values.at(1), values.at(2)));
               return store(m);
             });
  // A new target has nothing to delete, so it gets no Delete target button.
  if (index < 0) return;
  const std::shared_ptr<ui::prompt> p = ui.prompt;
  p->parent = from;
  p->aux = "Delete target";
  std::weak_ptr<ui::prompt> self = p;
  // If the removal fails, the error stays on the form. If it succeeds, the form closes back to the
  // prompt that was open before it.
  p->auxAction = [&ui, self, store] {
    const std::shared_ptr<ui::prompt> form = self.lock();
    if (!form) return;
    if (Status s = store(std::nullopt); !s) {
      form->err = s.error().message();
      return;
    }
    ui.prompt = form->parent;
  };
}

void chooseTestReference(UI& ui, const std::vector<benchmark::Record>& records, const std::vector<std::size_t>& indexes) {
  // offered is shared with the pick and portrait callbacks, which run after this returns. It holds
  // copies of the records, in the same order as items.
  auto offered = std::make_shared<std::vector<benchmark::Record>>();
  std::vector<option> items;
  for (std::size_t i : testReferenceRecords(records, indexes)) {
    offered->push_back(records[i]);
    items.push_back({runLabel(records[i]), ui.comparison.runSummary(ui, records[i])});
  }
  ui.pick("Reference target", "Select the car to which this target applies.", std::move(items),
          [&ui, offered](std::int64_t i) -> Status {
            // An index outside the offered list, negative included, does nothing.
            if (i < 0 || i >= std::int64_t(offered->size())) return {};
            const benchmark::Record& r = (*offered)[std::size_t(i)];
            const library::Row& row = r.Job.Input.Row;
            // A run without a vehicle ID has no key under which to store a reference.
            if (row.VehicleID.empty()) return fail("run has no vehicle identity");
            const reference::Profile profile = editedReference(ui.project.References, row);
            // An existing target for the record's test is edited in place. Otherwise a new one
            // built from the record opens with index −1, so applying it appends.
            if (std::optional<std::size_t> found = findTestTarget(profile, r))
              editReferenceTarget(ui, std::int64_t(*found), row, profile.Metrics[*found]);
            else
              editReferenceTarget(ui, -1, row, newTestTarget(r));
            return {};
          });
  ui.prompt->pick()->portraits = [&ui, offered](std::int64_t i, engine::Canvas& screen, int x, int y) {
    if (i >= 0 && i < std::int64_t(offered->size()))
      ui.library.drawAvatar(ui, screen, x, y, 53, 28, (*offered)[std::size_t(i)].Job.Input.Row);
  };
}

void analyzerReferenceFileFor(UI& ui, bool save, const library::Row& row) {
  const std::string vehicle = row.VehicleID;
  if (!save) {
    // Loading replaces the vehicle's whole profile with the file's as one undoable step. A read or
    // store error is shown instead.
    ui.chooseOpenPath(std::string(kReferenceFilter), [&ui, vehicle](std::string path) {
      Result<reference::Profile> profile = readReferenceFile(path);
      if (!profile) {
        ui.err(profile.error());
        return;
      }
      if (Status s = storeReference(ui, vehicle, std::move(*profile)); !s) ui.err(s.error());
    });
    return;
  }
  // With nothing stored, saving shows a notice instead of opening a save dialog.
  if (!ui.project.References.contains(vehicle)) {
    ui.info("Details", "This vehicle has no reference data yet.");
    return;
  }
  ui.chooseSaveFile("reference.json", std::string(kReferenceFilter), ".json", [&ui, vehicle](std::string path) {
    // The entry is looked up again when the path arrives, not captured beforehand. If it is gone
    // by then, the same notice is shown.
    auto it = ui.project.References.find(vehicle);
    if (it == ui.project.References.end()) {
      ui.info("Details", "This vehicle has no reference data yet.");
      return;
    }
    if (Status s = writeReferenceFile(path, it->second); !s) ui.err(s.error());
  });
}

chartGuide targetGuide(UI& ui, std::int64_t index, bool horizontal, std::string name, double value,
                       const library::Row& row, const reference::Metric& metric) {
  chartGuide g;
  g.value = value;
  g.horizontal = horizontal;
  g.name = std::move(name);
  g.color = kReferenceColor;
  g.dashed = true;
  g.dotted = false;
  g.target = true;
  // The chart target carries the row, the index and the metric, so the guide's tag knows which
  // stored target it stands for. An index of −1 means a new one.
  g.reference = std::make_shared<const chartTarget>(chartTarget{row, index, metric});
  // The action captures copies of row and metric, so the form opens with the values from when the
  // guide was built. An index that has since gone past the list is refused by storeTarget.
  g.edit = [&ui, index, row, metric] { editReferenceTarget(ui, index, row, metric); };
  return g;
}

}  // namespace kelmor::ui
