// The editor's field list, which the parameter list asks for every frame:
// a typical CARP draft (goal: under 0.2 ms built anew) and a draft whose
// torque record holds 1,000,000 values (goal: under 5 ms), both built anew
// and as the page gets them, through the cache kept by document revision.
#include "support/carp_car.h"
#include "ui/editor/field_model.h"
#include "vehicle/document.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

namespace ui = kelmor::ui;
namespace vehicle = kelmor::vehicle;
namespace gb = ::benchmark;

vehicle::Document draft(std::size_t torqueValues) {
  kelmor::testsupport::CarpCar car;
  if (torqueValues > 0) {
    std::string line;
    line.reserve(torqueValues * 4);
    for (std::size_t i = 0; i < torqueValues; ++i) {
      if (i > 0) line += ',';
      line += std::to_string(100 + i % 300);
    }
    car.set(10, line);
  }
  return *vehicle::Parse("txt", car.text());
}

void BM_FieldListBuilt(gb::State& state) {
  const vehicle::Document doc = draft(static_cast<std::size_t>(state.range(0)));
  ui::fieldQuery query;
  for (auto _ : state) gb::DoNotOptimize(ui::visibleParameterFields(doc, nullptr, query));
}
BENCHMARK(BM_FieldListBuilt)->Arg(0)->Arg(1000000)->Unit(gb::kMicrosecond);

void BM_FieldListCached(gb::State& state) {
  const vehicle::Document doc = draft(static_cast<std::size_t>(state.range(0)));
  ui::fieldQuery query;
  ui::fieldListCache cache;
  for (auto _ : state) gb::DoNotOptimize(&cache.visible(doc, nullptr, query, "en"));
}
BENCHMARK(BM_FieldListCached)->Arg(0)->Arg(1000000)->Unit(gb::kMicrosecond);

void BM_FieldListFiltered(gb::State& state) {
  const vehicle::Document doc = draft(0);
  ui::fieldQuery query;
  query.words = "gear";
  for (auto _ : state) gb::DoNotOptimize(ui::visibleParameterFields(doc, nullptr, query));
}
BENCHMARK(BM_FieldListFiltered)->Unit(gb::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
