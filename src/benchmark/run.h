// Running one benchmark job into its stamped record.
#pragma once

#include "base/context.h"
#include "benchmark/job.h"
#include "benchmark/record.h"
#include "benchmark/simulate.h"

#include <string>

namespace kelmor::benchmark {

// Runs one job on the calling thread and returns its record; `cache` is the
// result-cache folder (empty: none). A track the conditions name is loaded
// for this job alone. Never fails: every problem ends in the record, with
// status "error" (or "cancelled") and the error's text as its last
// diagnostic line. `simulate` drives the car (empty: the straight-line run).
Record Run(const Context& ctx, const std::string& cache, const Job& job, const Simulator& simulate = {});

}  // namespace kelmor::benchmark
