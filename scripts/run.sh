#!/usr/bin/env bash
# The main job: installs what is missing, builds the summary benchmark and
# runs it over the bundled sample cars (samples/), printing the program's
# speed figures.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target bench_summary
build/bench/bench_summary "$@"
