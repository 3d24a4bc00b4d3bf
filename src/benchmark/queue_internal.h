// What tests of the batch queue reach directly.
#pragma once

#include <cstddef>

namespace kelmor::benchmark::detail {

// The number of workers for a request: at least 1, at most 64, never more
// than the jobs (none for no jobs).
std::size_t workerCount(int requested, std::size_t jobs);

}  // namespace kelmor::benchmark::detail
