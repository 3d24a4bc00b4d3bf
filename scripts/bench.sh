#!/usr/bin/env bash
# The speed figures: installs what the build needs, builds, runs the summary
# benchmark over the bundled sample cars, then prints one table of the
# window's pages, a frame of each at 1240 by 790 as the Google Benchmark
# executables in bench/ measure it (goal: under 8 ms each), and the processor
# time of an idle window over 20 s read from /proc (goal: under 3 % of one
# core). With --all every other benchmark in bench/ runs after them.
#   scripts/bench.sh [--all]
set -euo pipefail
cd "$(dirname "$0")/.."
all=
[ "${1:-}" = "--all" ] && all=1
bash scripts/deps.sh
bash scripts/build.sh
build/bench/bench_summary

# page | executable | benchmark (a regular expression of its whole name)
pages=(
  "Vehicle Library, 18 pictures|bench_ui_library|BM_LibraryFrame18Pictures"
  "Vehicle Editor, Parameters|bench_editor|BM_ParametersPane/0"
  "Vehicle Editor, Analyzer: power|bench_ui_analyzer|BM_AnalyzerFrame17Cars/0"
  "Vehicle Editor, Analyzer: torque|bench_ui_analyzer|BM_AnalyzerFrame17Cars/1"
  "Vehicle Editor, Analyzer: road load|bench_ui_analyzer|BM_AnalyzerFrame17Cars/4"
  "Vehicle Editor, CARP Designer|bench_ui_tuning|BM_DesignerPaneWithResult"
  "Vehicle Editor, AI driver pairs|bench_ui_aidriver|BM_AIPairListFrame"
  "Comparison, 16 curves|bench_replay|BM_ComparisonFrame16Curves"
  "Comparison, replay of 16 lanes|bench_replay|BM_ReplayFrame16Lanes"
  "Comparison, replay of 16 lanes, pictures|bench_replay|BM_ReplayFrame16LanesPictures"
  "Reports, 400 results|bench_shell|BM_ReportsTabFrame"
  "History, 200 sessions|bench_replay|BM_HistoryFrame200Sessions"
  "Settings|bench_shell|BM_SettingsTabFrame"
  "Detached chart, 10 curves at 1000x600|bench_detached|BM_Render10Curves1000x600"
)
goal_ms=8
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
summary=$scratch/summary
printf '%-42s %10s  %s\n' "page (a frame)" "ms" "goal ${goal_ms} ms" >"$summary"
for line in "${pages[@]}"; do
  IFS='|' read -r name exe bench <<<"$line"
  json=$scratch/$exe.json
  if ! "build/bench/$exe" --benchmark_filter="^$bench\$" --benchmark_format=json >"$json" 2>"$scratch/err" ||
    ! ms=$(jq -er '[.benchmarks[] | select(.run_type == "iteration" and (.error_occurred | not))][0] |
        .real_time * ({"ns": 1e-6, "us": 1e-3, "ms": 1, "s": 1e3}[.time_unit])' "$json"); then
    printf '%-42s %10s  %s\n' "$name" "-" "FAILED ($exe $bench)" >>"$summary"
    continue
  fi
  verdict=$(awk -v ms="$ms" -v goal="$goal_ms" 'BEGIN { print (ms < goal ? "OK" : "OVER") }')
  printf '%-42s %10.3f  %s\n' "$name" "$ms" "$verdict" >>"$summary"
done

# The idle window needs a display: a virtual one of its own.
idle=$(bash tests/support/with_xvfb.sh 1920x1080x24 bash bench/window_idle.sh build/src/kelmor 20 | tail -n 1)
percent=$(sed -n 's/.*= \([0-9.]*\) % of one core.*/\1/p' <<<"$idle")
if [ -n "$percent" ]; then
  verdict=$(awk -v p="$percent" 'BEGIN { print (p < 3 ? "OK" : "OVER") }')
  printf '%-42s %9s%%  %s (goal under 3 %% of one core)\n' "idle window, 20 s" "$percent" "$verdict" >>"$summary"
else
  printf '%-42s %10s  FAILED: %s\n' "idle window, 20 s" "-" "$idle" >>"$summary"
fi

if [ -n "$all" ]; then
  for b in build/bench/bench_*; do
    [ -x "$b" ] && [ "$(basename "$b")" != bench_summary ] || continue
    echo "== $(basename "$b")"
    "$b"
  done
fi
echo
echo "== the window's pages"
cat "$summary"
