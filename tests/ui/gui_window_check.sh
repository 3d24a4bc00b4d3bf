#!/usr/bin/env bash
# The real program without arguments under Xvfb:
# - without a display it says so and exits with status 1;
# - it opens the workshop at 1240 by 790 (minimum 960 by 640) in a fresh
#   per-user folder and an empty working folder, titled in UTF-8 for the
#   window manager, and draws the shell (pixel probes of the sidebar,
#   header, accent and status bar);
# - it ends with exit status 0 on a close request and on SIGINT, also while
#   the desktop's file dialog is open (the dialog closes with it, and its
#   chatter never reaches the program's standard error).
# Every step waits for what it needs (a window, a pixel, an exit) with a
# generous deadline (real_window.sh). Run on a virtual display (tests/support/with_xvfb.sh).
#   gui_window_check.sh KELMOR XWINDOW TITLE
set -euo pipefail
kelmor=$1 xwindow=$2 title=$3
source "$(dirname "$0")/real_window.sh"
scratch=$(mktemp -d)
log=$scratch/stderr
trap 'kill_left; rm -rf "$scratch"' EXIT
mkdir -p "$scratch/home" "$scratch/work"

probe() {  # x y "r g b" what
  wait_for "$4 at $1,$2 to be $3" pixel_is "$1" "$2" "$3"
  echo "$4: $3"
}

start() {
  (cd "$scratch/work" && HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config" exec "$kelmor") \
    >"$scratch/stdout" 2>"$log" &
  pid=$!
  find_window "^kelmor"
}

# finish HOW: waits for the program to end and wants exit status 0.
finish() {
  ended
  echo "$1: exit $rc"
  [ $rc -eq 0 ] || fail "exit status $rc after $1"
}

# The desktop's file dialog, opened with the header's "Open file…" button
# (w - 246, 17, 105 by 29); sets dialog to zenity's process ID. The click
# is repeated while no dialog comes: the start-up scan may still hold the
# one background operation, which refuses another meanwhile.
open_dialog() {
  local end=$((SECONDS + limit))
  dialog=
  while [ -z "$dialog" ]; do
    [ $SECONDS -lt $end ] || fail "no file dialog"
    xdotool mousemove --window "$wid" 1046 31 click 1
    for _ in $(seq 1 50); do
      dialog=$(pgrep -P "$pid" -x zenity || true)
      [ -z "$dialog" ] || break
      sleep 0.1
    done
  done
  wait_for "the file dialog's window" xdotool search --onlyvisible --name "Open file"
}

# No display: said so, status 1, and no window looked for elsewhere.
rc=0
env -u DISPLAY -u WAYLAND_DISPLAY timeout "$limit" "$kelmor" >"$scratch/stdout" 2>"$log" || rc=$?
echo "no display: exit $rc, $(cat "$log")"
[ $rc -eq 1 ] || fail "without a display: exit status $rc, want 1"
grep -q "no display" "$log" || fail "without a display: no message"

start
geometry_is() { xdotool getwindowgeometry "$wid" | grep -q "Geometry: $1"; }
minsize_is() { [ "$("$xwindow" minsize "$wid")" = "$1" ]; }
wait_for "the size 1240x790" geometry_is 1240x790
wait_for "the minimum size 960 640" minsize_is "960 640"
names=$("$xwindow" title "$wid")
echo "$names"
[ "$names" = "UTF8_STRING $title"$'\n'"UTF8_STRING $title" ] || fail "title properties: $names, want $title"
probe 600 40 "24 30 40" "header"
probe 1 100 "224 162 60" "selected tab's accent bar"
probe 184 300 "48 58 74" "divider"
probe 600 780 "30 37 49" "status bar"
"$xwindow" close "$wid"
finish "close"

start
kill -INT "$pid"
finish "SIGINT"

if command -v zenity >/dev/null; then
  for how in close SIGINT; do
    start
    open_dialog
    if [ "$how" = close ]; then "$xwindow" close "$wid"; else kill -INT "$pid"; fi
    finish "$how with the file dialog open"
    wait_for "the file dialog to close" gone "$dialog"
    if grep -qi "gtk\|zenity" "$log"; then fail "the dialog's messages reached standard error"; fi
  done
fi
echo "ok"
