#!/usr/bin/env bash
# The concurrent code under ThreadSanitizer: the cancellation context, the
# one-slot channel, the thread cache, and the benchmark batch queue (workers,
# the last worker finishing the batch, pause and resume on the wake channel, cancellation, shared
# track courses), and the GUI shell on the headless runner (the one background
# operation, its cancel and its hand-over to the frame loop), and the
# comparison's background runs (replaced runs winding down, their slots, the task list).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKELMOR_TSAN=ON -DKELMOR_BENCH=OFF >/dev/null
cmake --build build-tsan --target benchmark_test base_test ui_test
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
  ctest --test-dir build-tsan --output-on-failure -j "$(nproc)" -R '^(BenchmarkQueue|Context|Channel|ThreadCache|Shell\.|ComparisonRun\.)'
