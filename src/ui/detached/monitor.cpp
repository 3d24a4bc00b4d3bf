// The curve monitor: the chart of a curve being edited, thinned so that a
// window refreshed every 200 ms never takes more than 1,600 points, and the
// lookup of the values it shows (the curve editor's working values while it
// is open, the stored field after it closed).
#include "ui/detached/pane.h"

#include "base/number.h"
#include "ui/editor/field_model.h"
#include "ui/ui.h"

#include <algorithm>

namespace kelmor::ui {

// Paired takes precedence over override, giving "curve/<owner>/txt:<key>", then "/zrk:", and plain
// "/" otherwise.
std::string curveMonitorKey(const curveMonitor& m) {
  return "curve/" + m.owner + (m.paired ? "/txt:" : m.override ? "/zrk:" : "/") + m.key;
}

// Curves within curveMonitorLimit keep every index. Longer curves keep the first and last index,
// plus the lowest and highest value's index from each bucket of b = ceil(n/799) inner points. For
// example, n = 10000 gives b = 13 and at most 799 buckets, so at most 1,600 indexes, still
// ascending.
std::vector<std::size_t> thinCurve(std::span<const double> values) {
  const std::size_t n = values.size();
  std::vector<std::size_t> out;
  if (n <= curveMonitorLimit) {
    out.resize(n);
    for (std::size_t i = 0; i < n; ++i) out[i] = i;
    return out;
  }
  const std::size_t b = (n + 798) / 799;
  out.reserve(curveMonitorLimit);
  out.push_back(0);
  for (std::size_t start = 1; start < n - 1; start += b) {
    // Buckets stop before n−1, so the last index is only added once, at the end.
    const std::size_t end = std::min(start + b, n - 1);
    std::size_t lo = start, hi = start;
    for (std::size_t i = start + 1; i < end; ++i) {
      if (values[i] < values[lo]) lo = i;
      if (values[i] > values[hi]) hi = i;
    }
    out.push_back(std::min(lo, hi));
    if (lo != hi) out.push_back(std::max(lo, hi));
  }
  out.push_back(n - 1);
  return out;
}

chartPayload curveMonitorChart(const curveMonitor& m, std::span<const double> values) {
  chartPayload p;
  p.plot.Title = m.title;
  // Units and x values share one precedence: speed, then step, then gears, then plain points.
  // Speed index 10 becomes 36 km/h; step 500 turns index 4 into 2000 RPM; gears shift indexes down
  // by one; points count from 1.
  p.plot.X = m.speed ? "km/h" : m.step >= 1 ? "RPM" : m.gears ? "Gear" : "Point";
  p.plot.Y = m.speed ? "m/s²" : "Value";
  p.plot.HideLegend = true;
  charts::Series s;
  for (const std::size_t i : thinCurve(values)) {
    const double x = m.speed ? double(i) * 3.6 : m.step >= 1 ? double(i) * double(m.step) : m.gears ? double(i) - 1 : double(i) + 1;
    s.Points.push_back({x, values[i]});
  }
  p.plot.Series.push_back(std::move(s));
  // The zero line is drawn as a horizontal guide.
  if (m.zero) {
    chartGuide g;
    g.value = 0;
    g.horizontal = true;
    g.name = "0";
    g.color = charts::RGBA{39, 48, 62, 255};
    p.guides.push_back(std::move(g));
  }
  return p;
}

// Tries the open curve editor's working values first. Otherwise the values come from the stored
// document, and only while the editor shows the owning row. Returning false lets the caller keep
// the chart it already has.
std::pair<chartPayload, bool> detachedCharts::curveMonitorPayload(UI& ui, const curveMonitor& m) {
  if (editorCurve)
    if (std::optional<std::vector<double>> v = editorCurve(ui, m)) return {curveMonitorChart(m, *v), true};
  if (ui.editor.row.ID.empty() || ui.editor.row.ID != m.owner) return {chartPayload{}, false};
  const auto fieldOf = [&](const vehicle::Document& doc) -> std::optional<std::vector<double>> {
    // The values are moved out of the temporary grouped field list.
    for (vehicle::Field& f : groupedParameters(doc, false))
      if (f.Key == m.key) return std::move(f.Values);
    return std::nullopt;
  };
  std::optional<std::vector<double>> values;
  if (m.paired || m.override) {
    const auto [slot, found] = ui.editor.slotAt(ui, ui.editor.row.Level, vehicle::Kind::TXT);
    const auto draft = ui.editor.drafts.find(slot.ID);
    const pairedSlot paired =
        pairedEditorSlot(ui.editor.row, slot, found, draft == ui.editor.drafts.end() ? nullptr : &draft->second,
                         ui.editor.pairedCache);
    // An override on a ZRK document reads the record numbered by the key, and an empty record
    // counts as not found. An override on any other kind of document leaves values unset, so it is
    // not found either.
    if (m.override && ui.editor.doc.Kind() == vehicle::Kind::ZRK) {
      const Result<std::int64_t> record = parseInt<std::int64_t>(m.key);
      if (!record) return {chartPayload{}, false};
      values = ui.editor.doc.CARPRecord(paired.doc ? paired.doc->TXT() : nullptr, *record);
      if (values->empty()) return {chartPayload{}, false};
    } else if (m.paired) {
      if (!paired.doc) return {chartPayload{}, false};
      values = fieldOf(*paired.doc);
    }
  }
  if (!m.paired && !m.override) values = fieldOf(ui.editor.doc);
  if (!values) return {chartPayload{}, false};
  return {curveMonitorChart(m, *values), true};
}

}  // namespace kelmor::ui
