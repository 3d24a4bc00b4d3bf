// The Road load view: the order and colours of its lines, the edited
// draft's curve kept until the draft changes (and tried again after an
// error), and one road-force target per vehicle.
#include "ui/analyzer/analysis.h"
#include "ui/analyzer/fixture.h"

#include <gtest/gtest.h>

#include <limits>

namespace kelmor::ui {
namespace {

using testing::AnalyzerCars;
using testing::names;

TEST(AnalyzerRoad, DriveLinesThenDragAndTractionInTheNextFreeColours) {
  AnalyzerCars c;
  UI& ui = c.ui();
  c.compare("b");
  c.loadRoster();
  const std::vector<reports::Detail> d = ui.analyzer.analyzerDetails(ui);
  ASSERT_EQ(d.size(), 2u);
  const library::Row &a = c.rows.at("a"), &b = c.rows.at("b");

  // The cars take the first two automatic colours, so Drag and Traction
  // take the third and the fourth.
  charts::Plot plot = ui.analyzer.analyzerRoadPlot(ui, d).first;
  EXPECT_EQ(plot.Title, "Road load · manual gears · idealized dry surface");
  EXPECT_EQ(plot.X, "km/h");
  EXPECT_EQ(plot.Y, "Force [N]");
  EXPECT_EQ(names(plot), (std::vector<std::string>{a.Car + " / carp.txt · Drive", b.Car + " / carp.txt · Drive", "Drag",
                                                   "Traction"}));
  const std::vector<Color> want = {autoPlotColor(0), autoPlotColor(1), autoPlotColor(2), autoPlotColor(3)};
  for (std::size_t i = 0; i < want.size(); ++i) {
    ASSERT_TRUE(plot.Series[i].Color) << i;
    EXPECT_EQ(*plot.Series[i].Color, want[i]) << i;
    EXPECT_EQ(plot.Series[i].Dashed, i >= 2) << i;
    EXPECT_EQ(plot.Series[i].Points.size(), 201u) << i;
  }
  EXPECT_EQ(plot.Series[0].Points[100].X, plot.Series[2].Points[100].X);

  // A chosen colour takes the third: Drag walks past it to the first free
  // one, Traction on from there.
  ui.analyzer.colors[a.ID] = autoPlotColor(2);
  plot = ui.analyzer.analyzerRoadPlot(ui, d).first;
  EXPECT_EQ(*plot.Series[0].Color, autoPlotColor(2));
  EXPECT_EQ(*plot.Series[1].Color, autoPlotColor(1));
  EXPECT_EQ(*plot.Series[2].Color, autoPlotColor(0));
  EXPECT_EQ(*plot.Series[3].Color, autoPlotColor(3));
}

TEST(AnalyzerRoad, OnlyTheFirstCarWithACurveAndNoCurveAtAll) {
  AnalyzerCars c;
  UI& ui = c.ui();
  c.compare("b");
  std::vector<reports::Detail> d = ui.analyzer.analyzerDetails(ui);  // b not loaded: no curve of its own
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(names(ui.analyzer.analyzerRoadPlot(ui, d).first).size(), 3u);
  EXPECT_EQ(names(ui.analyzer.analyzerRoadPlot(ui, d).first)[1], "Drag");

  // Without the edited configuration first, no car has a curve: nothing is drawn.
  d.erase(d.begin());
  EXPECT_TRUE(ui.analyzer.analyzerRoadPlot(ui, d).first.Series.empty());
  engine::Image image(ui.w, ui.h);
  engine::Canvas canvas(image);
  ui.hits.clear();
  ui.analyzer.drawAnalyzerRoad(ui, canvas, d, 400, 300, 600, 400);
  EXPECT_TRUE(ui.hits.empty());
}

TEST(AnalyzerRoad, TheDraftCurveIsKeptUntilTheDraftChangesAndRetriedAfterAnError) {
  AnalyzerCars c;
  UI& ui = c.ui();
  const std::vector<reports::Detail> d = ui.analyzer.analyzerDetails(ui);
  EXPECT_TRUE(ui.analyzer.roadPlot.empty());
  ui.analyzer.analyzerRoadPlot(ui, d);
  ASSERT_EQ(ui.analyzer.roadPlot.size(), 201u);
  const std::vector<vehicle::RoadPoint> first = ui.analyzer.roadPlot;

  // A heavier car: the edit clears the kept curve and the next call makes the new one.
  vehicle::Document heavier = *ui.editor.doc.Clone();
  ASSERT_TRUE(heavier.Apply("2", {2500}));
  ui.editor.replaceDraft(ui, "Edit", std::move(heavier));
  EXPECT_TRUE(ui.analyzer.roadPlot.empty());
  ui.analyzer.analyzerRoadPlot(ui, d);
  ASSERT_EQ(ui.analyzer.roadPlot.size(), 201u);
  EXPECT_NE(ui.analyzer.roadPlot, first);

  // A draft without an engine view gives no curve, and each call tries again.
  vehicle::Document broken = *ui.editor.doc.Clone();
  ASSERT_TRUE(broken.Apply("13", {0}));
  ui.editor.replaceDraft(ui, "Edit", std::move(broken));
  ui.analyzer.analyzerRoadPlot(ui, d);
  EXPECT_TRUE(ui.analyzer.roadPlot.empty());
  EXPECT_TRUE(ui.analyzer.analyzerRoadPlot(ui, d).first.Series.empty());
  ASSERT_TRUE(ui.editor.doc.Apply("13", {7200}));  // mended in place: nothing clears the curve
  ui.analyzer.analyzerRoadPlot(ui, d);
  EXPECT_EQ(ui.analyzer.roadPlot.size(), 201u);
}

TEST(AnalyzerRoad, OneRoadForceTargetPerVehicleTheFirstThatFits) {
  AnalyzerCars c;
  UI& ui = c.ui();
  library::Row twin = c.rows.at("b");
  twin.VehicleID = c.rows.at("a").VehicleID;
  ui.comparison.rows.push_back(twin);
  c.loadRoster();
  const auto metric = [](std::string name, double value, std::string unit, bool test = false) {
    reference::Metric m;
    m.Name = std::move(name);
    m.Value = value;
    m.Unit = std::move(unit);
    if (test) m.Test = simulation::Scenario{.ID = "0-100"};
    return m;
  };
  reference::Profile profile;
  profile.Metrics = {metric("road-force", 2000, "N", true), metric("road-force", 2.5, "kN"),
                     metric("road-force", -1, "N"), metric("road-force", std::numeric_limits<double>::infinity(), "N"),
                     metric("power", 100, "N"), metric("road-force", 3000, "N"), metric("road-force", 4000, "N")};
  ui.project.References[c.rows.at("a").VehicleID] = profile;
  auto [plot, guides] = ui.analyzer.analyzerRoadPlot(ui, ui.analyzer.analyzerDetails(ui));
  ASSERT_EQ(guides.size(), 1u);
  EXPECT_EQ(guides[0].value, 3000);
  EXPECT_TRUE(guides[0].horizontal);
  EXPECT_EQ(guides[0].name, "Target 3e+03 N · " + c.rows.at("a").Car);  // three significant digits
  ASSERT_TRUE(guides[0].reference);
  EXPECT_EQ(guides[0].reference->index, 5);
}

}  // namespace
}  // namespace kelmor::ui
