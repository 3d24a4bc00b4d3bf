#!/usr/bin/env bash
# The main job: installs what is missing, builds everything, then runs a real
# benchmark with the program itself: every configuration of the bundled
# sample cars (samples/) through the default tests on all cores, exported as
# a report (HTML, PDF, CSV, JSON) into the folder named at the end. The
# speed figures of bench/ are scripts/bench.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh
report=$PWD/build/sample-report
rm -rf "$report"
workers=$(nproc)
[ "$workers" -le 64 ] || workers=64
# No cache, so that every run simulates; no history, so that the user's own
# data folder is left as it was.
start=$(date +%s.%N)
build/src/kelmor benchmark --folder samples --workers "$workers" --no-cache --no-history \
  --output "$report" --format html,pdf,csv,json
end=$(date +%s.%N)
echo "== batch and report took $(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.2f", b - a }') s on $workers workers"
echo "== report: $report"
ls "$report"
