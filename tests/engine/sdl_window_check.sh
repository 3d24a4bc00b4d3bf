#!/usr/bin/env bash
# The SDL runner in a real X server: window size and minimum, a close request
# through the window manager protocol, and SIGINT. Run on a virtual display (tests/support/with_xvfb.sh).
#   sdl_window_check.sh ENGINE_DEMO XWINDOW
set -euo pipefail
demo=$1 xwindow=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

start() {
  "$demo" >"$out/stdout" 2>"$out/stderr" &
  pid=$!
  wid=$(timeout 20 xdotool search --sync --onlyvisible --name "kelmor engine demo" | head -1)
  [ -n "$wid" ] || { echo "no window"; cat "$out/stderr"; exit 1; }
}

start
geometry=$(xdotool getwindowgeometry "$wid")
echo "$geometry"
grep -q "Geometry: 1240x790" <<<"$geometry" || { echo "wrong size"; exit 1; }
[ "$("$xwindow" minsize "$wid")" = "960 640" ] || { echo "wrong minimum size"; exit 1; }
sleep 0.5
"$xwindow" close "$wid"
timeout 10 tail --pid="$pid" -f /dev/null
wait "$pid"; rc=$?
echo "close: exit $rc, $(cat "$out/stdout")"
[ $rc -eq 0 ] && grep -q '^closed after' "$out/stdout"

start
sleep 0.5
kill -INT "$pid"
timeout 10 tail --pid="$pid" -f /dev/null
wait "$pid"; rc=$?
echo "SIGINT: exit $rc, $(cat "$out/stdout")"
[ $rc -eq 0 ] && grep -q '^interrupted after' "$out/stdout"
