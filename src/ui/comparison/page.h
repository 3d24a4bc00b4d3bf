// The Comparison tab: the comparison model (what an undo step copies,
// `comparisonState`, with the run it started kept apart) and how the tab
// shows it.
#pragma once

#include "benchmark/queue.h"
#include "benchmark/record.h"
#include "simulation/scenario.h"
#include "simulation/strategy.h"
#include "ui/comparison/lines.h"
#include "ui/page.h"
#include "ui/plot_colors.h"
#include "vehicle/library/row.h"
#include "workspace/project.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace kelmor::ui {

// What a calculation left and the calculation still running: never part of
// an undo step, so any two compare equal.
struct comparisonRun {
  autoPlotColors<comparisonLineKey> stableColors;  // automatic line colours
  std::vector<benchmark::Record> results;          // records of the last calculation
  std::shared_ptr<benchmark::Queue> pending;       // the running calculation, or none
  std::function<void()> cancel;                    // cancels it; empty when none runs
  std::int64_t editorStamp = 0;                    // editor state the results belong to
  std::string editorID;                            // editor configuration they belong to
  friend bool operator==(const comparisonRun&, const comparisonRun&) { return true; }
};

struct comparisonState {                // the comparison model
  bool active = false;                  // the comparison is calculated
  std::vector<library::Row> rows;       // compared configurations, in order
  std::vector<simulation::Scenario> tests;  // compared tests
  std::vector<simulation::Strategy> aiPairs;  // further computer drivers
  std::map<std::string, std::vector<simulation::Strategy>> drivers;  // drivers by configuration ID
  std::vector<comparisonLine> extraCards;  // cards beyond the rows' own
  std::map<std::string, std::int64_t> lineStyles;  // dash style by line key
  std::vector<std::string> lineOrder;   // line keys in display order
  std::map<std::string, Color> colors;  // chosen line colours by line key
  workspace::ComparisonSetup setup;     // the stored part, kept in project.json
  comparisonRun run;                    // its calculation

  const workspace::ComparisonSetup& preferences() const { return setup; }
  void clearRunState() { run = {}; }    // drops every run-time member
  friend bool operator==(const comparisonState&, const comparisonState&) = default;
};

struct comparisonPage : comparisonState, page {
  std::int64_t view = 0;                // compareView: chart, table or points
  bool hideTestDelta = false;           // the test table hides differences to the base
  std::int64_t contentScroll = 0;       // compareContentScroll: table and point views
  std::set<std::string> visible;        // compareVisible: vehicles shown; empty: all
  std::int64_t mode = 0;                // compareMode: 0 test results, 3 test replay
  std::int64_t plot = 0;                // comparePlot: plot kind of the selected test
  std::int64_t group = 0;               // compareGroup: selected test, index into tests
  std::int64_t testPage = 0;            // compareTestPage: page of the test selector
  bool revealTest = false;              // compareRevealTest: scroll the selected test into view
  std::map<std::int64_t, bool> lines;   // compareLines: per-line visibility of the chart

  comparisonState& state() { return *this; }
  const comparisonState& state() const { return *this; }

  void poll(UI& ui) override;           // takes a finished calculation
  void draw(UI& ui, engine::Canvas& screen, int x, int y, int width) override;
};

}  // namespace kelmor::ui
