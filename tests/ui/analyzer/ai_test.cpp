// The AI view: the run set it starts for the compared cars and drivers,
// the notices it shows meanwhile, a Cancel that stays taken until an input
// changes, and the colours of its lines.
#include "ui/analyzer/analysis.h"
#include "ui/analyzer/fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace kelmor::ui {
namespace {

using testing::AnalyzerCars;

constexpr int X = 204, Y = 237, W = 1016;  // where the tests draw the view

// A run of `samples` samples rising by 10 km/h each, without the physics.
benchmark::Simulator fakeRuns(int samples, std::atomic<int>* started = nullptr, bool untilCancelled = false) {
  return [=](const Context& ctx, const vehicle::Document&, const carp::Document*, const simulation::ResolvedConditions&,
             const simulation::TrackCourse*) {
    if (started) ++*started;
    if (untilCancelled) {
      ctx.wait();
      return simulation::RunResult{{}, fail("context canceled")};
    }
    simulation::RunResult r;
    r.run.Status = "ok";
    r.run.Unit = "km/h";
    for (int i = 0; i < samples; ++i)
      r.run.Series.push_back({.Time = 0.5 * i, .Meters = 0, .KMH = 10.0 * i, .Acceleration = 5.0 - 0.1 * i, .RPM = 0,
                              .Gear = 1});
    r.run.Value = 10.0 * samples;
    return r;
  };
}

void drawView(UI& ui) {
  engine::Image image(ui.w, ui.h);
  engine::Canvas canvas(image);
  ui.hits.clear();
  ui.analyzer.drawAnalyzerAI(ui, canvas, X, Y, W);
}

simulation::Strategy aiDriver(int difficulty, int profile = 0) {
  simulation::Strategy s{.Mode = std::string(simulation::ModeAI), .Difficulty = difficulty};
  s.AIProfile = profile;
  return s;
}

TEST(AnalyzerAI, ItRunsSixteenDividedByTheDriversRows) {
  AnalyzerCars c(7);
  UI& ui = c.ui();
  for (const char* n : {"b", "c", "d", "e", "f", "g"}) c.compare(n);
  ui.comparison.simulate = fakeRuns(5);
  struct {
    int drivers;
    std::size_t rows;
  } cases[] = {{3, 5}, {20, 1}, {1, 7}};
  for (const auto& k : cases) {
    ui.comparison.aiPairs.clear();
    for (int i = 0; i < k.drivers; ++i) ui.comparison.aiPairs.push_back(aiDriver(i % 4, i));
    drawView(ui);
    ASSERT_TRUE(ui.busy()) << k.drivers;
    EXPECT_EQ(ui.analyzer.aiNotice, "Calculating…");
    c.w.settle();
    ASSERT_EQ(ui.analyzer.ai.runs.size(), k.rows * std::size_t(k.drivers)) << k.drivers;
    // Car after car, each with every driver in order.
    for (std::size_t i = 0; i < ui.analyzer.ai.runs.size(); ++i) {
      const benchmark::Record& r = ui.analyzer.ai.runs[i];
      EXPECT_EQ(r.Job.Input.Row.ID, ui.comparison.comparisonRows(ui)[i / std::size_t(k.drivers)].ID);
      EXPECT_EQ(r.Job.Strategy.AIProfile, std::int32_t(i % std::size_t(k.drivers)));
      EXPECT_EQ(r.Job.Test.ID, "top-speed");
      EXPECT_TRUE(r.Job.Test.Top);
    }
    drawView(ui);
    EXPECT_FALSE(ui.busy());  // the key matches: nothing starts again
    EXPECT_EQ(ui.analyzer.aiNotice, "");
  }
}

TEST(AnalyzerAI, RunsWithOneSampleGiveNoUsableLines) {
  AnalyzerCars c;
  UI& ui = c.ui();
  ui.comparison.simulate = fakeRuns(1);
  drawView(ui);
  EXPECT_EQ(ui.analyzer.aiNotice, "Calculating…");
  c.w.settle();
  drawView(ui);
  EXPECT_EQ(ui.analyzer.aiNotice, "No usable AI runs for the current configurations.");
  EXPECT_EQ(ui.analyzer.ai.runs.size(), 1u);

  // An edit of the draft is a new input: a new set, with "Calculating…" until it comes.
  ui.comparison.simulate = fakeRuns(6);
  c.edit(4321);
  drawView(ui);
  EXPECT_TRUE(ui.busy());
  EXPECT_EQ(ui.analyzer.aiNotice, "Calculating…");
  c.w.settle();
  drawView(ui);
  EXPECT_EQ(ui.analyzer.aiNotice, "");
  // The draft ran from memory, under its draft name.
  EXPECT_EQ(ui.analyzer.ai.runs[0].Job.Input.Row.Car, "Draft CARP* · " + c.rows.at("a").Car);
}

TEST(AnalyzerAI, AStartWaitsForAnOpenDialog) {
  AnalyzerCars c;
  UI& ui = c.ui();
  ui.comparison.simulate = fakeRuns(3);
  ui.info("Details", "open");
  drawView(ui);
  EXPECT_FALSE(ui.busy());
  EXPECT_EQ(ui.analyzer.aiNotice, "Calculating…");
  ui.prompt.reset();
  drawView(ui);
  EXPECT_TRUE(ui.busy());
  c.w.settle();
}

// Cancel stays taken: the set is not started again on the next frame, and
// nothing it ran is kept as the answer; an input change starts it again.
TEST(AnalyzerAI, ACancelledSetStaysCancelledUntilAnInputChanges) {
  AnalyzerCars c;
  UI& ui = c.ui();
  std::atomic<int> started{0};
  ui.comparison.simulate = fakeRuns(5, &started, true);
  drawView(ui);
  ASSERT_TRUE(ui.busy());
  while (started == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ui.stop();  // the status bar's Cancel
  c.w.settle();
  EXPECT_TRUE(ui.failed);
  EXPECT_TRUE(ui.analyzer.ai.key.empty());
  EXPECT_TRUE(ui.analyzer.ai.runs.empty());
  EXPECT_FALSE(ui.analyzer.ai.cancelled.empty());

  for (int frame = 0; frame < 3; ++frame) {
    drawView(ui);
    EXPECT_FALSE(ui.busy()) << frame;
    EXPECT_EQ(ui.analyzer.aiNotice, "The AI runs were cancelled.");
  }
  EXPECT_EQ(started, 1);

  // "Run AI again" asks for the same set once more.
  ui.comparison.simulate = fakeRuns(5, &started);
  bool asked = false;
  for (const hit& h : ui.hits)
    if (h.r.contains({X + 10, Y + 59 + 10})) {
      h.action();
      asked = true;
    }
  ASSERT_TRUE(asked);
  drawView(ui);
  EXPECT_TRUE(ui.busy());
  c.w.settle();
  drawView(ui);
  EXPECT_EQ(ui.analyzer.aiNotice, "");
  EXPECT_EQ(ui.analyzer.ai.runs.size(), 1u);

  // Cancelled again; then a condition changes, which starts a new set.
  ui.comparison.simulate = fakeRuns(5, &started, true);
  ui.comparison.conditions.GradePercent = 3;
  const int before = started;
  drawView(ui);
  ASSERT_TRUE(ui.busy());
  while (started == before) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ui.stop();
  c.w.settle();
  drawView(ui);
  EXPECT_FALSE(ui.busy());
  EXPECT_EQ(ui.analyzer.ai.runs.size(), 1u);  // the earlier answer is kept, not the cut-short one
  ui.comparison.simulate = fakeRuns(5);
  ui.comparison.conditions.GradePercent = 4;
  drawView(ui);
  EXPECT_TRUE(ui.busy());
  c.w.settle();
  EXPECT_EQ(ui.analyzer.ai.runs.front().Job.Input.Conditions.GradePercent, 4);
}

benchmark::Record runOf(const library::Row& row, const simulation::Strategy& driver, int samples = 4) {
  benchmark::Record r;
  r.Job.Input.Row = row;
  r.Job.Strategy = driver;
  r.Run.Status = "ok";
  for (int i = 0; i < samples; ++i) r.Run.Series.push_back({.Time = 0.5 * i, .Meters = 0, .KMH = 20.0 * i, .Acceleration = 3, .RPM = 0, .Gear = 1});
  return r;
}

// The car's analyzer colour colours every line of that car; else a line's
// own style colour; else each line its own automatic colour.
TEST(AnalyzerAI, ColoursFollowTheCarThenTheLineThenTheSequence) {
  AnalyzerCars c;
  UI& ui = c.ui();
  const library::Row &a = c.rows.at("a"), &b = c.rows.at("b");
  const simulation::Strategy one = aiDriver(1), two = aiDriver(2);
  const std::vector<benchmark::Record> records = {runOf(a, one), runOf(a, two), runOf(b, one), runOf(b, two, 1)};
  const auto colours = [&] {
    std::vector<Color> out;
    for (const charts::Series& s : ui.analyzer.analyzerAIPlot(ui, records).Series) out.push_back(*s.Color);
    return out;
  };
  charts::Plot plot = ui.analyzer.analyzerAIPlot(ui, records);
  EXPECT_EQ(plot.Title, "AI acceleration by speed");
  EXPECT_EQ(plot.X, "km/h");
  EXPECT_EQ(plot.Y, "m/s²");
  ASSERT_EQ(plot.Series.size(), 3u);  // one sample: no line
  EXPECT_EQ(plot.Series[0].Points.size(), 3u);  // the sample at time 0 is left out
  EXPECT_NE(plot.Series[0].Name.find(" / " + a.Car), std::string::npos);
  std::vector<Color> got = colours();
  EXPECT_EQ(got[0], autoPlotColor(0));
  EXPECT_EQ(got[1], autoPlotColor(1));  // two drivers of one car: two colours
  EXPECT_EQ(got[2], autoPlotColor(2));

  const Color red{200, 10, 10, 255}, green{10, 200, 10, 255};
  ui.analyzer.colors[a.ID] = red;
  ui.comparison.lineStyles[comparisonLine{.row = b, .driver = one, .card = 0}.key()].color = green;
  ui.analyzer.widths[b.ID] = 6;
  got = colours();
  EXPECT_EQ(got[0], red);
  EXPECT_EQ(got[1], red);
  EXPECT_EQ(got[2], green);
  EXPECT_EQ(ui.analyzer.analyzerAIPlot(ui, records).Series[2].Width, 6.0f);

  // The car's colour wins over the line's own.
  ui.comparison.lineStyles[comparisonLine{.row = a, .driver = one, .card = 0}.key()].color = green;
  EXPECT_EQ(colours()[0], red);
  // An AI line never takes the comparison's colour of its car.
  ui.analyzer.colors.clear();
  ui.comparison.lineStyles.clear();
  ui.comparison.colors[a.ID] = green;
  got = colours();
  EXPECT_NE(got[0], green);
  EXPECT_NE(got[1], green);
}

}  // namespace
}  // namespace kelmor::ui
