// Cost of building a report from a large batch: 1,000 records of 3,000
// samples each (90-second runs) over ten configurations with engine
// details. Goal: under 1 s. The command line hands its records over, so
// the records are moved in; BM_BuildCopy shows what a caller that keeps
// them pays on top for the copy.
#include "reports/csv.h"
#include "reports/report.h"

#include "support/carp_car.h"

#include <benchmark/benchmark.h>

namespace kelmor::reports {
namespace {

std::vector<benchmark::Record> batch() {
  const std::string carp = testsupport::CarpCar().text();
  std::vector<benchmark::Record> records;
  for (int i = 0; i < 1000; ++i) {
    benchmark::Record r;
    auto& row = r.Job.Input.Row;
    row.ID = "car" + std::to_string(i % 10);
    row.Hash = "h";
    row.Car = "Car " + std::to_string(i % 10);
    row.Kind = vehicle::Kind::TXT;
    row.Source = {"/game/" + row.ID + "/CAR.VIV", "carp.txt"};
    r.Job.Input.Raw = carp;
    r.Job.Test.ID = i % 3 == 0 ? "0-100" : i % 3 == 1 ? "60-120" : "1/4mile";
    r.Job.Test.FromKMH = i % 3 == 1 ? 60 : 0;
    r.Job.Strategy.Mode = "auto";
    r.Job.Strategy.Gear = i / 30;  // many ranking groups
    r.Run.Status = "ok";
    r.Run.Value = 10 + i % 7;
    r.Run.Unit = "s";
    r.Run.Diagnostics = {"launch: clutch"};
    for (int k = 0; k < 3000; ++k) {
      simulation::Point p;
      p.Time = k / 32.0;
      p.KMH = 250 * (1 - 1 / (1 + p.Time / 5));
      p.Meters = p.KMH * p.Time / 7.2;
      p.Acceleration = 3;
      p.RPM = 3000 + (k * 37) % 4000;
      p.Gear = 1 + k / 600;
      r.Run.Series.push_back(p);
    }
    records.push_back(std::move(r));
  }
  return records;
}

void BM_Build(::benchmark::State& state) {
  const auto records = batch();
  for (auto _ : state) {
    state.PauseTiming();
    auto copy = records;
    state.ResumeTiming();
    ReportData r = Build(std::move(copy), {}, DefaultOptions());
    ::benchmark::DoNotOptimize(r.Charts.data());
    state.PauseTiming();
    r = {};
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Build)->Unit(::benchmark::kMillisecond);

void BM_BuildCopy(::benchmark::State& state) {
  const auto records = batch();
  for (auto _ : state) {
    ReportData r = Build(records, {}, DefaultOptions());
    ::benchmark::DoNotOptimize(r.Charts.data());
  }
}
BENCHMARK(BM_BuildCopy)->Unit(::benchmark::kMillisecond);

// series.csv of the same batch streamed to a writer that keeps nothing:
// goal at least 50 MB/s, in pieces rather than one text.
void BM_SeriesCSV(::benchmark::State& state) {
  const ReportData report = Build(batch(), {}, DefaultOptions());
  std::size_t bytes = 0, largest = 0;
  const charts::Writer sink = [&](std::span<const std::uint8_t> b) -> Status {
    bytes += b.size();
    largest = std::max(largest, b.size());
    return {};
  };
  for (auto _ : state) {
    Status s = CSV(sink, "series", report);
    if (!s) state.SkipWithError(s.error().message().c_str());
  }
  state.SetBytesProcessed(std::int64_t(bytes));
  state.counters["largest_write"] = double(largest);
}
BENCHMARK(BM_SeriesCSV)->Unit(::benchmark::kMillisecond);

}  // namespace
}  // namespace kelmor::reports

BENCHMARK_MAIN();
