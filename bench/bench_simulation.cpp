// Straight-line runs per second on one core, with everything a benchmark
// job pays for: the parameter image and engine view of the document, the
// stand, the launch and the tick loop. The car is the stock-shaped CARP test
// car of tests/support. Goal: a detailed "0-100" in under 1 ms.
#include "simulation/execute.h"
#include "simulation/resolve.h"
#include "support/carp_car.h"
#include "vehicle/document.h"

#include <benchmark/benchmark.h>

#include <string>

namespace kelmor::simulation {
namespace {

Scenario testNamed(const std::string& id) {
  for (const Scenario& s : Standard()) {
    if (s.ID == id) return s;
  }
  return {};
}

const vehicle::Document& car() {
  static const vehicle::Document doc = *vehicle::Parse(vehicle::Kind::TXT, testsupport::CarpCar().text());
  return doc;
}

Strategy mode(const char* m) {
  Strategy s;
  s.Mode = m;
  return s;
}

// Reports a failed run and stops the benchmark.
bool failed(benchmark::State& state, const RunResult& r) {
  if (r.ok()) return false;
  state.SkipWithError(r.status.error().message().c_str());
  return true;
}

// A detailed "0-100" through ExecuteOnCourse, as a benchmark job runs it.
void Detailed0to100(benchmark::State& state) {
  const Scenario test = testNamed("0-100");
  for (auto _ : state) {
    RunResult r = ExecuteOnCourse(Context(), car(), nullptr, test, {}, mode("redline"), nullptr);
    if (failed(state, r)) return;
    benchmark::DoNotOptimize(r.run.Value);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(Detailed0to100)->Unit(benchmark::kMicrosecond);

// A 90 s "top-speed": all 2,880 ticks, as a quick run of the shift search
// (only the last point kept) and as a detailed run.
void TopSpeed90s(benchmark::State& state) {
  const bool detailed = state.range(0) != 0;
  const Scenario test = testNamed("top-speed");
  const Result<ResolvedConditions> resolved = ResolveConditions(car(), nullptr, test, {}, mode("redline"));
  if (!resolved) return state.SkipWithError(resolved.error().message().c_str());
  for (auto _ : state) {
    RunResult r = executeResolved(Context(), car(), nullptr, *resolved, {}, detailed, nullptr);
    if (failed(state, r)) return;
    benchmark::DoNotOptimize(r.run.Value);
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel(detailed ? "detailed" : "quick");
}
BENCHMARK(TopSpeed90s)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One "manual-optimized" 0-100: the shift search's quick runs and the
// final detailed run.
void ManualOptimized0to100(benchmark::State& state) {
  const Scenario test = testNamed("0-100");
  for (auto _ : state) {
    RunResult r = ExecuteOnCourse(Context(), car(), nullptr, test, {}, mode("manual-optimized"), nullptr);
    if (failed(state, r)) return;
    benchmark::DoNotOptimize(r.run.Value);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ManualOptimized0to100)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelmor::simulation

BENCHMARK_MAIN();
