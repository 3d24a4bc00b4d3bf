// The AI view of the Analyzer: one top-speed run per compared car and AI
// driver, drawn as acceleration over speed. The draw function starts the
// run set whenever the key of its inputs changes; a set the user cancelled
// is remembered by its key and not started again until an input changes or
// the user asks.
#include "ui/analyzer/pane.h"

#include "benchmark/prepare.h"
#include "benchmark/run.h"
#include "ui/aidriver/dialogs.h"
#include "ui/aidriver/settings.h"
#include "ui/analyzer/analysis.h"
#include "ui/comparison/pickers.h"
#include "ui/locales.h"
#include "ui/ui.h"

#include <algorithm>

namespace kelmor::ui {

analyzerAIInputs analyzerPane::currentAnalyzerAI(UI& ui) {
  analyzerAIInputs in;
  in.drivers = analyzerAIDrivers(ui.comparison.aiPairs, ui.comparison.ai);
  in.rows = ui.comparison.comparisonRows(ui);
  in.rows.resize(std::min(in.rows.size(), analyzerAIRowLimit(in.drivers.size())));
  in.key = analyzerAIKey(ui.comparison.editorComparisonStamp(ui), in.rows, in.drivers, ui.comparison.conditions);
  return in;
}

void analyzerPane::drawAnalyzerAI(UI& ui, engine::Canvas& screen, int x, int y, int w) {
  auto [rows, drivers, key] = currentAnalyzerAI(ui);

  ui.labelRaw(screen,
              fillFormat(ui.tr("%d AI driver pairs · TXT stock / ZRK drivetrain"), {std::to_string(drivers.size())}),
              x, y, w - 155, themeMuted, ui.small);
  ui.buttonHint(screen, "AI settings", "", x + w - 145, y - 5, 145, false, [&ui] { editAISettings(ui, nullptr); });

  aiNotice.clear();
  if (key == ai.key) {
    chartPayload payload;
    payload.plot = analyzerAIPlot(ui, ai.runs);
    if (payload.plot.Series.empty()) {
      aiNotice = "No usable AI runs for the current configurations.";
      ui.label(screen, aiNotice, x, y + 35, w, themeMuted, ui.small);
      return;
    }
    ui.chart.drawPinnedChart(ui, screen, x, y + 35, w, ui.h - y - 70, payload,
                       chartPin{.kind = pinAITopSpeed, .metric = 0,
                                .key = analyzerChartKey(ui.editor.row.ID, plotKind), .test = {}, .curve = {}});
    return;
  }
  if (key == ai.cancelled) {
    aiNotice = "The AI runs were cancelled.";
    ui.label(screen, aiNotice, x, y + 35, w, themeMuted, ui.small);
    ui.buttonHint(screen, "Run AI again", "", x, y + 59, 150, false, [this] { ai.cancelled.clear(); });
    return;
  }
  // The start waits while another operation runs or a dialog is open.
  if (!ui.busy() && !ui.prompt) startAnalyzerAI(ui, rows, drivers, std::move(key));
  aiNotice = "Calculating…";
  ui.label(screen, aiNotice, x, y + 35, w, themeMuted, ui.small);
}

void analyzerPane::startAnalyzerAI(UI& ui, const std::vector<library::Row>& rows,
                                   const std::vector<simulation::Strategy>& drivers, std::string key) {
  // Everything the task reads is copied here: it never looks at the record.
  std::map<std::string, carpVariant> variants;
  if (!ui.editor.row.ID.empty()) variants[ui.editor.row.ID] = ui.editor.liveVariant(ui);
  for (carpVariant& v : ui.comparison.comparisonVariants(ui))
    if (!v.raw.empty()) variants[v.row.ID] = std::move(v);
  ui.start([this, rows, drivers, variants = std::move(variants), conditions = ui.comparison.conditions,
            folder = ui.cache.Folder, simulate = ui.comparison.simulate,
            key = std::move(key)](const Context& ctx) -> workResult {
    std::vector<benchmark::Record> records;
    records.reserve(rows.size() * drivers.size());
    const simulation::Scenario test{.ID = "top-speed", .Top = true};
    for (const library::Row& row : rows) {
      if (ctx.cancelled()) return {[this, key] { ai.cancelled = key; }, ctx.err().error()};
      benchmark::Input input;
      if (auto v = variants.find(row.ID); v == variants.end()) {
        input = benchmark::Prepare(row, conditions);
      } else if (!v->second.err.empty()) {
        input.Row = row;
        input.Conditions = conditions;
        input.Issue = v->second.err;
      } else {
        input = benchmark::PrepareVariant(row, v->second.raw, v->second.chassis, conditions);
      }
      for (const simulation::Strategy& driver : drivers)
        records.push_back(benchmark::Run(ctx, folder, benchmark::Job{input, test, driver, 0}, simulate));
    }
    std::optional<Error> failure;
    if (Status s = ctx.err(); !s) failure = s.error();
    return {[this, key, records = std::move(records)]() mutable {
              // Runs cut short by a cancel are not the answer for these
              // inputs: keeping them would show a cancelled set as finished.
              if (anyCancelled(records)) {
                ai.cancelled = key;
                return;
              }
              ai.key = key;
              ai.runs = std::move(records);
              ai.cancelled.clear();
            },
            failure};
  });
}

charts::Plot analyzerPane::analyzerAIPlot(UI& ui, const std::vector<benchmark::Record>& records) {
  charts::Plot plot;
  plot.Title = "AI acceleration by speed";
  plot.X = "km/h";
  plot.Y = "m/s²";
  std::vector<comparisonLineKey> keys;
  keys.reserve(records.size());
  for (const benchmark::Record& r : records)
    keys.push_back(comparisonLine{.row = r.Job.Input.Row, .driver = r.Job.Strategy, .card = r.Job.Card}.key());
  // The car's analyzer colour, else the line's own, else (for a
  // non-AI driver) the comparison's colour of the car, else automatic.
  const std::vector<Color> assigned = aiAutoColors.assign(keys, [this, &ui](const comparisonLineKey& k) -> Color {
    if (auto it = colors.find(k.id); it != colors.end() && it->second.a != 0) return it->second;
    if (const Color c = lineStyle(ui.comparison.lineStyles, k).color; c.a != 0) return c;
    if (k.driver.Mode == simulation::ModeAI || k.driver.Mode == simulation::ModeAIManual) return kNoColor;
    if (auto it = ui.comparison.colors.find(k.id); it != ui.comparison.colors.end()) return it->second;
    return kNoColor;
  });
  for (std::size_t i = 0; i < records.size(); ++i) {
    const benchmark::Record& r = records[i];
    if (r.Run.Series.size() < 2) continue;
    charts::Series s;
    s.Points = analyzerAIPoints(r);
    if (s.Points.empty()) continue;
    s.Name = aiSummary(r.Job.Strategy, ui.language()) + " / " + runLabel(r);
    s.Color = assigned[i];
    auto w = widths.find(r.Job.Input.Row.ID);
    s.Width = w == widths.end() ? 0.0f : w->second;
    plot.Series.push_back(std::move(s));
  }
  return plot;
}

}  // namespace kelmor::ui
