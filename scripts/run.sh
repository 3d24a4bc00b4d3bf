#!/usr/bin/env bash
# The main job: installs what is missing, builds, and runs the benchmarks.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo
for b in build/bench/bench_*; do
  [ -x "$b" ] && "$b" --benchmark_min_time=0.2
done
