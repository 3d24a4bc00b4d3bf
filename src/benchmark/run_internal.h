// The job runner behind Run and the batch workers.
#pragma once

#include "base/context.h"
#include "benchmark/cache.h"
#include "benchmark/course_loader.h"
#include "benchmark/job.h"
#include "benchmark/record.h"
#include "benchmark/simulate.h"

namespace kelmor::benchmark::detail {

// What of the job the record gets a copy of.
enum class JobCopy {
  Whole,      // all of it
  LeftTexts,  // all but the documents' texts, which the caller moves in once it may
};

// Runs a job with the batch's loader of its track, or a private loader when
// `loader` is null, driving the car through `simulate` (empty: the
// straight-line run).
Record runJob(const Context& ctx, const Cache& cache, courseLoader* loader, const Job& job, const Simulator& simulate,
              JobCopy copy = JobCopy::Whole);

}  // namespace kelmor::benchmark::detail
