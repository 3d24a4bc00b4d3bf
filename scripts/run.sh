#!/usr/bin/env bash
# The main job: installs what is missing, builds everything (libraries,
# tools, tests and benchmarks), then runs the summary benchmark over the bundled
# sample cars (samples/) and after it every other benchmark in bench/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo
build/bench/bench_summary
for b in build/bench/bench_*; do
  [ -x "$b" ] && [ "$(basename "$b")" != bench_summary ] || continue
  echo "== $(basename "$b")"
  "$b"
done
