// The Comparison tab: the comparison model (what an undo step copies,
// `comparisonState`), the tasks its recalculations run on, and how the tab
// shows it, changes it and runs it.
#pragma once

#include "base/error.h"
#include "benchmark/record.h"
#include "charts/chart.h"
#include "reference/profile.h"
#include "simulation/conditions.h"
#include "simulation/scenario.h"
#include "simulation/shift_schedule.h"
#include "simulation/strategy.h"
#include "ui/chart/payload.h"
#include "ui/comparison/lines.h"
#include "ui/comparison/model.h"
#include "ui/comparison/plan.h"
#include "ui/comparison/runs.h"
#include "ui/comparison/stamp.h"
#include "ui/editor/page.h"
#include "ui/page.h"
#include "ui/plot_colors.h"
#include "vehicle/library/row.h"
#include "workspace/project.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace kelmor::ui {

// The comparison model is what an undo step copies; its run-time members
// compare equal in every step (model.h).
using comparisonState = comparisonModel;

struct comparisonPage : comparisonState, page {
  std::int64_t view = 0;                // compareView: chart, table or points
  bool hideTestDelta = false;           // the test table hides differences to the base
  std::int64_t contentScroll = 0;       // compareContentScroll: table and point views
  std::int64_t mode = 0;                // compareMode: 0 test results, 3 test replay
  std::int64_t plot = 0;                // comparePlot: plot kind of the selected test
  std::int64_t group = 0;               // compareGroup: selected test, index into tests
  std::int64_t testPage = 0;            // compareTestPage: page of the test selector
  bool revealTest = false;              // compareRevealTest: scroll the selected test into view
  std::map<std::int64_t, bool> lines;   // compareLines: per-line visibility of the chart
  bool visibleSet = false;              // compareVisible exists (absent: every configuration shown)
  std::map<std::string, bool> shown;    // compareVisible's entries while it exists
  benchmark::Simulator simulate;        // what runs the jobs; empty: the physics (tests hold it)
  editorStampCache stamps;              // the editor stamp, hashed once per draft revision
  // Last: destroyed first, so every task is stopped and joined while the
  // record it was started from still stands.
  comparisonTasks tasks;

  comparisonState& state() { return *this; }
  const comparisonState& state() const { return *this; }

  comparisonPage() = default;
  comparisonPage(const comparisonPage&) = delete;
  comparisonPage& operator=(const comparisonPage&) = delete;

  // compareVisible, or null when absent.
  const std::map<std::string, bool>* visible() const { return visibleSet ? &shown : nullptr; }
  void clearVisible() {
    visibleSet = false;
    shown.clear();
  }

  void poll(UI& ui) override;           // takes a finished calculation
  void draw(UI& ui, engine::Canvas& screen, int x, int y, int width) override;

  // --- what it reads of the editor and the project, the set-up, the runs (page.cpp) -----
  // Other pages and panes call these too, as the trailing comments say.
  std::vector<carpVariant> comparisonVariants(const UI& ui) const;  // the editor's saved twin and snapshots; analyzer
  comparisonEditor comparisonEditorOf(const UI& ui) const;  // what the comparison reads of the editor
  // Besides lines and tests; `shown`: a preview's editor. The detached charts' plans too.
  chartRunSource comparisonRunSource(const UI& ui, const editorState* shown = nullptr) const;
  std::string editorComparisonStamp(UI& ui);    // the editor stamp, once per draft revision; analyzer, designers, fit
  workspace::ComparisonSetup comparisonSetup(const UI& ui, const comparisonState& s) const;  // the stored part
  Status saveComparisonSetup(UI& ui, const workspace::ComparisonSetup& setup);  // in project.json, put back on error
  void setupComparison(UI& ui);                 // imports the current results unless set up; analyzer, designers, fit
  void importComparison(UI& ui, const std::vector<benchmark::Record>& records);  // a new comparison; History too
  void revealRememberedTest(UI& ui);            // compareGroup on comparison_test, when listed
  void selectComparisonTest(UI& ui, std::int64_t index);  // shows the test and remembers it
  void openCurrentTests(UI& ui);                // "Test current": the editor configuration compared; editor, tuning
  void updateComparisonEditor(UI& ui);          // reruns after the editor changed, keeping the others' curves
  std::vector<library::Row> comparisonRows(const UI& ui) const;  // compared configurations in display order; many
  std::vector<comparisonLine> comparisonLines(const UI& ui) const;  // lines in listing order; replay, detached charts
  library::Row comparisonBaseline(const UI& ui) const;  // what other runs are compared with; test table, replay
  std::vector<benchmark::Record> orderComparisonRecords(const UI& ui, const std::vector<benchmark::Record>& records)
      const;                                    // by the compared rows' order; test table, replay
  void recalculateComparison(UI& ui, bool reset);  // restarts the runs; reset also returns the view to the top
  void pollComparison(UI& ui);                  // takes a finished comparison run
  bool comparisonPending() const;               // a comparison run is calculating; replay
  bool comparisonLineShown(const comparisonLineKey& key) const;  // not hidden nor filtered out; replay, detached
  // Every line's colour by its key; the replay and the detached charts colour their lines with it.
  std::map<comparisonLineKey, Color> comparisonLineColors(const std::vector<comparisonLine>& lines);

  // --- the order of the compared vehicles (order.cpp) ------------------------------------
  void drawOrderButtons(UI& ui, engine::Canvas& screen, const std::string& id, int x, int y);  // up, down; analyzer
  std::string comparisonNeighbor(const UI& ui, const std::string& id, int step) const;  // step places away; "": none
  void moveComparisonCar(UI& ui, const std::string& id, int step);  // swaps it with that neighbour, an undo step

  // --- steps and prompts (prompts.cpp) ---------------------------------------------------
  comparisonState comparisonSnapshot() const;   // the comparison model without run-time members
  // Call before a change, run the result after it; the analyzer, tuning and
  // the AI dialogs record their comparison changes with it too.
  std::function<void()> trackComparison(UI& ui, std::string title);
  void installComparison(comparisonModel next);  // replaces the model, the running run cancelled, colours kept
  Status changeComparisonLine(UI& ui, const std::optional<comparisonLine>& old,
                              const comparisonLine& next);  // one undo step
  void setComparisonMode(UI& ui, std::int64_t transmission);  // the toolbar's transmission mode
  void setComparisonConditions(UI& ui, std::int64_t workers, const simulation::Conditions& conditions);  // one step
  void storeLineStyle(const comparisonLineKey& key, const comparisonLineStyle& style);  // the zero style deleted
  void updateLineStyle(UI& ui, const comparisonLineKey& key, const std::function<void(comparisonLineStyle&)>& change);
  void moveComparisonLine(UI& ui, std::int64_t delta, const comparisonLineKey& key);  // "Reorder lines"
  void restartComparisonReplay(UI& ui);         // the replay starts over when it is shown
  void chooseComparisonDriver(UI& ui, const simulation::Strategy& current,
                              std::function<Status(simulation::Strategy)> apply);  // player or AI for a card
  void chooseComparisonAI(UI& ui, const simulation::Strategy& current,
                          std::function<Status(simulation::Strategy)> apply);  // one difficulty and AI profile
  std::pair<std::string, std::function<void()>> comparisonTransmissionToggle(UI& ui, const comparisonLine& line);
  void changeCardCARP(UI& ui, const comparisonLine& line);  // a click on a card's source name
  void comparisonLineAction(UI& ui, const comparisonLine& line);  // a card's "..." menu
  void chooseLinePattern(UI& ui, const comparisonLineKey& key);  // "Line style"
  void editComparisonLaunch(UI& ui, const comparisonLine& line);  // "Launch…"
  void chooseLineWidth(UI& ui, std::function<void(float)> apply, float current);  // "Line width…"; analyzer
  void addComparisonCar(UI& ui);                // "Add car…"
  std::vector<library::Row> comparisonCandidates(const UI& ui) const;  // the catalogue, then compared rows not in it
  void chooseComparisonCARP(UI& ui, std::string title,
                            std::function<Status(library::Row)> apply);  // the editor's pickers; analyzer
  void openComparisonCARP(UI& ui, const std::string& path, std::string title,
                          std::function<Status(library::Row)> apply);  // "Open CARP…" of that picker
  Status removeComparisonRow(UI& ui, const library::Row& row);  // "Remove car"; analyzer
  void choosePlotColor(UI& ui, Color current, bool offerAuto, std::function<void(Color)> apply);  // analyzer
  void pickComparisonHistory(UI& ui);           // "Load history…"
  std::string runSummary(const UI& ui, const benchmark::Record& r) const;  // result and peak, or status; ref forms
  void showRunDetails(UI& ui, const benchmark::Record& r);  // the "Details" prompt of a run; test table

  // --- the screen (screen_ui.cpp) --------------------------------------------------------
  void drawComparisonWorkspace(UI& ui, engine::Canvas& screen, int x, int y, int width);  // toolbars, then the view
  void drawComparisonResults(UI& ui, engine::Canvas& screen, int x, int y, int width);  // test results mode
  // The runs of the shown test as a table (test_table.cpp).
  void drawTestTable(UI& ui, engine::Canvas& screen, const std::vector<benchmark::Record>& records, int x, int y,
                     int width);
  // A card's source name; the configuration the comparison follows from the
  // editor is marked " · Current", with "*" while it has unsaved changes.
  std::string comparisonCardName(const UI& ui, const comparisonLine& line) const;
  void drawComparisonCard(UI& ui, engine::Canvas& screen, int x, int T, int J, const simulation::Scenario* test,
                          const comparisonLine& line, const comparisonLineKey& key, std::int64_t i, std::int64_t count,
                          bool linked, std::size_t head, const benchmark::Record* record,
                          std::optional<std::size_t> recordAt, const std::string& status,
                          const std::map<comparisonLineKey, Color>& colors);
  void toggleComparisonCurve(UI& ui, std::size_t index, const comparisonLineKey& key,
                             const std::string& id);  // at most 16 shown
  // Record i is series i; the records are read, not copied: runs carry long traces.
  charts::Plot comparisonPlot(const UI& ui, std::span<const benchmark::Record* const> records,
                              const std::map<comparisonLineKey, Color>& colors, std::int64_t metric) const;  // detached
  std::string comparisonChartKey() const;       // names the chart's points, legend, zoom and window
  std::vector<chartGuide> comparisonGuides(UI& ui, std::span<const benchmark::Record* const> records, std::int64_t metric,
                                           const std::map<comparisonLineKey, Color>& colors);  // targets; detached
  void compareReferenceFile(UI& ui, bool save);  // "Save ref…" or "Load ref…" of a compared vehicle

  // --- tests, conditions, shift schedules (conditions/tests_ui.cpp, form_ui.cpp, shifts_ui.cpp)
  void chooseComparisonTests(UI& ui);           // the comparison's picker with "Custom test…"
  void editComparisonConditions(UI& ui);        // the form over the comparison's conditions and workers
  void editManualShiftsFor(UI& ui, const simulation::Scenario& test, const library::Row& row);  // empty row: shared
  Status storeManualShifts(UI& ui, const simulation::Scenario& test, const library::Row& row,
                           const simulation::ShiftSchedule& schedule);  // empty removes; all put back on a failed save
};

}  // namespace kelmor::ui
