#!/usr/bin/env bash
# What an idle workshop window costs: the program started without
# arguments in a fresh per-user folder, left alone once its window shows,
# and its processor time read from /proc over the given seconds. An idle
# window should cost under 3 % of one core. Needs an X display; under
# xvfb-run when there is none:
#   xvfb-run -a -s "-screen 0 1920x1080x24" bench/window_idle.sh build/src/kelmor [seconds]
set -euo pipefail
kelmor=$(realpath "$1")
seconds=${2:-20}
scratch=$(mktemp -d)
pid=
trap 'if [ -n "$pid" ]; then kill -KILL "$pid" 2>/dev/null || true; fi; rm -rf "$scratch"' EXIT
mkdir -p "$scratch/home" "$scratch/work"
(cd "$scratch/work" && HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config" exec "$kelmor") \
  >"$scratch/out" 2>&1 &
pid=$!
timeout 120 xdotool search --sync --onlyvisible --name "^kelmor" >/dev/null
sleep 3  # past the start-up scan and the first second of frames

# utime + stime of the process and all its threads, in clock ticks.
cputicks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
tick=$(getconf CLK_TCK)
c0=$(cputicks) t0=$(date +%s.%N)
sleep "$seconds"
c1=$(cputicks) t1=$(date +%s.%N)
awk -v c0="$c0" -v c1="$c1" -v t0="$t0" -v t1="$t1" -v tick="$tick" 'BEGIN {
  cpu = (c1 - c0) / tick; wall = t1 - t0
  printf "idle window: %.2f s of processor time in %.1f s = %.1f %% of one core\n", cpu, wall, 100 * cpu / wall
}'
kill -INT "$pid"
wait "$pid" || true
pid=
