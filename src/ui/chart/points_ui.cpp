// User points on the charts of the main window: storing a chart's list as
// one undo step, adding a clicked point, the point dialog with its colour
// list and custom colour, and the point table beside a chart.
#include "ui/chart/pane.h"

#include "base/number.h"
#include "base/text.h"
#include "ui/chart/points.h"
#include "ui/ui.h"

namespace kelmor::ui {

namespace {

// Puts the list under the key (none for an empty list) and saves the
// project; a failed save puts back what was there.
Status applyPoints(UI& ui, const std::string& key, const std::vector<workspace::ChartPoint>& list) {
  // The edit runs as a callback of changeProject, and its Status comes back unchanged so
  // storePoints can decide whether to record an undo step.
  return ui.changeProject([&](workspace::Project& p) {
    if (list.empty()) p.ChartPoints.erase(key);
    else p.ChartPoints[key] = list;
  });
}

// Only titles become options; the stored values stay in the rows and are recovered by index
// through chosenRow.
std::vector<option> choiceOptions(std::span<const pointChoice> rows) {
  std::vector<option> out;
  for (const pointChoice& r : rows) out.push_back({std::string(r.title), {}});
  return out;
}

// The colour rows: the palette's names, then a custom colour as its own text.
std::vector<option> colorOptions(const std::vector<std::string>& values) {
  std::vector<option> out = choiceOptions(kPointColors);
  // Rows past the eight palette names, at most the one custom colour from pointColorValues, use
  // their hex text as the title.
  for (std::size_t i = kPointColors.size(); i < values.size(); ++i) out.push_back({values[i], {}});
  return out;
}

}  // namespace

// Returns a copy, empty when the key has no points, so callers can edit it freely before storing
// it.
std::vector<workspace::ChartPoint> chartPane::chartPoints(const UI& ui, const std::string& key) const {
  const auto it = ui.project.ChartPoints.find(key);
  return it == ui.project.ChartPoints.end() ? std::vector<workspace::ChartPoint>{} : it->second;
}

Status chartPane::storePoints(UI& ui, const std::string& key, std::vector<workspace::ChartPoint> points) {
  // The previous list is taken before the change so the undo step can restore it.
  std::vector<workspace::ChartPoint> old = chartPoints(ui, key);
  // An undo step is recorded only after the change succeeded, so a failed save leaves the history
  // untouched.
  if (Status s = applyPoints(ui, key, points); !s) return s;
  // The closure owns both lists; undo reapplies old and redo reapplies points, each through
  // applyPoints and so through another save.
  ui.remember("Graph point", [&ui, key, old = std::move(old), points = std::move(points)](bool undo) {
    return applyPoints(ui, key, undo ? old : points);
  });
  return {};
}

void chartPane::addGraphPoint(UI& ui, const std::string& key, workspace::ChartPoint p) {
  std::vector<workspace::ChartPoint> list = chartPoints(ui, key);
  // At 128 points the add is refused with a message and nothing is stored.
  if (list.size() >= kMaxGraphPoints) {
    ui.err(Error(std::string(kPointLimitMessage)));
    return;
  }
  list.push_back(std::move(p));
  if (Status s = storePoints(ui, key, std::move(list)); !s) ui.err(s.error());
}

void chartPane::editGraphPoint(UI& ui, const std::string& key, std::int64_t index) {
  const std::vector<workspace::ChartPoint> list = chartPoints(ui, key);
  // An index outside the current list, such as a stale table row, does nothing.
  if (index < 0 || std::uint64_t(index) >= list.size()) return;
  const auto i = std::size_t(index);
  const workspace::ChartPoint& p = list[i];
  // The colour rows change when a custom colour is typed; the form and the
  // apply read them from here.
  auto colors = std::make_shared<std::vector<std::string>>(pointColorValues(p.Color));
  ui.askForm("Graph point", "",
             {{"X", formatNumber(p.X)},
              {"Y", formatNumber(p.Y)},
              {"Name", p.Label},
              {"Line style", std::to_string(choiceRow(kPointLines, p.Line, kDefaultPointLine))},
              {"Marker shape", std::to_string(choiceRow(kPointMarkers, p.Marker, kDefaultPointMarker))},
              {"Point color", std::to_string([&] {
                 // The starting colour row compares the trimmed, lower-cased text against the
                 // rows, which include the point's custom colour as a ninth row; text matching
                 // none of them starts on row 3.
                 const std::string t = toLower(trimSpace(p.Color));
                 for (std::size_t k = 0; k < colors->size(); ++k)
                   if ((*colors)[k] == t) return k;
                 return kDefaultPointColor;
               }())}},
             [this, &ui, key, list, i, colors](const std::vector<std::string>& v) -> Status {
               // Both coordinates are checked before anything is built; either failure returns its
               // error and nothing is stored.
               const double x = TRY(readPointCoordinate(v[0]));
               const double y = TRY(readPointCoordinate(v[1]));
               // The edit works on the list taken when the dialog opened and replaces only entry
               // i.
               std::vector<workspace::ChartPoint> next = list;
               next[i] = {.X = x,
                          .Y = y,
                          .Label = std::string(trimSpace(v[2])),
                          .Line = std::string(kPointLines[chosenRow(v[3], kPointLines.size())].value),
                          .Marker = std::string(kPointMarkers[chosenRow(v[4], kPointMarkers.size())].value),
                          .Color = (*colors)[chosenRow(v[5], colors->size())]};
               return storePoints(ui, key, std::move(next));
             });
  // This is the prompt askForm has just installed; its choice lists are filled afterwards by field
  // index: 3 line, 4 marker, 5 colour.
  const std::shared_ptr<ui::prompt> form = ui.prompt;
  // The closures hold the form weakly, so they do not keep it alive once it is gone.
  const std::weak_ptr<ui::prompt> weakForm = form;
  form->form()->choices[3] = choiceOptions(kPointLines);
  form->form()->choices[4] = choiceOptions(kPointMarkers);
  form->form()->choices[5] = colorOptions(*colors);
  form->form()->choicePicker[5] = [&ui, colors, weakForm](const std::shared_ptr<ui::prompt>& list) {
    // Each row of the picker draws a swatch in its colour; a row outside the shared list draws
    // nothing.
    list->pick()->portraits = [colors](std::int64_t row, engine::Canvas& s, int x, int y) {
      if (row >= 0 && std::size_t(row) < colors->size())
        s.fillRect(x + 12, y + 4, 29, 20, pointColor((*colors)[std::size_t(row)]).first);
    };
    list->aux = "Custom color…";
    const std::weak_ptr<ui::prompt> weakList = list;
    list->auxAction = [&ui, colors, weakForm, weakList] {
      const std::shared_ptr<ui::prompt> pickList = weakList.lock();
      if (!pickList) return;
      // The current item is shifted down by one to get a colour row, and item 0 is held at row 0.
      const std::size_t row = pickList->pick()->currentItem > 0 ? std::size_t(pickList->pick()->currentItem - 1) : 0;
      // The box opens with that row's colour as hex; a row past the list falls back to the default
      // colour.
      const std::string current = colorHex(pointColor(row < colors->size() ? (*colors)[row] : "").first);
      ui.ask("Custom color…", "Enter a color as #RRGGBB.", current,
             [&ui, colors, weakForm](std::string typed) -> Status {
               const std::string custom = TRY(customPointColor(typed));
               const std::shared_ptr<ui::prompt> f = weakForm.lock();
               if (!f) return {};
               *colors = pointColorValues("");
               colors->push_back(custom);
               f->form()->choices[5] = colorOptions(*colors);
               // The colour field moves to row 8 (kPointColors.size()), the custom row just added.
               f->form()->inputs[5] = newEdit(std::to_string(kPointColors.size()));
               f->err.clear();
               // Setting the form as the prompt again returns to it rather than to the picker
               // list.
               ui.prompt = f;
               return {};
             });
      // The custom-colour prompt that ui.ask installed gets the picker list as its parent.
      ui.prompt->parent = pickList;
    };
  };
  form->aux = "Delete point";
  form->auxAction = [this, &ui, key, list, i, weakForm] {
    std::vector<workspace::ChartPoint> rest = list;
    // The point is erased from the list taken at open, and the rest is stored as one undo step; an
    // empty result removes the key.
    rest.erase(rest.begin() + std::ptrdiff_t(i));
    if (Status s = storePoints(ui, key, std::move(rest)); !s) {
      // On failure the dialog stays open and the error is shown on the current prompt.
      if (ui.prompt) ui.prompt->err = s.error().message();
      return;
    }
    const std::shared_ptr<ui::prompt> f = weakForm.lock();
    // On success the prompt goes back to the form's parent, or to none when the form is already
    // gone.
    ui.prompt = f ? f->parent : nullptr;
  };
}

void chartPane::drawPointTable(UI& ui, engine::Canvas& screen, const std::string& key, int x, int y, int width,
                               std::int64_t& first) {
  ui.label(screen, "Click the graph to add a point. Select a row to edit or delete it.", x + 6, y + 3, width - 12,
           themeMuted, ui.small);
  const std::vector<workspace::ChartPoint> list = chartPoints(ui, key);
  const std::string word = ui.tr("Point");
  std::vector<tableRow> rows;
  rows.reserve(list.size());
  for (std::size_t k = 0; k < list.size(); ++k) {
    tableRow r;
    r.cells = {{pointName(list[k], k, word), {}, {}, {}},
               {formatGeneral(list[k].X, 6), {}, {}, {}},
               {formatGeneral(list[k].Y, 6), {}, {}, {}}};
    // Each row captures only its index; editGraphPoint checks it again against the list as it is
    // at click time.
    r.click = [this, &ui, key, k] { editGraphPoint(ui, key, std::int64_t(k)); };
    rows.push_back(std::move(r));
  }
  // The name column gets whatever width the two 92-pixel number columns leave.
  std::vector<std::int64_t> widths = {width - 184, 92, 92};
  // The table is named per tab, so the comparison and analyzer tables are kept apart.
  ui.drawDataTable(screen, ui.tab == tabComparison ? "points/comparison" : "points/analyzer", x, y + 26, width, 29,
                   first, {"Name", "X", "Y"}, widths, rows);
}

}  // namespace kelmor::ui
