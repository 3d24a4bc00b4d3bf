// The replay's model: making the lane of a 60 s run when a test is loaded
// (goal: under 0.2 ms), and one frame's sampling of 16 lanes, positions,
// readouts and baseline deltas included (goal: under 0.5 ms). And whole
// frames of the two screens at 1240 by 790: the replay with 16 lanes while
// it plays, with and without the cars' pictures, the History tab with 200
// sessions and the Comparison tab with 16 curves (goal: under 8 ms each).
#include "bench_window.h"
#include "ui/library/avatar_cache.h"
#include "ui/replay/replay.h"
#include "ui/ui.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace ui = kelmor::ui;
namespace gb = ::benchmark;
using kelmor::simulation::Point;

// A run of `seconds` at the physics' 32 ticks a second, timed from a
// rolling start a little after its first sample, as a 60–120 km/h test is.
kelmor::benchmark::Record longRun(double seconds, double pace, std::string id, std::string mode) {
  kelmor::benchmark::Record r;
  r.Job.Input.Row.ID = std::move(id);
  r.Job.Strategy.Mode = std::move(mode);
  r.Job.Test.ID = "1000m";
  r.Job.Test.Meters = 1000;
  r.Run.Status = "ok";
  r.Run.Unit = "s";
  const int n = int(seconds * 32);
  for (int i = 0; i <= n; ++i) {
    const double t = i / 32.0;
    Point p;
    p.Time = t;
    p.KMH = 250 * (1 - std::exp(-t / (8 * pace)));
    p.Meters = 1000 * t / seconds;
    p.RPM = 2000 + (i * 97) % 5000;
    p.Gear = 1 + std::min(5, int(t / 8));
    r.Run.Series.push_back(p);
  }
  r.Run.TimingStartSeconds = 0.8 + pace / 100;
  r.Run.TimingStartMeters = r.Run.Series[26].Meters;
  r.Run.Value = seconds - r.Run.TimingStartSeconds;
  return r;
}

void BM_LaneOf60sRun(gb::State& state) {
  // A group is built afresh for every load and hands its records over, so
  // the copy is not part of the load.
  const kelmor::benchmark::Record r = longRun(60, 1, "car", "auto");
  for (auto _ : state) {
    state.PauseTiming();
    kelmor::benchmark::Record copy = r;
    state.ResumeTiming();
    ui::replayLane lane = ui::makeReplayLane(std::move(copy));
    gb::DoNotOptimize(lane.trace.data());
  }
}
BENCHMARK(BM_LaneOf60sRun)->Unit(gb::kMicrosecond);

void BM_Sample16LanesPerFrame(gb::State& state) {
  std::vector<ui::replayLane> lanes;
  const char* modes[] = {"auto", "redline", "manual-optimized", "ai"};
  for (int i = 0; i < 16; ++i)
    lanes.push_back(ui::makeReplayLane(longRun(55 + i % 7, 1 + i * 0.05, i < 4 ? "base" : "car" + std::to_string(i),
                                               modes[i % 4])));
  const ui::speedSettings speed{ui::speedUnit::kilometresPerHour, ui::uiLanguage::english};
  const double end = ui::raceEnd(lanes);
  double t = 0;
  for (auto _ : state) {
    t += 1.0 / 64;
    if (t > end) t = 0;
    const std::vector<std::int64_t> positions = ui::replayPositions(lanes, t);
    for (std::size_t i = 0; i < lanes.size(); ++i) {
      ui::replayRow row = ui::replayRowAt(lanes, i, positions, t, "base", speed);
      gb::DoNotOptimize(row.cells.data());
    }
  }
}
BENCHMARK(BM_Sample16LanesPerFrame)->Unit(gb::kMicrosecond);

// A record on the headless runner with the fakes of the screen tests, its
// history kept in its own home.
struct Screen : kelmor::benchwindow::Window {
  explicit Screen(gb::State& state) : Window(state, "bench-replay") {
    if (ui) ui->history.folder.Folder = home.path("history");
  }
};

void BM_ReplayFrame16Lanes(gb::State& state) {
  Screen s(state);
  if (!s.ui) return;
  for (int i = 0; i < 16; ++i) s.ui->results.push_back(longRun(55 + i % 7, 1 + i * 0.05, "car" + std::to_string(i), "auto"));
  s.ui->editor.row.ID = "car0";
  s.ui->gotoTab(ui::tabComparison);
  s.ui->comparison.mode = 3;
  s.ui->replay.startRace(*s.ui);
  s.ui->replay.play = true;
  for (auto _ : state) {
    if (!s.runner.Step(*s.ui)) state.SkipWithError("step failed");
    if (!s.ui->replay.play) s.ui->replay.playTime = 0, s.ui->replay.play = true;
  }
}
BENCHMARK(BM_ReplayFrame16Lanes)->Unit(gb::kMillisecond);

// The same with the cars' top-view pictures ready, scaled into every shown
// lane each frame (goal: under 8 ms).
void BM_ReplayFrame16LanesPictures(gb::State& state) {
  Screen s(state);
  if (!s.ui) return;
  for (int i = 0; i < 16; ++i) {
    s.ui->results.push_back(longRun(55 + i % 7, 1 + i * 0.05, "car" + std::to_string(i), "auto"));
    s.ui->results.back().Job.Input.Row.Source = {"/cars/car" + std::to_string(i) + "/CAR.VIV", "carp.txt"};
  }
  s.ui->library.avatars = ui::newAvatarCache(s.ctx, [](const kelmor::avatar::Key&) -> kelmor::Result<kelmor::Image> {
    kelmor::Image img(kelmor::avatar::PictureWidth, kelmor::avatar::PictureHeight, kelmor::Alpha::Premultiplied);
    img.Fill(kelmor::Color{200, 60, 40, 255});
    return img;
  });
  s.ui->editor.row.ID = "car0";
  s.ui->gotoTab(ui::tabComparison);
  s.ui->comparison.mode = 3;
  s.ui->replay.startRace(*s.ui);
  // Frames until the shown lanes' pictures have arrived.
  for (int i = 0; i < 5000; ++i) {
    s.runner.Step(*s.ui);
    const auto& entries = s.ui->library.avatars->entries;
    if (!entries.empty() &&
        std::none_of(entries.begin(), entries.end(), [](const auto& e) { return e.second.image.empty(); }))
      break;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  s.ui->replay.play = true;
  for (auto _ : state) {
    if (!s.runner.Step(*s.ui)) state.SkipWithError("step failed");
    if (!s.ui->replay.play) s.ui->replay.playTime = 0, s.ui->replay.play = true;
  }
}
BENCHMARK(BM_ReplayFrame16LanesPictures)->Unit(gb::kMillisecond);

// The Comparison tab's test results at 1240 by 790: 16 curves of a 60 s
// run on the Graph view, with their cards, guides and legend (goal: under 8 ms).
void BM_ComparisonFrame16Curves(gb::State& state) {
  Screen s(state);
  if (!s.ui) return;
  std::vector<kelmor::benchmark::Record> records;
  for (int i = 0; i < 16; ++i) {
    records.push_back(longRun(55 + i % 7, 1 + i * 0.05, "car" + std::to_string(i), "auto"));
    records.back().Job.Input.Row.Car = "Car " + std::to_string(i);
    records.back().Job.Input.Row.VehicleID = "vehicle" + std::to_string(i);
  }
  s.ui->comparison.importComparison(*s.ui, records);
  s.ui->comparison.tests = {records.front().Job.Test};
  s.ui->comparison.results = std::move(records);
  s.ui->gotoTab(ui::tabComparison);
  for (auto _ : state)
    if (!s.runner.Step(*s.ui)) state.SkipWithError("step failed");
}
BENCHMARK(BM_ComparisonFrame16Curves)->Unit(gb::kMillisecond);

void BM_HistoryFrame200Sessions(gb::State& state) {
  Screen s(state);
  if (!s.ui) return;
  for (int i = 0; i < 200; ++i) {
    kelmor::benchmark::HistoryEntry e;
    e.ID = "session " + std::to_string(i);
    e.Name = i % 3 ? "" : "Run " + std::to_string(i);
    e.When = kelmor::Time{1700000000 - i * 3600, 0};
    for (int c = 0; c <= i % 7; ++c) e.Cars.push_back({"Car " + std::to_string(c), "carp.txt", "/cars/CAR.VIV::carp.txt"});
    s.ui->history.entries.push_back(e);
  }
  s.ui->tab = ui::tabHistory;
  s.ui->scroll = 100;
  for (auto _ : state)
    if (!s.runner.Step(*s.ui)) state.SkipWithError("step failed");
}
BENCHMARK(BM_HistoryFrame200Sessions)->Unit(gb::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
