// The shared data table drawn in one frame: 10,000 rows, of which only the
// visible ones are painted; every row's texts still count for the column
// widths. Goal: under 4 ms a frame. And the first frame of the track
// picker, which reads and scales the pictures of 19 tracks. Goal: under
// 250 ms.
#include "engine/canvas.h"
#include "bench_window.h"
#include "support/game_tree_builder.h"
#include "support/qfs_builder.h"
#include "tracklibrary/internal.h"
#include "ui/run_table.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>

namespace {

using namespace kelmor::benchwindow::names;

void BM_DataTable10000Rows(gb::State& state) {
  kelmor::benchwindow::Window win(state, "bench-ui");
  if (!win.ui) return;
  ui::UI& u = *win.ui;

  std::vector<ui::tableRow> rows(10000);
  char buf[64];
  for (std::size_t i = 0; i < rows.size(); ++i) {
    std::snprintf(buf, sizeof buf, "%.3f s", 4 + double(i % 997) / 100);
    std::string result = buf;
    std::snprintf(buf, sizeof buf, "%+.3f", double(i % 101) / 50 - 1);
    rows[i].cells = {{"Car " + std::to_string(i % 300), "carp" + std::to_string(i % 4) + ".txt", {}, {}},
                     {i % 2 ? "Automatic" : "Manual (optimized)", {}, {}, {}},
                     {result, {}, {}, {}},
                     {buf, {}, ui::deltaGreen, {}},
                     {"ok", {}, {}, {}}};
    rows[i].click = [] {};
  }
  const std::vector<std::string> headers = ui::testTableHeaders(false);
  engine::Image image(ui::kWindowW, ui::kWindowH);
  engine::Canvas canvas(image);
  std::int64_t scroll = 5000;
  for (auto _ : state) {
    u.hits.clear();
    u.columnGrips.clear();
    u.listScrollbars.clear();
    std::vector<std::int64_t> widths = ui::testTableWidths(1016, false);
    u.drawDataTable(canvas, "tests", 204, 122, 1016, 39, scroll, headers, widths, rows);
    gb::DoNotOptimize(u.hits.size());
  }
}
BENCHMARK(BM_DataTable10000Rows)->Unit(gb::kMillisecond);

void BM_TrackPickerFirstFrame(gb::State& state) {
  testsupport::GameTree game;
  const auto specs = kelmor::tracklibrary::gameTracks();
  for (std::size_t i = 0; i < 19 && i < specs.size(); ++i) {
    game.file("DATA/TRACKS/" + specs[i].folder + "/TR0.FRD", "");
    std::vector<std::uint8_t> pixels;
    for (int p = 0; p < 512 * 256; ++p)
      for (std::uint8_t c : {std::uint8_t(p % 251), std::uint8_t(p / 512), std::uint8_t(i * 13), std::uint8_t(255)})
        pixels.push_back(c);
    const std::vector<std::uint8_t> shpi = testsupport::ShpiBytes({{"img0", std::nullopt, 0x7D, 0, 512, 256, pixels}});
    char name[32];
    std::snprintf(name, sizeof name, "DATA/FEART/VIDWALL/T%02d.qfs", specs[i].res);
    game.file(name, std::string(shpi.begin(), shpi.end()));
  }
  kelmor::benchwindow::Window win(state, "bench-ui", kelmor::engine::Size{1240, 1400});
  if (!win.ui) return;
  ui::UI& u = *win.ui;
  u.project.GameFolder = game.root();
  for (auto _ : state) {
    u.chooseTrackFRD(nullptr, "", [](std::string) { return kelmor::Status{}; });
    if (!win.runner.Step(u)) state.SkipWithError("step failed");
  }
}
BENCHMARK(BM_TrackPickerFirstFrame)->Unit(gb::kMillisecond);

// The chart of the main window at the comparison's size: 16 curves of 500
// points, two of them dashed and dotted, two guides with their tags, a
// legend of two pages and two user points, with the hover read-out under
// the cursor. Goal: under 8 ms a frame.
void BM_ChartFrame(gb::State& state) {
  kelmor::benchwindow::Window win(state, "bench-chart");
  if (!win.ui) return;
  ui::UI& u = *win.ui;
  kelmor::charts::Plot plot;
  plot.Title = "Speed vs time";
  plot.X = "Seconds";
  plot.Y = "km/h";
  for (int i = 0; i < 16; ++i) {
    kelmor::charts::Series s;
    s.Name = "Car " + std::to_string(i);
    for (int k = 0; k < 500; ++k) {
      const double t = k * 0.05;
      s.Points.push_back({t, (220 + 5 * i) * (1 - std::exp(-t / (4 + 0.2 * i)))});
    }
    s.Dashed = i == 3;
    s.Dotted = i == 5;
    plot.Series.push_back(std::move(s));
  }
  std::vector<ui::chartGuide> guides(2);
  guides[0].value = 100;
  guides[0].horizontal = true;
  guides[0].color = {199, 33, 48, 255};
  guides[0].dashed = guides[0].target = true;
  guides[0].name = "Target";
  guides[1].value = 12.5;
  guides[1].color = {43, 133, 77, 255};
  guides[1].name = "Gate";
  kelmor::workspace::ChartPoint p;
  p.X = 10;
  p.Y = 150;
  u.project.ChartPoints["bench"] = {p, p};
  u.project.ChartPoints["bench"][1].X = 20;
  win.runner.moveLogical({500, 350});
  engine::Image image(ui::kWindowW, ui::kWindowH);
  engine::Canvas canvas(image);
  for (auto _ : state) {
    u.hits.clear();
    u.tip.clear();
    u.chart.drawChartWithGear(u, canvas, "bench", guides, true, 204, plot, {}, 122, 594, 462);
    gb::DoNotOptimize(u.hits.size());
  }
}
BENCHMARK(BM_ChartFrame)->Unit(gb::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
