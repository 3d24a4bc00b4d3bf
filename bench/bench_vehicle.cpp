// Cost of the document operations a benchmark worker or an editor repeats:
// the parameter image of a TXT car and of a ZRK car on its chassis, a clone
// through the file form, and the field list; and of the analyses the
// library scan and the car designer repeat: the engine view with its
// headline figures, a conversion to ZRK, and one designed powertrain.
#include "vehicle/conversions.h"
#include "vehicle/document.h"
#include "vehicle/engine.h"
#include "vehicle/powertrain.h"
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

// What the library scan computes for every TXT row.
void BM_EngineSpecsTXT(benchmark::State& state) {
  const Document& doc = cars().txt;
  for (auto _ : state) benchmark::DoNotOptimize(EngineOf(doc)->Specs());
}
BENCHMARK(BM_EngineSpecsTXT);

void BM_ToExtendedGears(benchmark::State& state) {
  const Document& doc = cars().txt;
  for (auto _ : state) benchmark::DoNotOptimize(ToExtendedGears(doc, 0, 0));
}
BENCHMARK(BM_ToExtendedGears);

// One candidate of the car designer: a five-speed TXT powertrain.
void BM_BuildPowertrainTXT(benchmark::State& state) {
  const Document& doc = cars().txt;
  const Engine base = *EngineOf(doc);
  PowertrainRequest request;
  request.ManualForward = 5;
  request.AutomaticForward = 4;
  request.Manual = {1.05, 0.9};
  request.Redline = 7500;
  request.PeakKW = 180;
  if (Status built = BuildPowertrain(base, request, doc, doc).status; !built) {
    state.SkipWithError(built.error().message().c_str());
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(BuildPowertrain(base, request, doc, doc));
}
BENCHMARK(BM_BuildPowertrainTXT);

}  // namespace
}  // namespace kelmor::vehicle

BENCHMARK_MAIN();
