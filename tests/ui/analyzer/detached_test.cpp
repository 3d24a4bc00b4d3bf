// Pinned analyzer charts in windows of their own: the power, torque and
// road charts follow the pane's cars and an open curve editor's candidate,
// and the AI chart starts from the runs the pane keeps instead of running
// them again.
#include "ui/analyzer/analysis.h"
#include "ui/analyzer/fixture.h"
#include "ui/curve/editor.h"
#include "ui/detached/pane.h"
#include "ui/editor/value_dialogs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace kelmor::ui {
namespace {

using testing::AnalyzerCars;
using testing::names;

TEST(AnalyzerPinned, DynoAndRoadWindowsFollowThePanesCars) {
  AnalyzerCars c;
  UI& ui = c.ui();
  c.compare("b");
  c.loadRoster();
  const std::string a = c.rows.at("a").ID;
  struct {
    std::int64_t kind, metric, view;
    std::string title;
  } cases[] = {{pinDyno, 1, 1, "Torque vs RPM"}, {pinRoad, 0, 4, "Road load · manual gears · idealized dry surface"}};
  for (const auto& k : cases) {
    // Trimming the rows and clearing the colours undoes the previous case's added car and colour,
    // so every case starts from the same cars.
    ui.comparison.rows.resize(1);
    ui.analyzer.colors.clear();
    chartPayload first;
    first.plot.Title = k.title;
    // The pin carries the chart kind, the metric and a key built from the view number (1 for
    // torque, 4 for road load). The payload only seeds the window until the first refresh.
    ui.detached.detachChart(ui, chartPin{.kind = k.kind, .metric = k.metric, .key = analyzerChartKey(a, k.view), .test = {}, .curve = {}},
                   first);
    ASSERT_EQ(ui.detached.windows.size(), 1u) << ui.status;
    ui.detached.refreshDetachedCharts(ui);
    const pinnedChart& w = *ui.detached.windows.front();
    EXPECT_EQ(w.data.plot.Title, k.title);
    const std::size_t before = w.data.plot.Series.size();
    EXPECT_EQ(before, k.kind == pinRoad ? 4u : 2u);

    // A third car and a chosen colour reach the window on its next refresh.
    c.compare("c");
    c.loadRoster();
    ui.analyzer.colors[a] = Color{1, 2, 3, 255};
    ui.detached.refreshDetachedCharts(ui);
    // The third car adds exactly one line on refresh, and a's chosen colour shows on the front
    // line, so a's line comes first.
    EXPECT_EQ(w.data.plot.Series.size(), before + 1);
    EXPECT_EQ(*w.data.plot.Series.front().Color, (Color{1, 2, 3, 255}));
    // Closing the window makes the next case's window count start again from zero.
    ui.detached.close();
  }
}

// The highest value of a chart line.
double peak(const charts::Series& s) {
  double top = 0;
  for (const charts::XY& p : s.Points) top = std::max(top, p.Y);
  return top;
}

TEST(AnalyzerPinned, DynoAndRoadWindowsShowTheCurveEditorsCandidate) {
  AnalyzerCars c;
  UI& ui = c.ui();
  const std::string a = c.rows.at("a").ID;
  // Both windows start with empty payloads; the refresh below fills them from the pane.
  ui.detached.detachChart(ui, chartPin{.kind = pinDyno, .metric = 1, .key = analyzerChartKey(a, 1), .test = {}, .curve = {}}, {});
  ui.detached.detachChart(ui, chartPin{.kind = pinRoad, .metric = 0, .key = analyzerChartKey(a, 4), .test = {}, .curve = {}}, {});
  ASSERT_EQ(ui.detached.windows.size(), 2u) << ui.status;
  const pinnedChart &dyno = *ui.detached.windows[0], &road = *ui.detached.windows[1];
  ui.detached.refreshDetachedCharts(ui);
  ASSERT_FALSE(dyno.data.plot.Series.empty());
  ASSERT_FALSE(road.data.plot.Series.empty());
  const double torque = peak(dyno.data.plot.Series.front()), drive = peak(road.data.plot.Series.front());

  // The torque curve doubled in the curve editor, not yet applied.
  const std::vector<double> values = std::as_const(ui.editor.doc).TXT()->Get(10);
  ui.editor.editParameterMode(ui, true, vehicle::Field{"10", "Torque curve", "Engine", values});
  ASSERT_TRUE(ui.prompt && ui.prompt->curve());
  const std::shared_ptr<prompt> editing = ui.prompt;
  // Only the prompt's copy is doubled. The checks ask only that the peaks rise past 1.8 times
  // (dyno) and 1.2 times (road) the earlier peaks, not that they double exactly.
  for (double& v : editing->curve()->values) v *= 2;
  ui.detached.refreshDetachedCharts(ui);
  EXPECT_GT(peak(dyno.data.plot.Series.front()), 1.8 * torque);
  EXPECT_GT(peak(road.data.plot.Series.front()), 1.2 * drive);
  EXPECT_EQ(dyno.status, "");
  EXPECT_EQ(road.status, "");
  // The preview never reaches the draft: it is not dirty and record 10 holds the original values.
  EXPECT_FALSE(ui.editor.dirty);
  EXPECT_EQ(std::as_const(ui.editor.doc).TXT()->Get(10), values);

  // A value the model refuses: its error in both footers, the charts kept.
  const charts::Plot shownDyno = dyno.data.plot;
  // 1e39 makes the preview fail. Both footers show that message, while the plots keep the last
  // good lines, with the same names and peak.
  editing->curve()->values[5] = 1e39;
  const chartPreview refused = previewForCharts(ui);
  ASSERT_FALSE(refused.status);
  ui.detached.refreshDetachedCharts(ui);
  EXPECT_EQ(dyno.status, refused.status.error().message());
  EXPECT_EQ(road.status, refused.status.error().message());
  EXPECT_EQ(names(dyno.data.plot), names(shownDyno));
  EXPECT_EQ(peak(dyno.data.plot.Series.front()), peak(shownDyno.Series.front()));

  // Cancel: the editor's own car again.
  ui.prompt = editing->parent;
  ui.detached.refreshDetachedCharts(ui);
  EXPECT_DOUBLE_EQ(peak(dyno.data.plot.Series.front()), torque);
  EXPECT_DOUBLE_EQ(peak(road.data.plot.Series.front()), drive);
  EXPECT_EQ(dyno.status, "");
  ui.detached.close();
}

TEST(AnalyzerPinned, TheAIWindowStartsFromTheKeptRuns) {
  AnalyzerCars c;
  UI& ui = c.ui();
  // Each stub run gives four samples rising 30 km/h per second at a constant 2, enough for a line
  // with usable points.
  ui.comparison.simulate = [](const Context&, const vehicle::Document&, const carp::Document*,
                              const simulation::ResolvedConditions&, const simulation::TrackCourse*) {
    simulation::RunResult r;
    r.run.Status = "ok";
    for (int i = 0; i < 4; ++i) r.run.Series.push_back({.Time = i * 1.0, .Meters = 0, .KMH = i * 30.0, .Acceleration = 2, .RPM = 0, .Gear = 1});
    return r;
  };
  engine::Image image(ui.w, ui.h);
  engine::Canvas canvas(image);
  ui.analyzer.drawAnalyzerAI(ui, canvas, 204, 237, 1016);
  c.w.settle();
  // The stored key equals the current one, so the kept runs still answer the pane's present
  // inputs.
  ASSERT_EQ(ui.analyzer.ai.key, ui.analyzer.currentAnalyzerAI(ui).key);
  ASSERT_EQ(ui.analyzer.ai.runs.size(), 1u);

  chartPayload first;
  first.plot = ui.analyzer.analyzerAIPlot(ui, ui.analyzer.ai.runs);
  const chartPin pin{.kind = pinAITopSpeed, .metric = 0, .key = analyzerChartKey(c.rows.at("a").ID, 5), .test = {}, .curve = {}};
  ui.detached.detachChart(ui, pin, first);
  ASSERT_EQ(ui.detached.windows.size(), 1u) << ui.status;
  ui.detached.refreshDetachedCharts(ui);
  const pinnedFeed& feed = ui.detached.feeds.at(pinFeedKey{pinAITopSpeed, {}});
  // Zero starts in the AI feed means the window took the pane's kept runs and started no runs of
  // its own, and its lines match the payload built from those runs.
  EXPECT_EQ(feed.starts, 0);
  EXPECT_EQ(names(ui.detached.windows.front()->data.plot), names(first.plot));
  EXPECT_EQ(ui.detached.windows.front()->status, "");
  ui.detached.close();
}

}  // namespace
}  // namespace kelmor::ui
