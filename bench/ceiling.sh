#!/usr/bin/env bash
# How close benchmark batches come to what this machine's cores can do at
# all, measured in the same run.
#
# The ceiling: the short job of bench_benchmark (BM_Serial, no queue, no
# other thread) in one process, and in one process per core at once. N
# processes that share nothing are the most a batch on N cores could reach;
# on virtual machines the cores often slow each other down when all are busy,
# and this counts that in. Against it: batches of 512 and of 64 of the same
# jobs on N workers (BM_Batch). Each round measures all four, one after the
# other; the figures are the min, median and max over the rounds.
#
# It refuses to measure (exit status 3) when the machine is busy before it
# starts: the load average of the last minute above --max-load, or less than
# --min-idle per cent of the CPU idle over one second. When the single
# process swings by more than 10 % between rounds, something else took the
# cores meanwhile: it says so after the figures and exits with status 4.
#
# usage: bench/ceiling.sh [--rounds R] [--seconds S] [--max-load L] [--min-idle P] [path of bench_benchmark]
#   R  rounds, at least 5 (default 5)
#   S  seconds each figure is measured for (default 2)
#   L  highest load average of the last minute to start at (default 1.0)
#   P  least per cent of the CPU idle to start at (default 90)
set -euo pipefail
cd "$(dirname "$0")/.."

rounds=5
secs=2
maxLoad=1.0
minIdle=90
bin=build/bench/bench_benchmark
while (($# > 0)); do
  case $1 in
    --rounds) rounds=$2; shift 2 ;;
    --seconds) secs=$2; shift 2 ;;
    --max-load) maxLoad=$2; shift 2 ;;
    --min-idle) minIdle=$2; shift 2 ;;
    -h | --help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    -*) echo "ceiling.sh: unknown option $1" >&2; exit 2 ;;
    *) bin=$1; shift ;;
  esac
done
[[ $rounds =~ ^[0-9]+$ ]] && ((rounds >= 5)) || { echo "ceiling.sh: --rounds must be 5 or more, not $rounds" >&2; exit 2; }
[ -x "$bin" ] || { echo "ceiling.sh: no benchmark binary at $bin (build it: cmake --build build --target bench_benchmark)" >&2; exit 1; }

# The cores this process may use; the benchmark counts the same ones.
n=$(nproc)

# --- Is the machine quiet? ---------------------------------------------------
load=$(cut -d' ' -f1 /proc/loadavg)
idleOf() { awk '/^cpu / { print $5 + $6, $2 + $3 + $4 + $5 + $6 + $7 + $8 + $9 }' /proc/stat; }
read -r idle0 total0 < <(idleOf)
sleep 1
read -r idle1 total1 < <(idleOf)
idle=$(awk -v i="$((idle1 - idle0))" -v t="$((total1 - total0))" 'BEGIN { printf "%.0f", (t > 0 ? 100 * i / t : 0) }')
if awk -v l="$load" -v m="$maxLoad" -v i="$idle" -v p="$minIdle" 'BEGIN { exit !(l > m || i < p) }'; then
  echo "ceiling.sh: the machine is busy (load average $load over the last minute, at most $maxLoad wanted;" \
    "$idle % of the CPU idle over 1 s, at least $minIdle % wanted): no figures taken." >&2
  echo "ceiling.sh: run it again on a quiet machine; --max-load and --min-idle change the limits." >&2
  exit 3
fi

# --- Measuring ---------------------------------------------------------------
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Jobs per second of the one benchmark matching $1; fails loudly when it
# reports none (a failed job skips the benchmark with an error).
rate() {
  local out
  out=$("$bin" --benchmark_filter="$1" --benchmark_min_time="$secs" --benchmark_format=csv 2>"$tmp/err") || true
  awk -F, -v what="$1" '
    NR > 1 && $1 != "" { if ($7 == "" || $9 == "true") { bad = 1 } else { v = $7; found++ } }
    END {
      if (bad || found != 1) { printf "ceiling.sh: %s gave no rate\n", what > "/dev/stderr"; exit 1 }
      printf "%.0f\n", v
    }' <<<"$out" || { cat "$tmp/err" >&2; printf '%s\n' "$out" >&2; exit 1; }
}

serial='^BM_Serial/'
batch512="^BM_Batch/jobs:512/workers:$n/"
batch64="^BM_Batch/jobs:64/workers:$n/"
echo "ceiling.sh: $n cores, $rounds rounds of ${secs} s per figure; load average $load, $idle % idle at the start"
printf '%-6s %12s %14s %9s %14s %9s %14s %9s\n' round "1 process" "$n processes" ceiling "batch of 512" "of ceil." "batch of 64" "of ceil."
for ((r = 1; r <= rounds; r++)); do
  one=$(rate "$serial")
  for ((p = 0; p < n; p++)); do rate "$serial" >"$tmp/p$p" & done
  failed=0
  for job in $(jobs -p); do wait "$job" || failed=1; done
  ((failed == 0)) || exit 1
  all=$(cat "$tmp"/p* | awk '{ s += $1 } END { printf "%.0f\n", s }')
  b512=$(rate "$batch512")
  b64=$(rate "$batch64")
  echo "$one $all $b512 $b64" >>"$tmp/rounds"
  awk -v r="$r" -v one="$one" -v all="$all" -v b512="$b512" -v b64="$b64" 'BEGIN {
    printf "%-6d %12d %14d %8.2fx %14d %8.1f%% %14d %8.1f%%\n", r, one, all, all / one, b512, 100 * b512 / all, b64, 100 * b64 / all }'
done

# --- Summary -----------------------------------------------------------------
awk -v n="$n" '
  function sort(a, k,   i, j, t) { for (i = 2; i <= k; i++) for (j = i; j > 1 && a[j - 1] > a[j]; j--) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t } }
  function stats(a, k,   m) { sort(a, k); m = (k % 2) ? a[(k + 1) / 2] : (a[k / 2] + a[k / 2 + 1]) / 2; lo = a[1]; mid = m; hi = a[k] }
  { k++; one[k] = $1; all[k] = $2; b512[k] = $3; b64[k] = $4
    up[k] = $2 / $1; up512[k] = $3 / $1; up64[k] = $4 / $1; f512[k] = 100 * $3 / $2; f64[k] = 100 * $4 / $2 }
  END {
    print ""
    print "min / median / max over " k " rounds:"
    stats(one, k);  printf "  1 process:            %6.0f / %6.0f / %6.0f jobs/s\n", lo, mid, hi
    stats(all, k);  printf "  %d processes:          %6.0f / %6.0f / %6.0f jobs/s\n", n, lo, mid, hi
    stats(up, k);   printf "  ceiling speed-up:     %6.2f / %6.2f / %6.2f x one process\n", lo, mid, hi
    stats(b512, k); printf "  batch of 512:         %6.0f / %6.0f / %6.0f jobs/s\n", lo, mid, hi
    stats(up512, k); printf "    speed-up:           %6.2f / %6.2f / %6.2f x one process\n", lo, mid, hi
    stats(f512, k); printf "    of the ceiling:     %5.1f%% / %5.1f%% / %5.1f%%   (goal: at least 90 %%)\n", lo, mid, hi
    stats(b64, k);  printf "  batch of 64:          %6.0f / %6.0f / %6.0f jobs/s\n", lo, mid, hi
    stats(up64, k); printf "    speed-up:           %6.2f / %6.2f / %6.2f x one process\n", lo, mid, hi
    stats(f64, k);  printf "    of the ceiling:     %5.1f%% / %5.1f%% / %5.1f%%   (goal: at least 80 %%)\n", lo, mid, hi
    # One process runs the same work every round: when it swings, something
    # else took the cores during the run.
    stats(one, k)
    if (lo < 0.9 * mid || hi > 1.1 * mid) {
      printf "ceiling.sh: one process ranged %.0f-%.0f jobs/s over the rounds, more than 10 %% off its median: the machine was not quiet throughout, so these figures are not to be trusted\n", lo, hi > "/dev/stderr"
      exit 4
    }
  }' "$tmp/rounds"
