// The curve editor on the largest curve a CARP text holds: the vertical
// range over 8,388,608 shown values (goal: under 15 ms), a paste of
// 1,000,000 values from CSV text (goal: under 300 ms), and one frame of the
// graph view with all 8,388,608 values in a plot area 1,100 px wide (goal:
// under 30 ms).
#include "bench_window.h"
#include "support/carp_car.h"
#include "ui/curve/editor.h"
#include "ui/ui.h"
#include "vehicle/document.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

namespace {

namespace ui = kelmor::ui;
namespace gb = ::benchmark;

constexpr std::size_t kLargest = 8388608;

std::vector<double> torqueLike(std::size_t n) {
  std::vector<double> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = 200 + 150 * std::sin(static_cast<double>(i) * 1e-5) + static_cast<double>(i % 7);
  return v;
}

void BM_FitY(gb::State& state) {
  ui::curveEditor e;
  e.values = torqueLike(kLargest);
  e.count = static_cast<std::int64_t>(e.values.size());
  for (auto _ : state) {
    e.fitY();
    gb::DoNotOptimize(e.hi);
  }
}
BENCHMARK(BM_FitY)->Unit(gb::kMillisecond);

// A record on the headless runner, as the program sets it up, with the
// curve editor open on a car's torque record.
struct Screen {
  std::optional<kelmor::benchwindow::Window> win;
  ui::UI* u = nullptr;
  std::optional<kelmor::vehicle::Document> doc;

  bool open(std::vector<double> values, gb::State& state) {
    win.emplace(state, "bench-curve");
    if (!win->ui) return false;
    u = win->ui.get();
    doc = *kelmor::vehicle::Parse(kelmor::vehicle::Kind::TXT, kelmor::testsupport::CarpCar().text());
    openCurveEditor(*u, doc->TXT(), nullptr, nullptr, "10", "Torque", "Engine", std::move(values));
    return true;
  }
};

void BM_PasteCSV(gb::State& state) {
  Screen s;
  if (!s.open({1, 2, 3}, state)) return;
  std::string text;
  for (const double v : torqueLike(1000000)) text += kelmor::formatNumber(std::round(v * 100) / 100) + ",";
  ui::curveEditor& e = *s.u->prompt->curve();
  for (auto _ : state) {
    if (kelmor::Status st = replaceCurveCSV(*s.u, e, text); !st) state.SkipWithError(st.error().message().c_str());
    gb::DoNotOptimize(e.values.data());
  }
}
BENCHMARK(BM_PasteCSV)->Unit(gb::kMillisecond);

void BM_GraphFrame(gb::State& state) {
  Screen s;
  if (!s.open(torqueLike(kLargest), state)) return;
  const std::shared_ptr<ui::prompt> p = s.u->prompt;
  p->curve()->selected = 4000000;
  kelmor::engine::Image image(1300, 800);
  kelmor::engine::Canvas canvas(image);
  // The plot area is the view's width less 106 px: 1,100 px.
  constexpr int width = 1206;
  for (auto _ : state) {
    s.u->hits.clear();
    drawCurveGraph(*s.u, canvas, p, 40, 45, width, 700);
    gb::DoNotOptimize(s.u->hits.size());
  }
  if (p->curve()->area.width() != 1100) state.SkipWithError("the plot area is not 1,100 px wide");
}
BENCHMARK(BM_GraphFrame)->Unit(gb::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
