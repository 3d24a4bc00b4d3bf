// The Vehicle Editor's Analyzer pane: the lines of other configurations
// with their road load, colours and widths (the part an undo step copies,
// `analyzerState`), and the plot it shows.
#pragma once

#include "benchmark/record.h"
#include "reports/report.h"
#include "ui/analyzer/saved_file.h"
#include "ui/comparison/page.h"
#include "ui/page.h"
#include "ui/plot_colors.h"
#include "vehicle/engine.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kelmor::ui {

class UI;
struct editorState;  // editor/page.h
struct pairedSlot;   // editor/paired_slot.h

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
  std::string aiNotice;                         // what the AI view said instead of a chart last frame; empty: the chart
  // Reads and analyses one compared car on the roster task: its detail (the
  // bare row on failure) and road-load curve. Empty: from its file (tests
  // hold it to pace the task).
  std::function<std::pair<reports::Detail, std::vector<vehicle::RoadPoint>>(const library::Row&)> analyzeCar;

  analyzerState& state() { return *this; }
  const analyzerState& state() const { return *this; }

  void draw(UI& ui, engine::Canvas& screen, int x, int y, int width) override;  // drawAnalyzer
};

}  // namespace kelmor::ui
