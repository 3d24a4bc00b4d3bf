// The Comparison tab: the comparison model (what an undo step copies,
// `comparisonState`), the tasks its recalculations run on, and how the tab
// shows it.
#pragma once

#include "benchmark/record.h"
#include "simulation/scenario.h"
#include "simulation/strategy.h"
#include "ui/comparison/lines.h"
#include "ui/comparison/model.h"
#include "ui/comparison/runs.h"
#include "ui/comparison/stamp.h"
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
};

}  // namespace kelmor::ui
