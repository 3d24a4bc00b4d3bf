// The Comparison tab's screen: both toolbars, the test column with its
// pages, the cards of the lines, and the Graph, Table and Points views; the
// chart's plot, key and guides; reference files of the compared vehicles.
#include "reports/report.h"
#include "ui/comparison/page.h"
#include "ui/comparison/pickers.h"
#include "ui/comparison/screen.h"
#include "ui/locales.h"
#include "ui/reference/targets.h"
#include "ui/theme.h"
#include "ui/ui.h"

#include "charts/core.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

namespace kelmor::ui {
namespace {

// The entry name of a row's source, else the base name of its path.
std::string entryName(const library::Row& r) { return r.Source.Name(); }

bool manualShiftMode(const simulation::Strategy& s) {
  return s.Mode == simulation::ModeManualOptimized || s.Mode == simulation::ModeManualPreset || s.Mode == "redline" ||
         s.Mode == "force";
}

}  // namespace

// --- the chart's plot, key and guides ------------------------------------------------

charts::Plot UI::comparisonPlot(const std::vector<benchmark::Record>& records,
                                const std::map<comparisonLineKey, Color>& colors, std::int64_t metric) const {
  std::vector<charts::Plot> plots = reports::ComparePlots(records, int(kMaxChartRuns));
  if (plots.empty()) return {};
  const std::int64_t n = std::int64_t(plots.size());
  charts::Plot plot = std::move(plots[std::size_t(((metric % n) + n) % n)]);
  for (std::size_t i = 0; i < plot.Series.size() && i < records.size(); ++i) {
    const benchmark::Record& r = records[i];
    const comparisonLineKey key = recordLineKey(r);
    const comparisonLine line{.row = r.Job.Input.Row, .driver = r.Job.Strategy, .card = r.Job.Card};
    charts::Series& s = plot.Series[i];
    auto c = colors.find(key);
    s.Color = c == colors.end() ? kNoColor : c->second;
    s.Width = lineStyle(comparison.lineStyles, key).width;
    const linePatternFlags pattern = linePattern(comparison.lineStyles, line);
    s.Dashed = pattern.dashed;
    s.Dotted = pattern.dotted;
    const std::string label = runLabel(r), driver = replay.replayMode(*this, r.Job.Strategy);
    s.Name = isAIDriver(r.Job.Strategy) ? driver + " / " + label : label + " / " + driver;
  }
  return plot;
}

std::string UI::comparisonChartKey() const {
  const bool selected = comparison.group >= 0 && std::size_t(comparison.group) < comparison.tests.size();
  return comparisonChartKeyOf(selected ? &comparison.tests[std::size_t(comparison.group)] : nullptr, comparison.plot);
}

chartGuide UI::targetGuide(std::int64_t index, bool top, std::string name, double value, const benchmark::Record& r,
                           const reference::Metric& metric) {
  chartGuide g;
  g.value = value;
  g.horizontal = top;
  g.name = std::move(name);
  g.color = kReferenceColor;
  g.dashed = true;
  g.target = true;
  auto target = std::make_shared<chartTarget>(chartTarget{.row = r.Job.Input.Row, .index = index, .metric = metric});
  g.reference = target;
  g.edit = [this, target] { editReferenceTarget(target->index, target->row, target->metric); };
  return g;
}

std::vector<chartGuide> UI::comparisonGuides(const std::vector<benchmark::Record>& records, std::int64_t metric,
                                             const std::map<comparisonLineKey, Color>& colors) {
  std::vector<chartGuide> out;
  std::set<std::string> targeted;
  for (const benchmark::Record& r : records) {
    const bool top = r.Job.Test.Top;
    const std::string unit = top ? "km/h" : "s";
    if (top && metric != 0) continue;
    std::optional<double> target;
    auto profile = project.References.find(r.Job.Input.Row.VehicleID);
    if (profile != project.References.end()) {
      const std::vector<reference::Metric>& metrics = profile->second.Metrics;
      for (std::size_t i = 0; i < metrics.size(); ++i) {
        const reference::Metric& m = metrics[i];
        if (!m.MatchesTest(r)) continue;
        double value = m.Value;
        if (top && m.Unit == "mph") value *= 1.609344;
        else if (m.Unit != unit) continue;
        if (!std::isfinite(value) || value < 0) continue;
        target = value;
        if (targeted.insert(r.Job.Input.Row.VehicleID).second)
          out.push_back(targetGuide(std::int64_t(i), top,
                                    fillFormat(tr("%s %s · %s"), {tr("Target"), resultText(unit, 3, value),
                                                                  r.Job.Input.Row.Car}),
                                    value, r, m));
        break;
      }
    }
    if (!r.Run.Value || r.Run.Status != "ok" || r.Run.Unit != unit || !std::isfinite(*r.Run.Value)) continue;
    std::string name = tr("Result") + " " + resultText(unit, 3, *r.Run.Value);
    if (target) {
      const resultDelta d = resultDeltaOf(*r.Run.Value, *target, unit, speed().unit);
      name += " · Δ " + signedThree(d.value) + " " + tr(d.unit);
    }
    name += " · " + r.Job.Input.Row.Car + " / " + entryName(r.Job.Input.Row) + " / " + replay.replayMode(*this, r.Job.Strategy);
    const comparisonLineKey key = recordLineKey(r);
    const comparisonLine line{.row = r.Job.Input.Row, .driver = r.Job.Strategy, .card = r.Job.Card};
    const linePatternFlags pattern = linePattern(comparison.lineStyles, line);
    chartGuide g;
    g.value = *r.Run.Value;
    g.horizontal = top;
    g.name = std::move(name);
    auto c = colors.find(key);
    g.color = c == colors.end() ? kNoColor : c->second;
    g.dashed = pattern.dashed;
    g.dotted = pattern.dotted;
    out.push_back(std::move(g));
  }
  return out;
}

void UI::compareReferenceFile(bool save) {
  setupComparison();
  std::vector<library::Row> candidates;
  std::set<std::string> vehicles;
  for (const library::Row& r : comparisonRows()) {
    if (!vehicles.insert(r.VehicleID).second) continue;
    if (save && !project.References.contains(r.VehicleID)) continue;
    candidates.push_back(r);
  }
  if (save && candidates.empty()) {
    info("Details", "No reference data yet. Enter a value via Test target… or import a JSON profile via Load ref….");
    return;
  }
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const library::Row& a, const library::Row& b) { return a.Car < b.Car; });
  auto rows = std::make_shared<std::vector<library::Row>>(std::move(candidates));
  std::vector<option> items;
  for (const library::Row& r : *rows) items.push_back({r.Car, r.Source.Display(library.scanRoot)});
  // The analyzer's own file steps serve here too: the save dialog with the
  // extension rule, and a strict read stored as one undo step.
  pick("Vehicle reference", "Choose the vehicle whose measured data this file represents.", std::move(items),
       [this, rows, save](std::int64_t i) -> Status {
         if (i < 0 || std::size_t(i) >= rows->size()) return {};
         const library::Row row = (*rows)[std::size_t(i)];
         if (save) {
           chooseSaveFile("reference.json", std::string(kReferenceFilter), ".json", [this, row](std::string path) {
             auto it = project.References.find(row.VehicleID);
             const reference::Profile profile = it == project.References.end() ? reference::Profile{} : it->second;
             if (Status s = writeReferenceFile(path, profile); !s) err(s.error());
           });
         } else {
           analyzerReferenceFileFor(false, row);
         }
         return {};
       });
  prompt->pick()->portraits = [this, rows](std::int64_t i, engine::Canvas& screen, int x, int y) {
    if (i >= 0 && std::size_t(i) < rows->size()) drawAvatar(screen, x, y, 53, 28, (*rows)[std::size_t(i)]);
  };
}

// --- the screen ---------------------------------------------------------------------

void UI::toggleComparisonCurve(std::size_t index, const comparisonLineKey& key, const std::string& id) {
  const bool shown = comparison.lines.contains(std::int64_t(index)) && comparison.lines[std::int64_t(index)];
  const auto marked = std::count_if(comparison.lines.begin(), comparison.lines.end(), [](const auto& e) { return e.second; });
  if (!shown && std::size_t(marked) >= kMaxChartRuns) {
    err(Error("hide some curves first; a graph can show up to 16"));
    return;
  }
  comparison.lines[std::int64_t(index)] = !shown;
  if (!shown && comparison.visibleSet) comparison.shown[id] = true;
  comparisonLineStyle style = lineStyle(comparison.lineStyles, key);
  style.hidden = shown;
  storeLineStyle(key, style);
}

void UI::drawComparisonWorkspace(engine::Canvas& screen, int x, int y, int w) {
  const int R = x + w;
  setupComparison();
  if (comparison.useEditor && editorComparisonStamp() != comparison.editorStamp) updateComparisonEditor();

  // Toolbar row 1.
  buttonHint(screen, "Test results", "", x, y, 120, comparison.mode == 0, [this] {
    comparison.mode = 0;
    scroll = 0;
  });
  buttonHint(screen, "Test replay", "", x + 126, y, 108, comparison.mode == 3, [this] {
    if (comparison.mode != 3) replay.selection = {};
    comparison.mode = 3;
    replay.startRace(*this);
  });
  buttonHint(screen, "Load history…", "Open a snapshot and recalculate outdated graphs.", x + 240, y, 116, false,
             [this] { pickComparisonHistory(); });
  buttonHint(screen, "Load ref…", "Load a reference JSON profile for one car in the comparison.", x + 362, y, 111,
             false, [this] { compareReferenceFile(false); });
  buttonHint(screen, "Save ref…", "Export targets entered via Test target… or imported via Load ref… to JSON.",
             x + 479, y, 111, false, [this] { compareReferenceFile(true); });
  if (!editor.row.ID.empty())
    buttonHint(screen, "CARP variants…", "", x + 596, y, 139, false, [this] { chooseVariants(); });
  buttonHint(screen, "Report", "", R - 111, y, 111, true, [this] {
    reports.withComparison = true;
    gotoTab(tabReports);
  });

  // Toolbar row 2.
  const int y2 = y + 42;
  static constexpr std::string_view kModeHint = "Set the gearbox for all player cards. AI cards are unchanged.";
  const std::string_view modes[] = {"Automatic", "Manual", "Both"};
  for (int k = 0; k < 3; ++k)
    buttonHint(screen, modes[k], kModeHint, x + 116 * k, y2, 110, comparison.strategy == k,
               [this, k] { setComparisonMode(k); });
  buttonHint(screen, "Conditions…", "Change the road, weather and time limit for the comparison.", x + 348, y2, 112,
             false, [this] { editComparisonConditions(); });

  const bool selected = comparison.group >= 0 && std::size_t(comparison.group) < comparison.tests.size();
  if (comparison.pending) {
    label(screen, "Calculating…", x + 546, y2 + 6, w - 642, themeAccent, small);
    buttonHint(screen, "Cancel", "", R - 89, y2, 89, false, [this] {
      if (comparison.cancel) {
        comparison.cancel();
        comparison.pending.reset();
        comparison.cancel = nullptr;
      }
      message(tr("Comparison cancelled"));
    });
  } else {
    int s = w - 546;
    if (!comparison.results.empty() && !history.folder.Folder.empty()) {
      buttonHint(screen, "Save runs", "Save all current comparison runs to History. Open them again with Load history….",
                 R - 102, y2, 102, false, [this] {
                   const benchmark::Saved saved = saveHistory(comparison.results);
                   if (!saved.status) err(saved.status.error());
                   else message(tr("Saved runs") + " · " + saved.id);
                 });
      s = w - 656;
    }
    simulation::Conditions shown = comparison.conditions;
    if (comparison.mode == 3 && !replay.race.empty()) shown = replay.race.front().record.Job.Input.Conditions;
    else if (selected) shown = simulation::ResolveCourse(comparison.tests[std::size_t(comparison.group)], shown);
    const std::string summary = conditionsSummary(shown);
    labelRaw(screen, summary, x + 546, y2 + 6, s, themeMuted, small);
    hoverHelp(x + 546, y2, s, kButtonHeight, summary);
  }

  if (comparison.mode == 3) {
    replay.drawRace(*this, screen, x, y + 79, w);
    return;
  }
  drawComparisonResults(screen, x, y, w);
}

void UI::drawComparisonResults(engine::Canvas& screen, int x, int y, int w) {
  const int R = x + w, H = h;
  const std::int64_t n = std::int64_t(comparison.tests.size());
  if (comparison.group >= n || comparison.group < 0) comparison.group = 0;
  const bool selected = comparison.group < n;
  const simulation::Scenario* test = selected ? &comparison.tests[std::size_t(comparison.group)] : nullptr;
  const comparisonLayout L = comparisonLayoutOf(x, y, w, H, comparison.view);

  // The test column.
  buttonHint(screen, "Tests…", "Add or remove tests. Changes run automatically.", x, y + 79, 142, true,
             [this] { chooseComparisonTests(); });
  const std::int64_t pages = (n + L.u - 1) / L.u;
  if (comparison.revealTest) {
    comparison.testPage = comparison.group / L.u;
    comparison.revealTest = false;
  }
  if (pages == 0 || comparison.testPage >= pages || comparison.testPage < 0) comparison.testPage = 0;
  drawListScrollbar(screen, x, y + 115, 142, L.u * 36, 8, pages, 1, &comparison.testPage);
  for (std::int64_t row = 0; row < L.u; ++row) {
    const std::int64_t i = comparison.testPage * L.u + row;
    if (i >= n) break;
    const simulation::Scenario& t = comparison.tests[std::size_t(i)];
    buttonHint(screen, testLabel(t), testDescription(t, comparison.conditions), x, y + 115 + 36 * int(row), 142,
               i == comparison.group, [this, i] { selectComparisonTest(i); });
  }
  if (test) {
    auto shared = project.ManualShifts.find(test->ID);
    buttonHint(screen, "Shift RPM…", "Set manual shift points for the selected test.", x, H - 99, 142,
               shared != project.ManualShifts.end() && !shared->second.empty(),
               [this, t = *test] { editManualShiftsFor(t, library::Row{}); });
  }
  if (pages > 1) {
    const std::int64_t page = comparison.testPage;
    buttonHint(screen, "Prev", "", x, H - 64, 50, false,
               page > 0 ? std::function<void()>([this] { --comparison.testPage; }) : nullptr);
    labelRaw(screen, std::to_string(page + 1) + "/" + std::to_string(pages), x + 54, H - 57, 37, themeMuted, small);
    buttonHint(screen, "Next", "", x + 92, H - 64, 50, false,
               page + 1 < pages ? std::function<void()>([this] { ++comparison.testPage; }) : nullptr);
  }

  const int J = L.J, C = L.C, N = L.N;
  buttonHint(screen, "Add car…", "Choose a CARP and a driver to add one comparison line.", x + 150, y + 79, J - 7, true,
             [this] { addComparisonCar(); });
  if (comparison.view == 0 || comparison.view == 2) {
    static constexpr std::string_view metrics[] = {"Speed", "Distance", "Acceleration", "Engine RPM"};
    static constexpr std::string_view hints[] = {"Road speed versus test time.",
                                                 "Distance travelled since the start of timing.",
                                                 "Change in road speed per second (m/s²).",
                                                 "Engine speed in revolutions per minute."};
    for (int i = 0; i < 4; ++i)
      buttonHint(screen, metrics[i], hints[i], x + J + 158 + i * (L.metricW + 3), y + 79, L.metricW,
                 comparison.plot == i, [this, i] {
                   comparison.plot = i;
                   comparison.contentScroll = 0;
                 });
  }

  // The selected test's records, in the order of the results.
  // One copy per frame, shared by both buttons: runs carry long traces.
  auto runs = std::make_shared<std::vector<benchmark::Record>>();
  if (test)
    for (const benchmark::Record& r : comparison.results)
      if (r.Job.Test == *test) runs->push_back(r);
  const std::vector<benchmark::Record>& records = *runs;
  std::function<void()> targetAction, exportAction;
  if (!records.empty()) {
    targetAction = [this, runs] {
      std::vector<std::size_t> indexes(runs->size());
      for (std::size_t i = 0; i < indexes.size(); ++i) indexes[i] = i;
      chooseTestReference(*runs, indexes);
    };
    exportAction = [this, runs] { exportRuns("Current comparison test and setup", *runs); };
  }
  const std::string_view views[] = {"Graph", "Table", "Points"};
  for (int i = 0; i < 3; ++i)
    buttonHint(screen, views[i], "", x + J + 158 + i * (L.viewW + 4), y + 115, L.viewW, comparison.view == i, [this, i] {
      comparison.view = i;
      comparison.contentScroll = 0;
      if (i == 1 && !editor.row.ID.empty() && !comparison.useEditor) {
        comparison.useEditor = true;
        recalculateComparison(false);
      }
    });
  buttonHint(screen, "Test target…", "", x + J + 158 + 3 * (L.viewW + 4), y + 115, L.viewW, false, targetAction);
  buttonHint(screen, "Export data…", "", x + J + 158 + 4 * (L.viewW + 4), y + 115, L.viewW, false, exportAction);

  if (comparison.view == 1) {
    const library::Row base = comparisonBaseline();
    const std::string text = base.ID.empty() ? tr("No editor baseline")
                                              : tr("Baseline") + ": " + base.Car + " / " + entryName(base);
    labelRaw(screen, text, x + J + 161, y + 85, w - J - 293, themeMuted, small);
    buttonHint(screen, "Show deltas", "", R - 126, y + 79, 119, !comparison.hideTestDelta,
               [this] { comparison.hideTestDelta = !comparison.hideTestDelta; });
  }
  label(screen, "PLOT   /   RESULTS", x + 155, y + 121, J - 15, themeAccent, small);

  const std::vector<comparisonLine> lines = comparisonLines();
  const comparisonPair pair = mainComparisonPair(comparison, lines);
  if (lines.empty() && comparison.view != 2) {
    label(screen, "Add a car to calculate the selected tests.", x + 150, y + 155, w - 150, themeMuted, small);
    return;
  }
  if (comparison.tests.empty()) label(screen, "Choose one or more tests.", C, y + 157, N, themeMuted, small);

  const std::int64_t count = std::int64_t(lines.size());
  std::int64_t first = 0;
  if (L.O > 0) {
    scroll = std::clamp<std::int64_t>(scroll, 0, std::max<std::int64_t>(0, count - L.O));
    first = scroll;
    drawListScrollbar(screen, x + 150, y + 149, J - 7, L.O * 54, 12, count, L.O, &scroll);
  }
  const std::map<comparisonLineKey, std::size_t> index = comparisonRecordIndexes(records);
  if (!records.empty()) {
    comparison.lines.clear();
    for (std::size_t j : comparisonChartRunIndexes(lines, records, index, comparison.lineStyles, comparison.visible()))
      comparison.lines[std::int64_t(j)] = true;
  }
  const std::map<comparisonLineKey, Color> colors = comparisonLineColors(lines);
  const std::size_t head = pair.found ? 2 : 1;
  std::vector<benchmark::Record> charted;
  for (std::int64_t i = 0; i < count; ++i) {
    const comparisonLine& line = lines[std::size_t(i)];
    const comparisonLineKey key = line.key();
    const bool linked = pair.found && i < 2;
    std::optional<std::size_t> recordAt;
    if (auto it = index.find(key); it != index.end() && it->second > 0) recordAt = it->second - 1;
    std::string status;
    if (!recordAt) {
      if (comparison.pending) status = tr("Calculating…");
    } else {
      const benchmark::Record& r = records[*recordAt];
      status = r.Run.Value ? resultText(r.Run.Unit, 3, *r.Run.Value) : r.Run.Status;
      auto mark = comparison.lines.find(std::int64_t(*recordAt));
      if (mark != comparison.lines.end() && mark->second && charted.size() < kMaxChartRuns) charted.push_back(r);
    }
    if (L.O <= 0 || i < first || i >= first + L.O) continue;
    drawComparisonCard(screen, x, y + 149 + 54 * int(i - first), J, test, line, key, i, count, linked,
                       head, recordAt ? &records[*recordAt] : nullptr, recordAt, status, colors);
  }

  const std::string k = comparisonChartKey();
  int P = y + 149;
  if (test) {
    const simulation::Conditions shown =
        records.empty() ? simulation::ResolveCourse(*test, comparison.conditions) : records.front().Job.Input.Conditions;
    labelRaw(screen, conditionsSummary(shown), C, y + 150, N, themeMuted, small);
    hoverHelp(C, y + 149, N, 18, testDescription(*test, shown));
    P = y + 168;
  }
  if (comparison.view == 1) {
    drawTestTable(screen, records, C, P, N);
    return;
  }
  if (comparison.view == 2) {
    chart.drawPointTable(*this, screen, k, C, P, N, comparison.contentScroll);
    return;
  }
  charts::Plot plot = comparisonPlot(charted, colors, comparison.plot);
  if (!plot.Series.empty()) {
    if (test && test->FromKMH > 0) {
      labelRaw(screen, tr("Clock starts at") + " " + speedText(1, test->FromKMH), C, P, N, themeMuted, small);
      P += 18;
    }
    std::vector<chartGuide> guides = comparisonGuides(charted, comparison.plot, colors);
    const chartPayload payload = chart.runChartPayload(*this, std::move(guides), charted, std::move(plot));
    chart.drawPinnedChart(*this, screen, C, P, N, H - P - 38, payload,
                    chartPin{.kind = pinComparison, .metric = comparison.plot, .key = k, .test = test ? *test : simulation::Scenario{}, .curve = {}});
  } else if (!records.empty()) {
    label(screen, "Select a vehicle with a recorded curve.", x + J + 163, P + 6, w - J - 175, themeMuted, small);
  }
}

std::string UI::comparisonCardName(const comparisonLine& line) const {
  std::string name = entryName(line.row);
  if (comparison.useEditor && !editor.row.ID.empty() && line.row.ID == editor.row.ID) {
    if (editor.dirty || hasPairedDraft()) name += "*";
    name += " · " + tr("Current");
  }
  return name;
}

void UI::drawComparisonCard(engine::Canvas& screen, int x, int T, int J, const simulation::Scenario* test,
                            const comparisonLine& line, const comparisonLineKey& key, std::int64_t i,
                            std::int64_t count, bool linked, std::size_t head, const benchmark::Record* record,
                            std::optional<std::size_t> recordAt, const std::string& status,
                            const std::map<comparisonLineKey, Color>& colors) {
  if (J - 7 > 0) screen.fillRect(x + 150, T, J - 7, 51, themePanel);
  // The check box of a line with a recorded curve.
  if (record && recordAt && chartableRun(*record)) {
    auto c = colors.find(key);
    const bool ticked = comparison.lines.contains(std::int64_t(*recordAt)) && comparison.lines[std::int64_t(*recordAt)];
    checkBox(screen, x + 156, T + 7, ticked, c == colors.end() ? themeMuted : c->second);
    addHit({x + 150, T, x + 173, T + 27},
           [this, j = *recordAt, key, id = line.row.ID] { toggleComparisonCurve(j, key, id); });
    hoverHelp(x + 150, T, 23, 27, tr("Show or hide this line."));
  }
  const bool rpmBox = test && manualShiftMode(line.driver);
  const int b = rpmBox ? J - 107 : J - 67;
  const int s = status.empty() ? 0 : (J - 69) / 3;
  const int a = status.empty() ? J - 69 : J - s - 73;
  std::pair<std::string, std::function<void()>> toggle;
  if (!linked && i > 0) toggle = comparisonTransmissionToggle(line);
  const bool showToggle = static_cast<bool>(toggle.second);
  const int d = showToggle ? J - 135 : J - 68;
  const int Lx = x + b + 120;

  const std::string name = comparisonCardName(line);
  labelRaw(screen, line.row.Car, x + 175, T + 3, b - 57, themeText, small);

  // A box's word in the small face, or, when its translation is too wide
  // for that ("об/мин" in the RPM box), in the tiny one a little further
  // left, on the same baseline.
  const auto boxText = [&](std::string_view text, int tx, int ty, int tw, engine::Color ink) {
    const std::string shown = tr(text);
    if (small.width(displayText(shown, small)) <= tw)
      labelRaw(screen, shown, tx, ty, tw, ink, small);
    else
      labelRaw(screen, shown, tx - 3, ty + small.ascentPixels() - tiny.ascentPixels(), tw + 4, ink, tiny);
  };
  const auto box = [&](int bx, int bw, int inset, int textW, std::string_view text, bool on, std::string_view hint,
                       std::function<void()> act) {
    screen.fillRect(bx, T + 2, bw, 16, themeBorder);
    screen.fillRect(bx + 1, T + 3, bw - 2, 14, on ? themeAccent : themePanel);
    boxText(text, bx + inset, T + 2, textW, on ? themeBackground : themeAccent);
    addHit({bx, T + 2, bx + bw, T + 18}, std::move(act));
    hoverHelp(bx, T + 2, bw, 16, tr(hint));
  };
  if (rpmBox) {
    bool own = false;
    if (auto t = project.CarManualShifts.find(test->ID); t != project.CarManualShifts.end())
      if (auto c = t->second.find(line.row.ID); c != t->second.end()) own = !c->second.empty();
    box(x + J + 69, 40, 6, 32, "RPM", own, "Set shift RPM for this car and test.",
        [this, t = *test, row = line.row] { editManualShiftsFor(t, row); });
  }
  box(Lx, 52, 5, 46, "Launch", lineStyle(comparison.lineStyles, key).launch != 0, "Choose the launch conditions for this card.",
      [this, line] { editComparisonLaunch(line); });
  buttonHint(screen, "...",
             linked ? "Change the linked CARP or this line's appearance." : "Change this line's CARP, driver, color or style.",
             x + J + 112, T + 2, 29, false, [this, line] { comparisonLineAction(line); });
  if (!status.empty()) {
    labelRaw(screen, status, x + J - s + 106, T + 19, s, themeMuted, small);
    hoverHelp(x + J - s + 106, T + 18, s, 15, status);
  }
  labelRaw(screen, name, x + 175, T + 19, a - 14, themeAccent, small);
  addHit({x + 175, T + 18, x + 175 + a, T + 33}, [this, line] { changeCardCARP(line); });
  hoverHelp(x + 175, T + 18, a, 15,
            name + " — " + tr(linked ? "Change the CARP for both player cards." : "Choose another CARP for this vehicle."));
  labelRaw(screen, "▾", x + a + 162, T + 19, 13, themeAccent, small);

  std::string driver = replay.replayMode(*this, line.driver);
  const bool picker = !linked && i == 0;
  if (picker) driver += " ▾";
  labelRaw(screen, driver, x + 157, T + 33, d, themeText, small);
  hoverHelp(x + 153, T + 33, d, 18,
            linked ? tr("Use Automatic or Manual to change the linked player cards.")
                   : replay.replayMode(*this, line.driver) + " / " + name);
  if (picker)
    addHit({x + 154, T + 33, x + J + 86, T + 50}, [this, line] {
      chooseComparisonDriver(line.driver, [this, line](simulation::Strategy s) {
        comparisonLine next = line;
        next.driver = std::move(s);
        return changeComparisonLine(line, next);
      });
    });
  if (showToggle) {
    screen.fillRect(x + J + 26, T + 33, 63, 17, themeBorder);
    screen.fillRect(x + J + 27, T + 34, 61, 15, themePanel);
    boxText(toggle.first, x + J + 30, T + 33, 55, themeAccent);
    addHit({x + J + 26, T + 33, x + J + 89, T + 50}, toggle.second);
    hoverHelp(x + J + 26, T + 33, 63, 17, tr("Switch this card's gearbox."));
  }
  if (i >= std::int64_t(head)) {
    std::function<void()> up, down;
    if (i - 1 >= std::int64_t(head)) up = [this, key] { moveComparisonLine(-1, key); };
    if (i + 1 < count) down = [this, key] { moveComparisonLine(+1, key); };
    drawReorderButtons(screen, x + J + 92, T + 33, std::move(up), std::move(down));
  }
}

}  // namespace kelmor::ui
