// The Vehicle Editor's Analyzer pane: the lines of other configurations
// with their road load, colours and widths (the part an undo step copies,
// `analyzerState`), the plot it shows, and what it does: its details and
// charts, the AI view, and the reference forms of its charts.
#pragma once

#include "benchmark/record.h"
#include "charts/chart.h"
#include "reference/profile.h"
#include "reports/report.h"
#include "simulation/strategy.h"
#include "ui/analyzer/analysis.h"
#include "ui/analyzer/saved_file.h"
#include "ui/chart/payload.h"
#include "ui/comparison/page.h"
#include "ui/gear_table.h"
#include "ui/page.h"
#include "ui/plot_colors.h"
#include "vehicle/engine.h"
#include "vehicle/library/row.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kelmor::ui {

class UI;
struct editorState;   // editor/page.h
struct pairedSlot;    // editor/paired_slot.h
struct chartSources;  // what live charts read, copied for a preview (editor/value_dialogs.h)

// The CARP text travelling with the ZRK configuration that `e` holds open
// (the editor's own state or a preview's copy of it): its parked draft in
// `e` first, else the saved text through the editor's cache.
pairedSlot analyzerPairedSlot(UI& ui, const editorState& e);

// The analyzer's AI top-speed runs and the key of the inputs they were made
// for; a frame only compares keys.
struct analyzerAIRuns {
  std::string key;                       // inputs of the kept runs; empty at start
  std::vector<benchmark::Record> runs;   // per row, one run per driver in driver order
  // Inputs of a set the user cancelled: not started again until an input
  // changes or the user asks, so a Cancel stays taken.
  std::string cancelled;
};

// An analysis kept while its document and row stay the same: a document's
// revision stands for its content.
struct analyzedDocument {
  library::Row row;                      // the row it was analysed under
  std::uint64_t revision = 0;            // of the document
  std::optional<reports::Detail> detail;  // none when the analysis failed
};

// What an analyzer undo step keeps: a plain copy, compared by contents.
struct analyzerState {
  std::vector<reports::Detail> saved;                           // analyzerSaved: lines of other configurations
  std::map<std::string, std::vector<vehicle::RoadPoint>> road;  // analyzerRoad: road-load curves by line key
  std::map<std::string, Color> colors;                          // analyzerColors: chosen line colours
  std::map<std::string, float> widths;                          // analyzerWidths: line widths
  friend bool operator==(const analyzerState&, const analyzerState&) = default;
};

struct analyzerPane : analyzerState, page {
  std::int64_t plotKind = 0;                    // plot kind
  std::vector<vehicle::RoadPoint> roadPlot;     // road-load curve of the draft; emptied by every draft change
  autoPlotColors<std::string> autoColors;       // analyzerAutoColors: automatic line colours
  autoPlotColors<comparisonLineKey> aiAutoColors;  // analyzerAIAutoColors: automatic colours of the AI lines
  analyzerAIRuns ai;                            // analyzerAI: AI top-speed runs and their key
  bool points = false;                          // analyzerPoints: the chart shows user points
  std::string rosterCancelled;                  // missing rows of a roster load the user cancelled
  savedFileCache savedFiles;                    // saved states of variants, by file identity
  std::uint64_t draftHashRevision = 0;          // revision draftHash belongs to; 0: none
  std::string draftHash;                        // hash of the edited draft's bytes; empty when they fail
  std::map<std::string, analyzedDocument> analyses;  // the draft's and its variants' analyses, by ID
  bool gearDelta = false;                       // the gear table shows differences to the edited configuration
  std::string aiNotice;                         // what the AI view said instead of a chart last frame; empty: the chart
  // Reads and analyses one compared car on the roster task: its detail (the
  // bare row on failure) and road-load curve. Empty: from its file (tests
  // hold it to pace the task).
  std::function<std::pair<reports::Detail, std::vector<vehicle::RoadPoint>>(const library::Row&)> analyzeCar;

  analyzerState& state() { return *this; }
  const analyzerState& state() const { return *this; }

  void draw(UI& ui, engine::Canvas& screen, int x, int y, int width) override;  // drawAnalyzer

  // --- details, roster, line settings, dyno chart, help, undo (analyzer/pane.cpp) ---
  // The edited configuration, its variants, the other cars; the edited one
  // from `shown` when given (a preview's copy), from the editor otherwise
  // (also the detached charts).
  std::vector<reports::Detail> analyzerDetails(UI& ui, const chartSources* shown = nullptr);
  void loadAnalyzerRoster(UI& ui);              // background analysis of compared cars without a current detail
  void addAnalyzerCar(UI& ui);                  // "Add car…"
  void analyzerAction(UI& ui, const library::Row& row);  // an entry's "..." dialog: colour, width, remove
  std::map<std::string, Color> analyzerLineColors(const std::vector<reports::Detail>& details);  // by configuration ID
  std::pair<charts::Plot, std::vector<chartGuide>> analyzerDynoPlot(UI& ui, const std::vector<reports::Detail>& details,
                                                                    std::int64_t kind);  // 0 power, 1 torque (also detached)
  void analyzerHelp(UI& ui);                    // "About graph"
  analyzerState takeAnalyzerState() const;      // the analyzer's lines and their settings
  void restoreAnalyzer(const analyzerState& s);  // installs a copy
  std::function<void()> trackAnalyzer(UI& ui, std::string title);  // call before a change, run the result after it
  // --- the pane (analyzer/draw.cpp) ---------------------------------------------------
  void drawAnalyzer(UI& ui, engine::Canvas& screen, int x, int y, int width);  // down to the window's bottom
  // --- the gear table (analyzer/gears.cpp) ------------------------------------------
  void drawGearTable(UI& ui, engine::Canvas& screen, const std::vector<gearTableSource>& details, int x, int y,
                     int width);  // "Show deltas", the baseline, help, the table
  void gearTableHelp(UI& ui);                   // the gear table's help message
  // --- the Road load view (analyzer/road.cpp) ---------------------------------------
  // Drive forces, the first car's drag and traction, road-force targets
  // (also the detached road-load chart).
  std::pair<charts::Plot, std::vector<chartGuide>> analyzerRoadPlot(UI& ui, const std::vector<reports::Detail>& details,
                                                                    const chartSources* shown = nullptr);
  void drawAnalyzerRoad(UI& ui, engine::Canvas& screen, const std::vector<reports::Detail>& details, int x, int y,
                        int w, int h);  // that chart with its detach button
  // --- the AI view (analyzer/ai.cpp) --------------------------------------------------
  void drawAnalyzerAI(UI& ui, engine::Canvas& screen, int x, int y, int width);  // the AI view; starts its run set
  analyzerAIInputs currentAnalyzerAI(UI& ui);   // the rows, drivers and key of its run set now (also detached)
  void startAnalyzerAI(UI& ui, const std::vector<library::Row>& rows, const std::vector<simulation::Strategy>& drivers,
                       std::string key);        // the run set as the background operation
  charts::Plot analyzerAIPlot(UI& ui, const std::vector<benchmark::Record>& records);  // acceleration by speed (also detached)
  // --- reference data of the charts (analyzer/reference.cpp); the detached
  // dyno and road-load charts open the same forms ------------------------------------
  void analyzerTarget(UI& ui);                  // "Graph target…" for the edited configuration and view
  void analyzerTargetForKind(UI& ui, std::int64_t kind, const library::Row& row);  // 0 power, 1 torque, 4 road force
  void analyzerPeakTarget(UI& ui, std::int64_t kind, const library::Row& row);  // the peak target form
  void pickAnalyzerReferenceCar(UI& ui, std::string title,
                                std::function<void(library::Row)> action);  // the edited car's vehicle, else a picker
  void analyzerReferenceFile(UI& ui, bool save);  // "Save ref…" or "Load ref…"
  std::vector<chartGuide> addDynoReference(UI& ui, charts::Plot& plot, bool power,
                                           const library::Row& row);  // curve appended; its peak guide
};

}  // namespace kelmor::ui
