// The job runner behind Run and the batch workers.
#pragma once

#include "base/context.h"
#include "benchmark/cache.h"
#include "benchmark/course_loader.h"
#include "benchmark/job.h"
#include "benchmark/record.h"

namespace kelmor::benchmark::detail {

// Runs a job with the batch's loader of its track, or a private loader when
// `loader` is null.
Record run(const Context& ctx, const Cache& cache, courseLoader* loader, const Job& job);

}  // namespace kelmor::benchmark::detail
