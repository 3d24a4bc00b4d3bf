// User points on the charts of the main window: storing a chart's list as
// one undo step, adding a clicked point, the point dialog with its colour
// list and custom colour, and the point table beside a chart.
#include "ui/ui.h"

#include "base/number.h"
#include "base/text.h"
#include "ui/chart/points.h"

namespace kelmor::ui {

namespace {

// Puts the list under the key (none for an empty list) and saves the
// project; a failed save puts back what was there.
Status applyPoints(UI& ui, const std::string& key, const std::vector<workspace::ChartPoint>& list) {
  return ui.changeProject([&](workspace::Project& p) {
    if (list.empty()) p.ChartPoints.erase(key);
    else p.ChartPoints[key] = list;
  });
}

std::vector<option> choiceOptions(std::span<const pointChoice> rows) {
  std::vector<option> out;
  for (const pointChoice& r : rows) out.push_back({std::string(r.title), {}});
  return out;
}

// The colour rows: the palette's names, then a custom colour as its own text.
std::vector<option> colorOptions(const std::vector<std::string>& values) {
  std::vector<option> out = choiceOptions(kPointColors);
  for (std::size_t i = kPointColors.size(); i < values.size(); ++i) out.push_back({values[i], {}});
  return out;
}

}  // namespace

std::vector<workspace::ChartPoint> UI::chartPoints(const std::string& key) const {
  const auto it = project.ChartPoints.find(key);
  return it == project.ChartPoints.end() ? std::vector<workspace::ChartPoint>{} : it->second;
}

Status UI::storePoints(const std::string& key, std::vector<workspace::ChartPoint> points) {
  std::vector<workspace::ChartPoint> old = chartPoints(key);
  if (Status s = applyPoints(*this, key, points); !s) return s;
  remember("Graph point", [this, key, old = std::move(old), points = std::move(points)](bool undo) {
    return applyPoints(*this, key, undo ? old : points);
  });
  return {};
}

void UI::addGraphPoint(const std::string& key, workspace::ChartPoint p) {
  std::vector<workspace::ChartPoint> list = chartPoints(key);
  if (list.size() >= kMaxGraphPoints) {
    err(Error(std::string(kPointLimitMessage)));
    return;
  }
  list.push_back(std::move(p));
  if (Status s = storePoints(key, std::move(list)); !s) err(s.error());
}

void UI::editGraphPoint(const std::string& key, std::int64_t index) {
  const std::vector<workspace::ChartPoint> list = chartPoints(key);
  if (index < 0 || std::uint64_t(index) >= list.size()) return;
  const auto i = std::size_t(index);
  const workspace::ChartPoint& p = list[i];
  // The colour rows change when a custom colour is typed; the form and the
  // apply read them from here.
  auto colors = std::make_shared<std::vector<std::string>>(pointColorValues(p.Color));
  askForm("Graph point", "",
          {{"X", formatNumber(p.X)},
           {"Y", formatNumber(p.Y)},
           {"Name", p.Label},
           {"Line style", std::to_string(choiceRow(kPointLines, p.Line, kDefaultPointLine))},
           {"Marker shape", std::to_string(choiceRow(kPointMarkers, p.Marker, kDefaultPointMarker))},
           {"Point color", std::to_string([&] {
              const std::string t = toLower(trimSpace(p.Color));
              for (std::size_t k = 0; k < colors->size(); ++k)
                if ((*colors)[k] == t) return k;
              return kDefaultPointColor;
            }())}},
          [this, key, list, i, colors](const std::vector<std::string>& v) -> Status {
            const double x = TRY(readPointCoordinate(v[0]));
            const double y = TRY(readPointCoordinate(v[1]));
            std::vector<workspace::ChartPoint> next = list;
            next[i] = {.X = x,
                       .Y = y,
                       .Label = std::string(trimSpace(v[2])),
                       .Line = std::string(kPointLines[chosenRow(v[3], kPointLines.size())].value),
                       .Marker = std::string(kPointMarkers[chosenRow(v[4], kPointMarkers.size())].value),
                       .Color = (*colors)[chosenRow(v[5], colors->size())]};
            return storePoints(key, std::move(next));
          });
  const std::shared_ptr<ui::prompt> form = prompt;
  const std::weak_ptr<ui::prompt> weakForm = form;
  form->form()->choices[3] = choiceOptions(kPointLines);
  form->form()->choices[4] = choiceOptions(kPointMarkers);
  form->form()->choices[5] = colorOptions(*colors);
  form->form()->choicePicker[5] = [this, colors, weakForm](const std::shared_ptr<ui::prompt>& list) {
    list->pick()->portraits = [colors](std::int64_t row, engine::Canvas& s, int x, int y) {
      if (row >= 0 && std::size_t(row) < colors->size())
        s.fillRect(x + 12, y + 4, 29, 20, pointColor((*colors)[std::size_t(row)]).first);
    };
    list->aux = "Custom color…";
    const std::weak_ptr<ui::prompt> weakList = list;
    list->auxAction = [this, colors, weakForm, weakList] {
      const std::shared_ptr<ui::prompt> pickList = weakList.lock();
      if (!pickList) return;
      const std::size_t row = pickList->pick()->currentItem > 0 ? std::size_t(pickList->pick()->currentItem - 1) : 0;
      const std::string current = colorHex(pointColor(row < colors->size() ? (*colors)[row] : "").first);
      ask("Custom color…", "Enter a color as #RRGGBB.", current, [this, colors, weakForm](std::string typed) -> Status {
        const std::string custom = TRY(customPointColor(typed));
        const std::shared_ptr<ui::prompt> f = weakForm.lock();
        if (!f) return {};
        *colors = pointColorValues("");
        colors->push_back(custom);
        f->form()->choices[5] = colorOptions(*colors);
        f->form()->inputs[5] = newEdit(std::to_string(kPointColors.size()));
        f->err.clear();
        prompt = f;
        return {};
      });
      prompt->parent = pickList;
    };
  };
  form->aux = "Delete point";
  form->auxAction = [this, key, list, i, weakForm] {
    std::vector<workspace::ChartPoint> rest = list;
    rest.erase(rest.begin() + std::ptrdiff_t(i));
    if (Status s = storePoints(key, std::move(rest)); !s) {
      if (prompt) prompt->err = s.error().message();
      return;
    }
    const std::shared_ptr<ui::prompt> f = weakForm.lock();
    prompt = f ? f->parent : nullptr;
  };
}

void UI::drawPointTable(engine::Canvas& screen, const std::string& key, int x, int y, int width, std::int64_t& first) {
  label(screen, "Click the graph to add a point. Select a row to edit or delete it.", x + 6, y + 3, width - 12, themeMuted,
        small);
  const std::vector<workspace::ChartPoint> list = chartPoints(key);
  const std::string word = tr("Point");
  std::vector<tableRow> rows;
  rows.reserve(list.size());
  for (std::size_t k = 0; k < list.size(); ++k) {
    tableRow r;
    r.cells = {{pointName(list[k], k, word), {}, {}, {}},
               {formatGeneral(list[k].X, 6), {}, {}, {}},
               {formatGeneral(list[k].Y, 6), {}, {}, {}}};
    r.click = [this, key, k] { editGraphPoint(key, std::int64_t(k)); };
    rows.push_back(std::move(r));
  }
  std::vector<std::int64_t> widths = {width - 184, 92, 92};
  drawDataTable(screen, tab == tabComparison ? "points/comparison" : "points/analyzer", x, y + 26, width, 29, first,
                {"Name", "X", "Y"}, widths, rows);
}

}  // namespace kelmor::ui
