// Wall time of one acceleration-table fit with two tests ("0-100" and
// "1/4mile"): the CARP test car's computer driver fitted to the player runs
// of its ZRK twin, without smoothing (34 tables) and with it (57 tables).
// Each table is one complete computer-driver run per test, so this is the
// time the calibration screen waits for a fit.
#include "formats/carp/document.h"
#include "simulation/acc_fit.h"
#include "support/carp_car.h"
#include "support/zrk_twin.h"
#include "vehicle/document.h"

#include <benchmark/benchmark.h>

#include <string>

namespace kelmor::simulation {
namespace {

Scenario standard(const std::string& id) {
  for (const Scenario& s : Standard()) {
    if (s.ID == id) return s;
  }
  return {};
}

void FitTwoTests(benchmark::State& state) {
  const std::string text = testsupport::CarpCar().text();
  auto target = vehicle::Parse(vehicle::Kind::TXT, text);
  auto reference = vehicle::Parse(vehicle::Kind::ZRK, testsupport::CarpCarZrkTwin());
  auto chassis = carp::Parse(text);
  if (!target || !reference || !chassis) {
    state.SkipWithError("test car does not parse");
    return;
  }
  ACCFitSpec request;
  request.Tests = {standard("0-100"), standard("1/4mile")};
  request.Reference.Seconds = 30;
  request.Target.Seconds = 30;
  request.Smooth = state.range(0) != 0;

  int trials = 0;
  for (auto _ : state) {
    auto fit = FitACC(Context(), *target, *reference, &*chassis, request);
    if (!fit) {
      state.SkipWithError(fit.error().message().c_str());
      return;
    }
    trials = fit->Trials;
    benchmark::DoNotOptimize(fit->After);
  }
  state.counters["trials"] = trials;
}
BENCHMARK(FitTwoTests)->ArgName("smooth")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace kelmor::simulation
BENCHMARK_MAIN();
