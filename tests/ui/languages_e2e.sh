#!/usr/bin/env bash
# The real program under Xvfb in German, Japanese and Russian: one start per
# language, from a home whose project.json chooses the language and the
# folder of a copy of the sample cars (a benchmark from the command line
# fills the history first). Each start opens a car in the Vehicle Editor,
# shows the comparison of its runs and keeps a picture of the six pages as
# SHOTS/<language>-<page>.png, for a reader to look for English labels,
# boxes for glyphs the font lacks and labels cut short.
# Every step waits for what it needs with a generous deadline
# (real_window.sh).
#   languages_e2e.sh KELMOR XWINDOW SAMPLES SHOTS
set -euo pipefail
source "$(dirname "$0")/real_window.sh"
open_walk "$@"
config=$XDG_CONFIG_HOME/kelmor
accent="224 162 60"
tab() { click 90 "$1"; wait_for "the tab at $1" pixel_is 1 "$1" "$accent"; }
started=$SECONDS
# Whether the library's title is drawn in the language, not in English:
# the German and the Russian title reach past the end of "Vehicle Library",
# the Japanese one stops short of its last letters.
titled() {
  case $1 in
    ja) ! ink_in 368 380 80 106 "13 17 23" ;;
    *) ink_in 385 420 80 106 "13 17 23" ;;
  esac
}

"$kelmor" benchmark --folder "$home/game" --tests 1/4mile >"$home/benchmark.json" 2>"$log" ||
  fail "the benchmark for the history failed"
session() { ls "$config/history/"*.json; }
session >/dev/null || fail "no history session"

for lang in de ja ru; do
  echo "== $lang ($((SECONDS - started)) s)"
  printf '{"schema": 1, "folder": "%s", "ui_language": "%s"}\n' "$home/game" "$lang" >"$config/project.json"
  "$kelmor" >"$home/stdout" 2>"$log" &
  pid=$!
  find_window "kelmor"
  wait_for "the library's first row" pixel_is 600 249 "24 30 40"
  wait_for "the page title in $lang" titled "$lang"
  shot "$lang-library"
  click 300 276                                 # "Sample Hatch 90": opens in the editor
  wait_for "the editor" pixel_is 1 143 "$accent"
  shot "$lang-editor"
  tab 186                                       # the comparison of the car's runs
  wait_for "the chart's detach button, drawn with the runs" pixel_is 1035 300 "30 37 49"
  shot "$lang-comparison"
  tab 229
  shot "$lang-reports"
  tab 272
  wait_for "the session listed" pixel_is 700 230 "24 30 40"
  shot "$lang-history"
  tab 318
  shot "$lang-settings"
  "$xwindow" close "$wid"
  ended
  [ $rc -eq 0 ] || fail "$lang: exit status $rc"
done
echo "ok after $((SECONDS - started)) s"
