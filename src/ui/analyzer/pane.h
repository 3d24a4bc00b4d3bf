// The Vehicle Editor's Analyzer pane: the lines of other configurations
// with their road load, colours and widths (the part an undo step copies,
// `analyzerState`), and the plot it shows.
#pragma once

#include "reports/report.h"
#include "ui/comparison/page.h"
#include "ui/page.h"
#include "ui/plot_colors.h"
#include "vehicle/engine.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kelmor::ui {

struct analyzerAIRuns {};               // the analyzer's AI top-speed runs and their key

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

  analyzerState& state() { return *this; }
  const analyzerState& state() const { return *this; }
};

}  // namespace kelmor::ui
