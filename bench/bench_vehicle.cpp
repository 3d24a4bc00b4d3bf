// Cost of the document operations a benchmark worker or an editor repeats:
// the parameter image of a TXT car and of a ZRK car on its chassis, a clone
// through the file form, and the field list.
#include "vehicle/document.h"
#include "vehicle/templates.h"

#include <benchmark/benchmark.h>

namespace kelmor::vehicle {
namespace {

// A blank CARP car with a real torque curve, and a six-speed ZRK engine
// that overrides the chassis mass.
struct Cars {
  Document txt;
  Document zrk;
};

const Cars& cars() {
  static const Cars c = [] {
    Cars out{*EmptyLegacy(), EmptyExtended(6, 4).document};
    std::vector<double> torque;
    for (int i = 0; i < 21; ++i) torque.push_back(100 + 10 * i);
    (void)out.txt.Apply("10", torque);
    (void)out.zrk.Apply("torque", std::vector<double>(14, 250));
    (void)out.zrk.ZRK()->SetOverride(2, {1234});
    return out;
  }();
  return c;
}

void BM_PhysicsTXT(benchmark::State& state) {
  const Document& doc = cars().txt;
  for (auto _ : state) benchmark::DoNotOptimize(doc.Physics());
}
BENCHMARK(BM_PhysicsTXT);

void BM_PhysicsZRKWithOverrides(benchmark::State& state) {
  const Document& doc = cars().zrk;
  const carp::Document* chassis = cars().txt.TXT();
  for (auto _ : state) benchmark::DoNotOptimize(doc.Physics(chassis));
}
BENCHMARK(BM_PhysicsZRKWithOverrides);

void BM_CloneTXT(benchmark::State& state) {
  const Document& doc = cars().txt;
  for (auto _ : state) benchmark::DoNotOptimize(doc.Clone());
}
BENCHMARK(BM_CloneTXT);

void BM_FieldsTXT(benchmark::State& state) {
  const Document& doc = cars().txt;
  for (auto _ : state) benchmark::DoNotOptimize(doc.Fields());
}
BENCHMARK(BM_FieldsTXT);

}  // namespace
}  // namespace kelmor::vehicle

BENCHMARK_MAIN();
