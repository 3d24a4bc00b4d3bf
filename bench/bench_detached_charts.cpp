// The GUI side of the detached chart windows. Goals: one tick that rebuilds
// 8 open windows whose charts (16 curves of 2,000 points each) did not
// change, under 1 ms; the stamp of a feed's plan of 16 lines over the 14
// standard tests, under 1 ms; a curve monitor's chart of 8,388,608 values
// thinned to 1,600 points, under 50 ms.
#include "engine/headless.h"
#include "simulation/scenario.h"
#include "ui/comparison/plan.h"
#include "ui/detached/pane.h"
#include "ui/ui.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

namespace ui = kelmor::ui;
namespace engine = kelmor::engine;
namespace charts = kelmor::charts;
namespace gb = ::benchmark;

ui::chartPayload bigChart() {
  ui::chartPayload p;
  p.plot.Title = "Speed";
  p.plot.X = "s";
  p.plot.Y = "km/h";
  for (int s = 0; s < 16; ++s) {
    charts::Series series;
    series.Name = "car " + std::to_string(s);
    for (int i = 0; i < 2000; ++i) series.Points.push_back({i * 0.05, std::sqrt(double(i)) * (s + 1)});
    p.plot.Series.push_back(std::move(series));
  }
  return p;
}

void BM_TickEightUnchangedWindows(gb::State& state) {
  engine::HeadlessRunner runner;
  ui::UI u;
  u.host = &runner;
  ui::Clock::time_point t{};
  u.clock = [&t] { return t; };
  const ui::chartPayload payload = bigChart();
  for (int i = 0; i < 8; ++i) {
    ui::chartPin pin;
    pin.key = "bench/" + std::to_string(i);
    u.detached.detachChart(u, pin, payload);
  }
  t += std::chrono::seconds(1);
  u.detached.updateDetachedCharts(u);  // the windows are made and their first frames asked for
  for (auto _ : state) {
    t += ui::detachedRefresh;  // every tick a refresh
    u.detached.updateDetachedCharts(u);
  }
  u.detached.close();
}
BENCHMARK(BM_TickEightUnchangedWindows)->Unit(gb::kMicrosecond);

void BM_StampSixteenLinesFourteenTests(gb::State& state) {
  ui::chartRunPlan plan;
  plan.preset.Tests = kelmor::simulation::Standard();
  for (int i = 0; i < 16; ++i) {
    ui::comparisonLine line;
    line.row.ID = "configuration-" + std::to_string(i);
    line.row.Hash = std::string(64, 'a' + char(i % 6));
    line.row.Car = "Car " + std::to_string(i);
    line.driver.Mode = i % 2 ? "manual-optimized" : "auto";
    plan.lines.push_back(line);
  }
  plan.variants["configuration-0"] = ui::runVariant{plan.lines[0].row, std::string(4000, 'x'), {}, {}};
  std::size_t n = 0;
  for (auto _ : state) {
    const std::string s = plan.stamp();
    n = s.size();
    gb::DoNotOptimize(s.data());
  }
  state.counters["chars"] = double(n);
}
BENCHMARK(BM_StampSixteenLinesFourteenTests)->Unit(gb::kMicrosecond);

void BM_MonitorThinning8388608Values(gb::State& state) {
  std::vector<double> values(8388608);
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = std::sin(double(i) * 1e-4) * 100 + double(i % 7);
  ui::curveMonitor m;
  m.title = "Curve";
  m.step = 1;
  std::size_t points = 0;
  for (auto _ : state) {
    const ui::chartPayload p = ui::curveMonitorChart(m, values);
    points = p.plot.Series[0].Points.size();
    gb::DoNotOptimize(p.plot.Series[0].Points.data());
  }
  state.counters["points"] = double(points);
}
BENCHMARK(BM_MonitorThinning8388608Values)->Unit(gb::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
