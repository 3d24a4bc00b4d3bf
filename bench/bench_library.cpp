// Speed of a library scan: a synthetic game installation of 1,000
// configurations (100 archives and 25 loose car folders, eight slots each),
// every one read, parsed and validated. items_per_second is configurations
// per second.
#include "support/game_tree_builder.h"
#include "vehicle/document.h"
#include "vehicle/library/scan.h"
#include "vehicle/library/source.h"
#include "vehicle/templates.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace kelmor::library {
namespace {

constexpr int archives = 100;
constexpr int looseFolders = 25;
constexpr int slotsPerCar = 8;
constexpr int configurations = (archives + looseFolders) * slotsPerCar;

// A blank CARP car given a real torque curve, and a four-speed ZRK engine
// with a chassis mass override.
std::pair<std::string, std::string> texts() {
  vehicle::Document txt = *vehicle::EmptyLegacy();
  std::vector<double> torque;
  for (int i = 0; i < 21; ++i) torque.push_back(150 + 12 * i - (i > 12 ? 30 * (i - 12) : 0));
  (void)txt.Apply("10", torque);
  vehicle::Document zrk = vehicle::EmptyExtended(4, 4).document;
  (void)zrk.Apply("torque", std::vector<double>(14, 260));
  (void)zrk.ZRK()->SetOverride(2, {1350});
  return {txt.Bytes().value(), zrk.Bytes().value()};
}

// Built once; the folder goes when the program ends.
const testsupport::GameTree& tree() {
  static testsupport::GameTree t;
  static const bool built = [] {
    testsupport::GameTree* out = &t;
    const auto [txt, zrk] = texts();
    testsupport::FedataImage fe;
    fe.serial = 7;
    fe.name = "Synthetic";
    const std::string fedata = testsupport::FedataBytes(fe);
    for (int car = 0; car < archives; ++car) {
      std::vector<std::pair<std::string, std::string>> entries;
      for (int level = 0; level < 4; ++level) {
        entries.emplace_back(Name(level, vehicle::Kind::TXT), txt);
        entries.emplace_back(Name(level, vehicle::Kind::ZRK), zrk);
      }
      entries.emplace_back("fedata.eng", fedata);
      out->archive("DATA/CARS/car" + std::to_string(car) + "/CAR.VIV", entries);
    }
    for (int car = 0; car < looseFolders; ++car) {
      const std::string folder = "DATA/EXCARS/x" + std::to_string(car) + "/";
      for (int level = 0; level < 4; ++level) {
        out->file(folder + Name(level, vehicle::Kind::TXT), txt);
        out->file(folder + Name(level, vehicle::Kind::ZRK), zrk);
      }
    }
    return true;
  }();
  (void)built;
  return t;
}

void BM_ScanGame(benchmark::State& state) {
  const std::string root = tree().root();
  for (auto _ : state) {
    ScanResult r = ScanGame(Context(), root);
    if (!r.status || r.catalog.Rows.size() != configurations || !r.catalog.Diagnostics.empty()) {
      state.SkipWithError("scan did not list the synthetic tree");
      break;
    }
    for (const Row& row : r.catalog.Rows) {
      if (!row.Issue.empty()) {
        state.SkipWithError(("unusable configuration: " + row.Issue).c_str());
        return;
      }
    }
    benchmark::DoNotOptimize(r);
  }
  state.SetItemsProcessed(state.iterations() * configurations);
}
BENCHMARK(BM_ScanGame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelmor::library

BENCHMARK_MAIN();
