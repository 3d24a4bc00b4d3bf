// What a chart of the main window is drawn from, and what names a chart
// that can be pinned into a window of its own: the guide lines with their
// edit actions, the payload handed to the chart view, and the pin.
//
// Index:
//   chartTarget                 the stored reference target behind a guide
//   chartGuide                  a guide line with its edit action
//   chartPayload                plot, guides, gear curves, gear switch, runs
//   curveMonitor                the identity of a curve editor's live chart
//   chartPin / pin kinds        what a detached chart shows
//   chartExtentWithPoints / chartLegendEntries   the core's, over these types
#pragma once

#include "benchmark/record.h"
#include "charts/core.h"
#include "reference/profile.h"
#include "simulation/scenario.h"
#include "vehicle/library/row.h"
#include "workspace/project.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace kelmor::ui {

// The reference figure behind a target guide, as it was when the guide was
// made; a holder compares it with the stored figure before editing it.
struct chartTarget {
  library::Row row;            // the configuration whose vehicle owns the profile
  std::int64_t index = 0;      // the figure's place in the profile's metrics
  reference::Metric metric;    // a copy of the figure
};

// A guide line of a chart: the core's guide plus what a click on its axis
// tag does.
struct chartGuide : charts::Guide {
  std::function<void()> edit;                   // opens its editor; empty: the tag takes no click
  std::shared_ptr<const chartTarget> reference;  // the target behind it, or none
};

// Everything one chart is drawn from.
struct chartPayload {
  charts::Plot plot;                      // title, axes, series, legend switch
  std::vector<chartGuide> guides;         // guide lines
  std::vector<charts::Series> gears;      // gear curves of the overlay; empty: none
  bool gearToggle = false;                // offer the "Gear" button (an RPM chart)
  std::vector<benchmark::Record> runs;    // the runs behind the chart; not drawn
};

// The identity of the curve being edited, as a live chart follows it.
struct curveMonitor {
  std::string owner;        // configuration open in the editor when the curve editor opened
  std::string key;          // the field's key without a leading "txt:"
  std::string title;        // the chart title
  std::int64_t step = 0;    // RPM per point; 0 when not RPM-gridded
  bool speed = false;       // points are 1 m/s speed bins
  bool gears = false;       // points are gear slots R, N, 1, 2, …
  bool zero = false;        // the chart draws a zero guide
  bool paired = false;      // a record of the paired CARP text of a ZRK configuration
  bool override = false;    // a CARP record the ZRK profile carries as an override
  friend bool operator==(const curveMonitor&, const curveMonitor&) = default;
};

// Pin kinds.
enum pinKind : std::int64_t {
  pinSnapshot = 0,        // a fixed copy
  pinComparison = 1,      // one comparison test, fed by its own run
  pinDyno = 2,            // the analyzer's power and torque views
  pinRoad = 3,            // the analyzer's road-load view
  pinAITopSpeed = 4,      // the analyzer's AI top-speed curves, fed by its own run
  pinCurveMonitor = 5,    // the curve being edited
};

// What a detached chart shows. The key names the chart: at most one window
// per key, and it keys the window's place, the user points and the legend.
struct chartPin {
  std::int64_t kind = pinSnapshot;   // pinKind
  std::int64_t metric = 0;           // comparison plot number, analyzer view number; else 0
  std::string key;                   // the chart key
  simulation::Scenario test;         // the comparison test shown; empty otherwise
  curveMonitor curve;                // the monitored curve; empty otherwise
};

// The home range of a chart with user points: the core's extent of the
// curves and guides, widened for the points.
charts::chartBounds chartExtentWithPoints(std::span<const chartGuide> guides, std::span<const workspace::ChartPoint> points,
                                  const charts::Plot& plot);

// The core's legend entries over the guides of a chart.
std::vector<charts::LegendEntry> chartLegendEntries(std::span<const chartGuide> guides, const charts::Plot& plot);

}  // namespace kelmor::ui
