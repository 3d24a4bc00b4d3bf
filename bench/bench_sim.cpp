// Cost of the emulated single-precision operations beside the plain
// binary64 multiply followed by a conversion to float, on the same operands
// in a throughput loop (independent operations over an array).
#include "sim/precision.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace kelmor::sim {
namespace {

constexpr int kCount = 4096;

struct Operands {
  std::vector<double> a, b;
  std::vector<float> outFloat;
};

// Values as the physics holds them: 24-bit significands of mixed magnitude,
// with a share of full binary64 constants.
const Operands& operands() {
  static const Operands ops = [] {
    Operands o;
    std::uint64_t s = 0x5EED;
    auto next = [&s] {
      s += 0x9E3779B97F4A7C15ull;
      std::uint64_t z = s;
      z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
      z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
      return z ^ (z >> 31);
    };
    for (int k = 0; k < kCount; ++k) {
      double x = std::ldexp(static_cast<double>(next() >> 11), -53 + static_cast<int>(next() % 24) - 8);
      double y = std::ldexp(static_cast<double>(next() >> 11), -53 + static_cast<int>(next() % 24) - 8);
      o.a.push_back(Round24(x));
      o.b.push_back(k % 4 == 0 ? y : Round24(y));
    }
    o.outFloat.resize(kCount);
    return o;
  }();
  return ops;
}

// Each result is handed to DoNotOptimize one at a time, so the compiler
// computes every value on its own as the physics does (the physics never
// multiplies arrays); BM_PlainMultiplyToFloatVectorized shows what the
// compiler makes of the plain loop when it may use SIMD.
void BM_PlainMultiplyToFloat(benchmark::State& state) {
  const Operands& ops = operands();
  for (auto _ : state) {
    for (int k = 0; k < kCount; ++k) {
      float r = static_cast<float>(ops.a[k] * ops.b[k]);
      benchmark::DoNotOptimize(r);
    }
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_PlainMultiplyToFloat);

void BM_Fmul(benchmark::State& state) {
  const Operands& ops = operands();
  for (auto _ : state) {
    for (int k = 0; k < kCount; ++k) {
      double r = fmul(ops.a[k], ops.b[k]);
      benchmark::DoNotOptimize(r);
    }
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_Fmul);

void BM_Fadd(benchmark::State& state) {
  const Operands& ops = operands();
  for (auto _ : state) {
    for (int k = 0; k < kCount; ++k) {
      double r = fadd(ops.a[k], ops.b[k]);
      benchmark::DoNotOptimize(r);
    }
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_Fadd);

void BM_Round24(benchmark::State& state) {
  const Operands& ops = operands();
  for (auto _ : state) {
    for (int k = 0; k < kCount; ++k) {
      double r = Round24(ops.b[k]);
      benchmark::DoNotOptimize(r);
    }
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_Round24);

void BM_PlainMultiplyToFloatVectorized(benchmark::State& state) {
  Operands ops = operands();
  for (auto _ : state) {
    for (int k = 0; k < kCount; ++k) ops.outFloat[k] = static_cast<float>(ops.a[k] * ops.b[k]);
    benchmark::DoNotOptimize(ops.outFloat.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_PlainMultiplyToFloatVectorized);

// A dependent chain, as a formula evaluates: each product feeds the next.
void BM_PlainMultiplyChain(benchmark::State& state) {
  const Operands& ops = operands();
  for (auto _ : state) {
    float x = 1.0f;
    for (int k = 0; k < kCount; ++k) x = static_cast<float>(static_cast<double>(x) * (ops.b[k] + 1.0));
    benchmark::DoNotOptimize(x);
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_PlainMultiplyChain);

void BM_FmulChain(benchmark::State& state) {
  const Operands& ops = operands();
  for (auto _ : state) {
    double x = 1.0;
    for (int k = 0; k < kCount; ++k) x = fmul(x, ops.b[k] + 1.0);
    benchmark::DoNotOptimize(x);
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_FmulChain);

}  // namespace
}  // namespace kelmor::sim

BENCHMARK_MAIN();
