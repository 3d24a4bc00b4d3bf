#!/usr/bin/env bash
# The speed figures: builds everything, runs the summary benchmark over the
# bundled sample cars and after it every other benchmark in bench/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh
build/bench/bench_summary
for b in build/bench/bench_*; do
  [ -x "$b" ] && [ "$(basename "$b")" != bench_summary ] || continue
  echo "== $(basename "$b")"
  "$b"
done
