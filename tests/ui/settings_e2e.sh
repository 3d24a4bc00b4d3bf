#!/usr/bin/env bash
# The real program under Xvfb with a home of its own: a click on the
# "Settings" tab, "Interface language", then "Deutsch" writes "ui_language"
# into project.json, and the next start draws the German page title.
# Every step waits for what the click must bring (a tab drawn, a prompt
# shading the screen, a file written) with a generous deadline
# (real_window.sh).
#   settings_e2e.sh KELMOR XWINDOW
set -euo pipefail
kelmor=$(realpath "$1") xwindow=$(realpath "$2")
source "$(dirname "$0")/real_window.sh"
home=$(mktemp -d)
log=$home/stderr
trap 'kill_left; rm -rf "$home"' EXIT
export HOME=$home XDG_CONFIG_HOME=$home/config
cd "$home"

saved_german() { grep -q '"ui_language": "de"' "$home/config/kelmor/project.json"; }

start() {
  "$kelmor" >"$home/stdout" 2>"$log" &
  pid=$!
  find_window "kelmor"
}
stop() {
  kill -INT "$pid"
  ended
}
click() {  # window pixels: the logical screen at zoom 1
  xdotool mousemove --window "$wid" "$1" "$2" click 1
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
wait_for "the Settings tab" pixel_is 1 310 "224 162 60"
click 260 136   # "Interface language"
wait_for "the language list" pixel_is_not 100 600 "16 21 29"  # a prompt shades the sidebar
click 335 430   # the "Deutsch" row of the list
wait_for "ui_language in project.json" saved_german
stop

start
wait_for "the German title on the second start" long_title
stop
echo "ok"
