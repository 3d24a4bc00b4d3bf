// Wall time of one car design from the blank TXT template, one AI design
// against a 0-100 target, and one fit of the mass against a 0-100 target.
#include "optimization/fit.h"
#include "simulation/design.h"
#include "vehicle/templates.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstdio>

namespace {

using namespace kelmor;

simulation::Scenario zeroToHundred() { return simulation::designZeroToHundred(); }

simulation::DesignSpec spec() {
  simulation::DesignSpec s;
  s.Mass = 1500;
  s.PowerKW = 150;
  s.Redline = 7000;
  s.Forward = {6, 4};
  s.Target100 = 7.5;
  return s;
}

vehicle::Document blank() {
  auto doc = vehicle::EmptyLegacy();
  if (!doc) {
    std::fprintf(stderr, "%s\n", doc.error().message().c_str());
    std::abort();
  }
  return *doc;
}

// The blank template designed into a 1,500 kg, 150 kW car.
const vehicle::Document& designedCar() {
  static const vehicle::Document car = [] {
    auto r = simulation::DesignCARP(Context(), blank(), vehicle::Document(), spec(), {});
    if (!r) {
      std::fprintf(stderr, "%s\n", r.error().message().c_str());
      std::abort();
    }
    return r->CARP;
  }();
  return car;
}

// Four gearing knobs searched for a 7.5 s 0-100, two runs per candidate.
void BM_DesignCARP(benchmark::State& state) {
  const vehicle::Document doc = blank();
  for (auto _ : state) {
    auto r = simulation::DesignCARP(Context(), doc, vehicle::Document(), spec(), {});
    if (!r) state.SkipWithError(r.error().message().c_str());
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_DesignCARP)->Unit(benchmark::kMillisecond);

// Two multiplier knobs searched for a 0-100 of the computer driver.
void BM_DesignAI(benchmark::State& state) {
  const vehicle::Document& doc = designedCar();
  simulation::Conditions c;
  c.Seconds = 30;
  for (auto _ : state) {
    auto r = simulation::DesignAI(Context(), doc, vehicle::Document(), 1, 1, {{zeroToHundred(), 9}},
                                  simulation::Strategy{}, c);
    if (!r) state.SkipWithError(r.error().message().c_str());
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_DesignAI)->Unit(benchmark::kMillisecond);

// The mass fitted to a 0-100 goal in 10 iterations (23 evaluations at most).
void BM_Fit(benchmark::State& state) {
  const vehicle::Document& doc = designedCar();
  optimization::Options o;
  o.Goals = {{zeroToHundred(), 7, 0}};
  o.Variables = {{"2", 0, 1000, 2000}};
  o.Strategy.Mode = "redline";
  o.Conditions.Seconds = 30;
  o.Iterations = 10;
  int evaluations = 0;
  for (auto _ : state) {
    auto r = optimization::Fit(Context(), doc, nullptr, o);
    if (!r) {
      state.SkipWithError(r.error().message().c_str());
      break;
    }
    evaluations = r->Evaluations;
    benchmark::DoNotOptimize(r);
  }
  state.counters["evaluations"] = evaluations;
}
BENCHMARK(BM_Fit)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
