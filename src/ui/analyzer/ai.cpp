// The AI view of the Analyzer: one top-speed run per compared car and AI
// driver, drawn as acceleration over speed. The draw function starts the
// run set whenever the key of its inputs changes; a set the user cancelled
// is remembered by its key and not started again until an input changes or
// the user asks.
#include "ui/analyzer/pane.h"

#include "benchmark/prepare.h"
#include "benchmark/run.h"
#include "ui/aidriver/settings.h"
#include "ui/analyzer/analysis.h"
#include "ui/comparison/pickers.h"
#include "ui/locales.h"
#include "ui/ui.h"

#include <algorithm>

namespace kelmor::ui {

analyzerAIInputs UI::currentAnalyzerAI() {
  analyzerAIInputs in;
  in.drivers = analyzerAIDrivers(comparison.aiPairs, comparison.ai);
  in.rows = comparisonRows();
  in.rows.resize(std::min(in.rows.size(), analyzerAIRowLimit(in.drivers.size())));
  in.key = analyzerAIKey(editorComparisonStamp(), in.rows, in.drivers, comparison.conditions);
  return in;
}

void UI::drawAnalyzerAI(engine::Canvas& screen, int x, int y, int w) {
  auto [rows, drivers, key] = currentAnalyzerAI();

  labelRaw(screen, fillFormat(tr("%d AI driver pairs · TXT stock / ZRK drivetrain"), {std::to_string(drivers.size())}),
           x, y, w - 155, themeMuted, small);
  buttonHint(screen, "AI settings", "", x + w - 145, y - 5, 145, false, [this] { editAISettings(nullptr); });

  analyzer.aiNotice.clear();
  if (key == analyzer.ai.key) {
    chartPayload payload;
    payload.plot = analyzerAIPlot(analyzer.ai.runs);
    if (payload.plot.Series.empty()) {
      analyzer.aiNotice = "No usable AI runs for the current configurations.";
      label(screen, analyzer.aiNotice, x, y + 35, w, themeMuted, small);
      return;
    }
    chart.drawPinnedChart(*this, screen, x, y + 35, w, h - y - 70, payload,
                    chartPin{.kind = pinAITopSpeed, .metric = 0,
                             .key = analyzerChartKey(editor.row.ID, analyzer.plotKind), .test = {}, .curve = {}});
    return;
  }
  if (key == analyzer.ai.cancelled) {
    analyzer.aiNotice = "The AI runs were cancelled.";
    label(screen, analyzer.aiNotice, x, y + 35, w, themeMuted, small);
    buttonHint(screen, "Run AI again", "", x, y + 59, 150, false, [this] { analyzer.ai.cancelled.clear(); });
    return;
  }
  // The start waits while another operation runs or a dialog is open.
  if (!busy() && !prompt) startAnalyzerAI(rows, drivers, std::move(key));
  analyzer.aiNotice = "Calculating…";
  label(screen, analyzer.aiNotice, x, y + 35, w, themeMuted, small);
}

void UI::startAnalyzerAI(const std::vector<library::Row>& rows, const std::vector<simulation::Strategy>& drivers,
                         std::string key) {
  // Everything the task reads is copied here: it never looks at the record.
  std::map<std::string, carpVariant> variants;
  if (!editor.row.ID.empty()) variants[editor.row.ID] = liveVariant();
  for (carpVariant& v : comparisonVariants())
    if (!v.raw.empty()) variants[v.row.ID] = std::move(v);
  start([this, rows, drivers, variants = std::move(variants), conditions = comparison.conditions,
         folder = cache.Folder, simulate = comparison.simulate, key = std::move(key)](const Context& ctx) -> workResult {
    std::vector<benchmark::Record> records;
    records.reserve(rows.size() * drivers.size());
    const simulation::Scenario test{.ID = "top-speed", .Top = true};
    for (const library::Row& row : rows) {
      if (ctx.cancelled()) return {[this, key] { analyzer.ai.cancelled = key; }, ctx.err().error()};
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
                analyzer.ai.cancelled = key;
                return;
              }
              analyzer.ai.key = key;
              analyzer.ai.runs = std::move(records);
              analyzer.ai.cancelled.clear();
            },
            failure};
  });
}

charts::Plot UI::analyzerAIPlot(const std::vector<benchmark::Record>& records) {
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
  const std::vector<Color> colors = analyzer.aiAutoColors.assign(keys, [this](const comparisonLineKey& k) -> Color {
    if (auto it = analyzer.colors.find(k.id); it != analyzer.colors.end() && it->second.a != 0) return it->second;
    if (const Color c = lineStyle(comparison.lineStyles, k).color; c.a != 0) return c;
    if (k.driver.Mode == simulation::ModeAI || k.driver.Mode == simulation::ModeAIManual) return kNoColor;
    if (auto it = comparison.colors.find(k.id); it != comparison.colors.end()) return it->second;
    return kNoColor;
  });
  for (std::size_t i = 0; i < records.size(); ++i) {
    const benchmark::Record& r = records[i];
    if (r.Run.Series.size() < 2) continue;
    charts::Series s;
    s.Points = analyzerAIPoints(r);
    if (s.Points.empty()) continue;
    s.Name = aiSummary(r.Job.Strategy, language()) + " / " + runLabel(r);
    s.Color = colors[i];
    auto w = analyzer.widths.find(r.Job.Input.Row.ID);
    s.Width = w == analyzer.widths.end() ? 0.0f : w->second;
    plot.Series.push_back(std::move(s));
  }
  return plot;
}

}  // namespace kelmor::ui
