// The chart drawn in the main window (by the comparison and the analyzer's
// dyno, road-load and AI views): its zoom, pan, selection and legend (the chart's own
// state, chart/view.h), the legend docks of every chart key, whether it is
// drawn for export, and how it is drawn, clicked, saved and pinned, with the
// user points of every chart key.
#pragma once

#include "base/error.h"
#include "benchmark/record.h"
#include "charts/core.h"
#include "engine/font.h"
#include "engine/image.h"
#include "ui/chart/axis_tags.h"
#include "ui/chart/payload.h"
#include "ui/chart/view.h"
#include "ui/page.h"
#include "ui/rect.h"
#include "workspace/project.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelmor::ui {

// The curves and guides of a chart as last drawn, with everything they were
// drawn from and the plot area's pixels under them: stroking a few thousand
// anti-aliased segments takes far longer than a frame should, and a chart
// sitting still draws the same pixels each frame.
struct curveLayer {
  Rect area;
  chartBounds view;
  std::vector<double> clip;           // the canvas's clip rectangles
  std::vector<charts::Series> series;
  std::vector<charts::Guide> guides;
  engine::Image before, after;        // the plot area without and with them
};

struct chartPane : chartInteraction, page {
  std::map<std::string, legendDock> legendOffsets;  // legend position per chart key
  std::map<std::string, curveLayer> curveLayers;    // the last curves drawn per chart key
  bool exporting = false;               // chartExport: drawn for export, not the screen
  std::function<void()> detach;         // chartDetach: detaches the chart drawn last; may be empty

  bool mouse(UI& ui, engine::Point at) override;
  void clear(UI& ui) override;          // no plot area or legend until a chart is drawn

  // --- the tick's mouse, payloads, PNG and pinned charts (chart/chart_ui.cpp) --------
  bool updateChart(UI& ui, engine::Point cursor);  // mouse on the in-window chart; true when taken
  // The comparison and the detached windows: record j is series j; gear curves on RPM charts.
  chartPayload runChartPayload(const UI& ui, std::vector<chartGuide> guides,
                               std::span<const benchmark::Record* const> records, charts::Plot plot) const;
  // The chart without controls, through saveData.
  void saveChartPNG(UI& ui, const std::string& key, std::span<const chartGuide> guides,
                    std::span<const charts::Series> gears, const charts::Plot& plot, int w, int h);
  // The comparison's and the analyzer's charts, with the detach button; the
  // payload is kept, not copied.
  void drawPinnedChart(UI& ui, engine::Canvas& screen, int x, int y, int w, int h,
                       std::shared_ptr<const chartPayload> payload, const chartPin& pin);
  void drawPinnedChart(UI& ui, engine::Canvas& screen, int x, int y, int w, int h, const chartPayload& payload,
                       const chartPin& pin);  // the same with a copy of the payload
  // --- one chart into a rectangle (chart/draw.cpp) ------------------------------------
  // Registers its buttons and click areas and leaves its geometry here for the
  // next tick; the pages draw through drawPinnedChart.
  void drawChartWithGear(UI& ui, engine::Canvas& screen, const std::string& key, std::span<const chartGuide> guides,
                         bool gearButton, int x, const charts::Plot& plot, std::span<const charts::Series> gears, int y,
                         int w, int h);
  // Runs draw (the curves and guides, held to the plot area) unless the
  // chart key's last curves were drawn from the same inputs onto the same
  // pixels; then copies that result.
  void drawCachedCurves(engine::Canvas& screen, const std::string& chartKey, const charts::Plot& plot,
                        std::span<const chartGuide> guides, const std::function<void()>& draw);
  void drawGuideAxisTags(UI& ui, engine::Canvas& screen, const Rect& area, const axisTags& tags,
                         const engine::Face& f);
  // Before the curves; only its steps clipped.
  void drawGearOverlay(UI& ui, engine::Canvas& screen, charts::Surface& painter, std::span<const charts::Series> gears,
                       const charts::Mapping& m, const engine::Face& f, const Rect& area);
  void chartAxisAction(UI& ui, int x, int y, int width, int height, std::string_view hover,
                       std::function<void()> action);  // a click area with its hint; none while exporting
  // --- user points by chart key, in project.ChartPoints (chart/points_ui.cpp) ---------
  // The in-window chart, the comparison's and the analyzer's point tables and
  // the detached windows keep their points here.
  std::vector<workspace::ChartPoint> chartPoints(const UI& ui, const std::string& key) const;  // a copy; empty when none
  Status storePoints(UI& ui, const std::string& key, std::vector<workspace::ChartPoint> points);  // one undo step; saved
  void addGraphPoint(UI& ui, const std::string& key, workspace::ChartPoint p);  // at most 128; errors to the status line
  void editGraphPoint(UI& ui, const std::string& key, std::int64_t index);  // the point dialog; nothing out of range
  // The comparison's and the analyzer's table beside the chart.
  void drawPointTable(UI& ui, engine::Canvas& screen, const std::string& key, int x, int y, int width,
                      std::int64_t& first);
};

}  // namespace kelmor::ui
