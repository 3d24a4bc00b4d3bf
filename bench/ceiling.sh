#!/usr/bin/env bash
# How fast this machine's cores can run benchmark jobs at all, to judge the
# scaling of BM_Batch64 against: a batch on N cores cannot beat N streams of
# jobs that share nothing, not even a process.
#
# For each core it runs BM_Batch64/workers:1 pinned to that core alone, then
# on every core at once as separate processes, and last BM_Batch64 on all
# cores. On virtual machines the cores often differ, and slow each other down
# when all are busy; the ratios show by how much.
#
# usage: bench/ceiling.sh [path of bench_benchmark] [seconds per run]
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/bench/bench_benchmark}
secs=${2:-3}
[ -x "$bin" ] || { echo "ceiling.sh: no benchmark binary at $bin (run scripts/run.sh first)" >&2; exit 1; }

# The cores this process may use, as taskset prints them ("0-3,6").
cores=()
for range in $(taskset -pc $$ | sed 's/.*: //' | tr ',' ' '); do
  first=${range%-*}
  last=${range#*-}
  for ((c = first; c <= last; c++)); do cores+=("$c"); done
done

rate() {  # jobs per second of the one benchmark in the output on stdin
  awk '{ for (i = 1; i <= NF; i++) if ($i ~ /^items_per_second=/) {
           v = substr($i, 18); m = 1
           if (v ~ /k\/s$/) m = 1e3; else if (v ~ /M\/s$/) m = 1e6
           sub(/[kM]?\/s$/, "", v); printf "%.0f\n", v * m } }'
}

one() {  # jobs per second of a single worker on core $1
  taskset -c "$1" "$bin" --benchmark_filter='^BM_Batch64/workers:1/' --benchmark_min_time="$secs" 2>/dev/null | rate
}

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

best=0
for c in "${cores[@]}"; do
  r=$(one "$c")
  echo "core $c alone: $r jobs/s"
  ((r > best)) && best=$r
done
for c in "${cores[@]}"; do one "$c" >"$tmp/$c" & done
wait
sum=0
for c in "${cores[@]}"; do
  r=$(cat "$tmp/$c")
  echo "core $c with all others busy: $r jobs/s"
  sum=$((sum + r))
done
n=${#cores[@]}
batch=$("$bin" --benchmark_filter="^BM_Batch64/workers:$n/" --benchmark_min_time="$secs" 2>/dev/null | rate)
awk -v n="$n" -v best="$best" -v sum="$sum" -v batch="$batch" 'BEGIN {
  printf "fastest core alone: %d jobs/s; goal on %d cores (1 + 0.9 per added core): %d jobs/s\n", best, n, best * (1 + 0.9 * (n - 1))
  printf "%d unshared streams together: %d jobs/s (%.2f times the fastest core)\n", n, sum, sum / best
  printf "batch of 64 on %d workers: %d jobs/s (%.2f times the fastest core, %.0f %% of the unshared streams)\n", n, batch, batch / best, 100 * batch / sum
}'
