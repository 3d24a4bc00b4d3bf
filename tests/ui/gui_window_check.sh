#!/usr/bin/env bash
# The real program without arguments under Xvfb: it opens the workshop at
# 1240 by 790 (minimum 960 by 640) in a fresh per-user folder and an empty
# working folder, draws the shell (pixel probes of the sidebar, header,
# accent and status bar), and ends with exit status 0 on a close request and
# on SIGINT. Run under xvfb-run.
#   gui_window_check.sh KELMOR XWINDOW
set -euo pipefail
kelmor=$1 xwindow=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/home" "$scratch/work"

start() {
  (cd "$scratch/work" && HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config" exec "$kelmor") \
    >"$scratch/stdout" 2>"$scratch/stderr" &
  pid=$!
  wid=$(timeout 20 xdotool search --sync --onlyvisible --name "^kelmor" | head -1)
  [ -n "$wid" ] || { echo "no window"; cat "$scratch/stderr"; exit 1; }
  sleep 1  # a few frames
}

probe() {  # x y "r g b" what
  local got
  got=$("$xwindow" pixel "$wid" "$1" "$2")
  [ "$got" = "$3" ] || { echo "$4 at $1,$2: $got, want $3"; exit 1; }
  echo "$4: $got"
}

start
xdotool getwindowgeometry "$wid" | grep -q "Geometry: 1240x790" || { xdotool getwindowgeometry "$wid"; exit 1; }
[ "$("$xwindow" minsize "$wid")" = "960 640" ] || { echo "wrong minimum size"; exit 1; }
probe 100 600 "16 21 29" "sidebar"
probe 600 40 "24 30 40" "header"
probe 1 100 "224 162 60" "selected tab's accent bar"
probe 184 300 "48 58 74" "divider"
probe 600 780 "30 37 49" "status bar"
"$xwindow" close "$wid"
timeout 10 tail --pid="$pid" -f /dev/null
rc=0; wait "$pid" || rc=$?
echo "close: exit $rc"
[ $rc -eq 0 ] || { cat "$scratch/stderr"; exit 1; }

start
kill -INT "$pid"
timeout 10 tail --pid="$pid" -f /dev/null
rc=0; wait "$pid" || rc=$?
echo "SIGINT: exit $rc"
[ $rc -eq 0 ] || { cat "$scratch/stderr"; exit 1; }
