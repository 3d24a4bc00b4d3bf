// A real batch over the sample cars: every car's level-0 TXT configuration
// through three standard tests, run once per test binary and shared.
#pragma once

#include "benchmark/prepare.h"
#include "benchmark/queue.h"
#include "simulation/scenario.h"
#include "vehicle/library/scan.h"

#include <set>
#include <string>
#include <vector>

namespace kelmor::reports::testing {

inline const std::vector<std::string>& sampleTests() {
  static const std::vector<std::string> ids = {"0-100", "60-120", "1/4mile"};
  return ids;
}

inline const std::vector<benchmark::Record>& sampleBatch() {
  static const std::vector<benchmark::Record> records = [] {
    library::ScanResult scan = library::ScanGame(Context(), KELMOR_SOURCE_DIR "/samples");
    std::vector<benchmark::Job> jobs;
    for (const auto& row : scan.catalog.Rows) {
      if (row.Level != 0 || row.Kind != vehicle::Kind::TXT) continue;
      for (const auto& test : simulation::Standard()) {
        const auto& ids = sampleTests();
        if (std::find(ids.begin(), ids.end(), test.ID) == ids.end()) continue;
        benchmark::Job job;
        job.Input = benchmark::Prepare(row, {});
        job.Test = test;
        job.Strategy.Mode = "auto";
        jobs.push_back(std::move(job));
      }
    }
    return benchmark::Start(Context(), std::move(jobs), 4, "").Results();
  }();
  return records;
}

}  // namespace kelmor::reports::testing
