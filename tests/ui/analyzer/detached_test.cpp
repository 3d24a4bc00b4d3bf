// Pinned analyzer charts in windows of their own: the power, torque and
// road charts follow the pane's cars, and the AI chart starts from the
// runs the pane keeps instead of running them again.
#include "ui/analyzer/analysis.h"
#include "ui/analyzer/fixture.h"
#include "ui/detached/pane.h"

#include <gtest/gtest.h>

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
    ui.comparison.rows.resize(1);
    ui.analyzer.colors.clear();
    chartPayload first;
    first.plot.Title = k.title;
    ui.detachChart(chartPin{.kind = k.kind, .metric = k.metric, .key = analyzerChartKey(a, k.view), .test = {}, .curve = {}},
                   first);
    ASSERT_EQ(ui.detached.windows.size(), 1u) << ui.status;
    ui.refreshDetachedCharts();
    const pinnedChart& w = *ui.detached.windows.front();
    EXPECT_EQ(w.data.plot.Title, k.title);
    const std::size_t before = w.data.plot.Series.size();
    EXPECT_EQ(before, k.kind == pinRoad ? 4u : 2u);

    // A third car and a chosen colour reach the window on its next refresh.
    c.compare("c");
    c.loadRoster();
    ui.analyzer.colors[a] = Color{1, 2, 3, 255};
    ui.refreshDetachedCharts();
    EXPECT_EQ(w.data.plot.Series.size(), before + 1);
    EXPECT_EQ(*w.data.plot.Series.front().Color, (Color{1, 2, 3, 255}));
    ui.detached.close();
  }
}

TEST(AnalyzerPinned, TheAIWindowStartsFromTheKeptRuns) {
  AnalyzerCars c;
  UI& ui = c.ui();
  ui.comparison.simulate = [](const Context&, const vehicle::Document&, const carp::Document*,
                              const simulation::ResolvedConditions&, const simulation::TrackCourse*) {
    simulation::RunResult r;
    r.run.Status = "ok";
    for (int i = 0; i < 4; ++i) r.run.Series.push_back({.Time = i * 1.0, .Meters = 0, .KMH = i * 30.0, .Acceleration = 2, .RPM = 0, .Gear = 1});
    return r;
  };
  engine::Image image(ui.w, ui.h);
  engine::Canvas canvas(image);
  ui.drawAnalyzerAI(canvas, 204, 237, 1016);
  c.w.settle();
  ASSERT_EQ(ui.analyzer.ai.key, ui.currentAnalyzerAI().key);
  ASSERT_EQ(ui.analyzer.ai.runs.size(), 1u);

  chartPayload first;
  first.plot = ui.analyzerAIPlot(ui.analyzer.ai.runs);
  const chartPin pin{.kind = pinAITopSpeed, .metric = 0, .key = analyzerChartKey(c.rows.at("a").ID, 5), .test = {}, .curve = {}};
  ui.detachChart(pin, first);
  ASSERT_EQ(ui.detached.windows.size(), 1u) << ui.status;
  ui.refreshDetachedCharts();
  const pinnedFeed& feed = ui.detached.feeds.at(pinFeedKey{pinAITopSpeed, {}});
  EXPECT_EQ(feed.starts, 0);
  EXPECT_EQ(names(ui.detached.windows.front()->data.plot), names(first.plot));
  EXPECT_EQ(ui.detached.windows.front()->status, "");
  ui.detached.close();
}

}  // namespace
}  // namespace kelmor::ui
