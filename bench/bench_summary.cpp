// The program's speed in one run, on the bundled sample cars (samples/):
//
//   emulated multiply  sim::fmul against a plain binary64 multiply rounded to float
//   player ticks       physics ticks per second of the sample sedan driven flat out
//   runs               detailed 0-100 and 90 s top-speed runs per second (sedan, "auto")
//   batch              64 jobs (0-100, "auto", over every sample configuration)
//                      on 1 worker and on every core
//   cache              one 0-100 job ("auto", and "manual-optimized" with its
//                      shift search) simulated against the same job answered
//                      by the result cache
//   scan               a game folder of exactly 1,000 configurations, made of
//                      copies of the sample cars, scanned into library rows
//
// Each figure is the median of five runs of at least half a second: a
// single short window swings with whatever else the machine does (a 0.2 s
// window has put the one-worker batch anywhere from 2.4k to 4.9k jobs/s).
// The table shows the median, min and max of each. After it comes a short
// summary with the figures a person asks for. Every benchmark fails loudly when its work
// did not do what it should (a run without a value, a scan with a problem),
// so no figure ever measures a failure.
#include "base/context.h"
#include "base/heap.h"
#include "base/number.h"
#include "benchmark/job.h"
#include "benchmark/prepare.h"
#include "benchmark/queue.h"
#include "benchmark/record.h"
#include "benchmark/run.h"
#include "sim/parameter_layout.h"
#include "sim/player_tick.h"
#include "sim/precision.h"
#include "sim/state_layout.h"
#include "simulation/execute.h"
#include "simulation/resolve.h"
#include "simulation/scenario.h"
#include "simulation/stand_runtime.h"
#include "vehicle/document.h"
#include "vehicle/library/read.h"
#include "vehicle/library/scan.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace kelmor::summary {
namespace {

namespace fs = std::filesystem;

const std::string samplesRoot = KELMOR_SOURCE_DIR "/samples";
constexpr double minTime = 0.5;  // seconds each run of a figure lasts, at least
constexpr int repetitions = 5;   // runs of each figure; the figure is their median
constexpr int scanConfigurations = 1000;
constexpr int batchJobs = 64;

[[noreturn]] void die(const std::string& what) {
  std::fprintf(stderr, "bench_summary: %s\n", what.c_str());
  std::exit(1);
}

// ---------------------------------------------------------------------------
// The sample cars, read once.

struct Samples {
  std::vector<library::Row> rows;  // every sample configuration, in scan order
  library::Row sedan;              // the sample sedan's level-0 CARP text
  vehicle::Document sedanDoc;
};

const Samples& samples() {
  static const Samples s = [] {
    Samples out;
    library::ScanResult scan = library::ScanGame(Context(), samplesRoot);
    if (!scan.status) die("scan " + samplesRoot + ": " + scan.status.error().message());
    if (!scan.catalog.Diagnostics.empty()) die("scan " + samplesRoot + ": " + scan.catalog.Diagnostics[0].Message);
    out.rows = scan.catalog.Rows;
    bool found = false;
    for (const library::Row& row : out.rows) {
      if (row.Car == "Sample Sedan 150" && row.Level == 0 && row.Kind == vehicle::Kind::TXT) {
        out.sedan = row;
        found = true;
      }
    }
    if (!found) die("no sample sedan under " + samplesRoot);
    auto bytes = library::Read(out.sedan.Source.Path, out.sedan.Source.Entry);
    if (!bytes) die("sample sedan: " + bytes.error().message());
    auto doc = vehicle::Parse(vehicle::Kind::TXT, *bytes);
    if (!doc) die("sample sedan: " + doc.error().message());
    out.sedanDoc = *doc;
    return out;
  }();
  return s;
}

simulation::Scenario testNamed(const std::string& id) {
  for (const simulation::Scenario& s : simulation::Standard()) {
    if (s.ID == id) return s;
  }
  die("no standard test " + id);
}

// ---------------------------------------------------------------------------
// Emulated single precision against the plain multiply.

constexpr int operandCount = 4096;

struct Operands {
  std::vector<double> a, b;
};

// Values as the physics holds them: 24-bit significands of mixed magnitude.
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
    for (int k = 0; k < operandCount; ++k) {
      o.a.push_back(sim::Round24(std::ldexp(static_cast<double>(next() >> 11), -53 + static_cast<int>(next() % 24) - 8)));
      o.b.push_back(sim::Round24(std::ldexp(static_cast<double>(next() >> 11), -53 + static_cast<int>(next() % 24) - 8)));
    }
    return o;
  }();
  return ops;
}

void PlainMultiply(::benchmark::State& state) {
  const Operands& ops = operands();
  for (auto _ : state) {
    for (int k = 0; k < operandCount; ++k) {
      float r = static_cast<float>(ops.a[k] * ops.b[k]);
      ::benchmark::DoNotOptimize(r);
    }
  }
  state.SetItemsProcessed(state.iterations() * operandCount);
}

void EmulatedMultiply(::benchmark::State& state) {
  const Operands& ops = operands();
  for (auto _ : state) {
    for (int k = 0; k < operandCount; ++k) {
      double r = sim::fmul(ops.a[k], ops.b[k]);
      ::benchmark::DoNotOptimize(r);
    }
  }
  state.SetItemsProcessed(state.iterations() * operandCount);
}

// ---------------------------------------------------------------------------
// Player ticks of the sample sedan.

// Full throttle from first gear, one gear up near redline, as a manual run
// would drive it.
Status fullThrottleTick(sim::Runtime& rt, std::uint32_t n) {
  rt.sb(sim::state::ThrottleRequest, 255);
  rt.sb(sim::state::BrakeRequest, 0);
  rt.si(sim::state::SteerRequest, 0);
  const int gear = rt.Gear();
  const std::int32_t redline = rt.Parameters.Int(sim::param::RedlineRPM);
  if (gear < 2) {
    rt.sb(sim::state::GearRequest, 2);
  } else if (rt.word(sim::state::ShiftTimer) == 0 && gear + 1 < rt.Parameters.Int(sim::param::ManualGearCount) &&
             rt.vec(sim::state::LocalVelocity).z * rt.gearValue(sim::GearTable::ManualRPMPerMPS, gear) >= 0.95 * redline) {
    rt.sb(sim::state::GearRequest, static_cast<std::uint8_t>(gear + 1));
  }
  sim::TickInput in;
  in.Tick = 2 * n;
  in.ControlsLive = true;
  in.DamageMode = 1;
  return sim::UpdateHumanPhysics32Hz(rt, in);
}

void PlayerTicks(::benchmark::State& state) {
  const vehicle::Document& doc = samples().sedanDoc;
  auto params = doc.Physics();
  if (!params) return state.SkipWithError(params.error().message().c_str());
  const simulation::Conditions conditions = simulation::Resolve(doc, nullptr, testNamed("top-speed"), {});
  auto stand = simulation::standRuntime(false, true, *params, conditions);
  if (!stand) return state.SkipWithError(stand.error().message().c_str());
  constexpr std::uint32_t runTicks = 32 * 90;
  sim::Runtime rt = stand->runtime;
  std::uint32_t n = 0;
  for (auto _ : state) {
    if (n == runTicks) {
      rt = stand->runtime;  // a fresh car at rest, as the next run would build it
      n = 0;
    }
    if (Status s = fullThrottleTick(rt, n++); !s) return state.SkipWithError(s.error().message().c_str());
  }
  ::benchmark::DoNotOptimize(rt.Data);
  state.SetItemsProcessed(state.iterations());
}

// ---------------------------------------------------------------------------
// Straight-line runs of the sample sedan.

void Runs(::benchmark::State& state, const std::string& test) {
  const simulation::Scenario scenario = testNamed(test);
  simulation::Strategy strategy;
  strategy.Mode = "auto";
  for (auto _ : state) {
    simulation::RunResult r =
        simulation::ExecuteOnCourse(Context(), samples().sedanDoc, nullptr, scenario, {}, strategy, nullptr);
    if (!r.ok() || !r.run.Value) return state.SkipWithError(("run ended " + r.run.Status).c_str());
    ::benchmark::DoNotOptimize(r.run.Value);
  }
  state.SetItemsProcessed(state.iterations());
}

// ---------------------------------------------------------------------------
// Benchmark jobs: batches and the result cache.

bool jobFailed(::benchmark::State& state, const benchmark::Record& r) {
  if (r.Run.Status == "ok" && r.Run.Value) return false;
  state.SkipWithError(("job ended " + r.Run.Status + ": " +
                       (r.Run.Diagnostics.empty() ? std::string() : r.Run.Diagnostics.back()))
                          .c_str());
  return true;
}

const std::vector<benchmark::Job>& zeroToHundredJobs() {
  static const std::vector<benchmark::Job> jobs = [] {
    std::vector<benchmark::Job> out;
    const std::vector<library::Row>& rows = samples().rows;
    for (int i = 0; i < batchJobs; ++i) {
      benchmark::Job job;
      job.Input = benchmark::Prepare(rows[static_cast<std::size_t>(i) % rows.size()], {});
      job.Test = testNamed("0-100");
      job.Strategy.Mode = "auto";
      out.push_back(job);
    }
    return out;
  }();
  return jobs;
}

void Batch(::benchmark::State& state) {
  const int workers = static_cast<int>(state.range(0));
  for (auto _ : state) {
    // The program's callers build their jobs and move them in; building
    // them is the caller's work, not the batch's.
    state.PauseTiming();
    std::vector<benchmark::Job> jobs = zeroToHundredJobs();
    state.ResumeTiming();
    benchmark::Queue q = benchmark::Start(Context(), std::move(jobs), workers, "");
    for (const benchmark::Record& r : std::move(q).Results()) {
      if (jobFailed(state, r)) return;
    }
  }
  state.SetItemsProcessed(state.iterations() * batchJobs);
}

// A scratch folder removed when the program ends.
struct ScratchDir {
  fs::path path;
  ScratchDir() {
    std::string pattern = (fs::temp_directory_path() / "kelmor-summary-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) die("cannot make a scratch folder");
    path = pattern;
  }
  ~ScratchDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

ScratchDir& scratch() {
  static ScratchDir dir;
  return dir;
}

void Job(::benchmark::State& state, const std::string& mode, bool cached) {
  benchmark::Job job = zeroToHundredJobs().front();
  job.Strategy.Mode = mode;
  const std::string cache = cached ? (scratch().path / "cache").string() : std::string();
  if (cached && jobFailed(state, benchmark::Run(Context(), cache, job))) return;  // fills the cache
  bool allCached = true;
  for (auto _ : state) {
    const benchmark::Record r = benchmark::Run(Context(), cache, job);
    allCached = allCached && r.Cached;
    if (jobFailed(state, r)) return;
  }
  if (cached && !allCached) state.SkipWithError("the cache did not answer (a build without a revision stores nothing)");
  state.SetItemsProcessed(state.iterations());
}

// ---------------------------------------------------------------------------
// The library scan over copies of the sample cars.

// Copies the sample cars' folders into a new game folder, whole folders in
// turn, skipping one that would overshoot, until it holds `count`
// configurations.
std::string gameOf(int count) {
  struct Unit {
    fs::path folder;  // below samples/, e.g. DATA/CARS/hatch
    int configurations = 0;
  };
  std::map<fs::path, int> perFolder;
  for (const library::Row& row : samples().rows) {
    perFolder[fs::path(row.Source.Path).parent_path().lexically_relative(samplesRoot)]++;
  }
  std::vector<Unit> units;
  for (const auto& [folder, n] : perFolder) units.push_back({folder, n});
  const fs::path root = scratch().path / "game";
  int total = 0;
  for (int copy = 0; total < count; ++copy) {
    bool added = false;
    for (const Unit& u : units) {
      if (total + u.configurations > count) continue;
      const fs::path to = root / u.folder.parent_path() / (u.folder.filename().string() + std::to_string(copy));
      fs::create_directories(to);
      fs::copy(fs::path(samplesRoot) / u.folder, to, fs::copy_options::recursive);
      total += u.configurations;
      added = true;
    }
    if (!added) die("sample folders cannot make exactly " + std::to_string(count) + " configurations");
  }
  return root.string();
}

void Scan(::benchmark::State& state) {
  static const std::string root = gameOf(scanConfigurations);
  for (auto _ : state) {
    library::ScanResult r = library::ScanGame(Context(), root);
    if (!r.status || r.catalog.Rows.size() != scanConfigurations || !r.catalog.Diagnostics.empty()) {
      return state.SkipWithError("the scan did not list the copied sample cars cleanly");
    }
    ::benchmark::DoNotOptimize(r);
  }
  state.SetItemsProcessed(state.iterations() * scanConfigurations);
}

// ---------------------------------------------------------------------------
// The summary after Google Benchmark's table.

// Keeps the median, min and max of items per second and the median time of
// one iteration of every benchmark, and shows only those aggregates (the
// runs themselves would make the table five times as long).
class Collector : public ::benchmark::ConsoleReporter {
 public:
  struct Figure {
    double itemsPerSecond = 0;  // median
    double minItemsPerSecond = 0;
    double maxItemsPerSecond = 0;
    double secondsPerIteration = 0;  // median
    bool ok = true;
  };
  std::map<std::string, Figure> figures;

  void ReportRuns(const std::vector<Run>& runs) override {
    std::vector<Run> shown;
    for (const Run& r : runs) {
      // The name as registered, with its arguments but without the
      // min_time, repeats and real_time suffixes.
      std::string name = r.run_name.function_name;
      if (!r.run_name.args.empty()) name += "/" + r.run_name.args;
      Figure& f = figures[name];
      if (r.error_occurred) {
        f.ok = false;
        shown.push_back(r);
        continue;
      }
      if (r.run_type != Run::RT_Aggregate) continue;
      const std::string& kind = r.aggregate_name;
      if (kind != "median" && kind != "min" && kind != "max") continue;
      shown.push_back(r);
      auto it = r.counters.find("items_per_second");
      const double rate = it == r.counters.end() ? 0 : double(it->second);
      if (kind == "min") f.minItemsPerSecond = rate;
      if (kind == "max") f.maxItemsPerSecond = rate;
      if (kind == "median") {
        f.itemsPerSecond = rate;
        if (r.iterations > 0) f.secondsPerIteration = r.GetAdjustedRealTime() / ::benchmark::GetTimeUnitMultiplier(r.time_unit);
      }
    }
    if (!shown.empty()) ConsoleReporter::ReportRuns(shown);
  }
};

// A rate with thousands separators and no fraction ("1,234,567").
std::string count(double v) {
  if (!(v >= 0) || !std::isfinite(v)) return "-";
  std::string digits = std::to_string(static_cast<long long>(std::llround(v)));
  for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(static_cast<std::size_t>(i), ",");
  return digits;
}

std::string fixed(double v, int decimals) { return formatFixed(v, decimals); }

// One line of the summary: a label column, then the figures.
void line(const std::string& label, const std::string& text) {
  std::printf("  %-30s %s\n", label.c_str(), text.c_str());
}

// Prints the summary; returns how many benchmarks failed.
int printSummary(const Collector& c, int cores) {
  auto get = [&](const std::string& name) -> const Collector::Figure* {
    auto it = c.figures.find(name);
    return it == c.figures.end() || !it->second.ok ? nullptr : &it->second;
  };
  auto ns = [](const Collector::Figure* f) { return 1e9 / f->itemsPerSecond; };
  std::printf("\nkelmor summary: %zu sample configurations, %d cores; medians of %d runs of at least %.1f s\n",
              samples().rows.size(), cores, repetitions, minTime);
  const auto* plain = get("PlainMultiply");
  const auto* emulated = get("EmulatedMultiply");
  if (plain && emulated) {
    line("emulated multiply", fixed(ns(emulated), 2) + " ns against " + fixed(ns(plain), 2) + " ns plain (" +
                                  fixed(ns(emulated) / ns(plain), 1) + "x)");
  }
  if (const auto* f = get("PlayerTicks")) {
    line("player ticks", count(f->itemsPerSecond) + " ticks/s (a 90 s run in " +
                             fixed(2880e3 / f->itemsPerSecond, 2) + " ms)");
  }
  if (const auto* f = get("Runs/0-100")) line("0-100 runs", count(f->itemsPerSecond) + " runs/s");
  if (const auto* f = get("Runs/top-speed")) line("top-speed runs (90 s)", count(f->itemsPerSecond) + " runs/s");
  const auto* one = get("Batch/workers:1");
  const auto* all = get("Batch/workers:" + std::to_string(cores));
  if (one && all) {
    line("batch of " + std::to_string(batchJobs) + " jobs",
         count(one->itemsPerSecond) + " jobs/s on 1 core, " + count(all->itemsPerSecond) + " jobs/s on " +
             std::to_string(cores) + " cores (" + fixed(all->itemsPerSecond / one->itemsPerSecond, 1) + "x)");
    line("", "runs ranged " + count(one->minItemsPerSecond) + "-" + count(one->maxItemsPerSecond) + " and " +
                 count(all->minItemsPerSecond) + "-" + count(all->maxItemsPerSecond) + " jobs/s");
  }
  for (const char* mode : {"auto", "manual-optimized"}) {
    const auto* uncached = get(std::string("Job/") + mode + "/uncached");
    const auto* cached = get(std::string("Job/") + mode + "/cached");
    if (!uncached || !cached) continue;
    // Above 1 the cache pays; below 1 answering from it costs more than the run.
    line(std::string("0-100 job, ") + mode, fixed(1e6 / uncached->itemsPerSecond, 1) + " us simulated, " +
                                                fixed(1e6 / cached->itemsPerSecond, 1) + " us from the cache (" +
                                                fixed(cached->itemsPerSecond / uncached->itemsPerSecond, 2) + "x)");
  }
  if (const auto* f = get("Scan")) {
    line("library scan", count(f->itemsPerSecond) + " configurations/s (" + std::to_string(scanConfigurations) +
                             " in " + fixed(scanConfigurations * 1e3 / f->itemsPerSecond, 1) + " ms)");
  }
  int failed = 0;
  for (const auto& [name, f] : c.figures) failed += f.ok ? 0 : 1;
  if (failed > 0) std::printf("  %d benchmark(s) failed; see the table above\n", failed);
  return failed;
}

}  // namespace
}  // namespace kelmor::summary

int main(int argc, char** argv) {
  using namespace kelmor::summary;
  kelmor::KeepFreedHeapMemory();  // as the program's entry does
  const int cores = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
  samples();  // a missing or broken samples/ ends the program before any figure

  // Every figure: the median, min and max of its runs.
  auto repeated = [](::benchmark::internal::Benchmark* b) {
    b->MinTime(minTime)->Repetitions(repetitions);
    b->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
    b->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); });
    return b;
  };
  repeated(::benchmark::RegisterBenchmark("PlainMultiply", PlainMultiply));
  repeated(::benchmark::RegisterBenchmark("EmulatedMultiply", EmulatedMultiply));
  repeated(::benchmark::RegisterBenchmark("PlayerTicks", PlayerTicks));
  repeated(::benchmark::RegisterBenchmark("Runs/0-100", Runs, std::string("0-100")))->Unit(::benchmark::kMicrosecond);
  repeated(::benchmark::RegisterBenchmark("Runs/top-speed", Runs, std::string("top-speed")))
      ->Unit(::benchmark::kMillisecond);
  auto* batch = repeated(::benchmark::RegisterBenchmark("Batch", Batch))->ArgName("workers")->Arg(1);
  if (cores > 1) batch->Arg(cores);
  batch->UseRealTime()->Unit(::benchmark::kMillisecond);
  for (const char* mode : {"auto", "manual-optimized"}) {
    for (bool cached : {false, true}) {
      repeated(::benchmark::RegisterBenchmark((std::string("Job/") + mode + (cached ? "/cached" : "/uncached")).c_str(),
                                              Job, std::string(mode), cached))
          ->Unit(::benchmark::kMicrosecond);
    }
  }
  repeated(::benchmark::RegisterBenchmark("Scan", Scan))->Unit(::benchmark::kMillisecond);

  ::benchmark::Initialize(&argc, argv);
  if (::benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Collector collector;
  ::benchmark::RunSpecifiedBenchmarks(&collector);
  const int failed = printSummary(collector, cores);
  ::benchmark::Shutdown();
  return failed > 0 ? 1 : 0;
}
