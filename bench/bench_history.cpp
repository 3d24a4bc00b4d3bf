// Speed of the history listing: 100 sessions of about 1 MB of records
// each. Entries reads only the head of every file, so it should take about
// as long as listing 100 sessions that hold no records at all; loading every
// session shows what reading the records costs (BM_LoadEverySession: the
// time for all 100, and bytes_per_second over their files).
#include "benchmark/history.h"
#include "benchmark/history_internal.h"
#include "support/game_tree_builder.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace kelmor::benchmark {
namespace {

constexpr int sessions = 100;

// Four records of 90-second runs; each series of 2,881 points is about a
// quarter of a megabyte of JSON.
std::vector<Record> bigRecords() {
  std::vector<Record> records;
  for (int k = 0; k < 4; ++k) {
    Record r;
    r.Job.Input.Row.Car = "Car " + std::to_string(k % 2);
    r.Job.Input.Row.Source = {"/cars/car" + std::to_string(k % 2) + "/CAR.VIV", "carp.txt"};
    r.Job.Test = {"top-speed", 0, 0, 0, 0, true, false};
    r.Run.Status = "ok";
    r.Run.Unit = "km/h";
    for (int i = 0; i <= 2880; ++i) {
      const double t = i / 32.0;
      r.Run.Series.push_back({t, 30.123456 * t, 250 * (1 - 1 / (1 + t / 8.0)), 3.14159, 3000 + i, 1 + i / 600});
    }
    r.Run.Value = r.Run.Series.back().KMH;
    r.buildRevision = "exe-0123456789abcdef";
    records.push_back(std::move(r));
  }
  return records;
}

// Two history folders built once: full sessions and the same heads alone.
struct Folders {
  testsupport::GameTree tree;
  History full{tree.path("full")};
  History heads{tree.path("heads")};
  std::size_t fullBytes = 0;

  Folders() {
    const std::vector<Record> records = bigRecords();
    for (int i = 0; i < sessions; ++i) {
      const Time when = Time::fromUnixNanos(1'800'000'000'000'000'000 + std::int64_t(i) * 1'000'000'007);
      Saved a = detail::saveAt(full, records, when);
      // The same sessions without their records.
      Saved b = detail::saveAt(heads, {}, when);
      if (!a.status || !b.status) {
        std::fprintf(stderr, "cannot build the history folders\n");
        std::abort();
      }
      fullBytes += tree.read("full/" + a.id + ".json")->size();
    }
  }
};

Folders& folders() {
  static Folders f;
  return f;
}

void checkEntries(::benchmark::State& state, const History& h, int wantRuns) {
  auto entries = h.Entries();
  if (!entries || entries->size() != std::size_t(sessions) || (*entries)[0].RunCount != wantRuns ||
      !(*entries)[0].Issue.empty()) {
    state.SkipWithError("unexpected listing");
  }
}

void BM_EntriesFullSessions(::benchmark::State& state) {
  Folders& f = folders();
  for (auto _ : state) checkEntries(state, f.full, 4);
  state.SetItemsProcessed(state.iterations() * sessions);
  state.counters["MB_on_disk"] = double(f.fullBytes) / 1e6;
}
BENCHMARK(BM_EntriesFullSessions)->Unit(::benchmark::kMillisecond);

void BM_EntriesHeadsOnly(::benchmark::State& state) {
  Folders& f = folders();
  for (auto _ : state) checkEntries(state, f.heads, 0);
  state.SetItemsProcessed(state.iterations() * sessions);
}
BENCHMARK(BM_EntriesHeadsOnly)->Unit(::benchmark::kMillisecond);

void BM_LoadEverySession(::benchmark::State& state) {
  Folders& f = folders();
  const std::vector<std::string> ids = *f.full.List();
  for (auto _ : state) {
    for (const std::string& id : ids) {
      auto s = f.full.Load(id);
      if (!s || s->Results.size() != 4) state.SkipWithError("unexpected session");
      ::benchmark::DoNotOptimize(s);
    }
  }
  state.SetItemsProcessed(state.iterations() * sessions);
  state.SetBytesProcessed(state.iterations() * std::int64_t(f.fullBytes));
}
BENCHMARK(BM_LoadEverySession)->Unit(::benchmark::kMillisecond);

}  // namespace
}  // namespace kelmor::benchmark

BENCHMARK_MAIN();
