// The Comparison tab's screen: both toolbars, the test column with its
// pages, the cards of the lines, and the Graph, Table and Points views; the
// chart's plot, key and guides; reference files of the compared vehicles.
#include "reports/report.h"
#include "ui/comparison/page.h"
#include "ui/comparison/pickers.h"
#include "ui/comparison/screen.h"
#include "ui/conditions/tests_ui.h"
#include "ui/locales.h"
#include "ui/reference/forms.h"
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

// True for the shift modes whose cards get the per-car RPM box: the two manual simulation modes
// and the "redline" and "force" strings.
bool manualShiftMode(const simulation::Strategy& s) {
  return s.Mode == simulation::ModeManualOptimized || s.Mode == simulation::ModeManualPreset || s.Mode == "redline" ||
         s.Mode == "force";
}

}  // namespace

// --- the chart's plot, key and guides ------------------------------------------------

charts::Plot comparisonPage::comparisonPlot(const UI& ui, std::span<const benchmark::Record* const> records,
                                            const std::map<comparisonLineKey, Color>& colors,
                                            std::int64_t metric) const {
  // ReportPlot is capped at kMaxChartRuns series. Series are matched to records by position, and
  // the loop stops at the shorter of the two lists, so a size mismatch never indexes past either.
  charts::Plot plot = reports::ComparePlot(records, int(kMaxChartRuns), metric);
  for (std::size_t i = 0; i < plot.Series.size() && i < records.size(); ++i) {
    const benchmark::Record& r = *records[i];
    // The line is rebuilt from the record's own row, strategy and card, so the pattern lookup sees
    // the same line the card drew. A curve and its card then share color, width and dash style.
    const comparisonLineKey key = recordLineKey(r);
    const comparisonLine line{.row = r.Job.Input.Row, .driver = r.Job.Strategy, .card = r.Job.Card};
    charts::Series& s = plot.Series[i];
    auto c = colors.find(key);
    // A key with no assigned color falls back to kNoColor, not the first palette entry.
    s.Color = c == colors.end() ? kNoColor : c->second;
    s.Width = lineStyle(lineStyles, key).width;
    const linePatternFlags pattern = linePattern(lineStyles, line);
    s.Dashed = pattern.dashed;
    s.Dotted = pattern.dotted;
    const std::string label = runLabel(r), driver = ui.replay.replayMode(ui, r.Job.Strategy);
    // AI drivers lead the series name with the driver mode; player drivers lead with the run
    // label.
    s.Name = isAIDriver(r.Job.Strategy) ? driver + " / " + label : label + " / " + driver;
  }
  return plot;
}

std::string comparisonPage::comparisonChartKey() const {
  // An out-of-range group passes a null test, which gives the "comparison/empty/<metric>" key.
  // Here `plot` is the member metric index, not a chart.
  const bool selected = group >= 0 && std::size_t(group) < tests.size();
  return comparisonChartKeyOf(selected ? &tests[std::size_t(group)] : nullptr, plot);
}

std::vector<chartGuide> comparisonPage::comparisonGuides(UI& ui, std::span<const benchmark::Record* const> records,
                                                         std::int64_t metric,
                                                         const std::map<comparisonLineKey, Color>& colors) {
  // `targeted` holds vehicle IDs that already have a target guide. Several records of one vehicle
  // get only one target line but still each get their own result guide.
  std::vector<chartGuide> out;
  std::set<std::string> targeted;
  for (const benchmark::Record* at : records) {
    const benchmark::Record& r = *at;
    const bool top = r.Job.Test.Top;
    const std::string unit = top ? "km/h" : "s";
    // Top-speed records have guides only in the Speed metric (0). In any other metric they are
    // skipped whole, result guide included.
    if (top && metric != 0) continue;
    std::optional<double> target;
    auto profile = ui.project.References.find(r.Job.Input.Row.VehicleID);
    if (profile != ui.project.References.end()) {
      const std::vector<reference::Metric>& metrics = profile->second.Metrics;
      // The profile's metrics are scanned in order, and the first usable match wins through the
      // break below. The metric's index goes into targetGuide.
      for (std::size_t i = 0; i < metrics.size(); ++i) {
        const reference::Metric& m = metrics[i];
        if (!m.MatchesTest(r)) continue;
        double value = m.Value;
        // For top-speed tests an "mph" target is converted to km/h: 100 mph becomes 160.9344 km/h.
        // Any other unit must equal the record's unit ("km/h" or "s") or the metric is skipped.
        if (top && m.Unit == "mph") value *= 1.609344;
        else if (m.Unit != unit) continue;
        // Non-finite or negative targets fall through to the next matching metric rather than
        // ending the search.
        if (!std::isfinite(value) || value < 0) continue;
        // The target is kept for the delta even when the guide itself was already added for this
        // vehicle by an earlier record.
        target = value;
        if (targeted.insert(r.Job.Input.Row.VehicleID).second)
          out.push_back(targetGuide(
              ui, std::int64_t(i), top,
              fillFormat(ui.tr("%s %s · %s"), {ui.tr("Target"), ui.resultText(unit, 3, value), r.Job.Input.Row.Car}),
              value, r.Job.Input.Row, m));
        break;
      }
    }
    // A result guide needs a finite value, status "ok" and the unit the test expects. Failed or
    // mismatched runs still may have added a target guide above.
    if (!r.Run.Value || r.Run.Status != "ok" || r.Run.Unit != unit || !std::isfinite(*r.Run.Value)) continue;
    std::string name = ui.tr("Result") + " " + ui.resultText(unit, 3, *r.Run.Value);
    if (target) {
      // Delta example: a 12.5 s run against a 12.0 s target reads "+0.500 s". A 200 km/h top speed
      // against 210 reads "-10.000 km/h", or "-2.778 m/s" when speeds are shown in m/s.
      const resultDelta d = resultDeltaOf(*r.Run.Value, *target, unit, ui.speed().unit);
      name += " · Δ " + signedThree(d.value) + " " + ui.tr(d.unit);
    }
    name += " · " + r.Job.Input.Row.Car + " / " + entryName(r.Job.Input.Row) + " / " + ui.replay.replayMode(ui, r.Job.Strategy);
    const comparisonLineKey key = recordLineKey(r);
    const comparisonLine line{.row = r.Job.Input.Row, .driver = r.Job.Strategy, .card = r.Job.Card};
    const linePatternFlags pattern = linePattern(lineStyles, line);
    chartGuide g;
    g.value = *r.Run.Value;
    // Top-speed results are horizontal lines at a speed; time results are vertical lines at a
    // time.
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

void comparisonPage::compareReferenceFile(UI& ui, bool save) {
  // setupComparison runs first so comparisonRows reflects the current lines.
  setupComparison(ui);
  std::vector<library::Row> candidates;
  std::set<std::string> vehicles;
  for (const library::Row& r : comparisonRows(ui)) {
    // Only the first row seen for each VehicleID is kept, so a vehicle compared with several CARPs
    // appears once.
    if (!vehicles.insert(r.VehicleID).second) continue;
    // Saving lists only vehicles that already have reference data. Loading lists every compared
    // vehicle.
    if (save && !ui.project.References.contains(r.VehicleID)) continue;
    candidates.push_back(r);
  }
  // Only an empty save list is reported. An empty load list still opens the picker with no items.
  if (save && candidates.empty()) {
    ui.info("Details", "No reference data yet. Enter a value via Test target… or import a JSON profile via Load ref….");
    return;
  }
  // stable_sort by car name keeps rows with equal names in their comparison order.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const library::Row& a, const library::Row& b) { return a.Car < b.Car; });
  // The rows live behind a shared_ptr so the pick callback and the portraits callback both keep
  // them alive after this function returns.
  auto rows = std::make_shared<std::vector<library::Row>>(std::move(candidates));
  std::vector<option> items;
  for (const library::Row& r : *rows) items.push_back({r.Car, r.Source.Display(ui.library.scanRoot)});
  // The analyzer's own file steps serve here too: the save dialog with the
  // extension rule, and a strict read stored as one undo step.
  ui.pick("Vehicle reference", "Choose the vehicle whose measured data this file represents.", std::move(items),
          [&ui, rows, save](std::int64_t i) -> Status {
            // An index outside the list does nothing and reports no error.
            if (i < 0 || std::size_t(i) >= rows->size()) return {};
            const library::Row row = (*rows)[std::size_t(i)];
            if (save) {
              // The row is copied into the save callback, and the profile is looked up only when a
              // path is chosen. If the reference was removed meanwhile, an empty Profile is
              // written.
              ui.chooseSaveFile("reference.json", std::string(kReferenceFilter), ".json", [&ui, row](std::string path) {
                auto it = ui.project.References.find(row.VehicleID);
                const reference::Profile profile =
                    it == ui.project.References.end() ? reference::Profile{} : it->second;
                // Write failures go to ui.err; the dialog is already closed by then.
                if (Status s = writeReferenceFile(path, profile); !s) ui.err(s.error());
              });
            } else {
              analyzerReferenceFileFor(ui, false, row);
            }
            return {};
          });
  // This attaches avatars to the picker that ui.pick just opened, so it must come after that call.
  ui.prompt->pick()->portraits = [&ui, rows](std::int64_t i, engine::Canvas& screen, int x, int y) {
    if (i >= 0 && std::size_t(i) < rows->size()) ui.library.drawAvatar(ui, screen, x, y, 53, 28, (*rows)[std::size_t(i)]);
  };
}

// --- the screen ---------------------------------------------------------------------

void comparisonPage::toggleComparisonCurve(UI& ui, std::size_t index, const comparisonLineKey& key,
                                           const std::string& id) {
  // `lines` maps a record index to its tick; an index missing from the map counts as unticked.
  const bool ticked = lines.contains(std::int64_t(index)) && lines[std::int64_t(index)];
  const auto marked = std::count_if(lines.begin(), lines.end(), [](const auto& e) { return e.second; });
  // Only ticking is limited: an untick always goes through, while a new tick is refused once
  // kMaxChartRuns curves are marked.
  if (!ticked && std::size_t(marked) >= kMaxChartRuns) {
    ui.err(Error("hide some curves first; a graph can show up to 16"));
    return;
  }
  lines[std::int64_t(index)] = !ticked;
  // With a visibility filter active, ticking also marks the row's id as shown, so the filter does
  // not hide the curve just ticked.
  if (!ticked && visibleSet) shown[id] = true;
  comparisonLineStyle style = lineStyle(lineStyles, key);
  // The tick is saved as the style's hidden flag. `lines` is rebuilt from lineStyles on every
  // frame that has records, so storing the style is what makes the toggle last.
  style.hidden = ticked;
  storeLineStyle(key, style);
}

void comparisonPage::drawComparisonWorkspace(UI& ui, engine::Canvas& screen, int x, int y, int w) {
  const int R = x + w;
  setupComparison(ui);
  // A followed editor whose stamp changed refreshes the comparison before anything is drawn.
  if (useEditor && editorComparisonStamp(ui) != editorStamp) updateComparisonEditor(ui);

  // Toolbar row 1.
  ui.buttonHint(screen, "Test results", "", x, y, 120, mode == 0, [this, &ui] {
    mode = 0;
    ui.scroll = 0;
  });
  ui.buttonHint(screen, "Test replay", "", x + 126, y, 108, mode == 3, [this, &ui] {
    // The replay selection is cleared only when entering replay from another mode. startRace runs
    // on every click.
    if (mode != 3) ui.replay.selection = {};
    mode = 3;
    ui.replay.startRace(ui);
  });
  ui.buttonHint(screen, "Load history…", "Open a snapshot and recalculate outdated graphs.", x + 240, y, 116, false,
                [this, &ui] { pickComparisonHistory(ui); });
  ui.buttonHint(screen, "Load ref…", "Load a reference JSON profile for one car in the comparison.", x + 362, y, 111,
                false, [this, &ui] { compareReferenceFile(ui, false); });
  ui.buttonHint(screen, "Save ref…", "Export targets entered via Test target… or imported via Load ref… to JSON.",
                x + 479, y, 111, false, [this, &ui] { compareReferenceFile(ui, true); });
  // The CARP variants button appears only while the editor holds a row.
  if (!ui.editor.row.ID.empty())
    ui.buttonHint(screen, "CARP variants…", "", x + 596, y, 139, false, [&ui] { ui.editor.chooseVariants(ui); });
  ui.buttonHint(screen, "Report", "", R - 111, y, 111, true, [&ui] {
    ui.reports.withComparison = true;
    ui.gotoTab(tabReports);
  });

  // Toolbar row 2.
  const int y2 = y + 42;
  static constexpr std::string_view kModeHint = "Set the gearbox for all player cards. AI cards are unchanged.";
  const std::string_view modes[] = {"Automatic", "Manual", "Both"};
  // The three gearbox buttons map to strategy values 0, 1 and 2.
  for (int k = 0; k < 3; ++k)
    ui.buttonHint(screen, modes[k], kModeHint, x + 116 * k, y2, 110, strategy == k,
                  [this, &ui, k] { setComparisonMode(ui, k); });
  ui.buttonHint(screen, "Conditions…", "Change the road, weather and time limit for the comparison.", x + 348, y2, 112,
                false, [this, &ui] { editComparisonConditions(ui); });

  const bool selected = group >= 0 && std::size_t(group) < tests.size();
  // While a run is pending, the summary gives way to "Calculating…" and a Cancel button. Cancel
  // drops the run the same way dropComparisonRun does, and shows its message even when no cancel
  // was set.
  if (pending) {
    ui.label(screen, "Calculating…", x + 546, y2 + 6, w - 642, themeAccent, ui.small);
    ui.buttonHint(screen, "Cancel", "", R - 89, y2, 89, false, [this, &ui] {
      if (cancel) {
        cancel();
        pending.reset();
        cancel = nullptr;
      }
      ui.message(ui.tr("Comparison cancelled"));
    });
  } else {
    // The summary width shrinks by 110 when Save runs is shown: from w − 546 to w − 656.
    int s = w - 546;
    // Save runs needs both results and a history folder to write into.
    if (!results.empty() && !ui.history.folder.Folder.empty()) {
      ui.buttonHint(screen, "Save runs",
                    "Save all current comparison runs to History. Open them again with Load history….", R - 102, y2,
                    102, false, [this, &ui] {
                      const benchmark::Saved saved = ui.history.saveHistory(ui, results);
                      ui.history.showSaved(ui, saved, ui.tr("Saved runs") + " · " + saved.id);
                    });
      s = w - 656;
    }
    // The summary shows, in order of preference: the first replayed race's conditions in replay
    // mode, the selected test's resolved course, or else the comparison's own conditions.
    simulation::Conditions shown = conditions;
    if (mode == 3 && !ui.replay.race.empty()) shown = ui.replay.race.front().record.Job.Input.Conditions;
    else if (selected) shown = simulation::ResolveCourse(tests[std::size_t(group)], shown);
    const std::string summary = conditionsSummary(ui, shown);
    ui.labelRaw(screen, summary, x + 546, y2 + 6, s, themeMuted, ui.small);
    ui.hoverHelp(x + 546, y2, s, kButtonHeight, summary);
  }

  // Replay mode draws the race below both toolbars and skips the results area entirely.
  if (mode == 3) {
    ui.replay.drawRace(ui, screen, x, y + 79, w);
    return;
  }
  drawComparisonResults(ui, screen, x, y, w);
}

void comparisonPage::drawComparisonResults(UI& ui, engine::Canvas& screen, int x, int y, int w) {
  const int R = x + w, H = ui.h;
  const std::int64_t n = std::int64_t(tests.size());
  // An out-of-range group resets to 0. With no tests, group is 0, selected is false and test stays
  // null.
  if (group >= n || group < 0) group = 0;
  const bool selected = group < n;
  const simulation::Scenario* test = selected ? &tests[std::size_t(group)] : nullptr;
  const comparisonLayout L = comparisonLayoutOf(x, y, w, H, view);

  // The test column.
  ui.buttonHint(screen, "Tests…", "Add or remove tests. Changes run automatically.", x, y + 79, 142, true,
                [this, &ui] { chooseComparisonTests(ui); });
  // Pages round up: 10 tests at 4 per page give 3 pages. The layout keeps u at least 1, so the
  // division is safe.
  const std::int64_t pages = (n + L.u - 1) / L.u;
  // revealTest jumps once to the page holding the selected test: group 9 with u 4 lands on page 2.
  if (revealTest) {
    testPage = group / L.u;
    revealTest = false;
  }
  // A stale page, or zero pages, snaps back to the first page.
  if (pages == 0 || testPage >= pages || testPage < 0) testPage = 0;
  ui.drawListScrollbar(screen, x, y + 115, 142, L.u * 36, 8, pages, 1, &testPage);
  for (std::int64_t row = 0; row < L.u; ++row) {
    const std::int64_t i = testPage * L.u + row;
    if (i >= n) break;
    const simulation::Scenario& t = tests[std::size_t(i)];
    ui.buttonHint(screen, testLabel(ui, t), testDescription(ui, t, conditions), x, y + 115 + 36 * int(row), 142,
                  i == group, [this, &ui, i] { selectComparisonTest(ui, i); });
  }
  // Shift RPM is highlighted when test-wide shift points exist. Its empty Row asks for the shared
  // points, not a car's own.
  if (test) {
    auto shared = ui.project.ManualShifts.find(test->ID);
    ui.buttonHint(screen, "Shift RPM…", "Set manual shift points for the selected test.", x, H - 99, 142,
                  shared != ui.project.ManualShifts.end() && !shared->second.empty(),
                  [this, &ui, t = *test] { editManualShiftsFor(ui, t, library::Row{}); });
  }
  // The pager appears only with more than one page. A null action disables Prev on the first page
  // and Next on the last.
  if (pages > 1) {
    const std::int64_t page = testPage;
    ui.buttonHint(screen, "Prev", "", x, H - 64, 50, false,
                  page > 0 ? std::function<void()>([this] { --testPage; }) : nullptr);
    ui.labelRaw(screen, std::to_string(page + 1) + "/" + std::to_string(pages), x + 54, H - 57, 37, themeMuted,
                ui.small);
    ui.buttonHint(screen, "Next", "", x + 92, H - 64, 50, false,
                  page + 1 < pages ? std::function<void()>([this] { ++testPage; }) : nullptr);
  }

  const int J = L.J, C = L.C, N = L.N;
  ui.buttonHint(screen, "Add car…", "Choose a CARP and a driver to add one comparison line.", x + 150, y + 79, J - 7,
                true, [this, &ui] { addComparisonCar(ui); });
  // Metric buttons show only in the Graph and Points views, where the chosen metric is used.
  if (view == 0 || view == 2) {
    static constexpr std::string_view metrics[] = {"Speed", "Distance", "Acceleration", "Engine RPM"};
    static constexpr std::string_view hints[] = {"Road speed versus test time.",
                                                 "Distance travelled since the start of timing.",
                                                 "Change in road speed per second (m/s²).",
                                                 "Engine speed in revolutions per minute."};
    for (int i = 0; i < 4; ++i)
      ui.buttonHint(screen, metrics[i], hints[i], x + J + 158 + i * (L.metricW + 3), y + 79, L.metricW, plot == i,
                    [this, i] {
                      // Switching metric also resets the content scroll.
                      plot = i;
                      contentScroll = 0;
                    });
  }

  // The selected test's records, in the order of the results. Runs carry
  // long traces, so the results themselves are read when they all belong to
  // the test, and the buttons copy theirs only when clicked.
  const auto testRuns = [this](const simulation::Scenario& t) {
    // Copies every result of the test; used only off the draw path, or when results mix tests.
    std::vector<benchmark::Record> out;
    for (const benchmark::Record& r : results)
      if (r.Job.Test == t) out.push_back(r);
    return out;
  };
  // When every result belongs to the test, `records` aliases results and nothing is copied. With
  // no results, all_of is true and `records` is the empty results.
  const bool allOfTest = test && std::all_of(results.begin(), results.end(),
                                             [test](const benchmark::Record& r) { return r.Job.Test == *test; });
  // Without a selected test, both sources are empty, so no records and no actions.
  const std::vector<benchmark::Record> filtered = test && !allOfTest ? testRuns(*test) : std::vector<benchmark::Record>{};
  const std::vector<benchmark::Record>& records = allOfTest ? results : filtered;
  std::function<void()> targetAction, exportAction;
  if (!records.empty()) {
    // The actions stay null, so their buttons stay disabled, unless there are records. Each click
    // re-filters results at that moment instead of keeping a copy.
    targetAction = [&ui, testRuns, t = *test] {
      const std::vector<benchmark::Record> runs = testRuns(t);
      if (runs.empty()) return;
      // Every run of the test is offered, indexed 0 to n−1 in results order.
      std::vector<std::size_t> indexes(runs.size());
      for (std::size_t i = 0; i < indexes.size(); ++i) indexes[i] = i;
      chooseTestReference(ui, runs, indexes);
    };
    exportAction = [&ui, testRuns, t = *test] {
      const std::vector<benchmark::Record> runs = testRuns(t);
      if (!runs.empty()) ui.reports.exportRuns(ui, "Current comparison test and setup", runs);
    };
  }
  const std::string_view views[] = {"Graph", "Table", "Points"};
  for (int i = 0; i < 3; ++i)
    ui.buttonHint(screen, views[i], "", x + J + 158 + i * (L.viewW + 4), y + 115, L.viewW, view == i, [this, &ui, i] {
      view = i;
      contentScroll = 0;
      // Opening Table while an editor row exists switches the comparison to follow the editor and
      // recalculates.
      if (i == 1 && !ui.editor.row.ID.empty() && !useEditor) {
        useEditor = true;
        recalculateComparison(ui, false);
      }
    });
  ui.buttonHint(screen, "Test target…", "", x + J + 158 + 3 * (L.viewW + 4), y + 115, L.viewW, false, targetAction);
  ui.buttonHint(screen, "Export data…", "", x + J + 158 + 4 * (L.viewW + 4), y + 115, L.viewW, false, exportAction);

  if (view == 1) {
    const library::Row base = comparisonBaseline(ui);
    const std::string text =
        base.ID.empty() ? ui.tr("No editor baseline") : ui.tr("Baseline") + ": " + base.Car + " / " + entryName(base);
    ui.labelRaw(screen, text, x + J + 161, y + 85, w - J - 293, themeMuted, ui.small);
    ui.buttonHint(screen, "Show deltas", "", R - 126, y + 79, 119, !hideTestDelta,
                  [this] { hideTestDelta = !hideTestDelta; });
  }
  ui.label(screen, "PLOT   /   RESULTS", x + 155, y + 121, J - 15, themeAccent, ui.small);

  const std::vector<comparisonLine> lines = comparisonLines(ui);
  const comparisonPair pair = mainComparisonPair(*this, lines);
  // Without lines, Graph and Table stop at a hint. Points still draws, since it reads stored
  // points by chart key.
  if (lines.empty() && view != 2) {
    ui.label(screen, "Add a car to calculate the selected tests.", x + 150, y + 155, w - 150, themeMuted, ui.small);
    return;
  }
  if (tests.empty()) ui.label(screen, "Choose one or more tests.", C, y + 157, N, themeMuted, ui.small);

  const std::int64_t count = std::int64_t(lines.size());
  std::int64_t first = 0;
  if (L.O > 0) {
    // The scroll is clamped so the last page of cards is full: 10 cards with 4 in view allow a
    // scroll of 0–6. With no room for cards, nothing scrolls and first stays 0.
    ui.scroll = std::clamp<std::int64_t>(ui.scroll, 0, std::max<std::int64_t>(0, count - L.O));
    first = ui.scroll;
    ui.drawListScrollbar(screen, x + 150, y + 149, J - 7, L.O * 54, 12, count, L.O, &ui.scroll);
  }
  // The index stores record positions plus one; zero or a missing key means the line has no
  // record.
  const std::map<comparisonLineKey, std::size_t> index = comparisonRecordIndexes(records);
  // With records, the ticks are rebuilt each frame from the line styles and visibility. Without
  // records, the old ticks stay.
  if (!records.empty()) {
    this->lines.clear();
    for (std::size_t j : comparisonChartRunIndexes(lines, records, index, lineStyles, visible()))
      this->lines[std::int64_t(j)] = true;
  }
  const std::map<comparisonLineKey, Color> colors = comparisonLineColors(lines);
  // Cards before `head` are fixed in place: the first one, or the first two when a linked pair is
  // found.
  const std::size_t head = pair.found ? 2 : 1;
  std::vector<const benchmark::Record*> charted;
  for (std::int64_t i = 0; i < count; ++i) {
    const comparisonLine& line = lines[std::size_t(i)];
    const comparisonLineKey key = line.key();
    const bool linked = pair.found && i < 2;
    std::optional<std::size_t> recordAt;
    if (auto it = index.find(key); it != index.end() && it->second > 0) recordAt = it->second - 1;
    std::string status;
    if (!recordAt) {
      // A line without a record shows "Calculating…" only while a run is pending, else no status.
      if (pending) status = ui.tr("Calculating…");
    } else {
      const benchmark::Record& r = records[*recordAt];
      status = r.Run.Value ? ui.resultText(r.Run.Unit, 3, *r.Run.Value) : r.Run.Status;
      auto mark = this->lines.find(std::int64_t(*recordAt));
      // Charted curves are collected for every line, even those scrolled out of view. They come in
      // card order and are capped at kMaxChartRuns.
      if (mark != this->lines.end() && mark->second && charted.size() < kMaxChartRuns) charted.push_back(&r);
    }
    // Off-screen cards are skipped only after their curve has been collected.
    if (L.O <= 0 || i < first || i >= first + L.O) continue;
    drawComparisonCard(ui, screen, x, y + 149 + 54 * int(i - first), J, test, line, key, i, count, linked, head,
                       recordAt ? &records[*recordAt] : nullptr, recordAt, status, colors);
  }

  const std::string k = comparisonChartKey();
  int P = y + 149;
  // With records, the line shows the conditions the runs actually used; otherwise the test's
  // resolved course. The content then starts below it.
  if (test) {
    const simulation::Conditions shown =
        records.empty() ? simulation::ResolveCourse(*test, conditions) : records.front().Job.Input.Conditions;
    ui.labelRaw(screen, conditionsSummary(ui, shown), C, y + 150, N, themeMuted, ui.small);
    ui.hoverHelp(C, y + 149, N, 18, testDescription(ui, *test, shown));
    P = y + 168;
  }
  // Table and Points views end here, so the chart below is drawn only for Graph.
  if (view == 1) {
    drawTestTable(ui, screen, records, C, P, N);
    return;
  }
  if (view == 2) {
    ui.chart.drawPointTable(ui, screen, k, C, P, N, contentScroll);
    return;
  }
  // The local plot shadows the member metric index, hence this->plot for the metric.
  charts::Plot plot = comparisonPlot(ui, charted, colors, this->plot);
  if (!plot.Series.empty()) {
    // A rolling start is noted above the chart, which moves it down 18 pixels.
    if (test && test->FromKMH > 0) {
      ui.labelRaw(screen, ui.tr("Clock starts at") + " " + ui.speedText(1, test->FromKMH), C, P, N, themeMuted,
                  ui.small);
      P += 18;
    }
    std::vector<chartGuide> guides = comparisonGuides(ui, charted, this->plot, colors);
    const chartPayload payload = ui.chart.runChartPayload(ui, std::move(guides), charted, std::move(plot));
    // The chart fills the height down to 38 pixels above the window's bottom.
    ui.chart.drawPinnedChart(ui, screen, C, P, N, H - P - 38, payload,
                       chartPin{.kind = pinComparison, .metric = this->plot, .key = k,
                                .test = test ? *test : simulation::Scenario{}, .curve = {}});
  } else if (!records.empty()) {
    ui.label(screen, "Select a vehicle with a recorded curve.", x + J + 163, P + 6, w - J - 175, themeMuted, ui.small);
  }
}

std::string comparisonPage::comparisonCardName(const UI& ui, const comparisonLine& line) const {
  std::string name = entryName(line.row);
  // The editor's own row is marked "Current" only while the comparison follows the editor, with a
  // star for unsaved or paired draft changes.
  if (useEditor && !ui.editor.row.ID.empty() && line.row.ID == ui.editor.row.ID) {
    if (ui.editor.dirty || ui.editor.hasPairedDraft(ui)) name += "*";
    name += " · " + ui.tr("Current");
  }
  return name;
}

void comparisonPage::drawComparisonCard(UI& ui, engine::Canvas& screen, int x, int T, int J,
                                        const simulation::Scenario* test, const comparisonLine& line,
                                        const comparisonLineKey& key, std::int64_t i, std::int64_t count, bool linked,
                                        std::size_t head, const benchmark::Record* record,
                                        std::optional<std::size_t> recordAt, const std::string& status,
                                        const std::map<comparisonLineKey, Color>& colors) {
  // Narrow layouts can make J − 7 zero or negative; the panel is then not filled.
  if (J - 7 > 0) screen.fillRect(x + 150, T, J - 7, 51, themePanel);
  // The check box of a line with a recorded curve.
  if (record && recordAt && chartableRun(*record)) {
    auto c = colors.find(key);
    const bool ticked = lines.contains(std::int64_t(*recordAt)) && lines[std::int64_t(*recordAt)];
    checkBox(screen, x + 156, T + 7, ticked, c == colors.end() ? themeMuted : c->second);
    ui.addHit({x + 150, T, x + 173, T + 27},
              [this, &ui, j = *recordAt, key, id = line.row.ID] { toggleComparisonCurve(ui, j, key, id); });
    ui.hoverHelp(x + 150, T, 23, 27, ui.tr("Show or hide this line."));
  }
  // Widths for J = 222 (a 736-wide page in Graph view): the car label gets b − 57 = 98, or 58 with
  // the RPM box. A status takes s = 51, leaving the name a = 98, or 153 with no status.
  const bool rpmBox = test && manualShiftMode(line.driver);
  const int b = rpmBox ? J - 107 : J - 67;
  const int s = status.empty() ? 0 : (J - 69) / 3;
  const int a = status.empty() ? J - 69 : J - s - 73;
  std::pair<std::string, std::function<void()>> toggle;
  // The gearbox toggle is offered only on cards after the first that are not part of the linked
  // pair.
  if (!linked && i > 0) toggle = comparisonTransmissionToggle(ui, line);
  const bool showToggle = static_cast<bool>(toggle.second);
  const int d = showToggle ? J - 135 : J - 68;
  const int Lx = x + b + 120;

  const std::string name = comparisonCardName(ui, line);
  ui.labelRaw(screen, line.row.Car, x + 175, T + 3, b - 57, themeText, ui.small);

  // A box's word in the small face, or, when its translation is too wide
  // for that ("об/мин" in the RPM box), in the tiny one a little further
  // left, on the same baseline.
  const auto boxText = [&](std::string_view text, int tx, int ty, int tw, engine::Color ink) {
    const std::string shown = ui.tr(text);
    if (ui.small.width(displayText(shown, ui.small)) <= tw)
      ui.labelRaw(screen, shown, tx, ty, tw, ink, ui.small);
    else
      ui.labelRaw(screen, shown, tx - 3, ty + ui.small.ascentPixels() - ui.tiny.ascentPixels(), tw + 4, ink, ui.tiny);
  };
  // The box inverts to accent fill with background text while on, else panel fill with accent
  // text.
  const auto box = [&](int bx, int bw, int inset, int textW, std::string_view text, bool on, std::string_view hint,
                       std::function<void()> act) {
    screen.fillRect(bx, T + 2, bw, 16, themeBorder);
    screen.fillRect(bx + 1, T + 3, bw - 2, 14, on ? themeAccent : themePanel);
    boxText(text, bx + inset, T + 2, textW, on ? themeBackground : themeAccent);
    ui.addHit({bx, T + 2, bx + bw, T + 18}, std::move(act));
    ui.hoverHelp(bx, T + 2, bw, 16, ui.tr(hint));
  };
  if (rpmBox) {
    // The RPM box is on only when this car has its own non-empty shift points for this test.
    bool own = false;
    if (auto t = ui.project.CarManualShifts.find(test->ID); t != ui.project.CarManualShifts.end())
      if (auto c = t->second.find(line.row.ID); c != t->second.end()) own = !c->second.empty();
    box(x + J + 69, 40, 6, 32, "RPM", own, "Set shift RPM for this car and test.",
        [this, &ui, t = *test, row = line.row] { editManualShiftsFor(ui, t, row); });
  }
  // Launch is on when the line's style carries a non-zero launch setting.
  box(Lx, 52, 5, 46, "Launch", lineStyle(lineStyles, key).launch != 0, "Choose the launch conditions for this card.",
      [this, &ui, line] { editComparisonLaunch(ui, line); });
  ui.buttonHint(
      screen, "...",
      linked ? "Change the linked CARP or this line's appearance." : "Change this line's CARP, driver, color or style.",
      x + J + 112, T + 2, 29, false, [this, &ui, line] { comparisonLineAction(ui, line); });
  if (!status.empty()) {
    ui.labelRaw(screen, status, x + J - s + 106, T + 19, s, themeMuted, ui.small);
    ui.hoverHelp(x + J - s + 106, T + 18, s, 15, status);
  }
  ui.labelRaw(screen, name, x + 175, T + 19, a - 14, themeAccent, ui.small);
  // The name area, a wide, opens the CARP picker for this line.
  ui.addHit({x + 175, T + 18, x + 175 + a, T + 33}, [this, &ui, line] { changeCardCARP(ui, line); });
  ui.hoverHelp(x + 175, T + 18, a, 15,
               name + " — " +
                   ui.tr(linked ? "Change the CARP for both player cards." : "Choose another CARP for this vehicle."));
  ui.labelRaw(screen, "▾", x + a + 162, T + 19, 13, themeAccent, ui.small);

  std::string driver = ui.replay.replayMode(ui, line.driver);
  // The driver picker is offered only on the first card when it is not linked; linked drivers
  // change via Automatic or Manual.
  const bool picker = !linked && i == 0;
  if (picker) driver += " ▾";
  ui.labelRaw(screen, driver, x + 157, T + 33, d, themeText, ui.small);
  ui.hoverHelp(x + 153, T + 33, d, 18,
               linked ? ui.tr("Use Automatic or Manual to change the linked player cards.")
                      : ui.replay.replayMode(ui, line.driver) + " / " + name);
  if (picker)
    ui.addHit({x + 154, T + 33, x + J + 86, T + 50}, [this, &ui, line] {
      chooseComparisonDriver(ui, line.driver, [this, &ui, line](simulation::Strategy s) {
        comparisonLine next = line;
        next.driver = std::move(s);
        return changeComparisonLine(ui, line, next);
      });
    });
  if (showToggle) {
    screen.fillRect(x + J + 26, T + 33, 63, 17, themeBorder);
    screen.fillRect(x + J + 27, T + 34, 61, 15, themePanel);
    boxText(toggle.first, x + J + 30, T + 33, 55, themeAccent);
    ui.addHit({x + J + 26, T + 33, x + J + 89, T + 50}, toggle.second);
    ui.hoverHelp(x + J + 26, T + 33, 63, 17, ui.tr("Switch this card's gearbox."));
  }
  // Reorder buttons appear only on movable cards. Up is withheld when the card above is fixed, and
  // Down on the last card.
  if (i >= std::int64_t(head)) {
    std::function<void()> up, down;
    if (i - 1 >= std::int64_t(head)) up = [this, &ui, key] { moveComparisonLine(ui, -1, key); };
    if (i + 1 < count) down = [this, &ui, key] { moveComparisonLine(ui, +1, key); };
    ui.drawReorderButtons(screen, x + J + 92, T + 33, std::move(up), std::move(down));
  }
}

}  // namespace kelmor::ui
