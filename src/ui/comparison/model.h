// The comparison model and the plain rules over it: the compared
// configurations and their order, the baseline, the record order, the
// neighbours of a configuration, the driver lists, the listing of the lines
// with its pinned head and the user's order, the main pair, the charted
// records and the line colours. Everything here is a function of the model
// and of what the Vehicle Editor shows (`comparisonEditor`); the interface
// calls it many times per frame, so nothing here reads a file.
#pragma once

#include "base/channel.h"
#include "benchmark/record.h"
#include "simulation/conditions.h"
#include "simulation/scenario.h"
#include "simulation/strategy.h"
#include "ui/comparison/lines.h"
#include "ui/comparison/plan.h"
#include "ui/plot_colors.h"
#include "vehicle/library/row.h"
#include "workspace/preset.h"
#include "workspace/project.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelmor::ui {

// The comparison as the user set it up, and the records it shows.
struct comparisonModel {
  bool active = false;                        // set up; nothing clears it
  std::vector<library::Row> rows;             // added configurations, in the user's order
  std::vector<simulation::Scenario> tests;    // in order
  std::int64_t strategy = 0;                  // transmission: 0 automatic, 1 manual, 2 both
  simulation::Strategy manual{.Mode = std::string(simulation::ModeManualOptimized)};  // the manual player driver
  simulation::Strategy ai{.Mode = std::string(simulation::ModeAI), .Difficulty = 2};   // the AI driver settings
  std::vector<simulation::Strategy> aiPairs;  // kept across imports, saved with the set-up
  std::map<std::string, std::vector<simulation::Strategy>> drivers;  // main-card drivers by configuration ID
  std::vector<comparisonLine> extraCards;     // lines on extra cards, in the order made
  std::int64_t nextCard = 0;                  // highest extra-card number given out
  comparisonLineStyles lineStyles;            // per-line overrides and launch
  std::vector<comparisonLineKey> lineOrder;   // the user's order of the lines
  std::string primaryCARP;                    // the main configuration; empty: none
  simulation::Conditions conditions;          // of every run
  std::int64_t workers = 0;                   // worker tasks of a run (1 to 64 to run)
  autoPlotColors<comparisonLineKey> stableColors;  // automatic colours of the last assignment
  std::vector<benchmark::Record> results;     // the records shown
  std::optional<Channel<comparisonResult>> pending;  // result slot of the running recalculation; none when idle
  std::function<void()> cancel;               // cancels it; empty when idle
  bool useEditor = false;                     // the editor configuration takes part and is followed
  std::string editorStamp;                    // editor stamp when the last recalculation started
  std::map<std::string, Color> colors;        // a colour per configuration ID; nothing fills it yet

  // What the user set up: an undo step compares and copies this part. The
  // run-time members (colours handed out, records, the running
  // recalculation and the stamp it started with) belong to no step.
  friend bool operator==(const comparisonModel& a, const comparisonModel& b) {
    return a.active == b.active && a.rows == b.rows && a.tests == b.tests && a.strategy == b.strategy &&
           a.manual == b.manual && a.ai == b.ai && a.aiPairs == b.aiPairs && a.drivers == b.drivers &&
           a.extraCards == b.extraCards && a.nextCard == b.nextCard && a.lineStyles == b.lineStyles &&
           a.lineOrder == b.lineOrder && a.primaryCARP == b.primaryCARP && a.conditions == b.conditions &&
           a.workers == b.workers && a.useEditor == b.useEditor && a.colors == b.colors;
  }
  // The model without its run-time members, as an undo step keeps it.
  comparisonModel snapshot() const {
    comparisonModel s = *this;
    s.results.clear();
    s.pending.reset();
    s.cancel = nullptr;
    s.editorStamp.clear();
    return s;
  }
};

// What the comparison reads of the Vehicle Editor.
struct comparisonEditor {
  library::Row row;                    // the editor configuration; an empty ID: none
  bool unsaved = false;                // dirty, or its paired CARP slot has a parked draft
  std::string draftLabel = "Draft CARP";  // translated
  std::vector<library::Row> variants;  // its saved twin and session snapshots, in order

  bool open() const { return !row.ID.empty(); }
  // The editor configuration, its saved twin and its snapshots.
  bool inGroup(std::string_view id) const;
};

// The stored part of the set-up, to save under comparison_setup; `aiMode`
// is carried over from the set-up stored before.
workspace::ComparisonSetup storedSetup(const comparisonModel& m, int aiMode = 0);

// The car name a row shows while the editor has unsaved changes.
std::string draftCarName(std::string_view draftLabel, std::string_view car);

// A comparison built from records (or, without records, from the saved
// set-up): keeps the previous AI driver (when it is an "ai" driver) and AI
// pairs, takes conditions and workers from the preset. Leaves editorStamp
// empty and the view alone; the caller does both.
comparisonModel importedComparison(const comparisonModel& previous, const std::vector<benchmark::Record>& records,
                                   const workspace::Preset& preset,
                                   const std::optional<workspace::ComparisonSetup>& saved,
                                   const comparisonEditor& editor);

// The compared configurations in display order.
std::vector<library::Row> comparisonRows(const comparisonModel& m, const comparisonEditor& editor);
// The configuration others are measured against; an empty row when none.
library::Row comparisonBaseline(const comparisonModel& m, const comparisonEditor& editor);
// A copy of the records ordered by their configuration's place in `rows`.
std::vector<benchmark::Record> orderComparisonRecords(const std::vector<library::Row>& rows,
                                                      const std::vector<benchmark::Record>& records);
// The ID `step` places away in display order, or empty when it cannot move.
std::string comparisonNeighbor(const comparisonModel& m, const comparisonEditor& editor, std::string_view id,
                               std::int64_t step);
// Swaps the last entries of `rows` with the two IDs; "a vehicle is no
// longer in the comparison" when one is missing.
Status swapComparisonRows(std::vector<library::Row>& rows, std::string_view a, std::string_view b);

// The main-card drivers of a configuration.
std::vector<simulation::Strategy> comparisonDrivers(const comparisonModel& m, const comparisonEditor& editor,
                                                    std::string_view id);

// The lines in listing order and how many of them lead, pinned.
struct comparisonListing {
  std::vector<comparisonLine> lines;
  std::size_t pinned = 0;   // 0, 1, or 2 with a main pair
  bool mainPair = false;    // the first two lines are the main pair
};
comparisonListing comparisonListingOf(const comparisonModel& m, const comparisonEditor& editor);
comparisonListing comparisonListingOf(const comparisonModel& m, const comparisonEditor& editor,
                                      const std::vector<library::Row>& rows);
std::vector<comparisonLine> comparisonLines(const comparisonModel& m, const comparisonEditor& editor);

struct comparisonPair {
  comparisonLine automatic;
  comparisonLine manual;
  bool found = false;
};
comparisonPair mainComparisonPair(const comparisonModel& m, const std::vector<comparisonLine>& lines);

// The line order after moving the line of `key` by `delta` places, or
// nothing when it cannot move.
std::optional<std::vector<comparisonLineKey>> movedLineOrder(const comparisonModel& m, const comparisonEditor& editor,
                                                             const comparisonLineKey& key, std::int64_t delta);

// The 0-based indexes of the records a chart draws, in line order, at most
// 16. `visible` maps configuration IDs to shown; null shows all.
inline constexpr std::size_t kMaxChartRuns = 16;
std::vector<std::size_t> comparisonChartRunIndexes(const std::vector<comparisonLine>& lines,
                                                   const std::vector<benchmark::Record>& records,
                                                   const std::map<comparisonLineKey, std::size_t>& index,
                                                   const comparisonLineStyles& styles,
                                                   const std::map<std::string, bool>* visible);

// Every line's colour: its own, else the one it had, else the next free
// automatic one. Updates the model's stable colours.
std::map<comparisonLineKey, Color> comparisonLineColors(comparisonModel& m, const std::vector<comparisonLine>& lines);
// A line's fixed colour, or all zero: its style's colour, else (not for an
// AI driver) its configuration's entry in `colors`. The main window and the
// detached windows colour lines by this one rule.
Color comparisonColorOverride(const comparisonModel& m, const comparisonLineKey& key);

}  // namespace kelmor::ui
