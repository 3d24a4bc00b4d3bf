#!/usr/bin/env bash
# The real program under Xvfb with a home of its own: a click on the
# "Settings" tab, "Interface language", then "Deutsch" writes "ui_language"
# into project.json, and the next start draws the German page title.
#   settings_e2e.sh KELMOR XWINDOW
set -euo pipefail
kelmor=$(realpath "$1") xwindow=$(realpath "$2")
home=$(mktemp -d)
trap 'kill "${pid:-}" 2>/dev/null || true; rm -rf "$home"' EXIT
export HOME=$home XDG_CONFIG_HOME=$home/config
cd "$home"

start() {
  "$kelmor" >"$home/stdout" 2>"$home/stderr" &
  pid=$!
  wid=
  for _ in $(seq 1 200); do
    kill -0 "$pid" 2>/dev/null || { echo "the program ended without opening the workshop"; cat "$home/stderr"; exit 1; }
    wid=$(xdotool search --onlyvisible --name "kelmor" 2>/dev/null | head -1 || true)
    [ -n "$wid" ] && break
    sleep 0.1
  done
  [ -n "$wid" ] || { echo "no window"; cat "$home/stderr"; exit 1; }
  sleep 1
}
stop() {
  kill -INT "$pid"
  timeout 10 tail --pid="$pid" -f /dev/null
  wait "$pid" || true
}
click() {  # window pixels: the logical screen at zoom 1
  xdotool mousemove --window "$wid" "$1" "$2"
  sleep 0.2
  xdotool click 1
  sleep 0.5
}
# Whether the page title reaches past the end of "Vehicle Library" in the
# large face: only the longer German title does.
long_title() {
  for x in 396 404 412 420 428; do
    for y in 86 90 94 98 102; do
      [ "$("$xwindow" pixel "$wid" "$x" "$y")" != "13 17 23" ] && return 0
    done
  done
  return 1
}

start
if long_title; then echo "the English title is too long to tell"; exit 1; fi
click 90 318    # the "Settings" tab (row 5 of the sidebar)
click 260 136   # "Interface language"
click 335 430   # the "Deutsch" row of the list
stop
grep -q '"ui_language": "de"' "$home/config/kelmor/project.json" || {
  echo "project.json:"; cat "$home/config/kelmor/project.json" 2>/dev/null; exit 1; }

start
long_title || { echo "no German title on the second start"; exit 1; }
stop
echo "ok"
