// Types of the record whose screens come later: each starts as the least
// the shell needs and is filled, in place, by the work on its screen. The
// shell only holds them, clears them and hands them on.
#pragma once

#include "benchmark/queue.h"
#include "benchmark/record.h"
#include "simulation/scenario.h"
#include "simulation/strategy.h"
#include "ui/editor/paired_slot.h"
#include "ui/plot_colors.h"
#include "ui/rect.h"
#include "vehicle/document.h"
#include "vehicle/library/row.h"
#include "workspace/project.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kelmor::ui {

struct prompt;  // a modal prompt (modal.h)

// --- library and editor ---------------------------------------------------------
struct avatarCache {};                  // preview pictures and their loader task
struct libraryViewCache {               // the grouped, filtered and sorted library
  bool valid = false;                   // false: rebuilt at the next draw
};
struct editorDraft {                    // an unsaved draft of one configuration
  vehicle::Document doc;                // document with the edits
  vehicle::Document original;           // document as opened
  std::string hash;                     // content hash when opened; empty for an unsaved slot
};
struct carpVariant {};                  // a session snapshot of a configuration
struct parameterValueHit {              // an editor parameter row's value area
  Rect r;                               // where its values are drawn
  std::vector<double> values;           // the values Ctrl+C copies
};

// --- charts and comparison --------------------------------------------------------
struct detachedCharts {};               // detached chart windows and their live feeds
struct chartInteraction {};             // zoom, pan, selection and legend of the in-window chart
struct legendDock {};                   // where a chart's legend sits
struct comparisonLineKey {              // the identity of a comparison line
  std::string id;                       // configuration ID
  std::string driver;                   // driver strategy
  std::int64_t card = 0;                // card number
  friend auto operator<=>(const comparisonLineKey&, const comparisonLineKey&) = default;
};
struct comparisonLine {                 // one comparison curve
  library::Row row;                     // its configuration
  simulation::Strategy driver;          // its driver
  std::int64_t card = 0;                // its card number
};
struct comparisonState {                // the comparison model and its background run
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
  // Run-time members: what a calculation left, never part of an undo step.
  autoPlotColors<comparisonLineKey> stableColors;  // automatic line colours
  std::vector<benchmark::Record> results;          // records of the last calculation
  std::shared_ptr<benchmark::Queue> pending;       // the running calculation, or none
  std::function<void()> cancel;                    // cancels it; empty when none runs
  std::int64_t editorStamp = 0;                    // editor state the results belong to
  std::string editorID;                            // editor configuration they belong to

  const workspace::ComparisonSetup& preferences() const { return setup; }
  void clearRunState();                 // drops every run-time member
};

// --- tests, fitting and analysis -------------------------------------------------
struct accFitPreview {};                // the last AI acceleration-table fit
struct analyzerAIRuns {};               // the analyzer's AI top-speed runs and their key
struct fitSetup {};                     // set-up of the last tuning run
struct replayLane {};                   // one lane of the replay
struct replayKey {};                    // the shown replay group
struct replayGrip {};                   // a replay drag area

}  // namespace kelmor::ui
