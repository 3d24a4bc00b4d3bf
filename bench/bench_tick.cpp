// Player physics ticks per second on one core: the stock-shaped CARP test
// car driven flat out from rest with a driver who changes up near redline,
// the way a straight-line run steps it. Goal: a million ticks a second, so
// that a 90 s top-speed run (2,880 ticks) takes under 3 ms.
#include "sim/player_tick.h"
#include "sim/tick_car.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace kelmor::sim {
namespace {

constexpr std::uint32_t kRunTicks = 32 * 90;  // a 90 s top-speed run

// Ticks of successive 90 s runs; items per second is ticks per second.
void PlayerTicks(benchmark::State& state) {
  auto car = testcars::standTextCar();
  if (!car) {
    state.SkipWithError(car.error().message().c_str());
    return;
  }
  Runtime rt = *car;
  std::uint32_t n = 0;
  for (auto _ : state) {
    if (n == kRunTicks) {
      rt = *car;  // a fresh car at rest, as the next run would build it
      n = 0;
    }
    benchmark::DoNotOptimize(testcars::fullThrottleTick(rt, n++));
  }
  benchmark::DoNotOptimize(rt.Data);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(PlayerTicks);

// One whole 90 s run from rest.
void TopSpeedRun90s(benchmark::State& state) {
  auto car = testcars::standTextCar();
  if (!car) {
    state.SkipWithError(car.error().message().c_str());
    return;
  }
  for (auto _ : state) {
    Runtime rt = *car;
    for (std::uint32_t n = 0; n < kRunTicks; ++n) benchmark::DoNotOptimize(testcars::fullThrottleTick(rt, n));
    benchmark::DoNotOptimize(rt.Data);
  }
  state.SetItemsProcessed(state.iterations() * kRunTicks);
}
BENCHMARK(TopSpeedRun90s)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelmor::sim
BENCHMARK_MAIN();
