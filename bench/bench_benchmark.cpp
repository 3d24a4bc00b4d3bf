// Speed of benchmark batches and of the result cache.
//
// BM_Serial: the short job (a CARP car from standstill to 100 km/h,
// automatic gearbox) run one after another on the calling thread, with no
// queue and no other thread: what one core does alone. bench/ceiling.sh runs
// it in one process and in one process per core at once, which is the most
// a batch on all cores could reach, and sets the batches against that.
// BM_Batch/jobs:<n>/workers:<w>: a batch of n such jobs on w workers, the
// jobs moved in as the program's callers do; items_per_second is jobs per
// second.
// BM_JobUncached and BM_JobCached: the same job simulated, and answered
// from the result cache (which runs no simulation; "cached" reads 1), for a
// short run, a 90-second run and a manual shift search; a hit should be at
// least 50 times faster.
// BM_CacheGet: the part of a hit that reads the entry (Cache::get), for the
// same jobs; bytes_per_second is the entry's size over the time.
#include "base/context.h"
#include "base/file.h"
#include "base/heap.h"
#include "benchmark/cache.h"
#include "benchmark/job.h"
#include "benchmark/prepare.h"
#include "benchmark/queue.h"
#include "benchmark/record.h"
#include "benchmark/run.h"
#include "simulation/scenario.h"
#include "support/carp_car.h"
#include "support/game_tree_builder.h"
#include "vehicle/library/scan.h"

#include <benchmark/benchmark.h>
#include <sched.h>

#include <cstdint>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace kelmor::benchmark {
namespace {

struct Fixture {
  testsupport::GameTree tree;  // removed when the program ends
  Job job;
  std::string cache;
};

Fixture& fixture() {
  static Fixture f;
  static const bool built = [] {
    const std::string path = f.tree.file("cars/k/carp.txt", testsupport::CarpCar().text());
    const library::Row row = library::Inspect(path).value().at(0);
    f.job.Input = Prepare(row, {});
    f.job.Test.ID = "0-100";
    f.job.Test.ToKMH = 100;
    f.cache = f.tree.path("cache");
    return true;
  }();
  (void)built;
  return f;
}

// Fails the benchmark when a job did not give a time: a figure of failing
// jobs would measure nothing.
bool check(::benchmark::State& state, const Record& r) {
  if (r.Run.Status == "ok" && r.Run.Value) return true;
  state.SkipWithError(("job ended " + r.Run.Status + ": " +
                       (r.Run.Diagnostics.empty() ? std::string() : r.Run.Diagnostics.back()))
                          .c_str());
  return false;
}

// The cores this process may run on, so that a run under taskset measures
// "all cores" as the cores it was given.
int usableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set);
  return static_cast<int>(std::thread::hardware_concurrency());
}

void BM_Serial(::benchmark::State& state) {
  const Job& job = fixture().job;
  for (auto _ : state) {
    const Record r = Run(Context(), "", job);
    if (!check(state, r)) return;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Serial)->UseRealTime()->Unit(::benchmark::kMicrosecond);

void BM_Batch(::benchmark::State& state) {
  const std::size_t count = static_cast<std::size_t>(state.range(0));
  const int workers = static_cast<int>(state.range(1));
  const std::vector<Job> jobs(count, fixture().job);
  for (auto _ : state) {
    // The program's callers build their jobs and move them in; building
    // them is the caller's work, not the batch's.
    state.PauseTiming();
    std::vector<Job> batch = jobs;
    state.ResumeTiming();
    Queue q = Start(Context(), std::move(batch), workers, "");
    const std::vector<Record> records = std::move(q).Results();
    if (!check(state, records.front()) || !check(state, records.back())) return;
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(count));
}
BENCHMARK(BM_Batch)
    ->Apply([](::benchmark::internal::Benchmark* b) {
      const int cores = usableCores();
      b->Args({64, 1})->Args({64, 2});
      if (cores > 2) b->Args({64, cores});
      b->Args({512, cores});
    })
    ->ArgNames({"jobs", "workers"})
    ->UseRealTime()
    ->Unit(::benchmark::kMillisecond);

// The fixture's car on a standard test with a driver mode.
Job jobOf(const std::string& test, const std::string& mode) {
  Job job = fixture().job;
  for (const simulation::Scenario& s : simulation::Standard())
    if (s.ID == test) job.Test = s;
  job.Strategy.Mode = mode;
  return job;
}

void BM_JobUncached(::benchmark::State& state, const std::string& test, const std::string& mode) {
  const Job job = jobOf(test, mode);
  for (auto _ : state) {
    const Record r = Run(Context(), "", job);
    if (!check(state, r)) return;
  }
  state.counters["cached"] = 0;
}

void BM_JobCached(::benchmark::State& state, const std::string& test, const std::string& mode) {
  const Job job = jobOf(test, mode);
  const std::string& cache = fixture().cache;
  if (!check(state, Run(Context(), cache, job))) return;  // fills the cache
  bool cached = true;
  for (auto _ : state) {
    const Record r = Run(Context(), cache, job);
    cached = cached && r.Cached;
    if (!check(state, r)) return;
  }
  state.counters["cached"] = cached ? 1 : 0;
}

// A short run (215 points), a full 90-second run (2881 points), and a
// manual shift search (up to 74 quick runs before its detailed run).
BENCHMARK_CAPTURE(BM_JobUncached, 0-100 auto, "0-100", "auto")->Unit(::benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_JobCached, 0-100 auto, "0-100", "auto")->Unit(::benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_JobUncached, top-speed auto, "top-speed", "auto")->Unit(::benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_JobCached, top-speed auto, "top-speed", "auto")->Unit(::benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_JobUncached, 0-100 manual-optimized, "0-100", "manual-optimized")
    ->Unit(::benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_JobCached, 0-100 manual-optimized, "0-100", "manual-optimized")
    ->Unit(::benchmark::kMicrosecond);

void BM_CacheGet(::benchmark::State& state, const std::string& test, const std::string& mode) {
  const Job job = jobOf(test, mode);
  const std::string& folder = fixture().cache;
  const Record filled = Run(Context(), folder, job);
  if (!check(state, filled) || filled.CacheKey.empty()) return;
  const Cache cache{folder};
  const auto bytes = readFileLimited(cache.path(filled.CacheKey), std::size_t(1) << 30);
  for (auto _ : state) {
    auto hit = cache.get(filled.CacheKey, filled.buildRevision);
    if (!hit || hit->Series.size() != filled.Run.Series.size()) {
      state.SkipWithError("no hit");
      return;
    }
    ::benchmark::DoNotOptimize(hit);
  }
  state.SetBytesProcessed(state.iterations() * std::int64_t(bytes ? bytes->size() : 0));
}
BENCHMARK_CAPTURE(BM_CacheGet, 0-100 auto, "0-100", "auto")->Unit(::benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CacheGet, top-speed auto, "top-speed", "auto")->Unit(::benchmark::kMicrosecond);

}  // namespace
}  // namespace kelmor::benchmark

int main(int argc, char** argv) {
  kelmor::KeepFreedHeapMemory();  // as the program's entry does
  ::benchmark::Initialize(&argc, argv);
  if (::benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  ::benchmark::RunSpecifiedBenchmarks();
  ::benchmark::Shutdown();
  return 0;
}
